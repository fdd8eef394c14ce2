#include "TableCopier.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QVariant>

#include <utility>

namespace
{
const QString kKeyColumn = QStringLiteral("queId");

int indexOfName(const QStringList &names, const QString &name)
{
    // Column names are case-insensitive in SQL.
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString quotedList(const QStringList &names)
{
    QStringList quoted;
    for (const QString &name : names)
        quoted.append(TableCopier::quoteIdentifier(name));
    return quoted.join(QLatin1Char(','));
}

QString placeholders(int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks.append(QStringLiteral("?"));
    return marks.join(QLatin1Char(','));
}
} // namespace

TableCopier::TableCopier(const QSqlDatabase &reference, const QSqlDatabase &working, Progress progress)
    : m_reference(reference)
    , m_working(working)
    , m_progress(std::move(progress))
{
}

QStringList TableCopier::learnerColumns()
{
    return {QStringLiteral("userStatus"), QStringLiteral("userAnswer"), QStringLiteral("userTime"),
            QStringLiteral("userFav"), QStringLiteral("userNote")};
}

QString TableCopier::quoteIdentifier(const QString &name)
{
    QString inner = name;
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

bool TableCopier::readColumns(const QSqlDatabase &db, const QString &table, QList<ColumnSchemaData> &columns,
                              QString &error)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdentifier(table)))) {
        error = QStringLiteral("%1:%2").arg(query.lastQuery(), query.lastError().text());
        return false;
    }
    while (query.next()) {
        ColumnSchemaData column;
        column.cid = query.value(0).toInt();
        column.name = query.value(1).toString();
        column.type = query.value(2).toString();
        column.notNull = query.value(3).toInt();
        column.defaultValue = query.value(4).toString();
        column.pk = query.value(5).toInt();
        columns.append(column);
    }
    return true;
}

QString TableCopier::interruptedText()
{
    return QStringLiteral("数据库升级已取消");
}

bool TableCopier::interrupted(QString &error)
{
    if (!QThread::currentThread()->isInterruptionRequested())
        return false;
    error = interruptedText();
    return true;
}

bool TableCopier::fail(const QSqlQuery &query)
{
    m_errorText = QStringLiteral("%1:%2").arg(query.lastQuery(), query.lastError().text());
    return false;
}

bool TableCopier::prepare(QSqlQuery &query, const QString &sql)
{
    query.setForwardOnly(true);
    return query.prepare(sql) || fail(query);
}

bool TableCopier::exec(QSqlQuery &query)
{
    return query.exec() || fail(query);
}

void TableCopier::reportRow(int total, int index, const QString &format)
{
    // A signal per row of a 50,000-row table would flood the receiver's event queue;
    // a hundred steps are all a progress bar can show. The first and last row always report.
    const int step = qMax(1, total / 100);
    if (index % step == 0 || index == total - 1)
        m_progress(total, index, format.arg(index));
}

bool TableCopier::referenceColumns(const QString &table, QStringList &names)
{
    QList<ColumnSchemaData> columns;
    if (!readColumns(m_reference, table, columns, m_errorText))
        return false;
    if (columns.isEmpty()) {
        m_errorText = QStringLiteral("PRAGMA table_info(%1):no such table").arg(quoteIdentifier(table));
        return false;
    }
    for (const ColumnSchemaData &column : columns)
        names.append(column.name);
    return true;
}

bool TableCopier::countRows(const QString &table, int &count)
{
    QSqlQuery query(m_reference);
    if (!prepare(query, QStringLiteral("select count(*) from %1").arg(quoteIdentifier(table))) || !exec(query))
        return false;
    count = query.next() ? query.value(0).toInt() : 0;
    return true;
}

bool TableCopier::replaceTable(const QString &table)
{
    QStringList names;
    int total = 0;
    if (!referenceColumns(table, names) || !countRows(table, total))
        return false;

    const QString quotedTable = quoteIdentifier(table);
    QSqlQuery clear(m_working);
    if (!prepare(clear, QStringLiteral("delete from %1").arg(quotedTable)) || !exec(clear))
        return false;

    QSqlQuery rows(m_reference);
    QSqlQuery insert(m_working);
    if (!prepare(rows, QStringLiteral("select %1 from %2").arg(quotedList(names), quotedTable)) || !exec(rows) ||
        !prepare(insert, QStringLiteral("insert into %1 (%2) values (%3)")
                             .arg(quotedTable, quotedList(names), placeholders(names.size()))))
        return false;
    const QString format = QStringLiteral("插入数据表[%1]条数据");
    for (int r = 0; rows.next(); ++r) {
        if (interrupted(m_errorText))
            return false;
        reportRow(total, r, format);
        for (int i = 0; i < names.size(); ++i)
            insert.bindValue(i, rows.value(i));
        if (!exec(insert))
            return false;
    }
    if (rows.lastError().isValid())
        return fail(rows);
    qDebug("%s", qPrintable(QStringLiteral("正在存储[%1]表所有数据...").arg(table)));
    m_progress(100, 100, QStringLiteral("正在存储数据表的所有数据..."));
    return true;
}

bool TableCopier::mergeQuestionTable(const QString &table)
{
    QStringList names;
    int total = 0;
    if (!referenceColumns(table, names) || !countRows(table, total))
        return false;
    const int keyIndex = indexOfName(names, kKeyColumn);
    if (keyIndex < 0) {
        m_errorText = QStringLiteral("PRAGMA table_info(%1):no column %2").arg(quoteIdentifier(table), kKeyColumn);
        return false;
    }
    // Everything the reference holds except the key and what the learner wrote.
    QList<int> updated;
    QStringList assignments;
    const QStringList learner = learnerColumns();
    for (int i = 0; i < names.size(); ++i) {
        if (i != keyIndex && indexOfName(learner, names.at(i)) < 0) {
            updated.append(i);
            assignments.append(quoteIdentifier(names.at(i)) + QStringLiteral("=?"));
        }
    }

    const QString quotedTable = quoteIdentifier(table);
    const QString quotedKey = quoteIdentifier(kKeyColumn);
    // The working ids in table order (the order the vanished ones are flagged in), and a
    // hashed index of them, so that a 50,000-question merge stays linear.
    QList<QVariant> workingIds;
    QSet<QString> workingKeys;
    {
        QSqlQuery ids(m_working);
        if (!prepare(ids, QStringLiteral("select %1 from %2").arg(quotedKey, quotedTable)) || !exec(ids))
            return false;
        while (ids.next()) {
            workingIds.append(ids.value(0));
            workingKeys.insert(ids.value(0).toString());
        }
    }

    QSqlQuery rows(m_reference);
    QSqlQuery update(m_working);
    QSqlQuery insert(m_working);
    if (!prepare(rows, QStringLiteral("select %1 from %2").arg(quotedList(names), quotedTable)) || !exec(rows) ||
        !prepare(insert, QStringLiteral("insert into %1 (%2) values (%3)")
                             .arg(quotedTable, quotedList(names), placeholders(names.size()))))
        return false;
    if (!assignments.isEmpty() &&
        !prepare(update, QStringLiteral("update %1 set %2 where %3=?")
                             .arg(quotedTable, assignments.join(QLatin1Char(',')), quotedKey)))
        return false;

    QSet<QString> matched;
    const QString updateFormat = QStringLiteral("更新数据表[%1]条数据");
    const QString insertFormat = QStringLiteral("插入数据表[%1]条数据");
    for (int r = 0; rows.next(); ++r) {
        if (interrupted(m_errorText))
            return false;
        const QVariant key = rows.value(keyIndex);
        const QString keyText = key.toString();
        if (workingKeys.contains(keyText)) {
            matched.insert(keyText);
            reportRow(total, r, updateFormat);
            if (assignments.isEmpty())
                continue;
            for (int i = 0; i < updated.size(); ++i)
                update.bindValue(i, rows.value(updated.at(i)));
            update.bindValue(updated.size(), key);
            if (!exec(update))
                return false;
        } else {
            reportRow(total, r, insertFormat);
            for (int i = 0; i < names.size(); ++i)
                insert.bindValue(i, rows.value(i));
            if (!exec(insert))
                return false;
        }
    }
    if (rows.lastError().isValid())
        return fail(rows);

    QList<QVariant> vanished;
    const QString compareFormat = QStringLiteral("比较数据表[%1]数据");
    for (int i = 0; i < workingIds.size(); ++i) {
        reportRow(workingIds.size(), i, compareFormat);
        if (!matched.contains(workingIds.at(i).toString()))
            vanished.append(workingIds.at(i));
    }
    if (vanished.isEmpty())
        return true;
    QSqlQuery flag(m_working);
    if (!prepare(flag, QStringLiteral("update %1 set \"IsDel\" = ? where %2 = ?").arg(quotedTable, quotedKey)))
        return false;
    const QString deleteFormat = QStringLiteral("删除数据表[%1]数据");
    for (int j = 0; j < vanished.size(); ++j) {
        if (interrupted(m_errorText))
            return false;
        reportRow(vanished.size(), j, deleteFormat);
        flag.bindValue(0, QStringLiteral("1"));
        flag.bindValue(1, vanished.at(j));
        if (!exec(flag))
            return false;
    }
    return true;
}
