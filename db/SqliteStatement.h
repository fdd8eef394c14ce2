#ifndef SQLITESTATEMENT_H
#define SQLITESTATEMENT_H

#include <QString>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

// One prepared statement on an engine connection, finalized when it goes. It serves work
// that moves values from one connection to another exactly as the engine stores them
// (column value to bound value), which Qt's driver would turn into QVariants and back.
// Used on the thread that uses the connection.
class SqliteStatement
{
public:
    explicit SqliteStatement(sqlite3 *connection);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    bool prepare(const QString &sql);
    // True on a row; false at the end or on a failure (then failed() is true).
    bool next();
    // Runs a statement that returns no rows to its end and makes it ready to run again.
    bool run();
    bool failed() const { return !m_errorText.isEmpty(); }

    int columnCount() const;
    // Valid until the next step; only for binding into another statement.
    sqlite3_value *value(int column) const;
    QByteArray text(int column) const;
    qint64 integer(int column) const;
    // 1-based like the engine's parameters; the value is copied with its storage class.
    bool bind(int parameter, const sqlite3_value *value);
    bool bind(int parameter, const QString &text);
    bool bind(int parameter, qint64 number);

    // "statement:engine message" of the last failure.
    QString errorText() const { return m_errorText; }
    // The engine's result code of the last failure, SQLITE_OK when none.
    int errorCode() const { return m_errorCode; }

private:
    bool fail(int result);

    sqlite3 *m_connection;
    sqlite3_stmt *m_statement = nullptr;
    QString m_sql;
    QString m_errorText;
    int m_errorCode = 0;
};

#endif // SQLITESTATEMENT_H
