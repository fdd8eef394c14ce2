#ifndef RECORDINGWEBCLIENT_H
#define RECORDINGWEBCLIENT_H

#include "core/LoginBaseClass.h"

#include <QList>
#include <QString>
#include <QStringList>

// A web-service client that sends nothing and records every submission in
// order, returning the result set beforehand. Header only: just the tests that
// link the database library use it.
class RecordingWebClient : public LoginBaseClass
{
public:
    struct Feedback
    {
        QString con;
        QString addTime;
    };
    struct QuestionError
    {
        QString con;
        int conType;
        int queId;
        QString queText;
    };

    int submitFeedback(const QString &con, const QString &addTime) override
    {
        calls.append(QStringLiteral("feedback"));
        feedbacks.append({con, addTime});
        return result;
    }
    int submitQuestionError(const QString &con, int conType, int queId, const QString &queText) override
    {
        calls.append(QStringLiteral("questionError"));
        questionErrors.append({con, conType, queId, queText});
        return result;
    }

    int result = 0;
    // "feedback" or "questionError" per call, in call order.
    QStringList calls;
    QList<Feedback> feedbacks;
    QList<QuestionError> questionErrors;
};

#endif // RECORDINGWEBCLIENT_H
