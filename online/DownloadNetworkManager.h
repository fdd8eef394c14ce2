#ifndef DOWNLOADNETWORKMANAGER_H
#define DOWNLOADNETWORKMANAGER_H

#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>

class QAuthenticator;
class QNetworkReply;

// Fetches one address at a time. A package download (kind 2) answers the package
// host's HTTP authentication with the account of SecretSettings, streams the body into
// a temporary file named after the moment its folder was set, and gives that file the
// name of the address once a 2xx answer arrived whole; any other kind only returns the
// body as text. Credentials go only to the configured package host and are never
// logged. Holds the reply while it runs. GUI thread only.
class DownloadNetworkManager : public QNetworkAccessManager
{
    Q_OBJECT
public:
    enum Kind { PackageDownload = 2 };

    explicit DownloadNetworkManager(QObject *parent = nullptr);
    // Aborts a running reply.
    ~DownloadNetworkManager() override;

    void setUrl(int kind, const QString &url);
    // The temporary file becomes "<folder>/<yyyy-MM-dd-hh-mm-ss-zzz>.tmp".
    void setFilePath(const QString &folder);
    void startDownload();

signals:
    // Once per reply: the HTTP status (0 without one) and the body left unread, up to a zero byte.
    void sendReplyFinished(int status, QString body);
    // For every chunk of a package: the path the finished file will have.
    void sendfileName(QString path);

public slots:
    void replyFinished(QNetworkReply *reply);
    void readyRead();
    void onAuthenticationRequest(QNetworkReply *reply, QAuthenticator *authenticator);

private:
    // Beside the temporary file, named after the address; empty when the address names no file.
    QString finalPath() const;
    void releaseReply();

    QNetworkReply *m_reply = nullptr;
    int m_kind = 0;
    QUrl m_url;
    QString m_tempPath;
};

#endif // DOWNLOADNETWORKMANAGER_H
