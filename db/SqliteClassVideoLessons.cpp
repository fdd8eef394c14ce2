/*
 * Reads the video lesson catalogue from vCate and vCateList, and writes each lesson's choose flag,
 * download size, playback position and local path back into its vCateList row. The list getters
 * allocate rows with new and append them to the caller's list. setVideoState runs getVideoState
 * and the two setters inside one transaction, and a predicate from the caller decides whether the
 * mark already stored may be overwritten.
 */
#include "SqliteClass.h"

#include <QDebug>
#include <QSqlQuery>

// The lesson catalogue (vCate, vCateList) and each lesson's state, kept by the
// lesson page: its tick in the list, download size, played position and local file.

int SqliteClass::getVideoCategories(QList<SqliteData *> &list)
{
    QSqlQuery query(db);
    // Only top-level categories (faid '0') are read. value1 and value2 take the first two columns
    // of select *, so the column order of vCate decides what they hold.
    if (!runStatement(query, QStringLiteral("select * from vCate where faid = '0' order by ord ")))
        return -1;
    while (query.next()) {
        auto *row = new SqliteData;
        row->value1 = query.value(0).toString();
        row->value2 = query.value(1).toString();
        list.append(row);
    }
    return 0;
}

int SqliteClass::getVideoLessons(int cateId, QList<SqliteData *> &list)
{
    QSqlQuery query(db);
    // Every field is read by position from select *, so any change in vCateList's column order
    // shifts every field. Column 11 is parsed as the row's stored time.
    if (!runStatement(query, QStringLiteral("select * from vCateList where cateId = ? order by ord"), {cateId}))
        return -1;
    while (query.next()) {
        auto *row = new SqliteData;
        row->value1 = query.value(0).toString();
        row->value2 = query.value(2).toString();
        row->value3 = query.value(6).toString();
        row->value4 = query.value(7).toString();
        row->value5 = query.value(8).toString();
        row->value6 = query.value(9).toString();
        row->value7 = query.value(10).toString();
        row->time = parseStoredTime(query.value(11)).toDateTime();
        list.append(row);
    }
    return 0;
}

int SqliteClass::setVideoChoose(int cateListId, int choose)
{
    const QString sql = QStringLiteral("update vCateList set choose = ? where cateListId = ?");
    // The log line shows the values pasted into the text only for reading; the statement that runs
    // binds them.
    qDebug().noquote()
        << QStringLiteral("\"%1\" (%2, %3)").arg(sql, QString::number(choose), QString::number(cateListId));
    QSqlQuery query(db);
    return runStatement(query, sql, {choose, cateListId}) ? 0 : -1;
}

int SqliteClass::setVideoProgress(int cateListId, const QString &videoSize, const QString &playbackProgress,
                                  const QString &localVideoPath)
{
    const QString sql = QStringLiteral(
        "update vCateList set VideoSize = ?, PlaybackProgress = ?, LocalVideoPath = ? where cateListId = ?");
    qDebug().noquote() << QStringLiteral("mysql:\"%1\" (%2, %3, %4, %5)")
                              .arg(sql, videoSize, playbackProgress, localVideoPath, QString::number(cateListId));
    QSqlQuery query(db);
    return runStatement(query, sql, {videoSize, playbackProgress, localVideoPath, cateListId}) ? 0 : -1;
}

int SqliteClass::getVideoState(int cateListId, LessonMark &mark)
{
    QSqlQuery query(db);
    if (!runStatement(query,
                      QStringLiteral("select choose, VideoSize, PlaybackProgress from vCateList where cateListId = ?"),
                      {cateListId}))
        return -1;
    // Returns 1, not -1, for an unknown id, so setVideoState can tell a missing row from a failed
    // read; it then goes on to updates that match no row.
    if (!query.next())
        return 1;
    // As the lesson list reads them (getVideoLessons), so that a row compares like with like.
    mark = {query.value(0).toString().toInt(), query.value(1).toString().toLongLong(),
            query.value(2).toString().toLongLong()};
    return 0;
}

// Reads the stored mark into *held and writes mark unless mayReplace rejects the stored mark. It
// returns LessonStateKept when the stored mark stays, LessonStateStored after both updates, and
// LessonStateFailed when a step or the transaction fails. held must point to a LessonMark.
SqliteClass::LessonStateResult SqliteClass::setVideoState(int cateListId, const LessonMark &mark,
                                                          const QString &localVideoPath,
                                                          const std::function<bool(const LessonMark &)> &mayReplace,
                                                          LessonMark *held)
{
    LessonStateResult result = LessonStateFailed;
    // From the read on no other connection commits until this transaction ends.
    const bool ok = runTransaction([&] {
        const int read = getVideoState(cateListId, *held);
        if (read == -1)
            return false;
        // mayReplace is asked only when a row exists; with read 1 the updates run directly.
        if (read == 0 && !mayReplace(*held)) {
            result = LessonStateKept;
            return true;
        }
        // A false return here fails the transaction that holds both updates, rather than leaving
        // one of them standing alone.
        if (setVideoChoose(cateListId, mark.choose) == -1 ||
            setVideoProgress(cateListId, QString::number(mark.videoSize), QString::number(mark.playbackProgress),
                             localVideoPath) == -1)
            return false;
        result = LessonStateStored;
        return true;
    });
    // A failed transaction returns LessonStateFailed, even if the lambda had already set Kept or
    // Stored.
    return ok ? result : LessonStateFailed;
}
