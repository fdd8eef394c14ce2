/*
 * Copies question-bank tables from a reference connection into the working connection during an
 * upgrade. The working connection must already have the reference attached under
 * attachedReference(). replaceTable empties a table and refills it with one insert-select.
 * mergeQuestionTable keeps the learner columns: reference rows overwrite the other columns of
 * working rows with the same queId, new queIds are inserted, and working rows whose queId the
 * reference lacks get IsDel '1'. The merge uses set-based statements when both sides key by row id
 * and a row-by-row pass otherwise. m_errorText holds the failure, and an interruption request on
 * the thread stops the work between steps.
 */
#include "TableCopier.h"

#include "db/RowNumberName.h"
#include "db/SqliteStatement.h"

#include <QSet>
#include <QThread>

#include <memory>
#include <sqlite3.h>
#include <utility>
#include <vector>

namespace
{
// The merge key, always looked up by name without regard to case.
const QString kKeyColumn = QStringLiteral("queId");

// A value taken out of its row, kept with its storage class for a later statement.
using StoredValue = std::unique_ptr<sqlite3_value, decltype(&sqlite3_value_free)>;

// Returns the first position whose name equals name ignoring case, or -1.
int indexOfName(const QStringList &names, const QString &name)
{
    // Column names are case-insensitive in SQL.
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Example: a and b"c become "a","b""c", ready to splice into a column list.
QString quotedList(const QStringList &names)
{
    QStringList quoted;
    for (const QString &name : names)
        quoted.append(TableCopier::quoteIdentifier(name));
    return quoted.join(QLatin1Char(','));
}

// placeholders(3) gives ?,?,? for an insert of three columns.
QString placeholders(int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks.append(QStringLiteral("?"));
    return marks.join(QLatin1Char(','));
}

// allColumns(3) gives 0,1,2, so an insert copies every selected column in order.
QList<int> allColumns(int count)
{
    QList<int> columns;
    for (int i = 0; i < count; ++i)
        columns.append(i);
    return columns;
}
} // namespace

TableCopier::TableCopier(sqlite3 *reference, sqlite3 *working, Progress progress)
    : m_reference(reference)
    , m_working(working)
    , m_progress(std::move(progress))
{
}

// The columns the learner writes; the merge never overwrites them from the reference.
QStringList TableCopier::learnerColumns()
{
    return {QStringLiteral("userStatus"), QStringLiteral("userAnswer"), QStringLiteral("userTime"),
            QStringLiteral("userFav"), QStringLiteral("userNote")};
}

QString TableCopier::attachedReference()
{
    return QStringLiteral("upgrade_reference");
}

// Doubles each embedded double quote and wraps the result in quotes, so any name can be spliced
// into SQL: my"t becomes "my""t".
QString TableCopier::quoteIdentifier(const QString &name)
{
    QString inner = name;
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

bool TableCopier::readColumns(sqlite3 *db, const QString &table, QList<ColumnSchemaData> &columns, QString &error)
{
    SqliteStatement query(db);
    if (!query.prepare(QStringLiteral("PRAGMA main.table_info(%1)").arg(quoteIdentifier(table)))) {
        error = query.errorText();
        return false;
    }
    while (query.next()) {
        ColumnSchemaData column;
        column.cid = query.text(0).toInt();
        column.name = QString::fromUtf8(query.text(1));
        column.type = QString::fromUtf8(query.text(2));
        column.notNull = query.text(3).toInt();
        column.defaultValue = QString::fromUtf8(query.text(4));
        column.pk = query.text(5).toInt();
        columns.append(column);
    }
    if (query.failed())
        error = query.errorText();
    return !query.failed();
}

QString TableCopier::interruptedText()
{
    return QStringLiteral("数据库升级已取消");
}

// When the current thread has been asked to stop, error receives the cancellation text and true is
// returned, so the caller ends with that text as its error.
bool TableCopier::interrupted(QString &error)
{
    if (!QThread::currentThread()->isInterruptionRequested())
        return false;
    error = interruptedText();
    return true;
}

bool TableCopier::fail(const SqliteStatement &statement)
{
    // A statement that the progress handler stopped for an interruption is that interruption.
    if (!interrupted(m_errorText))
        m_errorText = statement.errorText();
    return false;
}

bool TableCopier::prepare(SqliteStatement &statement, const QString &sql)
{
    return statement.prepare(sql) || fail(statement);
}

bool TableCopier::exec(SqliteStatement &statement)
{
    return statement.run() || fail(statement);
}

// Binds the listed columns of the current row of rows to parameters 1..n in order, then runs the
// statement. Values bound as sqlite3_value keep their storage class.
bool TableCopier::copyRow(SqliteStatement &statement, const SqliteStatement &rows, const QList<int> &columns)
{
    for (int i = 0; i < columns.size(); ++i) {
        if (!statement.bind(i + 1, rows.value(columns.at(i))))
            return fail(statement);
    }
    return exec(statement);
}

void TableCopier::reportRow(int total, int index, const QString &format)
{
    // A signal per row of a 50,000-row table would flood the receiver's event queue;
    // a hundred steps are all a progress bar can show. The first and last row always report.
    const int step = qMax(1, total / 100);
    // Example: total 50,000 gives step 500, so rows 0, 500, … 49,500 and 49,999 report; total 50
    // gives step 1, so every row reports.
    if (index % step == 0 || index == total - 1)
        m_progress(total, index, format.arg(index));
}

// Appends the reference table's column names in declared order. An empty column list means the
// table is absent from the reference and is reported as an error.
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
    // Through the attached reference, whose pages the copy reads next from the same cache.
    SqliteStatement query(m_working);
    if (!prepare(query, QStringLiteral("select count(*) from %1.%2")
                            .arg(quoteIdentifier(attachedReference()), quoteIdentifier(table))))
        return false;
    // count(*) yields one row; its text form is converted to the int.
    count = query.next() ? query.text(0).toInt() : 0;
    return !query.failed() || fail(query);
}

// Sends one progress step at index 0 before a set-based statement, skipped when total is 0, then
// returns false if the thread was asked to stop.
bool TableCopier::reportStatement(int total, const QString &text)
{
    if (total > 0)
        m_progress(total, 0, text);
    return !interrupted(m_errorText);
}

// Unlike referenceColumns, an empty list is accepted here: the working columns only decide whether
// the plain insert form can be used.
bool TableCopier::workingColumns(const QString &table, QStringList &names)
{
    QList<ColumnSchemaData> columns;
    if (!readColumns(m_working, table, columns, m_errorText))
        return false;
    for (const ColumnSchemaData &column : columns)
        names.append(column.name);
    return true;
}

// Prepares and runs one statement on the working connection. When changes is given, it receives
// the number of rows that statement changed, read right after the run.
bool TableCopier::execute(const QString &sql, int *changes)
{
    SqliteStatement statement(m_working);
    if (!prepare(statement, sql) || !exec(statement))
        return false;
    if (changes)
        *changes = sqlite3_changes(m_working);
    return true;
}

// Empties the working table and refills it with every reference row in one statement. The working
// table's own definition stays as it is.
bool TableCopier::replaceTable(const QString &table)
{
    QStringList names;
    QStringList existing;
    int total = 0;
    if (!referenceColumns(table, names) || !workingColumns(table, existing) || !countRows(table, total))
        return false;

    const QString quotedTable = quoteIdentifier(table);
    if (!execute(QStringLiteral("delete from main.%1").arg(quotedTable)))
        return false;
    if (!reportStatement(total, QStringLiteral("插入数据表[0]条数据")))
        return false;
    // Without a column list, into a table of exactly the reference's columns, the engine
    // copies the records (and the entries of matching indexes) as they are stored.
    const bool sameColumns =
        existing.join(QLatin1Char(',')).compare(names.join(QLatin1Char(',')), Qt::CaseInsensitive) == 0;
    // Example: working columns a,B against reference a,b compare equal, so the target is main."t"
    // with select *. Working a,b,c against reference a,b gives main."t" ("a","b") select "a","b",
    // and c takes its default.
    const QString target = sameColumns ? QStringLiteral("main.%1").arg(quotedTable)
                                       : QStringLiteral("main.%1 (%2)").arg(quotedTable, quotedList(names));
    if (!execute(QStringLiteral("insert into %1 select %2 from %3.%4")
                     .arg(target, sameColumns ? QStringLiteral("*") : quotedList(names),
                          quoteIdentifier(attachedReference()), quotedTable)))
        return false;
    qDebug("%s", qPrintable(QStringLiteral("正在存储[%1]表所有数据...").arg(table)));
    // A fixed 100 of 100 marks the table as done, since the insert-select reports no per-row
    // progress.
    m_progress(100, 100, QStringLiteral("正在存储数据表的所有数据..."));
    return true;
}

// rowId is set only when the columns could be read; false means the read failed and m_errorText
// holds why.
bool TableCopier::keyIsRowId(sqlite3 *db, const QString &table, bool &rowId)
{
    QList<ColumnSchemaData> columns;
    if (!readColumns(db, table, columns, m_errorText))
        return false;
    // A single-column key declared exactly INTEGER is the row id, unless the table has none.
    int keyColumns = 0;
    bool integerKey = false;
    for (const ColumnSchemaData &column : qAsConst(columns)) {
        if (column.pk == 0)
            continue;
        ++keyColumns;
        // pk is non-zero for every key column. With a composite key keyColumns exceeds 1, so the
        // check on the last column alone never decides.
        integerKey = column.name.compare(kKeyColumn, Qt::CaseInsensitive) == 0 &&
                     column.type.compare(QStringLiteral("INTEGER"), Qt::CaseInsensitive) == 0;
    }
    // A table whose columns hide every name of its row numbers is merged as one without them.
    QString rowNumber;
    BankForeignShapes::Failure unnamed;
    SqliteStatement probe(db);
    // RowNumberName must find a name, and a select of that name must prepare, before the key
    // counts as the row id.
    rowId = keyColumns == 1 && integerKey && RowNumberName::of(db, table, &rowNumber, &unnamed) &&
            probe.prepare(QStringLiteral("select %1 from main.%2 limit 0").arg(rowNumber, quoteIdentifier(table)));
    return true;
}

// Fails when the reference table has no queId column. updated collects the reference column
// positions other than queId and the learner columns, then the statement path or the row path is
// chosen.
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
    const QStringList learner = learnerColumns();
    for (int i = 0; i < names.size(); ++i) {
        // Example: reference columns queId, queText, userStatus, cateListId give updated = 1, 3.
        if (i != keyIndex && indexOfName(learner, names.at(i)) < 0)
            updated.append(i);
    }
    // Keys that are row ids on both sides are integers, so the engine's comparison of
    // them is the comparison of their texts that the row-by-row merge makes.
    bool referenceRowId = false;
    bool workingRowId = false;
    if (!keyIsRowId(m_reference, table, referenceRowId) || !keyIsRowId(m_working, table, workingRowId))
        return false;
    if (referenceRowId && workingRowId)
        return mergeByStatements(table, names, updated, total);
    return mergeByRows(table, names, keyIndex, updated, total);
}

// Runs three set-based statements on the working connection: update the matching rows, insert the
// new ones, then flag the vanished ones. Progress is one step before each statement.
bool TableCopier::mergeByStatements(const QString &table, const QStringList &names, const QList<int> &updated,
                                    int total)
{
    const QString working = QStringLiteral("main.") + quoteIdentifier(table);
    const QString reference = quoteIdentifier(attachedReference()) + QLatin1Char('.') + quoteIdentifier(table);
    const QString key = quoteIdentifier(kKeyColumn);

    if (!reportStatement(total, QStringLiteral("更新数据表[0]条数据")))
        return false;
    // One look-up of the reference row per question, all its values at once.
    if (!updated.isEmpty()) {
        QStringList columns;
        for (const int column : updated)
            columns.append(quoteIdentifier(names.at(column)));
        // The row-value assignment fills all listed columns from one correlated subquery. The
        // where clause leaves alone the working rows absent from the reference, which the subquery
        // would otherwise set to NULL.
        if (!execute(QStringLiteral("update %1 as w set (%2) = (select %2 from %3 as r where r.%4=w.%4) "
                                    "where %4 in (select %4 from %3)")
                         .arg(working, columns.join(QLatin1Char(',')), reference, key)))
            return false;
    }

    if (!reportStatement(total, QStringLiteral("插入数据表[0]条数据")))
        return false;
    // Runs after the update, so rows just inserted are not updated again. Inserted rows take every
    // reference column, learner columns included.
    if (!execute(QStringLiteral("insert into %1 (%2) select %2 from %3 where %4 not in (select %4 from %1)")
                     .arg(working, quotedList(names), reference, key)))
        return false;

    if (!reportStatement(total, QStringLiteral("比较数据表[0]数据")))
        return false;
    int vanished = 0;
    // Rows are flagged, not deleted, so the learner's data in them stays; vanished receives the
    // count and becomes the last progress step.
    if (!execute(QStringLiteral("update %1 set \"IsDel\" = '1' where %2 not in (select %2 from %3)")
                     .arg(working, key, reference),
                 &vanished))
        return false;
    return reportStatement(vanished, QStringLiteral("删除数据表[0]数据"));
}

// Compares keys by their text form on both sides, so an integer 7 and a text '7' match. Each
// reference row is updated or inserted through statements prepared once.
bool TableCopier::mergeByRows(const QString &table, const QStringList &names, int keyIndex,
                              const QList<int> &updatedColumns, int total)
{
    // The key is bound last, for the where clause.
    QList<int> updated = updatedColumns;
    QStringList assignments;
    for (const int column : updatedColumns)
        assignments.append(quoteIdentifier(names.at(column)) + QStringLiteral("=?"));
    updated.append(keyIndex);
    const QString quotedTable = quoteIdentifier(table);
    const QString quotedKey = quoteIdentifier(kKeyColumn);
    // The working ids in table order (the order the vanished ones are flagged in), kept
    // as stored for the flagging, and a hashed index of their texts, so that a
    // 50,000-question merge stays linear.
    std::vector<StoredValue> workingIds;
    QList<QByteArray> workingTexts;
    QSet<QByteArray> workingKeys;
    {
        SqliteStatement ids(m_working);
        if (!prepare(ids, QStringLiteral("select %1 from %2").arg(quotedKey, quotedTable)))
            return false;
        while (ids.next()) {
            // The value is duplicated because a column value is valid only until the next step;
            // the unique_ptr frees each copy.
            workingIds.emplace_back(sqlite3_value_dup(ids.value(0)), &sqlite3_value_free);
            workingTexts.append(ids.text(0));
            workingKeys.insert(workingTexts.constLast());
        }
        if (ids.failed())
            return fail(ids);
    }

    SqliteStatement rows(m_reference);
    SqliteStatement update(m_working);
    SqliteStatement insert(m_working);
    if (!prepare(rows, QStringLiteral("select %1 from %2").arg(quotedList(names), quotedTable)) ||
        !prepare(insert, QStringLiteral("insert into %1 (%2) values (%3)")
                             .arg(quotedTable, quotedList(names), placeholders(names.size()))))
        return false;
    // With no updatable columns no update statement is prepared, and matched rows are only
    // recorded.
    if (!assignments.isEmpty() &&
        !prepare(update, QStringLiteral("update %1 set %2 where %3=?")
                             .arg(quotedTable, assignments.join(QLatin1Char(',')), quotedKey)))
        return false;

    const QList<int> columns = allColumns(names.size());
    // Texts of the working keys met in the reference; every working key left out of it is flagged
    // below.
    QSet<QByteArray> matched;
    const QString updateFormat = QStringLiteral("更新数据表[%1]条数据");
    const QString insertFormat = QStringLiteral("插入数据表[%1]条数据");
    for (int r = 0; rows.next(); ++r) {
        if (interrupted(m_errorText))
            return false;
        // Reading the key as text leaves its storage class as it was for the binding.
        const QByteArray key = rows.text(keyIndex);
        // Example: working keys 1, 2, 3 against reference keys 2, 4: 2 is updated, 4 is inserted,
        // and afterwards 1 and 3 are flagged.
        if (workingKeys.contains(key)) {
            matched.insert(key);
            reportRow(total, r, updateFormat);
            if (!assignments.isEmpty() && !copyRow(update, rows, updated))
                return false;
        } else {
            reportRow(total, r, insertFormat);
            if (!copyRow(insert, rows, columns))
                return false;
        }
    }
    if (rows.failed())
        return fail(rows);

    QList<int> vanished;
    const QString compareFormat = QStringLiteral("比较数据表[%1]数据");
    // Walks the working keys in table order, so each vanished index points into workingIds.
    for (int i = 0; i < workingTexts.size(); ++i) {
        reportRow(workingTexts.size(), i, compareFormat);
        if (!matched.contains(workingTexts.at(i)))
            vanished.append(i);
    }
    // The flag statement is prepared only when some working key went unmatched.
    if (vanished.isEmpty())
        return true;
    SqliteStatement flag(m_working);
    if (!prepare(flag, QStringLiteral("update %1 set \"IsDel\" = ? where %2 = ?").arg(quotedTable, quotedKey)))
        return false;
    const QString deleteFormat = QStringLiteral("删除数据表[%1]数据");
    for (int j = 0; j < vanished.size(); ++j) {
        if (interrupted(m_errorText))
            return false;
        reportRow(vanished.size(), j, deleteFormat);
        // IsDel is bound as the text '1', as on the statement path. The id is bound as the value
        // duplicated earlier, so its storage class matches the stored row.
        if (!flag.bind(1, QStringLiteral("1")) || !flag.bind(2, workingIds.at(vanished.at(j)).get()) || !flag.run())
            return fail(flag);
    }
    return true;
}
