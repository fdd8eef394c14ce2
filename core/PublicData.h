#ifndef PUBLICDATA_H
#define PUBLICDATA_H

#include <QFont>
#include <QMap>
#include <QObject>
#include <QString>

class QUrl;

// Main and light colour of one skin, each an "r,g,b,a" text.
struct SkinColors
{
    QString mainColor;
    QString lightColor;
};

// Process-wide state that many screens share: logo files, the current skin,
// the subject's data folder and identity, and small style helpers.
class PublicData : public QObject
{
    Q_OBJECT
public:
    static PublicData *getPublicData();
    ~PublicData() override;

    // One key of Config.ini; readers of installation texts use the GB2312 variant.
    static void writeConfig(const QString &key, const QString &value);
    static QString readConfig(const QString &key);
    static QString readConfigGb2312(const QString &key);
    // Addresses read from Config.ini at every call, each ending in "/", or empty when the
    // setting is not an http or https address (nothing may then be requested from it).
    // The web service that request paths are appended to:
    static QString apiHost();
    // The maker's web site:
    static QString siteHost();
    // The host of subject packages whose catalogue link names no host:
    static QString packageHost();
    // An http or https address with a host.
    static bool isWebAddress(const QUrl &url);

    static QString getElidedText(const QFont &font, const QString &text, int width);
    static QString getHoverColor(const QString &rgba);
    // An editable combo box with its drop-down button in an "r,g,b,a" colour.
    static QString getComboBoxStyle(const QString &color);
    // Days from the second "yyyy-MM-dd" date to the first; 0 when either is not a valid date.
    static int getDaysBetween(const QString &first, const QString &second);
    // A "yyyy-MM-dd" text as a date; invalid for anything else.
    static QDate parseDate(const QString &text);

    static QString getTabWidgetStyle(QString color);
    // The filled confirm button of the message dialogs in an "r,g,b,a" colour, lighter on hover.
    static QString getConfirmButtonStyle(const QString &color);
    // A download's progress bar: grey groove, centred percentage, chunk in an "r,g,b,a" colour.
    static QString getProgressBarStyle(const QString &color);
    QString getTableWidgetStyle(const QString &color) const;
    QString getTableViewStyle(const QString &color) const;
    QString getTreeWidgetStyle(const QString &color, int variant) const;

    // The skin of that name, or "blue" when the name is empty or unknown.
    const SkinColors *skinFor(const QString &name) const;
    // Sets skinName, skinColor and skinLightColor from the skin map.
    void applySkin(const QString &name);
    // The folder that holds the subject: the setting, or "./data" when it is empty.
    static QString effectiveDataFolder(const QString &configured);
    void setDataFolder(const QString &configured);

    const QString logoDir = QStringLiteral("Logo");
    const QString logoPath = logoDir + "/logo.png";
    const QString bigLogoPath = logoDir + "/biglogo.png";
    int LogoType = 0;
    const QString proxyButtonPath = logoDir + "/ProxyButton";
    QString proxyButtonText1;
    QString proxyButtonText2;
    QString proxyButtonText3;
    QString skinName;
    QString skinLightColor;
    QString skinColor;
    QString dbPath;
    QString contactText;
    QString subjectName;
    QString subjectCode;
    QString goodsType;
    // The module the main window shows; the question-bank page sets 2.
    int currentModule = 0;
    QMap<QString, SkinColors *> skinMap;

private:
    explicit PublicData(QObject *parent = nullptr);
    QString tableStyle(const QString &tableClass) const;
};

#endif // PUBLICDATA_H
