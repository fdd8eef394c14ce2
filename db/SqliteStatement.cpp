/*
 * Wraps one sqlite3_stmt. prepare replaces any earlier statement, next steps through rows, and run
 * executes to the end and resets for reuse. The column readers and the bind overloads move values
 * between statements. Each failure is recorded through fail as text and result code, and the
 * engine calls whose error message may be read afterwards are made while an EngineCallLock on the
 * connection is held.
 */
#include "SqliteStatement.h"

#include "db/EngineCallLock.h"

#include <sqlite3.h>

SqliteStatement::SqliteStatement(sqlite3 *connection)
    : m_connection(connection)
{
}

SqliteStatement::~SqliteStatement()
{
    // sqlite3_finalize on a null statement does nothing, so an object that never prepared can be
    // destroyed.
    sqlite3_finalize(m_statement);
}

bool SqliteStatement::fail(int result)
{
    // The connection's message describes the actual error; without a connection only the generic
    // text of the result code is available.
    const char *message = m_connection ? sqlite3_errmsg(m_connection) : sqlite3_errstr(result);
    m_errorText = QStringLiteral("%1:%2").arg(m_sql, QString::fromUtf8(message));
    m_errorCode = result;
    return false;
}

bool SqliteStatement::prepare(const QString &sql)
{
    // Finalizing first lets one object be prepared again. Clearing the error state makes failed()
    // refer only to the new statement.
    sqlite3_finalize(m_statement);
    m_statement = nullptr;
    m_sql = sql;
    m_errorText.clear();
    m_errorCode = SQLITE_OK;
    const QByteArray text = sql.toUtf8();
    const EngineCallLock ownError(m_connection);
    // Passing the byte size lets the engine read exactly the UTF-8 bytes without needing a
    // terminator.
    const int result = sqlite3_prepare_v2(m_connection, text.constData(), text.size(), &m_statement, nullptr);
    return result == SQLITE_OK || fail(result);
}

bool SqliteStatement::next()
{
    const EngineCallLock ownError(m_connection);
    const int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW)
        return true;
    // SQLITE_DONE is the normal end and records no error; any other code marks the statement as
    // failed.
    if (result != SQLITE_DONE)
        fail(result);
    return false;
}

bool SqliteStatement::run()
{
    const EngineCallLock ownError(m_connection);
    const int result = sqlite3_step(m_statement);
    // The failure's message belongs to the step; reset would report it again as its own.
    const bool ok = result == SQLITE_DONE || result == SQLITE_ROW || fail(result);
    // The reset lets copyRow and the flagging loop bind and run the same statement again for every
    // row; bindings survive a reset.
    sqlite3_reset(m_statement);
    return ok;
}

int SqliteStatement::columnCount() const
{
    return sqlite3_column_count(m_statement);
}

sqlite3_value *SqliteStatement::value(int column) const
{
    return sqlite3_column_value(m_statement, column);
}

QByteArray SqliteStatement::text(int column) const
{
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    // The text is fetched before its length, so the length measures the converted text; the bytes
    // are copied so they outlive the next step.
    return QByteArray(data, sqlite3_column_bytes(m_statement, column));
}

qint64 SqliteStatement::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

bool SqliteStatement::bind(int parameter, const sqlite3_value *value)
{
    const int result = sqlite3_bind_value(m_statement, parameter, value);
    return result == SQLITE_OK || fail(result);
}

bool SqliteStatement::bind(int parameter, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes the engine copy the bytes, because utf8 is destroyed when this method
    // returns.
    const int result = sqlite3_bind_text(m_statement, parameter, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
    return result == SQLITE_OK || fail(result);
}

bool SqliteStatement::bind(int parameter, qint64 number)
{
    const int result = sqlite3_bind_int64(m_statement, parameter, number);
    return result == SQLITE_OK || fail(result);
}
