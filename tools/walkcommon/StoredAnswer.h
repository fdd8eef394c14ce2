#ifndef STOREDANSWER_H
#define STOREDANSWER_H

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

// The answer the open bank holds for a question, read through the program's own connection,
// or "(unreadable)". Header only: it serves the walk harnesses of tools/ alone.
inline QString storedAnswer(int queId)
{
    QSqlQuery query(QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false));
    if (!query.exec(QStringLiteral("select userAnswer from tQue where queId = %1").arg(queId)) || !query.next())
        return QStringLiteral("(unreadable)");
    return query.value(0).toString();
}

#endif // STOREDANSWER_H
