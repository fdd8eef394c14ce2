#include "WebServiceClient.h"

#include "core/PublicData.h"
#include "core/PublicIniData.h"
#include "core/SecretSettings.h"
#include "db/SqliteClass.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUrl>

#include <cmath>

namespace
{
const char kFeedbackPath[] = "other/feedback.php";
const char kQuestionErrorPath[] = "other/conError.php";
// A reply that is not one of the service's answers ends the request without a status.
const int kNoStatus = -1;

// The service's status: a number truncated toward zero, a numeric text its number, anything else 0.
int statusOf(const QJsonValue &value)
{
    double number = 0;
    if (value.isDouble()) {
        number = value.toDouble();
    } else if (value.isString()) {
        bool ok = false;
        number = value.toString().trimmed().toDouble(&ok);
        if (!ok)
            number = 0;
    }
    if (!std::isfinite(number) || number >= 2147483648.0 || number <= -2147483649.0)
        return 0;
    return int(std::trunc(number));
}
} // namespace

WebServiceClient::WebServiceClient(QObject *parent)
    : LoginBaseClass(parent)
    , m_signingKey(SecretSettings::requestSigningKey())
    , m_source(QStringLiteral("client"))
{
}

WebServiceClient::~WebServiceClient()
{
    // A pending request is abandoned with its manager, without signals.
    if (m_manager)
        m_manager->disconnect(this);
    if (m_reply)
        m_reply->disconnect(this);
    delete m_manager;
}

QList<QPair<QString, QString>> WebServiceClient::signedItems() const
{
    return {
        {QStringLiteral("key"), getMd5(m_signingKey + m_source)},
        {QStringLiteral("source"), m_source},
    };
}

int WebServiceClient::submitFeedback(const QString &con, const QString &addTime)
{
    QList<QPair<QString, QString>> items = signedItems();
    items << qMakePair(QStringLiteral("userId"), installationId())
          << qMakePair(QStringLiteral("userTel"), PublicData::readConfig(PublicIniData::instance()->userTel))
          << qMakePair(QStringLiteral("con"), con) << qMakePair(QStringLiteral("addTime"), addTime);
    return send(QString::fromLatin1(kFeedbackPath), items);
}

int WebServiceClient::submitQuestionError(const QString &con, int conType, int queId, const QString &queText)
{
    SqliteClass *database = SqliteClass::instance();
    // One memo for both reads: the title is the subject row's memo, else the goods row's.
    QString goods, subject, title;
    if (database->getSysConfig(QStringLiteral("sysTypeGoods"), goods, title) != 0 ||
        database->getSysConfig(QStringLiteral("sysTypeISN"), subject, title) != 0) {
        qDebug().noquote() << database->lastError();
        return -1;
    }
    QList<QPair<QString, QString>> items = signedItems();
    items << qMakePair(QStringLiteral("title"), title) << qMakePair(QStringLiteral("sysTypeGoods"), goods)
          << qMakePair(QStringLiteral("sysTypeISN"), subject)
          << qMakePair(QStringLiteral("conType"), QString::number(conType))
          << qMakePair(QStringLiteral("queId"), QString::number(queId)) << qMakePair(QStringLiteral("queText"), queText)
          << qMakePair(QStringLiteral("userId"), installationId())
          << qMakePair(QStringLiteral("userTel"), PublicData::readConfig(PublicIniData::instance()->userTel))
          << qMakePair(QStringLiteral("con"), con);
    return send(QString::fromLatin1(kQuestionErrorPath), items);
}

int WebServiceClient::send(const QString &path, const QList<QPair<QString, QString>> &items)
{
    const QString host = PublicData::apiHost();
    if (host.isEmpty()) {
        qDebug() << "WebService/ApiHost不是http或https地址,不发送";
        return -1;
    }
    if (m_manager) {
        // The earlier request is abandoned: it ends now, without a status.
        const bool pending = m_reply && !m_reply->isFinished();
        m_manager->disconnect(this);
        if (m_reply)
            m_reply->disconnect(this);
        // The outbox sends its next row from the outcome of the last, which the old manager
        // is still delivering: it goes, with its replies, once that has returned.
        m_manager->deleteLater();
        m_manager = nullptr;
        if (pending)
            emit sendRequestEnded(kNoStatus);
    }
    // A child, so that one still waiting for its deferred deletion goes with the client.
    m_manager = new QNetworkAccessManager(this);
    connect(m_manager, &QNetworkAccessManager::finished, this, &WebServiceClient::UserFeedBackFinish);

    QUrl url(host + path);
    url.setQuery(encodedQuery(items));
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    m_failed = false;
    m_reply = m_manager->get(request);
    connect(m_reply, &QNetworkReply::errorOccurred, this, &WebServiceClient::slotError);
    return 0;
}

void WebServiceClient::UserFeedBackFinish(QNetworkReply *reply)
{
    if (reply != m_reply)
        return;
    reply->deleteLater();
    m_reply = nullptr;
    if (m_failed || reply->error() != QNetworkReply::NoError) {
        // An HTTP error status with a body is an error all the same: one outcome.
        if (!m_failed)
            slotError(reply->error());
        emit sendRequestEnded(kNoStatus);
        return;
    }
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(reply->readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        qDebug().noquote() << QStringLiteral("回复不是JSON对象:%1").arg(parseError.errorString());
        emit sendoffline();
        emit sendRequestEnded(kNoStatus);
        return;
    }
    const QJsonObject object = document.object();
    const int status = statusOf(object.value(QStringLiteral("status")));
    emit sendUserFinish(status, object.value(QStringLiteral("msg")).toVariant().toString(), QString());
    emit sendRequestEnded(status);
}

void WebServiceClient::slotError(QNetworkReply::NetworkError code)
{
    if (m_failed)
        return;
    m_failed = true;
    qDebug().noquote() << QStringLiteral("slotError:%1").arg(int(code));
    emit sendoffline();
}
