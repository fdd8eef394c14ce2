/*
 * Holds one object per process for the state many screens share, plus static helpers: Config.ini
 * access through a fresh QSettings on each call, host settings accepted only as http or https
 * addresses, Qt style sheets made by filling "r,g,b,a" colours into fixed templates, and date and
 * text-width helpers. The constructor builds the skin map from a fixed table. applySkin copies one
 * entry's colours into skinColor and skinLightColor, and the table and tree styles read
 * skinLightColor, so they follow the last applySkin call. The host getters read the file on every
 * call, so a changed setting counts at the next request.
 */
#include "PublicData.h"

#include "core/PublicIniData.h"

#include <QDate>
#include <QFontMetrics>
#include <QSettings>
#include <QUrl>

namespace
{
// A relative name, so QSettings resolves it against the current working directory, not the
// program's folder.
const char kConfigFile[] = "Config.ini";
// Must be a name in kSkins: skinFor falls back to it, and applySkin reads through the pointer that
// skinFor returns.
const char kDefaultSkin[] = "blue";
// A deployment names its own service in Config.ini; the default resolves nowhere.
const char kDefaultApiHost[] = "http://api.questionbank.example/";
const char kDefaultSiteHost[] = "http://www.questionbank.example/";
const char kDefaultPackageHost[] = "http://download.questionbank.example/";

// A host setting read afresh, ending in "/"; empty when it names anything but an http or https address,
// so that no request built on it can reach a file or another scheme.
QString hostSetting(const QString &key, const char *fallback)
{
    // Trimmed so that stray spaces around the setting do not make it fail the check; an empty or
    // missing setting takes the built-in fallback.
    QString host = PublicData::readConfig(key).trimmed();
    if (host.isEmpty())
        host = QString::fromLatin1(fallback);
    if (!host.endsWith('/'))
        host += '/';
    // The fallback goes through the same check; a setting without a scheme, such as "host/api",
    // has no http scheme or host and yields an empty text.
    return PublicData::isWebAddress(QUrl(host)) ? host : QString();
}
const char kItemTextColor[] = "91,91,91,255";
const char kStyleFont[] = "font: 75 12pt \"微软雅黑\";";

struct SkinEntry
{
    const char *name;
    const char *mainColor;
    const char *lightColor;
};

// Each row holds a skin's name, its main colour and its light colour. The map built from it is
// keyed by name, so the row order does not matter.
const SkinEntry kSkins[] = {
    {"blue", "95,182,2,255", "239,245,233,255"},      {"green", "39,153,250,255", "239,246,252,255"},
    {"pink", "255,127,167,255", "254,242,245,255"},   {"back", "53,53,53,255", "244,244,244,255"},
    {"skin_5", "0, 159, 168,255", "236,245,246,255"}, {"skin_6", "251,65,65,255", "250,245,245,255"},
};
} // namespace

PublicData *PublicData::getPublicData()
{
    // The function-local static runs the construction once, on the first call, even when two
    // threads make it together; nothing deletes the object.
    static PublicData *data = new PublicData;
    return data;
}

PublicData::PublicData(QObject *parent)
    : QObject(parent)
{
    // Each SkinColors is allocated here and owned by skinMap until the destructor frees it.
    for (const SkinEntry &entry : kSkins)
        skinMap.insert(QString::fromLatin1(entry.name),
                       new SkinColors{QString::fromLatin1(entry.mainColor), QString::fromLatin1(entry.lightColor)});
}

PublicData::~PublicData()
{
    // qDeleteAll frees the values only; the clear after it leaves the map holding no freed
    // pointers.
    qDeleteAll(skinMap);
    skinMap.clear();
}

void PublicData::writeConfig(const QString &key, const QString &value)
{
    // The QSettings is destroyed at the end of this scope, which syncs the new value to the file.
    QSettings settings(QString::fromLatin1(kConfigFile), QSettings::IniFormat);
    settings.setValue(key, value);
}

QString PublicData::readConfig(const QString &key)
{
    QSettings settings(QString::fromLatin1(kConfigFile), QSettings::IniFormat);
    return settings.value(key).toString();
}

QString PublicData::readConfigGb2312(const QString &key)
{
    QSettings settings(QString::fromLatin1(kConfigFile), QSettings::IniFormat);
    // For values stored as GB2312 bytes; readConfig would decode them with the default codec.
    settings.setIniCodec("GB2312");
    return settings.value(key).toString();
}

QString PublicData::apiHost()
{
    // The key text comes from PublicIniData, so this reads "ApiHost" in the [WebService] group.
    return hostSetting(PublicIniData::instance()->webServiceApiHost, kDefaultApiHost);
}

QString PublicData::siteHost()
{
    return hostSetting(PublicIniData::instance()->webServiceSiteHost, kDefaultSiteHost);
}

QString PublicData::packageHost()
{
    return hostSetting(PublicIniData::instance()->webServicePackageHost, kDefaultPackageHost);
}

bool PublicData::isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QString PublicData::getElidedText(const QFont &font, const QString &text, int width)
{
    const QFontMetrics metrics(font);
    // Example: a text 120 pixels wide in a width of 80 is cut down to fit 80 with a trailing
    // ellipsis; at 60 it is returned unchanged.
    const int textWidth = metrics.horizontalAdvance(text);
    if (textWidth < width)
        return text;
    // A text exactly as wide as the room still gets its ellipsis, so that a
    // label never runs flush into its neighbour.
    return metrics.elidedText(text, Qt::ElideRight, textWidth == width ? width - 1 : width);
}

QString PublicData::getComboBoxStyle(const QString &color)
{
    // Only %1, the drop-down button's background, varies; the border, font and arrow image are
    // fixed.
    return QStringLiteral(
               "QComboBox {border: 1px solid gray; border-radius: 3px; padding: 1px 18px 1px 3px; font: 75 12pt "
               "\"微软雅黑\";}QComboBox:editable {background: white;} QComboBox::drop-down { subcontrol-origin: "
               "padding; subcontrol-position: top right; width: 15px; border-left-width: 1px;  border-left-color: "
               "darkgray; border-left-style: solid; /* just a single line */ border-top-right-radius: 3px; /* same "
               "radius as the QComboBox */  border-bottom-right-radius: 3px;background-color: "
               "rgb(%1);}QComboBox::down-arrow {  image: url(:/icon/images/icon/sewlectoff.png);}  QComboBox "
               "QAbstractItemView { border: 1px solid darkgray;selection-background-color: lightgray;}")
        .arg(color);
}

QString PublicData::getHoverColor(const QString &rgba)
{
    // Opaque black, returned for an empty text or one with fewer than four comma-separated parts.
    const QString fallback = QStringLiteral("0,0,0,255");
    const QStringList parts = rgba.split(',');
    if (rgba.isEmpty() || parts.size() < 4)
        return fallback;
    // A part that is not a number reads as 0; parts beyond the fourth are ignored.
    const int r = parts.at(0).trimmed().toInt();
    const int g = parts.at(1).trimmed().toInt();
    const int b = parts.at(2).trimmed().toInt();
    const int a = parts.at(3).trimmed().toInt();
    // Red and green are raised by 20 and capped at 255, while blue and alpha are kept:
    // "95,182,2,255" gives "115,202,2,255", and "250,240,10,128" gives "255,255,10,128".
    return QStringLiteral("%1,%2,%3,%4").arg(qMin(r + 20, 255)).arg(qMin(g + 20, 255)).arg(b).arg(a);
}

QDate PublicData::parseDate(const QString &text)
{
    // The format is strict: a month or day written with a single digit gives an invalid date.
    return QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
}

int PublicData::getDaysBetween(const QString &first, const QString &second)
{
    const QDate firstDate = parseDate(first);
    const QDate secondDate = parseDate(second);
    if (!firstDate.isValid() || !secondDate.isValid())
        return 0;
    // daysTo counts from the second date to the first, so the result is positive when the first
    // date is later: one day later gives 1.
    return int(secondDate.daysTo(firstDate));
}

QString PublicData::getTabWidgetStyle(QString color)
{
    // An empty colour takes the item text colour for the selected tab's and the pane's borders.
    if (color.isEmpty())
        color = QString::fromLatin1(kItemTextColor);
    // The two-argument arg fills %1 and %2 in one pass, so a colour text that contains "%2" is not
    // filled a second time.
    return QStringLiteral("QTabBar::tab{border-top:1px solid rgb(249,249,249);min-height:20px;max-height:20px;"
                          "min-width:95px;color:rgb(50,50,50);padding:0px;padding-top:5px;padding-bottom:5px;"
                          "border-image:none;margin:0px;%2}"
                          "QTabBar::tab:selected{border-left:1px solid rgb(%1);border-right:1px solid rgb(%1);"
                          "border-top:1px solid rgb(%1);color:rgb(50,50,50);background:rgb(249,249,249);"
                          "border-image:none;margin:0px;}"
                          "QTabWidget::pane{border:1px solid rgb(%1);position:absolute;top:-1px;}")
        .arg(color, QString::fromUtf8(kStyleFont));
}

QString PublicData::getConfirmButtonStyle(const QString &color)
{
    // The hover background is getHoverColor of the same colour: red and green are 20 higher.
    return QStringLiteral("QPushButton{border-image: none;border-radius:5px;font: 14pt \"微软雅黑\";"
                          "color: rgb(255, 255, 255);background-color: rgb(%1);}"
                          "QPushButton:hover{background-color: rgb(%2);}")
        .arg(color, getHoverColor(color));
}

QString PublicData::getProgressBarStyle(const QString &color)
{
    return QStringLiteral("QProgressBar{ border:none; background-color: rgb(230, 230, 230); text-align:center;} "
                          "QProgressBar::chunk { background-color: rgb(%1);}")
        .arg(color);
}

QString PublicData::tableStyle(const QString &table) const
{
    // In arg order %1 is the item text colour, %2 the current skin's light colour, %3 the widget
    // class and %4 the font. Hovered and selected rows both use the light colour.
    return QStringLiteral("%3{border:none;%4}"
                          "QHeaderView::section{border:none;min-height:35px;%4}"
                          "%3::item{color:rgb(%1);border-bottom:1px solid rgb(230,230,230,255);}"
                          "%3::item:hover{background:rgb(%2);color:rgb(%1);}"
                          "%3::item:selected{background:rgb(%2);color:rgb(%1);}")
        .arg(QString::fromLatin1(kItemTextColor), skinLightColor, table, QString::fromUtf8(kStyleFont));
}

// The table widget and table view styles differ only in the class selector given to tableStyle.
QString PublicData::getTableWidgetStyle(const QString &) const
{
    return tableStyle(QStringLiteral("QTableWidget"));
}

QString PublicData::getTableViewStyle(const QString &) const
{
    return tableStyle(QStringLiteral("QTableView"));
}

QString PublicData::getTreeWidgetStyle(const QString &, int variant) const
{
    QString head;
    // Variant 0 is the plain tree; variant 1 adds a negative left margin and a right border; any
    // other variant returns an empty style sheet.
    if (variant == 0)
        head = QStringLiteral("QTreeWidget{border:none;%3}");
    else if (variant == 1)
        head = QStringLiteral("QTreeWidget{margin-left:-18;border:none;border-right:0.5px solid rgb(211,211,211);%3}");
    else
        return QString();
    // The %3 in the head and in the item rule both receive the font, since arg fills every
    // occurrence of a placeholder.
    return (head + QStringLiteral("QTreeWidget::item{%3color:rgb(%1);border:none;"
                                  "border-bottom:1px solid rgb(230,230,230,255);min-height:35px;}"
                                  "QTreeWidget::item:hover{background:rgb(%2);color:rgb(%1);}"
                                  "QTreeWidget::item:selected{background:rgb(%2);color:rgb(%1);}"
                                  "QToolTip{background:none;border-image:none;}"))
        .arg(QString::fromLatin1(kItemTextColor), skinLightColor, QString::fromUtf8(kStyleFont));
}

const SkinColors *PublicData::skinFor(const QString &name) const
{
    // An unknown name, the empty name among them, finds no key and gets the nullptr default.
    const SkinColors *skin = skinMap.value(name, nullptr);
    return skin ? skin : skinMap.value(QString::fromLatin1(kDefaultSkin));
}

void PublicData::applySkin(const QString &name)
{
    // The name is checked first, so skinName always holds a key of the map and never an unknown
    // request.
    skinName = skinMap.contains(name) ? name : QString::fromLatin1(kDefaultSkin);
    const SkinColors *skin = skinFor(skinName);
    skinColor = skin->mainColor;
    skinLightColor = skin->lightColor;
}

QString PublicData::effectiveDataFolder(const QString &configured)
{
    // A setting of only spaces counts as empty, but a non-empty setting is returned as written,
    // without trimming.
    return configured.trimmed().isEmpty() ? QStringLiteral("./data") : configured;
}

void PublicData::setDataFolder(const QString &configured)
{
    dbPath = effectiveDataFolder(configured);
}
