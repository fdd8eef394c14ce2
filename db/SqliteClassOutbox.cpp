#include "SqliteClass.h"

#include "core/LoginBaseClass.h"

#include <QDebug>
#include <QSqlQuery>

// Feedback ("002") and question-error reports ("003") that could not reach the web
// service wait as rows of tQueLog. They are sent while the program runs, one request
// at a time because the client keeps only one, and a row is deleted only after the
// service accepted it: a request started at exit would never complete.

int SqliteClass::insertFeedbackLog(const QString &text, const QString &type, const QString &time)
{
    QSqlQuery query(db);
    return runStatement(query, QStringLiteral("insert into tQueLog (type, userNote, userTime) values(?, ?, ?)"),
                        {type, text, time})
               ? 0
               : -1;
}

int SqliteClass::insertErrorReportLog(const QString &text, const QString &type, int conType, int queId,
                                      const QString &queText)
{
    QSqlQuery query(db);
    return runStatement(query,
                        QStringLiteral("insert into tQueLog (type, userNote, queId, userAnswer, userFav) "
                                       "values(?, ?, ?, ?, ?)"),
                        {type, text, queId, queText, conType})
               ? 0
               : -1;
}

int SqliteClass::submitFeedbackLog()
{
    if (outboxSending)
        return 0;
    if (!webClient) {
        setLastErrorText(QStringLiteral("submitFeedbackLog:no web-service client"));
        return -1;
    }
    const QString rowNumber = rowNumberOf(QStringLiteral("tQueLog"));
    QSqlQuery query(db);
    if (rowNumber.isEmpty() ||
        !runStatement(query, QStringLiteral("select %1, type, userNote, userTime, queId, userAnswer, userFav "
                                            "from tQueLog where type = '002' or type = '003' order by type, %1")
                                 .arg(rowNumber)))
        return -1;
    outboxQueue.clear();
    while (query.next()) {
        OutboxRow row;
        row.rowId = query.value(0).toLongLong();
        row.type = query.value(1).toString();
        row.text = query.value(2).toString();
        row.time = query.value(3).toString();
        row.queId = query.value(4).toInt();
        row.queText = query.value(5).toString();
        row.conType = query.value(6).toInt();
        outboxQueue.append(row);
    }
    if (outboxQueue.isEmpty())
        return 0;
    connect(webClient, &LoginBaseClass::sendRequestEnded, this, &SqliteClass::receiveOutboxReply, Qt::UniqueConnection);
    // A client replaced or deleted mid-run will never answer: the run ends with it.
    connect(webClient, &QObject::destroyed, this, &SqliteClass::stopOutboxRun, Qt::UniqueConnection);
    outboxSending = true;
    sendNextOutboxRow();
    return 0;
}

void SqliteClass::stopOutboxRun()
{
    outboxQueue.clear();
    outboxSending = false;
    outboxAwaitingReply = false;
}

void SqliteClass::sendNextOutboxRow()
{
    if (outboxQueue.isEmpty()) {
        stopOutboxRun();
        return;
    }
    const OutboxRow row = outboxQueue.constFirst();
    // The reply may come before the submit returns; it finds the row still waiting.
    outboxAwaitingReply = true;
    const int started = row.type == QLatin1String("002")
                            ? webClient->submitFeedback(row.text, row.time)
                            : webClient->submitQuestionError(row.text, row.conType, row.queId, row.queText);
    if (started != 0 && outboxAwaitingReply) {
        // No request could be started (no learner identity, settings unreadable): the
        // same holds for every row, so they all wait for the next run.
        stopOutboxRun();
    }
}

void SqliteClass::receiveOutboxReply(int status)
{
    if (!outboxAwaitingReply)
        return;
    outboxAwaitingReply = false;
    const OutboxRow row = outboxQueue.takeFirst();
    if (status < 0 || !db.isOpen()) {
        // An unreachable service would fail the other rows as well; a closed bank (restore,
        // repair) can no longer record what was sent.
        stopOutboxRun();
        return;
    }
    if (status == 0) {
        const QString rowNumber = rowNumberOf(QStringLiteral("tQueLog"));
        QSqlQuery query(db);
        // The text check keeps a restored or repaired bank file, in which the same row id may
        // name another row, from losing a row that was never sent.
        if (rowNumber.isEmpty() ||
            !runStatement(query,
                          QStringLiteral("delete from tQueLog where %1 = ? and type = ? and ifnull(userNote, '') = ?")
                              .arg(rowNumber),
                          {bareNumber(row.rowId), row.type, row.text}))
            qDebug().noquote() << lastError();
    }
    sendNextOutboxRow();
}
