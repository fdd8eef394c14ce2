#ifndef TABLECOPIER_H
#define TABLECOPIER_H

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

struct sqlite3;
class SqliteStatement;

// One column of a table as the engine's table description (PRAGMA table_info) reports it.
struct ColumnSchemaData
{
    int pk = 0; // position in the primary key, 0 when the column is not part of it
    int notNull = 0;
    int cid = 0;
    QString type; // declared type text
    // The default expression exactly as the engine reports it ('0' keeps its quotes);
    // empty when the column has none.
    QString defaultValue;
    QString name;
};

// Moves the content of one table from a reference bank into a working bank, both
// open on engine connections of the calling thread, the reference also attached to the
// working connection as attachedReference(): a table is replaced whole, or a question
// table is merged on its key `queId`. Values go from the reference's rows into the
// working bank as the engine stores them (NULL stays NULL, numbers stay numbers, text is
// never converted or rewritten): as whole statements between the two databases, so the
// engine copies the records itself (a replaced table whose columns match the
// reference's is copied record by record without decoding them), or, for a question
// table whose key is not the table's row id, through one prepared statement per kind
// of row. The caller wraps the work in a transaction. Names read from the downloaded
// file are always quoted as identifiers.
//
// Progress goes to the callback as (total, 0-based index, text); row loops report at
// most about a hundred steps each, whole statements once before they run. The thread's
// interruption request is checked between rows and statements and ends the operation
// as a failure (a statement that the caller's progress handler stops counts as one).
class TableCopier
{
public:
    using Progress = std::function<void(int total, int index, const QString &text)>;

    TableCopier(sqlite3 *reference, sqlite3 *working, Progress progress);

    // The learner's columns of a question table, which a merge never overwrites.
    static QStringList learnerColumns();
    // The schema name under which the working connection has the reference attached.
    static QString attachedReference();
    // `name` as an SQL identifier: in double quotes, inner double quotes doubled.
    static QString quoteIdentifier(const QString &name);
    // Appends the table's columns in table order; a missing table gives none. The
    // failure text is "statement:driver text".
    static bool readColumns(sqlite3 *db, const QString &table, QList<ColumnSchemaData> &columns, QString &error);
    // The text of an interrupted operation.
    static QString interruptedText();
    // True, with the interruption text as error, when the running thread was asked to stop.
    static bool interrupted(QString &error);

    // Deletes every row of the working table and inserts every reference row, naming the
    // reference's columns (columns only the working table has take their defaults).
    bool replaceTable(const QString &table);
    // Known questions take the reference's values in every column but the key and the
    // learner's columns, matched by name; new questions are inserted whole; questions
    // the reference no longer has get IsDel '1'.
    bool mergeQuestionTable(const QString &table);

    QString errorText() const { return m_errorText; }

private:
    bool referenceColumns(const QString &table, QStringList &names);
    bool workingColumns(const QString &table, QStringList &names);
    // True when `queId` is the row id of the table on the connection: an integer in every row.
    bool keyIsRowId(sqlite3 *db, const QString &table, bool &rowId);
    // The merge as four statements between the attached reference and the working table.
    bool mergeByStatements(const QString &table, const QStringList &names, const QList<int> &updated, int total);
    // The merge row by row, matching keys by their text.
    bool mergeByRows(const QString &table, const QStringList &names, int keyIndex, const QList<int> &updated,
                     int total);
    // Runs one statement on the working bank and gives the rows it changed.
    bool execute(const QString &sql, int *changes = nullptr);
    bool countRows(const QString &table, int &count);
    bool prepare(SqliteStatement &statement, const QString &sql);
    bool exec(SqliteStatement &statement);
    // Runs `statement` with the given columns of the current row of `rows` bound to its
    // parameters from 1 on.
    bool copyRow(SqliteStatement &statement, const SqliteStatement &rows, const QList<int> &columns);
    bool fail(const SqliteStatement &statement);
    void reportRow(int total, int index, const QString &format);
    // Reports a statement about to run on `total` rows (none when there are none); false,
    // with the error, when the thread was asked to stop.
    bool reportStatement(int total, const QString &text);

    sqlite3 *m_reference;
    sqlite3 *m_working;
    Progress m_progress;
    QString m_errorText;
};

#endif // TABLECOPIER_H
