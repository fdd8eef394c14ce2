#include "SqliteClass.h"

#include <QDateTime>
#include <QDebug>
#include <QSqlQuery>

#include <memory>

// The exam-date row and the saved reports share ConfigTable. Report numbers live in
// V5, which a bank may declare as text or as integer, and the exam-date row holds ''
// or '0' there: every comparison casts V5 to an integer, so "10" sorts after "9" and
// the exam-date row never counts as a report.

namespace
{
const char kUpdateRow[] = "update ConfigTable set V1 = ?, V2 = ?, V3 = ?, V4 = ?, V5 = '0' where Key=?";
const char kInsertRow[] = "insert into ConfigTable (Key, V1, V2, V3, V4, V5) values(?, ?, ?, ?, ?, ?)";
} // namespace

int SqliteClass::setConfigTableRow(const QString &key, const SqliteData *values)
{
    // Another thread's insert between the look-up and the write would give the key a second row.
    const bool ok = runTransaction([&] {
        QSqlQuery query(db);
        if (!runStatement(query, QStringLiteral("select Key from ConfigTable where Key=?"), {key}))
            return false;
        const bool exists = query.next();
        query.finish();
        // An update marks the row with V5 '0', which no report number ever is.
        return exists ? runStatement(query, QLatin1String(kUpdateRow),
                                     {values->value1, values->value2, values->value3, values->value4, key})
                      : runStatement(
                            query, QLatin1String(kInsertRow),
                            {key, values->value1, values->value2, values->value3, values->value4, values->value5});
    });
    return ok ? 0 : -1;
}

int SqliteClass::getConfigTableRow(const QString &key, SqliteData *&out)
{
    QSqlQuery query(db);
    if (!runStatement(query, QStringLiteral("select V1, V2, V3, V4, V5 from ConfigTable where Key=?"), {key}))
        return -1;
    // With several rows of the key (a bank written elsewhere) the last one wins.
    std::unique_ptr<SqliteData> row;
    while (query.next()) {
        row = std::make_unique<SqliteData>();
        row->value1 = query.value(0).toString();
        row->value2 = query.value(1).toString();
        row->value3 = query.value(2).toString();
        row->value4 = query.value(3).toString();
        row->value5 = query.value(4).toString();
    }
    if (row)
        out = row.release();
    return 0;
}

int SqliteClass::insertExamReport(const SqliteData *report, bool unlessHeld)
{
    const QDateTime madeAt = report->time.isValid() ? report->time : QDateTime::currentDateTime();
    const QString savedAt = madeAt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // Two saves that read the same largest number would store two reports under one number.
    const bool ok = runTransaction([&] {
        QSqlQuery query(db);
        if (unlessHeld) {
            if (!runStatement(query,
                              QStringLiteral("select count(*) from ConfigTable where CAST(V5 AS INTEGER) > 0 and "
                                             "V1 = ? and CAST(V2 AS INTEGER) = ? and V3 = ? and V4 = ?"),
                              {savedAt, report->value3.toInt(), report->value4, report->value5}))
                return false;
            const bool held = query.next() && query.value(0).toLongLong() > 0;
            query.finish();
            if (held)
                return true;
        }
        if (!runStatement(query, QStringLiteral("select max(CAST(V5 AS INTEGER)) from ConfigTable")))
            return false;
        const qlonglong number = (query.next() ? query.value(0).toLongLong() : 0) + 1;
        query.finish();
        // The report text is bound, so it is stored exactly as the report window made it.
        return runStatement(query, QLatin1String(kInsertRow),
                            {number, savedAt, report->value3, report->value4, report->value5, number});
    });
    if (!ok) {
        setLastErrorText(QStringLiteral("InsertExamTable:") + lastErrorTexts.localData());
        qDebug().noquote() << lastError();
        return -1;
    }
    return 0;
}

int SqliteClass::getExamReports(QList<SqliteData *> &list, int kind)
{
    QSqlQuery query(db);
    if (!runStatement(query,
                      QStringLiteral("select V5, V2, V1 from ConfigTable where CAST(V5 AS INTEGER) > 0 and "
                                     "CAST(V2 AS INTEGER) = ? ORDER BY V1 desc"),
                      {kind}))
        return -1;
    while (query.next()) {
        auto *row = new SqliteData;
        row->value1 = query.value(0).toString();
        row->value3 = query.value(1).toString();
        row->time = parseStoredTime(query.value(2)).toDateTime();
        list.append(row);
    }
    return 0;
}

int SqliteClass::getExamReportContent(int reportId, QString &text, QString &counts)
{
    QSqlQuery query(db);
    if (!runStatement(query,
                      QStringLiteral("select V3, V4 from ConfigTable where CAST(V5 AS INTEGER) > 0 and "
                                     "CAST(V5 AS INTEGER) = ?"),
                      {reportId}))
        return -1;
    while (query.next()) {
        text = query.value(0).toString();
        counts = query.value(1).toString();
    }
    return 0;
}

int SqliteClass::deleteExamReport(int reportId)
{
    QSqlQuery query(db);
    return runStatement(query,
                        QStringLiteral("delete from ConfigTable where CAST(V5 AS INTEGER) > 0 and "
                                       "CAST(V5 AS INTEGER) = ?"),
                        {reportId})
               ? 0
               : -1;
}
