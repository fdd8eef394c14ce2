#include "WebServiceClient.h"

#include "core/NetworkLimits.h"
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
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
const char kFeedbackPath[] = "other/feedback.php";
const char kQuestionErrorPath[] = "other/conError.php";
// A reply that is not one of the service's answers ends the request without a status.
const int kNoStatus = -1;

// The service's status when it is an integer within int's range: a JSON number without a
// fraction, or a text of decimal digits with an optional minus and blanks around it. Anything
// else (missing, null, true, an array, a fraction, 4294967296) is no status at all, never 0.
bool readStatus(const QJsonValue &value, int *status)
{
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (!(number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max()) ||
            number != std::trunc(number))
            return false;
        *status = int(number);
        return true;
    }
    if (!value.isString())
        return false;
    const QString text = value.toString().trimmed();
    const QStringRef digits = text.startsWith(QLatin1Char('-')) ? text.midRef(1) : text.midRef(0);
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= '0' && c <= '9'; }))
        return false;
    bool inRange = false;
    *status = text.toInt(&inRange, 10);
    return inRange;
}
} // namespace

WebServiceClient::WebServiceClient(QObject *parent)
    : LoginBaseClass(parent)
    , m_signingKey(SecretSettings::requestSigningKey())
    , m_source(QStringLiteral("client"))
    , m_deadline(new QTimer(this))
{
    m_deadline->setSingleShot(true);
    connect(m_deadline, &QTimer::timeout, this, &WebServiceClient::endLateReply);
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
    // A connection that stalls ends as one that failed: the report goes to the outbox.
    request.setTransferTimeout(NetworkLimits::transferTimeoutMs());
    m_failed = false;
    m_reply = m_manager->get(request);
    m_deadline->start(NetworkLimits::requestDeadlineMs());
    connect(m_reply, &QNetworkReply::errorOccurred, this, &WebServiceClient::slotError);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &WebServiceClient::refuseOversizedReply);
    return 0;
}

void WebServiceClient::refuseOversizedReply(qint64 received, qint64 total)
{
    const qint64 limit = NetworkLimits::maxReplyBytes();
    if (m_failed || !m_reply || (received <= limit && total <= limit))
        return;
    // No answer of the service is this large: it is not read, and the report is kept.
    m_failed = true;
    qDebug().noquote() << QStringLiteral("回复不可用:超过%1字节").arg(limit);
    emit sendoffline();
    m_reply->abort();
}

void WebServiceClient::endLateReply()
{
    if (m_failed || !m_reply)
        return;
    qDebug().noquote() << QStringLiteral("回复超过%1毫秒未完成,已放弃").arg(NetworkLimits::requestDeadlineMs());
    slotError(QNetworkReply::TimeoutError);
    m_reply->abort();
}

void WebServiceClient::UserFeedBackFinish(QNetworkReply *reply)
{
    if (reply != m_reply)
        return;
    m_deadline->stop();
    reply->deleteLater();
    m_reply = nullptr;
    if (m_failed || reply->error() != QNetworkReply::NoError) {
        // An HTTP error status with a body is an error all the same: one outcome.
        if (!m_failed)
            slotError(reply->error());
        emit sendRequestEnded(kNoStatus);
        return;
    }
    const QByteArray body = reply->readAll();
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    const QJsonObject object = document.object();
    int status = kNoStatus;
    QString fault;
    if (parseError.error != QJsonParseError::NoError)
        fault = parseError.errorString();
    else if (!document.isObject())
        fault = QStringLiteral("不是JSON对象");
    else if (!readStatus(object.value(QStringLiteral("status")), &status))
        fault = QStringLiteral("status不是int范围内的整数");
    if (!fault.isEmpty()) {
        // Not the service's answer: the report is kept, as when the service cannot be reached.
        qDebug().noquote() << QStringLiteral("回复不可用:%1 %2").arg(fault, NetworkLimits::logExcerpt(body));
        emit sendoffline();
        emit sendRequestEnded(kNoStatus);
        return;
    }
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
