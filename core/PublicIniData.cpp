/*
 * Holds one object per process whose members are the key texts of Config.ini. Readers and writers
 * pass these texts to PublicData::readConfig and writeConfig or to QSettings, so that each key is
 * spelt in one place.
 */
#include "PublicIniData.h"

PublicIniData *PublicIniData::instance()
{
    // Created on the first call and never deleted; the function-local static makes the creation
    // run once.
    static PublicIniData *keys = new PublicIniData;
    return keys;
}

// Each text is "Group/Key", which QSettings reads and writes as the key Key in the section [Group]
// of the ini file. A member left out of this list stays an empty text.
PublicIniData::PublicIniData(QObject *parent)
    : QObject(parent)
    , contactUsContact1("ContactUs/Contact1")
    , contactUsHygienicqualification("ContactUs/Hygienicqualification")
    , contactUsPhysicianqualification("ContactUs/Physicianqualification")
    , contactUsLicensedpharmacist("ContactUs/Licensedpharmacist")
    , proxyUIProxyButtonText1("ProxyUI/ProxyButtonText1")
    , proxyUIProxyButtonText2("ProxyUI/ProxyButtonText2")
    , proxyUIProxyButtonText3("ProxyUI/ProxyButtonText3")
    , questionCellSkinColor("QuestionCell/SkinColor")
    , questionCellQuestioncolor("QuestionCell/questioncolor")
    , questionCellQuestionbutton("QuestionCell/questionbutton")
    , questionCellQuestionfont("QuestionCell/questionfont")
    , questionCellQuestionCellCount("QuestionCell/questionCellCount")
    , questionCellSkinImage("QuestionCell/SkinImage")
    , questionCellIsChecked("QuestionCell/IsChecked")
    , versionPROGRAM("Version/PROGRAM")
    , appModelModel("AppModel/model")
    , appModelIsChoose("AppModel/IsChoose")
    , logoType("Logo/Type")
    , logoIsUseType("Logo/IsUseType")
    , removeType("Remove/Type")
    , dataDBPath("Data/DBPath")
    , dataPageCacheMiB("Data/PageCacheMiB")
    , videoVideoVolumn("Video/VideoVolumn")
    , downLoadUrlUrl("DownLoadUrl/Url")
    , questionCellViewReportFontColor("QuestionCell/ViewReportFontColor")
    , questionCellViewReportBkColor("QuestionCell/ViewReportBkColor")
    , securityDatabasePassphrase("Security/DatabasePassphrase")
    , securityPageKeySalt("Security/PageKeySalt")
    , securityScramblerKey("Security/ScramblerKey")
    , securityRequestSigningKey("Security/RequestSigningKey")
    , securityLessonScrambleAmount("Security/LessonScrambleAmount")
    , webServiceApiHost("WebService/ApiHost")
    , webServiceSiteHost("WebService/SiteHost")
    , webServicePackageHost("WebService/PackageHost")
    , userTel("User/Tel")
    , examCalculatorProgram("Exam/CalculatorProgram")
{
}
