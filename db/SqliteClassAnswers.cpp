// The learner's writes: answers with their log, notes, favourites and clearing a category.
#include "db/SqliteClass.h"

#include <QDateTime>
#include <QSqlQuery>

namespace
{
QString clearAssignments(const QString &flags)
{
    // Answers, favourites, notes; a missing part is not set, and only exactly 1 sets a part.
    const QStringList parts = flags.split(QLatin1Char(','));
    auto isSet = [&parts](int index) {
        bool ok = false;
        const int value = index < parts.size() ? parts.at(index).toInt(&ok) : 0;
        return ok && value == 1;
    };
    QStringList assignments;
    if (isSet(0))
        assignments << QStringLiteral("userStatus = '0'") << QStringLiteral("userAnswer = NULL")
                    << QStringLiteral("userTime = NULL");
    if (isSet(1))
        assignments << QStringLiteral("userFav ='0'");
    if (isSet(2))
        assignments << QStringLiteral("userNote =NULL");
    return assignments.join(QStringLiteral(" , "));
}

QString answerTimeText(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}
} // namespace

bool SqliteClass::writeAnswerRows(int queId, const QString &userAnswer, const QString &userStatus, const QString &type,
                                  const QString &now)
{
    QSqlQuery query(db);
    const QString logInsert = QStringLiteral("insert into tQueLog (queId, type, userStatus, userAnswer, userTime) "
                                             "values(?, ?, ?, ?, ?)");
    if (!runStatement(query, logInsert, {queId, type, userStatus, userAnswer, now}))
        return false;
    // A conflict clause can make the engine skip the row without an error: the answer counts
    // as saved only once its log row is written.
    if (query.numRowsAffected() != 1) {
        setLastErrorText(QStringLiteral("%1:答题记录没有写入(写入%2行)").arg(logInsert).arg(query.numRowsAffected()));
        return false;
    }
    return runStatement(query,
                        QStringLiteral("update tQue set userStatus = ? ,userAnswer = ? ,userTime = ? where queId=?"),
                        {userStatus, userAnswer, now, queId});
}

int SqliteClass::saveAnswer(int queId, const QString &userAnswer, const QString &userStatus, const QString &type,
                            const QDateTime &givenAt)
{
    // The log row and the question carry the identical time text.
    const QString now = answerTimeText(givenAt);
    // Both rows or neither: the log must never count an answer that the question does not hold.
    const bool ok = runLearnerWrite([&] { return writeAnswerRows(queId, userAnswer, userStatus, type, now); });
    return ok ? 0 : -1;
}

AnswerMark SqliteClass::markOf(const QString &userAnswer, const QDateTime &givenAt)
{
    return {answerTimeText(givenAt), userAnswer};
}

bool SqliteClass::lastAnswerLogRow(int queId, const QString &type, const AnswerMark &mark, qint64 *row)
{
    const QString rowNumber = rowNumberOf(QStringLiteral("tQueLog"));
    QSqlQuery query(db);
    if (rowNumber.isEmpty() ||
        !runStatement(query,
                      QStringLiteral("select max(%1) from tQueLog where queId = ? and type = ? and userAnswer = ? "
                                     "and userTime = ?")
                          .arg(rowNumber),
                      {queId, type, mark.answer, mark.time}))
        return false;
    *row = query.next() ? query.value(0).toLongLong() : 0;
    return true;
}

bool SqliteClass::readAnswerMark(int queId, AnswerMark *mark, bool *found)
{
    QSqlQuery query(db);
    if (!runStatement(query, QStringLiteral("select userTime, userAnswer from tQue where queId=?"), {queId}))
        return false;
    *found = query.next();
    *mark = *found ? heldMark(query.value(0), query.value(1)) : AnswerMark();
    return true;
}

int SqliteClass::getAnswerMark(int queId, AnswerMark &mark)
{
    bool found = false;
    return readAnswerMark(queId, &mark, &found) ? 0 : -1;
}

SqliteClass::KeptAnswerResult SqliteClass::saveKeptAnswer(int queId, const QString &userAnswer,
                                                          const QString &userStatus, const QString &type,
                                                          const QDateTime &givenAt, const QList<AnswerMark> &over,
                                                          AnswerMark *held)
{
    KeptAnswerResult result = KeptAnswerFailed;
    // The bank's answer is judged in the transaction that writes: no other connection commits between.
    const bool ok = runLearnerWrite([&] {
        bool found = false;
        if (!readAnswerMark(queId, held, &found))
            return false;
        if (!found) {
            result = KeptAnswerNoQuestion;
            return true;
        }
        // Its own log row, after the rows of what it may go in over, says it went in whatever the
        // question holds since: another copy may have stored a later answer over it, or cleared
        // the records back to what it went in over. A row of the same answer in the same second
        // before those is the learner's earlier giving of it, not this one.
        qint64 ownRow = 0;
        if (!lastAnswerLogRow(queId, type, markOf(userAnswer, givenAt), &ownRow))
            return false;
        qint64 seenRow = 0;
        for (const AnswerMark &mark : over) {
            qint64 row = 0;
            if (!lastAnswerLogRow(queId, type, mark, &row))
                return false;
            seenRow = qMax(seenRow, row);
        }
        if (ownRow > seenRow) {
            result = KeptAnswerAlreadyStored;
            return true;
        }
        if (!over.contains(*held)) {
            result = KeptAnswerOvertaken;
            return true;
        }
        if (!writeAnswerRows(queId, userAnswer, userStatus, type, answerTimeText(givenAt)))
            return false;
        result = KeptAnswerStored;
        return true;
    });
    return ok ? result : KeptAnswerFailed;
}

int SqliteClass::setUserNote(int queId, const QString &note)
{
    const bool ok = runLearnerWrite([&] {
        QSqlQuery query(db);
        return runStatement(query, QStringLiteral("update tQue set userNote=? where queId=?"), {note, queId});
    });
    return ok ? 0 : -1;
}

int SqliteClass::getUserNote(int queId, QString &note)
{
    QSqlQuery query(db);
    if (!runStatement(query, QStringLiteral("select userNote from tQue where queId=?"), {queId}))
        return -1;
    if (query.next())
        note = query.value(0).toString();
    return 0;
}

int SqliteClass::setUserFav(int queId, int fav)
{
    const bool ok = runLearnerWrite([&] {
        QSqlQuery query(db);
        return runStatement(query, QStringLiteral("update tQue set userFav=? where queId=?"), {fav, queId});
    });
    return ok ? 0 : -1;
}

int SqliteClass::clearCategoryRecords(const QString &flags, int cateId)
{
    QList<int> groups;
    {
        QSqlQuery query(db);
        if (!runStatement(query, QStringLiteral("SELECT cateListId from tCateList WHERE cateId = ? "), {cateId}))
            return -1;
        while (query.next())
            groups.append(query.value(0).toInt());
    }
    if (groups.isEmpty())
        return 0;

    // Flags that choose nothing leave no assignment: the update fails as a statement would.
    const QString update = QStringLiteral("update tQue set %1 where cateListId=?").arg(clearAssignments(flags));
    // One transaction: a failure part-way leaves the category as it was, not half cleared.
    const bool ok = runLearnerWrite([&] {
        QSqlQuery query(db);
        for (int done = 0; done < groups.size(); ++done) {
            if (!runStatement(query, update, {groups.at(done)}))
                return false;
            emit sendClearQuestions(groups.size(), done + 1);
        }
        return true;
    });
    return ok ? 0 : -1;
}
