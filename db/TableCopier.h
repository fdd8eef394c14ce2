#ifndef TABLECOPIER_H
#define TABLECOPIER_H

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

class QSqlQuery;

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
// open on connections of the calling thread: a table is replaced whole, or a question
// table is merged on its key `queId`. Values travel as the engine stores them (NULL
// stays NULL, numbers stay numbers, text is never rewritten) through one prepared
// statement per kind of row; the caller wraps the work in a transaction. Names read
// from the downloaded file are always quoted as identifiers.
//
// Progress goes to the callback as (total, 0-based index, text); row loops report at
// most about a hundred steps each. The thread's interruption request is checked
// between rows and ends the operation as a failure.
class TableCopier
{
public:
    using Progress = std::function<void(int total, int index, const QString &text)>;

    TableCopier(const QSqlDatabase &reference, const QSqlDatabase &working, Progress progress);

    // The learner's columns of a question table, which a merge never overwrites.
    static QStringList learnerColumns();
    // `name` as an SQL identifier: in double quotes, inner double quotes doubled.
    static QString quoteIdentifier(const QString &name);
    // Appends the table's columns in table order; a missing table gives none. The
    // failure text is "statement:driver text".
    static bool readColumns(const QSqlDatabase &db, const QString &table, QList<ColumnSchemaData> &columns,
                            QString &error);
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
    bool prepare(QSqlQuery &query, const QString &sql);
    bool exec(QSqlQuery &query);
    bool countRows(const QString &table, int &count);
    bool fail(const QSqlQuery &query);
    void reportRow(int total, int index, const QString &format);

    QSqlDatabase m_reference;
    QSqlDatabase m_working;
    Progress m_progress;
    QString m_errorText;
};

#endif // TABLECOPIER_H
