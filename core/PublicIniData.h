#ifndef PUBLICINIDATA_H
#define PUBLICINIDATA_H

#include <QObject>
#include <QString>

// The key names of Config.ini; every reader and writer takes its key text from here.
class PublicIniData : public QObject
{
    Q_OBJECT
public:
    static PublicIniData *instance();

    const QString contactUsContact1;
    const QString contactUsHygienicqualification;
    const QString contactUsPhysicianqualification;
    const QString contactUsLicensedpharmacist;
    const QString proxyUIProxyButtonText1;
    const QString proxyUIProxyButtonText2;
    const QString proxyUIProxyButtonText3;
    const QString questionCellSkinColor;
    const QString questionCellQuestioncolor;
    const QString questionCellQuestionbutton;
    const QString questionCellQuestionfont;
    const QString questionCellQuestionCellCount;
    const QString questionCellSkinImage;
    const QString questionCellIsChecked;
    const QString versionPROGRAM;
    const QString appModelModel;
    const QString appModelIsChoose;
    const QString logoType;
    const QString logoIsUseType;
    const QString removeType;
    const QString dataDBPath;
    const QString dataPageCacheMiB;
    const QString videoVideoVolumn;
    const QString downLoadUrlUrl;
    const QString questionCellViewReportFontColor;
    const QString questionCellViewReportBkColor;
    const QString securityDatabasePassphrase;
    const QString securityPageKeySalt;
    const QString securityScramblerKey;
    const QString securityRequestSigningKey;
    const QString securityLessonScrambleAmount;
    const QString securityPackageUser;
    const QString securityPackagePassword;
    const QString webServiceApiHost;
    // The maker's web site, whose pages open in the browser.
    const QString webServiceSiteHost;
    // The host that catalogue links without a host of their own are resolved against.
    const QString webServicePackageHost;
    // How long a request may wait for its next byte, and how large a reply read into memory may be.
    const QString webServiceRequestTimeoutMs;
    const QString webServiceMaxReplyBytes;
    // How long a request that answers the learner may take in all, however it trickles.
    const QString webServiceRequestDeadlineMs;
    // The telephone number the learner gave with a feedback message; reports send it.
    const QString userTel;
    // The program the exam's calculator button starts (default xcalc).
    const QString examCalculatorProgram;

private:
    explicit PublicIniData(QObject *parent = nullptr);
};

#endif // PUBLICINIDATA_H
