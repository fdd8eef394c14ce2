/*
 * The lower home panel: the constructor either empties the link row for the contact-only edition,
 * or hides the eight link buttons, wires them all to one click slot and sends a signed request for
 * the link list. The reply comes back through receiveGetJsonFinish, which has parseUrlList swap
 * m_links for the new list only once the whole reply has been read, then captions and shows one
 * button per link, in order. A click finds its link by comparing the button's caption with each
 * link's escaped name. The UrlData records are owned here and freed by clearLinks.
 */
#include "HomePageDownUi.h"
#include "ui_HomePageDownUi.h"

#include "core/LogHandler.h"
#include "core/LoginBaseClass.h"
#include "core/Platform.h"
#include "core/PublicData.h"
#include "core/SecretSettings.h"
#include "db/SqliteClass.h"
#include "dialogs/OutsideLink.h"
#include "online/DownLoadQThread.h"
#include "widgets/ScrollWhenCramped.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace
{
// Joined to the host by plain concatenation in sendListRequest, so any separating slash must come
// from the host text.
const char kListPath[] = "client/indexUrl.php";
const char kSitePage[] = "clientKel19.php";
// The course provider's program, beside ours; the button that starts it is hidden.
const char kCourseProgram[] = "VelmarCourse.exe";
const char kPartnerPicture[] = "border-image: url(:/Soru/images/Soru/uros_app_pic.jpg);";

// "0" as a text or the number 0 accept the reply; any other text or number refuses it.
bool readStatus(const QJsonValue &status, bool *accepted)
{
    // Example: "0" accepts and "1" refuses; a boolean, an array or a missing status returns false,
    // and parseUrlList then rejects the whole reply.
    if (status.isString()) {
        *accepted = status.toString() == QLatin1String("0");
        return true;
    }
    // JSON numbers arrive as doubles, so 0 and 0.0 both accept and 2 refuses.
    if (status.isDouble()) {
        *accepted = status.toDouble() == 0;
        return true;
    }
    return false;
}

// A link's name as a button caption: shown as it is, so "&" is no shortcut mark.
QString captionOf(const QString &name)
{
    // Example: "Q&A" becomes "Q&&A", which the button shows as "Q&A". The click slot compares
    // button text with this escaped form, so both sides must go through captionOf.
    QString caption = name;
    return caption.replace(QLatin1Char('&'), QLatin1String("&&"));
}

// A caption or address: a text, or a number written out; anything else is empty.
QString textOf(const QJsonValue &value)
{
    // Example: 12 gives "12"; a boolean, array, object or missing value gives an empty text
    // through toString.
    if (value.isDouble())
        return QString::number(value.toDouble());
    return value.toString();
}
} // namespace

HomePageDownUi::HomePageDownUi(QWidget *parent)
    : QWidget(parent)
    , m_ui(new Ui::HomePageDownUi)
{
    m_ui->setupUi(this);
    // The half has the height the window leaves it: a low window scrolls it rather than cutting it.
    ScrollWhenCramped::wrap(m_ui->widget);
    // The contact-only edition deletes every item of the row and returns before m_buttons is
    // filled, so no request is sent and the click and error slots find no buttons.
    const int logoType = PublicData::getPublicData()->LogoType;
    if (logoType == kContactOnlyLogoType) {
        while (QLayoutItem *item = m_ui->horizontalLayout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        return;
    }
    // This button stays hidden in every edition that reaches this line.
    m_ui->pushButton_2->hide();
    m_buttons = {m_ui->toolButton,   m_ui->toolButton_2, m_ui->toolButton_3, m_ui->toolButton_4,
                 m_ui->toolButton_5, m_ui->toolButton_6, m_ui->toolButton_7, m_ui->toolButton_8};
    // Hidden until a reply tells how many links there are.
    for (QToolButton *button : qAsConst(m_buttons)) {
        button->setFocusPolicy(Qt::NoFocus);
        button->hide();
        connect(button, &QToolButton::clicked, this, &HomePageDownUi::receiveToolButtonChecked);
    }
    if (logoType == kPartnerLogoType) {
        m_ui->label_2->setStyleSheet(QString::fromLatin1(kPartnerPicture));
        m_ui->pushButton->hide();
    }
    // An empty host sends nothing, and the buttons stay hidden.
    const QString host = PublicData::apiHost();
    if (host.isEmpty()) {
        qDebug() << "WebService/ApiHost不是http或https地址,不请求常用网址";
        return;
    }
    sendListRequest(host);
}

HomePageDownUi::~HomePageDownUi()
{
    // m_links holds raw pointers owned by this widget.
    clearLinks();
}

void HomePageDownUi::setContactText(const QString &text)
{
    // A copy, since replace changes the string it is called on.
    QString line = text;
    m_ui->label_Contactus->setText(line.replace(QLatin1Char('\n'), QLatin1Char('\t')));
}

QString HomePageDownUi::getMd5(const QString &text)
{
    return LoginBaseClass::getMd5(text);
}

int HomePageDownUi::sendListRequest(const QString &baseUrl)
{
    SqliteClass *database = SqliteClass::instance();
    QString goods;
    QString isn;
    QString memo;
    // Either identifier failing to read returns -1 before the network helper is made or anything
    // is sent.
    if (database->getSysConfig(QStringLiteral("sysTypeGoods"), goods, memo) == -1)
        return -1;
    if (database->getSysConfig(QStringLiteral("sysTypeISN"), isn, memo) == -1)
        return -1;
    // Made once and reused, so later requests do not connect the signals a second time.
    if (!m_network) {
        // A child too, so that its end can be watched.
        m_network.reset(new DownLoadQThread(this));
        connect(m_network.data(), &DownLoadQThread::sendGetJsonFinish, this, &HomePageDownUi::receiveGetJsonFinish);
        connect(m_network.data(), &DownLoadQThread::sendNetworkError, this, &HomePageDownUi::receiveNetworkError);
    }
    // Every value is encoded: subject codes hold brackets and may hold "&" or "+".
    QUrl url(baseUrl + QString::fromLatin1(kListPath));
    // The key is the MD5 of the signing key, the goods value and the ISN value joined in that
    // order; the server gets both values beside it.
    url.setQuery(LoginBaseClass::encodedQuery(
        {{QStringLiteral("key"), getMd5(SecretSettings::requestSigningKey() + goods + isn)},
         {QStringLiteral("sysTypeGoods"), goods},
         {QStringLiteral("sysTypeISN"), isn}}));
    const int sent = m_network->getJson(url.toString(QUrl::FullyEncoded));
    if (sent == -1)
        qDebug().noquote() << m_network->getErrorString();
    return sent;
}

void HomePageDownUi::receiveGetJsonFinish(QByteArray json)
{
    // An empty reply is logged and leaves the links and buttons as they were.
    if (json.isEmpty()) {
        qDebug() << "没有获取到Json文件信息.";
        return;
    }
    if (parseUrlList(json) == -1)
        return;
    // Example: three links caption and show buttons 0 to 2 and hide 3 to 7; ten links fill all
    // eight, and the last two stay in m_links with no button.
    for (int i = 0; i < m_links.size() && i < m_buttons.size(); ++i)
        m_buttons.at(i)->setText(captionOf(m_links.at(i)->name));
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons.at(i)->setVisible(i < m_links.size());
}

int HomePageDownUi::parseUrlList(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) {
        qDebug().noquote() << error.errorString();
        return -1;
    }
    if (!document.isObject()) {
        qDebug().noquote() << QStringLiteral("msg:常用网址的回复不是对象");
        return -1;
    }
    const QJsonObject reply = document.object();
    bool accepted = false;
    if (!readStatus(reply.value(QStringLiteral("status")), &accepted)) {
        qDebug().noquote() << QStringLiteral("msg:常用网址的回复没有可读的status");
        return -1;
    }
    QList<UrlData *> links;
    // A refused status leaves the new list empty, so the old links are dropped and every button
    // hides, with 0 returned.
    if (accepted) {
        const QJsonValue list = reply.value(QStringLiteral("msg"));
        // A missing or null msg counts as an empty list.
        if (!list.isArray() && !list.isUndefined() && !list.isNull()) {
            qDebug().noquote() << QStringLiteral("msg:常用网址的回复中msg不是列表");
            return -1;
        }
        for (const QJsonValue &element : list.toArray()) {
            if (!element.isObject()) {
                // Frees the records made so far; m_links is not touched until the whole list is
                // read.
                qDeleteAll(links);
                qDebug().noquote() << QStringLiteral("msg:常用网址的回复中有一项不是对象");
                return -1;
            }
            const QJsonObject entry = element.toObject();
            links << new UrlData{textOf(entry.value(QStringLiteral("name"))),
                                 textOf(entry.value(QStringLiteral("url")))};
        }
    }
    clearLinks();
    m_links = links;
    return 0;
}

void HomePageDownUi::clearLinks()
{
    qDeleteAll(m_links);
    m_links.clear();
}

void HomePageDownUi::receiveNetworkError(QNetworkReply::NetworkError error)
{
    // A reply we refused ourselves (too large) is no failure of the network.
    if (error == DownLoadQThread::kLocalFailure)
        return;
    for (QToolButton *button : qAsConst(m_buttons))
        button->show();
}

void HomePageDownUi::receiveToolButtonChecked(bool)
{
    // No sender button, for instance on a direct call, opens nothing.
    const auto *button = qobject_cast<QToolButton *>(sender());
    if (!button)
        return;
    // The first link whose escaped name matches wins, so of two links with the same name only the
    // first one's address opens.
    for (const UrlData *link : qAsConst(m_links)) {
        if (captionOf(link->name) != button->text())
            continue;
        const QUrl address(link->url, QUrl::TolerantMode);
        if (PublicData::isWebAddress(address))
            OutsideLink::open(address, this);
        else if (!link->url.isEmpty())
            qDebug().noquote() << QStringLiteral("不打开非http或https的链接[%1]").arg(logText(link->url));
        return;
    }
}

void HomePageDownUi::on_pushButton_clicked()
{
    const QString site = PublicData::siteHost();
    if (site.isEmpty()) {
        qDebug() << "WebService/SiteHost不是http或https地址,不打开网页";
        return;
    }
    OutsideLink::open(QUrl(site + QString::fromLatin1(kSitePage)), this);
}

void HomePageDownUi::on_pushButton_2_clicked()
{
    // Resolved against the working directory, which need not be the executable's folder.
    const QString program = QDir::current().absoluteFilePath(QString::fromLatin1(kCourseProgram));
    if (!QFileInfo(program).isFile()) {
        qDebug().noquote() << QStringLiteral("课程程序[%1]不存在").arg(program);
        return;
    }
    if (!Platform::startDetached(program, {}, QDir::currentPath()))
        qDebug().noquote() << QStringLiteral("启动课程程序[%1]失败").arg(program);
}
