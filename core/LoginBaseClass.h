#ifndef LOGINBASECLASS_H
#define LOGINBASECLASS_H

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrlQuery>

// The maker's web-service client as its users see it: it starts one signed
// request per report and announces the reply by signal. The database singleton
// holds one to send the reports its outbox kept while the service was offline,
// so this interface lives in a target without widgets that the database layer
// may link; the network implementation derives from it.
class LoginBaseClass : public QObject
{
    Q_OBJECT
public:
    explicit LoginBaseClass(QObject *parent = nullptr);
    ~LoginBaseClass() override;

    // Starts the feedback request; con is the learner's text, addTime "yyyy-MM-dd hh:mm:ss".
    // 0 when a request was started, -1 when none was.
    virtual int submitFeedback(const QString &con, const QString &addTime) = 0;
    // Starts the question-error report request for question queId; conType is the kind
    // of question source. 0 when a request was started, -1 when none was.
    virtual int submitQuestionError(const QString &con, int conType, int queId, const QString &queText) = 0;

    // Lower-case hexadecimal MD5 of the text's Latin-1 bytes: the one digest of every signed request.
    static QString getMd5(const QString &text);
    // This installation's identifier, the same from run to run: a digest of the machine's
    // identifier, so the identifier itself never leaves the machine.
    static QString installationId();
    // The pairs as a query whose values are percent-encoded in full, so that "&", "#", "+"
    // and "%41" inside a value arrive as typed.
    static QUrlQuery encodedQuery(const QList<QPair<QString, QString>> &items);

signals:
    // A reply with a body arrived: the service's status and message; type is always empty.
    void sendUserFinish(int ret, QString debug, QString type);
    // A request ended with a network error.
    void sendoffline();
    // Declared for the owners; no request emits it.
    void sendConnectError(QString);
    // Emitted exactly once for every request that a submit started, when it has ended and
    // after the signals above: the service's status when the reply's body held one (0 the
    // report was accepted, 1 refused), -1 when no status could be read (network error, empty
    // or unreadable body, a status that is no integer within int's range). The outbox deletes
    // a stored report only on 0.
    void sendRequestEnded(int status);
};

#endif // LOGINBASECLASS_H
