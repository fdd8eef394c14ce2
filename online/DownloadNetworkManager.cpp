/*
 * Downloads one address at a time with the Qt network manager and reports each finished reply by
 * status and text. Call setUrl and setFilePath before startDownload: a package download appends
 * each chunk to a temporary file named after the current time, then renames it to the address's
 * file name beside it. Package downloads answer a login challenge only for the package host. Every
 * finished reply, ours or not, ends in sendReplyFinished.
 */
#include "DownloadNetworkManager.h"

#include "core/NetworkLimits.h"
#include "core/PublicData.h"
#include "core/SecretSettings.h"
#include "online/DownLoadQThread.h"

#include <QAuthenticator>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace
{
// The same scheme, host and port: an account is only ever shown to the host it belongs to.
bool sameHost(const QUrl &address, const QUrl &host)
{
    return !host.isEmpty() && address.scheme().compare(host.scheme(), Qt::CaseInsensitive) == 0 &&
           address.host().compare(host.host(), Qt::CaseInsensitive) == 0 &&
           address.port(address.scheme() == QLatin1String("https") ? 443 : 80) ==
               host.port(host.scheme() == QLatin1String("https") ? 443 : 80);
}

QString textUpToZero(const QByteArray &bytes)
{
    // Text ends at the first zero byte: "ok\0x" gives "ok".
    const int zero = bytes.indexOf('\0');
    return QString::fromUtf8(zero < 0 ? bytes : bytes.left(zero));
}
} // namespace

DownloadNetworkManager::DownloadNetworkManager(QObject *parent)
    : QNetworkAccessManager(parent)
{
    connect(this, &QNetworkAccessManager::finished, this, &DownloadNetworkManager::replyFinished);
}

DownloadNetworkManager::~DownloadNetworkManager()
{
    releaseReply();
}

void DownloadNetworkManager::setUrl(int kind, const QString &url)
{
    m_kind = kind;
    m_url = QUrl(url, QUrl::TolerantMode);
}

void DownloadNetworkManager::setFilePath(const QString &folder)
{
    // Named from the local time down to the millisecond, inside the given folder.
    m_tempPath = QStringLiteral("%1/%2.tmp")
                     .arg(folder, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-hh-mm-ss-zzz")));
}

void DownloadNetworkManager::startDownload()
{
    QNetworkRequest request(m_url);
    request.setTransferTimeout(NetworkLimits::transferTimeoutMs());
    if (m_kind == PackageDownload) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/zip"));
        // UniqueConnection keeps repeated starts from answering a challenge twice.
        connect(this, &QNetworkAccessManager::authenticationRequired, this,
                &DownloadNetworkManager::onAuthenticationRequest, Qt::UniqueConnection);
    }
    m_reply = get(request);
    // Only a package download streams to disk; other kinds leave the body in the reply for
    // replyFinished.
    if (m_kind == PackageDownload)
        connect(m_reply, &QNetworkReply::readyRead, this, &DownloadNetworkManager::readyRead);
}

void DownloadNetworkManager::onAuthenticationRequest(QNetworkReply *reply, QAuthenticator *authenticator)
{
    // Left unanswered, the request ends with the host's 401.
    if (m_kind != PackageDownload || !sameHost(reply->url(), QUrl(PublicData::packageHost())))
        return;
    authenticator->setUser(SecretSettings::packageUser());
    authenticator->setPassword(SecretSettings::packagePassword());
}

QString DownloadNetworkManager::finalPath() const
{
    // Beside the temporary file, under the address's decoded last segment; empty when that segment
    // cannot name a file.
    const QString name = DownLoadQThread::fileNameOf(m_url);
    return name.isEmpty() ? QString() : QFileInfo(m_tempPath).absolutePath() + QLatin1Char('/') + name;
}

void DownloadNetworkManager::readyRead()
{
    if (!m_reply)
        return;
    // Emitted for every chunk, not once.
    emit sendfileName(finalPath());
    QFile file(m_tempPath);
    // When the file cannot be opened the data stays in the reply for the next chunk.
    if (file.open(QIODevice::Append))
        file.write(m_reply->readAll());
}

void DownloadNetworkManager::replyFinished(QNetworkReply *reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError) {
        qDebug().noquote() << QStringLiteral("Error:%1").arg(reply->errorString());
    } else if (m_kind == PackageDownload && status >= 200 && status < 300) {
        // Takes the last chunk still in the reply before the file is renamed.
        if (reply == m_reply)
            readyRead();
        const QString destination = finalPath();
        if (destination.isEmpty()) {
            qDebug().noquote() << QStringLiteral("下载地址不含文件名,保留临时文件[%1]").arg(m_tempPath);
        } else if (QFileInfo(m_tempPath).absoluteDir().exists()) {
            // Clears the way because QFile::rename does not replace an existing file.
            QFile::remove(destination);
            if (!QFile::rename(m_tempPath, destination))
                qDebug().noquote() << QStringLiteral("重命名[%1]为[%2]失败").arg(m_tempPath, destination);
        }
    }
    // For a package download the chunks were already read, so this is only what remains.
    const QString body = textUpToZero(reply->readAll());
    if (reply == m_reply)
        releaseReply();
    else
        reply->deleteLater();
    emit sendReplyFinished(status, body);
}

void DownloadNetworkManager::releaseReply()
{
    if (!m_reply)
        return;
    m_reply->disconnect(this);
    // Aborts only a reply still running, as when the manager goes first.
    if (!m_reply->isFinished())
        m_reply->abort();
    m_reply->deleteLater();
    m_reply = nullptr;
}
