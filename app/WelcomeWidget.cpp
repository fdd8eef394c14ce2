/*
 * The start-up window, frameless and translucent, opens the subject's question bank and then sends
 * the install statistics. openQuestionBank reads the contact and proxy texts from the config into
 * PublicData, gives the bank file and Config.ini normal attributes, and opens the bank through
 * openHeldBankAgain, which can be called again while another program holds the bank. The form is
 * built only on first showing, so the bank may open before or after it: whichever of setUpForm and
 * openHeldBankAgain runs second shows the subject. Every path of sendInstallStats ends in
 * sendDeleteWelcomeWidget, either at once or when the reply finishes.
 */
#include "WelcomeWidget.h"
#include "ui_WelcomeWidget.h"

#include "core/FailureLog.h"
#include "core/LoginBaseClass.h"
#include "core/NetworkLimits.h"
#include "core/Platform.h"
#include "core/PublicData.h"
#include "core/PublicIniData.h"
#include "core/SecretSettings.h"
#include "db/SqliteClass.h"
#include "dialogs/FramelessDrag.h"
#include "dialogs/TranslucentLook.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <algorithm>

namespace
{
const char kBankFile[] = "MedicalDB.db";
const char kMakerLogo[] = ":/Welcome/images/Welcome/makerlogo.png";
const char kInstallStatsPath[] = "client/clientInstallStats.php";
} // namespace

WelcomeWidget::WelcomeWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::WelcomeWidget)
{
    FramelessDrag::attach(this);
    TranslucentLook::applyTo(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::CustomizeWindowHint);
}

void WelcomeWidget::showEvent(QShowEvent *event)
{
    setUpForm();
    QWidget::showEvent(event);
}

void WelcomeWidget::setUpForm()
{
    // The form is built once, on the first showing; later showings only pass on to QWidget.
    if (m_formReady)
        return;
    m_formReady = true;
    ui->setupUi(this);
    ui->pushButton_exit->setFocusPolicy(Qt::NoFocus);
    ui->label_text->hide();
    // A null text means openQuestionBank has not run yet; when it runs after the form, it sets the
    // label itself.
    if (!m_contactText.isNull())
        ui->label_ContactUs->setText(m_contactText);
    if (m_bankOpen)
        showSubject();
}

void WelcomeWidget::showSubject()
{
    const PublicData *shared = PublicData::getPublicData();
    // LogoType 1 shows the logo from the resources; otherwise the subject's big logo is shown when
    // its file exists, and the label keeps the form's look when it does not.
    if (shared->LogoType == 1)
        ui->label_logo->setStyleSheet(QStringLiteral("border-image: url(%1);").arg(QString::fromLatin1(kMakerLogo)));
    else if (QFileInfo::exists(shared->bigLogoPath))
        ui->label_logo->setStyleSheet(QStringLiteral("border-image: url(%1);").arg(shared->bigLogoPath));
    ui->label_title->setText(shared->subjectName);
}

WelcomeWidget::~WelcomeWidget()
{
    delete ui;
}

int WelcomeWidget::openQuestionBank(const QString &dataDir)
{
    const PublicIniData *keys = PublicIniData::instance();
    PublicData *shared = PublicData::getPublicData();
    const QString contact = PublicData::readConfigGb2312(keys->contactUsContact1);
    shared->proxyButtonText1 = PublicData::readConfigGb2312(keys->proxyUIProxyButtonText1);
    shared->proxyButtonText2 = PublicData::readConfigGb2312(keys->proxyUIProxyButtonText2);
    shared->proxyButtonText3 = PublicData::readConfigGb2312(keys->proxyUIProxyButtonText3);
    useType = PublicData::readConfigGb2312(keys->logoIsUseType).toInt();

    // Line breaks of the configured contact text become tabs, so a two-line contact becomes one
    // line with a tab between the parts.
    shared->contactText = QString(contact).replace('\n', '\t');
    m_contactText = shared->contactText;
    if (m_formReady)
        ui->label_ContactUs->setText(m_contactText);
    // An empty skin colour takes the main colour of the skin found for an empty name.
    if (shared->skinColor.isEmpty())
        shared->skinColor = shared->skinFor(QString())->mainColor;

    // setFileNormal always returns 0, so a failure to change either file's attributes is only
    // logged and the open still goes ahead.
    setFileNormal(dataDir + '/' + QString::fromLatin1(kBankFile));
    setFileNormal(QStringLiteral("Config.ini"));
    return openHeldBankAgain(dataDir);
}

int WelcomeWidget::openHeldBankAgain(const QString &dataDir)
{
    const QString bankPath = dataDir + '/' + QString::fromLatin1(kBankFile);
    // The size is taken before the open, so only a bank with content that fails to open is set
    // aside; an empty or missing file is not copied.
    const bool bankHasContent = QFileInfo(bankPath).size() > 0;
    SqliteClass *database = SqliteClass::instance();
    const int code = database->openDatabase(dataDir, SecretSettings::databasePassphrase(), 0);
    // Busy is kept apart from other failures, so the caller can wait and call this again instead
    // of giving up.
    if (code == SqliteClass::Busy)
        return kBankBusy;
    if (code != SqliteClass::Opened) {
        if (bankHasContent)
            m_setAsidePath = setAsideUnopenedBank(bankPath);
        return -1;
    }
    // The question types, the subject code and name and the goods type are read before m_bankOpen
    // is set; showSubject and sendInstallStats rely on them.
    database->loadQuestionTypes();

    PublicData *shared = PublicData::getPublicData();
    QString goodsMemo;
    database->getSysConfig(QStringLiteral("sysTypeISN"), shared->subjectCode, shared->subjectName);
    database->getSysConfig(QStringLiteral("sysTypeGoods"), shared->goodsType, goodsMemo);

    installId = LoginBaseClass::installationId();
    m_bankOpen = true;
    if (m_formReady)
        showSubject();
    return kBankOpened;
}

QString WelcomeWidget::failureMessage() const
{
    // The database's last error, followed by where the unopened bank was copied when a copy
    // exists.
    QString message = SqliteClass::instance()->lastError();
    if (!m_setAsidePath.isEmpty())
        message += QStringLiteral("\n题库文件的副本保存在[%1].").arg(QDir::toNativeSeparators(m_setAsidePath));
    return message;
}

QString WelcomeWidget::setAsideUnopenedBank(const QString &bankPath)
{
    QFile bank(bankPath);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!bank.open(QIODevice::ReadOnly) || !hash.addData(&bank)) {
        FailureLog::write(QStringLiteral("无法读取题库[%1],未能另存副本").arg(bankPath));
        return QString();
    }
    // Named by content: a learner who retries on the same file gets no second copy.
    const QString copyPath = QFileInfo(bankPath).dir().filePath(
        QStringLiteral("MedicalDB.unopened-%1.db").arg(QString::fromLatin1(hash.result().toHex().left(16))));
    // An existing copy of the bank's size counts as complete; since only banks with content are
    // set aside, a missing copy (size 0) never matches.
    if (QFileInfo(copyPath).size() == bank.size()) {
        qDebug().noquote() << QStringLiteral("无法打开的题库已有副本[%1]").arg(copyPath);
        return copyPath;
    }
    // A partial copy left by an earlier failure is replaced; QFile::copy never overwrites.
    QFile::remove(copyPath);
    if (!QFile::copy(bankPath, copyPath)) {
        FailureLog::write(QStringLiteral("无法打开的题库另存为[%1]失败").arg(copyPath));
        return QString();
    }
    qDebug().noquote() << QStringLiteral("无法打开的题库已另存为[%1]").arg(copyPath);
    return copyPath;
}

int WelcomeWidget::setFileNormal(const QString &path)
{
    qDebug().noquote() << QStringLiteral("filePath:") + path;
    // Files whose attributes are already normal are left untouched.
    if (Platform::hasNormalAttributes(path))
        return 0;
    if (Platform::setNormalAttributes(path))
        qDebug() << "修改文件属性成功.";
    else
        qDebug() << "修改文件属性失败.";
    return 0;
}

QString WelcomeWidget::getMd5Key(const QString &text)
{
    return LoginBaseClass::getMd5(text);
}

void WelcomeWidget::sendInstallStats()
{
    // Without an open bank there is no subject code to report, but the window still asks to be
    // deleted.
    if (!m_bankOpen) {
        qDebug() << "题库未打开,不发送安装统计";
        emit sendDeleteWelcomeWidget();
        return;
    }
    const PublicData *shared = PublicData::getPublicData();
    // The key is the MD5 of the signing key, the goods type and the subject code joined in that
    // order; the same values also travel in the query.
    const QString key = getMd5Key(SecretSettings::requestSigningKey() + shared->goodsType + shared->subjectCode);
    const QList<QPair<QString, QString>> items = {
        {QStringLiteral("key"), key},
        {QStringLiteral("source"), QStringLiteral("client")},
        {QStringLiteral("ID"), installId},
        {QStringLiteral("type"), QString::number(useType)},
        {QStringLiteral("sysTypeGoods"), shared->goodsType},
        {QStringLiteral("sysTypeISN"), shared->subjectCode},
        {QStringLiteral("dlsId"), QString::number(shared->LogoType)},
    };
    const QString host = PublicData::apiHost();
    // An empty host means the configured API host is not an http or https address, so no request
    // is made.
    if (host.isEmpty()) {
        qDebug() << "WebService/ApiHost不是http或https地址,不发送安装统计";
        emit sendDeleteWelcomeWidget();
        return;
    }
    QUrl url(host + QString::fromLatin1(kInstallStatsPath));
    url.setQuery(LoginBaseClass::encodedQuery(items));

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    request.setTransferTimeout(NetworkLimits::transferTimeoutMs());
    // The manager is made on the first request and reused after it.
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    m_reply = m_network->get(request);
    connect(m_reply, &QNetworkReply::finished, this, &WelcomeWidget::receiveReplyFinished);
    // The answer is one digit: a reply beyond the limit is not read, and counts as not accepted.
    connect(m_reply, &QNetworkReply::downloadProgress, this, [reply = m_reply](qint64 received, qint64 total) {
        // total is -1 while the size is unknown, so the larger of the two catches both an
        // announced size over the limit and a body that grows past it.
        if (std::max(received, total) > NetworkLimits::maxReplyBytes())
            reply->abort();
    });
}

void WelcomeWidget::receiveReplyFinished()
{
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    // Nothing from this reply may reach the window once it has asked to be deleted.
    reply->disconnect(this);
    reply->deleteLater();

    // deleteLater only takes effect back in the event loop, so the reply can still be read here.
    const QByteArray body = reply->readAll();
    // The reply is read as text up to its first NUL byte.
    const QString text = QString::fromLatin1(body.constData());
    qDebug().noquote() << QStringLiteral("pReply all:") + NetworkLimits::logExcerpt(body);
    if (reply->error() != QNetworkReply::NoError)
        qDebug().noquote() << QStringLiteral("WelcomeWidget::slotError:error:%1").arg(int(reply->error()));

    // The statistics count as accepted only on no error, HTTP 200 and a body of just 0 after
    // trimming; logoIsUseType is then stored as 1, which openQuestionBank reads into useType on
    // the next start.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::NoError && status == 200 && text.trimmed() == QLatin1String("0")) {
        PublicData::writeConfig(PublicIniData::instance()->logoIsUseType, QStringLiteral("1"));
        qDebug() << "提交完成";
    } else {
        qDebug() << "提交失败";
    }
    // Sent whether or not the statistics were accepted.
    emit sendDeleteWelcomeWidget();
}

void WelcomeWidget::on_pushButton_exit_clicked()
{
    // Quits the whole application, not only this window.
    QCoreApplication::quit();
}
