#ifndef WEBSERVICECLIENT_H
#define WEBSERVICECLIENT_H

#include "core/LoginBaseClass.h"

#include <QNetworkReply>
#include <QPointer>
#include <QUrlQuery>

class QNetworkAccessManager;
class QTimer;

// The maker's web-service client: sends the signed feedback and question-error
// reports and turns each reply into signals. One request at a time: a second
// submit abandons the first, which then ends with sendRequestEnded(-1).
//
// Replies are read as JSON data, never run: an object whose "status" is an integer
// within int's range (a number or a numeric text) gives that status and the message
// ("msg") by sendUserFinish; anything else (a status that is missing, a fraction, out
// of range or of another type, an empty, unreadable or oversized body, an HTTP error, a
// network error, a request without progress for the time limit or not done by the
// whole-request deadline) ends in sendoffline, so a
// report is never taken as accepted by mistake. The limits are NetworkLimits'. Report
// addresses carry the learner's telephone number and are never logged; of a reply only a
// short escaped excerpt is. GUI thread only.
class WebServiceClient : public LoginBaseClass
{
    Q_OBJECT
public:
    explicit WebServiceClient(QObject *parent = nullptr);
    ~WebServiceClient() override;

    // -1 when the web service's host is not an http or https address.
    int submitFeedback(const QString &con, const QString &addTime) override;
    // -1 also when the bank's product identifiers cannot be read.
    int submitQuestionError(const QString &con, int conType, int queId, const QString &queText) override;

public slots:
    void UserFeedBackFinish(QNetworkReply *reply);

private slots:
    void slotError(QNetworkReply::NetworkError code);
    // Ends a reply that grows beyond NetworkLimits::maxReplyBytes as an unreadable one.
    void refuseOversizedReply(qint64 received, qint64 total);
    // Ends a reply that trickles past NetworkLimits::requestDeadlineMs as a failed one.
    void endLateReply();

private:
    // The signed fields that open both reports: the key, the source, then the learner.
    QList<QPair<QString, QString>> signedItems() const;
    int send(const QString &path, const QList<QPair<QString, QString>> &items);

    const QString m_signingKey;
    const QString m_source;
    QNetworkAccessManager *m_manager = nullptr;
    QPointer<QNetworkReply> m_reply;
    bool m_failed = false;
    QTimer *const m_deadline;
};

#endif // WEBSERVICECLIENT_H
