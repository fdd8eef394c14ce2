#ifndef LOGINBASECLASS_H
#define LOGINBASECLASS_H

#include <QObject>
#include <QString>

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

signals:
    // A reply with a body arrived: the service's status and message; type is always empty.
    void sendUserFinish(int ret, QString debug, QString type);
    // A request ended with a network error.
    void sendoffline();
    // Declared for the owners; no request emits it.
    void sendConnectError(QString);
};

#endif // LOGINBASECLASS_H
