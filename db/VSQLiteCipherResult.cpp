/*
 * Runs one statement on the driver's engine connection. prepare compiles exactly one statement,
 * exec binds the values and makes the first engine step, and the cache base class then pulls
 * further rows through gotoNext into fetchRow and readRow. The row from exec's step waits in
 * m_firstRow and is handed out on the first gotoNext instead of stepping again.
 */
#include "VSQLiteCipherResult.h"

#include "db/EngineCallLock.h"
#include "db/VSQLiteCipherDriver.h"

#include <QCoreApplication>
#include <QSqlField>

#include <algorithm>

// Registers with the driver that created it; the destructor undoes this through removeResult while
// the driver still exists.
VSQLiteCipherResult::VSQLiteCipherResult(const VSQLiteCipherDriver *driver)
    : VSqliteCipherCachedResult(driver)
{
    driver->addResult(this);
}

// QSqlResult's driver() turns null once the driver is destroyed; with no registration left to
// undo, the statement is finalised here directly.
VSQLiteCipherResult::~VSQLiteCipherResult()
{
    if (const VSQLiteCipherDriver *owner = cipherDriver())
        owner->removeResult(this);
    else
        releaseStatement();
}

QVariant VSQLiteCipherResult::handle() const
{
    return QVariant::fromValue(m_statement);
}

bool VSQLiteCipherResult::exec()
{
    // Bound values are read first, then the previous execution's state is dropped, so a failed
    // exec leaves no stale columns or rows behind.
    const QVector<QVariant> values = boundValues();
    m_firstStepResult = false;
    m_firstRowPending = false;
    m_columns.clear();
    resetCache(0);
    setLastError(QSqlError());
    // Held until exec returns, covering the reset, the bindings and the first step.
    const EngineCallLock ownError(connection());

    // With no statement (prepare failed or never ran), binding is skipped and fetchRow below
    // reports "No query".
    if (m_statement) {
        const int resetResult = sqlite3_reset(m_statement);
        if (resetResult != SQLITE_OK) {
            setLastError(statementError(QT_TRANSLATE_NOOP("QSQLiteResult", "Unable to reset statement"), resetResult));
            releaseStatement();
            return false;
        }
        // A mismatch keeps the statement, so the caller can bind the right count and exec again:
        // two ? markers with three bound values fail here.
        if (sqlite3_bind_parameter_count(m_statement) != values.size()) {
            setLastError(QSqlError(QCoreApplication::translate("QSQLiteResult", "Parameter count mismatch"), QString(),
                                   QSqlError::StatementError));
            return false;
        }
        if (!bindValues(values))
            return false;
    }

    // The first step runs now, so a constraint or busy failure is reported by exec itself.
    m_firstStepResult = fetchRow(m_firstRow, 0, true);
    if (lastError().isValid()) {
        setSelect(false);
        setActive(false);
        return false;
    }
    // A statement with result columns counts as a select even with no rows, because fetchRow
    // builds the column record on SQLITE_DONE too; an INSERT has no columns.
    setSelect(!m_columns.isEmpty());
    setActive(true);
    return true;
}

bool VSQLiteCipherResult::prepare(const QString &query)
{
    const VSQLiteCipherDriver *owner = cipherDriver();
    // A closed or failed connection makes prepare fail without setting an error.
    if (!owner || !owner->isOpen() || owner->isOpenError())
        return false;

    clearStatement();
    setSelect(false);

    const EngineCallLock ownError(owner->m_connection);
    const ushort *text = query.utf16();
    const void *tail = nullptr;
    // The byte length includes the terminating null: "SELECT 1", 8 characters, gives 18.
    const int result =
        sqlite3_prepare16_v2(owner->m_connection, text, (query.size() + 1) * sizeof(QChar), &m_statement, &tail);
    if (result != SQLITE_OK) {
        setLastError(statementError(QT_TRANSLATE_NOOP("QSQLiteResult", "Unable to execute statement"), result));
        releaseStatement();
        return false;
    }
    // tail points just past the first statement, and only whitespace may follow it: "SELECT 1;  "
    // passes, while "SELECT 1; SELECT 2" leaves "SELECT 2" and is refused.
    if (tail) {
        const int consumed = static_cast<int>(static_cast<const ushort *>(tail) - text);
        if (!query.midRef(consumed).trimmed().isEmpty()) {
            setLastError(statementError(
                QT_TRANSLATE_NOOP("QSQLiteResult", "Unable to execute multiple statements at a time"), SQLITE_MISUSE));
            releaseStatement();
            return false;
        }
    }
    return true;
}

bool VSQLiteCipherResult::reset(const QString &query)
{
    return prepare(query) && exec();
}

int VSQLiteCipherResult::size()
{
    // The row count is unknown until every row has been stepped, so none is reported.
    return -1;
}

int VSQLiteCipherResult::numRowsAffected()
{
    // sqlite3_changes counts the latest INSERT, UPDATE or DELETE on the connection all threads
    // share, not necessarily this statement's.
    sqlite3 *owner = connection();
    return owner ? sqlite3_changes(owner) : -1;
}

QSqlRecord VSQLiteCipherResult::record() const
{
    return isActive() && isSelect() ? m_columns : QSqlRecord();
}

QVariant VSQLiteCipherResult::lastInsertId() const
{
    sqlite3 *owner = connection();
    if (isActive() && owner) {
        // The rowid is also connection-wide; 0 is taken as no insert and gives an invalid value.
        const qlonglong id = sqlite3_last_insert_rowid(owner);
        if (id != 0)
            return id;
    }
    return QVariant();
}

void VSQLiteCipherResult::detachFromResultSet()
{
    // The reset ends the statement's run but keeps its bindings, so a later exec can run it again.
    if (m_statement)
        sqlite3_reset(m_statement);
}

bool VSQLiteCipherResult::gotoNext(ValueCache &values, int index)
{
    const EngineCallLock ownError(connection());
    return fetchRow(values, index, false);
}

const VSQLiteCipherDriver *VSQLiteCipherResult::cipherDriver() const
{
    return static_cast<const VSQLiteCipherDriver *>(driver());
}

sqlite3 *VSQLiteCipherResult::connection() const
{
    // Read from the driver each time: after a close or a re-open a kept query
    // must neither reach the closed handle nor miss the new one.
    const VSQLiteCipherDriver *owner = cipherDriver();
    return owner ? owner->m_connection : nullptr;
}

void VSQLiteCipherResult::releaseStatement()
{
    // sqlite3_finalize does nothing for a null statement, so releasing twice is allowed.
    sqlite3_finalize(m_statement);
    m_statement = nullptr;
}

void VSQLiteCipherResult::clearStatement()
{
    releaseStatement();
    m_columns.clear();
    m_firstStepResult = false;
    m_firstRowPending = false;
    setAt(QSql::BeforeFirstRow);
    setActive(false);
    resetCache(0);
}

bool VSQLiteCipherResult::bindValues(const QVector<QVariant> &values)
{
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &value = values.at(i);
        // Engine parameters are numbered from 1, bound values from 0.
        const int position = i + 1;
        int result = SQLITE_OK;
        // Blobs and text are copied by the engine: the caller may rebind or drop
        // its values while rows of this execution are still being stepped.
        if (value.isNull()) {
            result = sqlite3_bind_null(m_statement, position);
        } else {
            switch (value.userType()) {
            case QMetaType::Int:
                result = sqlite3_bind_int(m_statement, position, value.toInt());
                break;
            // Unsigned values go to 64 bits, as values above INT_MAX would not fit
            // sqlite3_bind_int.
            case QMetaType::UInt:
            case QMetaType::LongLong:
                result = sqlite3_bind_int64(m_statement, position, value.toLongLong());
                break;
            case QMetaType::Double:
                result = sqlite3_bind_double(m_statement, position, value.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray bytes = value.toByteArray();
                result = sqlite3_bind_blob(m_statement, position, bytes.constData(), bytes.size(), SQLITE_TRANSIENT);
                break;
            }
            // Every other type is bound as the UTF-16 text of QVariant::toString, its length in
            // bytes without a terminator: 4 characters make 8.
            default: {
                const QString text = value.toString();
                result = sqlite3_bind_text16(m_statement, position, text.utf16(), text.size() * sizeof(QChar),
                                             SQLITE_TRANSIENT);
                break;
            }
            }
        }
        // After a bind failure the statement is gone, so an exec without a new prepare fails with
        // "No query".
        if (result != SQLITE_OK) {
            setLastError(statementError(QT_TRANSLATE_NOOP("QSQLiteResult", "Unable to bind parameters"), result));
            releaseStatement();
            return false;
        }
    }
    return true;
}

bool VSQLiteCipherResult::fetchRow(ValueCache &values, int index, bool firstFetch)
{
    // The row stepped by exec is delivered once here, without touching the engine; a negative
    // index (a skipped row) copies nothing.
    if (m_firstRowPending) {
        m_firstRowPending = false;
        if (m_firstStepResult && index >= 0)
            std::copy(m_firstRow.cbegin(), m_firstRow.cend(), values.begin() + index);
        return m_firstStepResult;
    }
    // Only exec passes firstFetch, so only its step is held back for the next call.
    if (firstFetch)
        m_firstRowPending = true;

    const char *const fetchFailed = QT_TRANSLATE_NOOP("QSQLiteResult", "Unable to fetch row");
    if (!m_statement) {
        setLastError(QSqlError(QCoreApplication::translate("QSQLiteResult", fetchFailed),
                               QCoreApplication::translate("QSQLiteResult", "No query"), QSqlError::ConnectionError));
        setAt(QSql::AfterLastRow);
        return false;
    }

    const int stepResult = sqlite3_step(m_statement);
    switch (stepResult) {
    case SQLITE_ROW:
        // The record is built with a row at hand, so columns without a declared type take the type
        // of this row's values.
        if (m_columns.isEmpty())
            buildColumnRecord(true);
        if (firstFetch)
            values.resize(m_columns.count());
        if (index >= 0)
            readRow(values, index);
        return true;
    case SQLITE_DONE:
        if (m_columns.isEmpty())
            buildColumnRecord(false);
        setAt(QSql::AfterLastRow);
        // Reset at once, since stepping a finished statement would start it over; the cache never
        // steps it again.
        sqlite3_reset(m_statement);
        return false;
    case SQLITE_ERROR:
    case SQLITE_CONSTRAINT: {
        // The reset gives the precise code of the failed step.
        const int resetResult = sqlite3_reset(m_statement);
        setLastError(VSQLiteCipherDriver::engineError(connection(),
                                                      QCoreApplication::translate("QSQLiteResult", fetchFailed),
                                                      QSqlError::ConnectionError, resetResult));
        setAt(QSql::AfterLastRow);
        return false;
    }
    default:
        setLastError(VSQLiteCipherDriver::engineError(connection(),
                                                      QCoreApplication::translate("QSQLiteResult", fetchFailed),
                                                      QSqlError::ConnectionError, stepResult));
        sqlite3_reset(m_statement);
        setAt(QSql::AfterLastRow);
        return false;
    }
}

void VSQLiteCipherResult::readRow(ValueCache &values, int index)
{
    // Never writes past the vector: with 3 columns and room for 2 after index, only 2 cells are
    // filled.
    const int columns = qMin(m_columns.count(), values.size() - index);
    for (int column = 0; column < columns; ++column) {
        QVariant &cell = values[index + column];
        switch (sqlite3_column_type(m_statement, column)) {
        case SQLITE_INTEGER:
            cell = static_cast<qlonglong>(sqlite3_column_int64(m_statement, column));
            break;
        case SQLITE_FLOAT:
            // The low-precision policies convert a float through the engine, which drops the
            // fraction: 2.7 becomes 2.
            switch (numericalPrecisionPolicy()) {
            case QSql::LowPrecisionInt32:
                cell = sqlite3_column_int(m_statement, column);
                break;
            case QSql::LowPrecisionInt64:
                cell = static_cast<qlonglong>(sqlite3_column_int64(m_statement, column));
                break;
            default:
                cell = sqlite3_column_double(m_statement, column);
                break;
            }
            break;
        case SQLITE_NULL:
            // NULL becomes a null QString variant, which isNull reports as null.
            cell = QVariant(QVariant::String);
            break;
        case SQLITE_BLOB: {
            // An empty blob comes back as a null pointer; it must still differ from NULL.
            const auto *bytes = static_cast<const char *>(sqlite3_column_blob(m_statement, column));
            cell = QByteArray(bytes ? bytes : "", sqlite3_column_bytes(m_statement, column));
            break;
        }
        default: {
            // Text is requested as UTF-16 before its byte count is read, so the count is of that
            // form: 10 bytes make 5 characters.
            const auto *text = static_cast<const QChar *>(sqlite3_column_text16(m_statement, column));
            const int length = sqlite3_column_bytes16(m_statement, column) / int(sizeof(QChar));
            cell = QString(text, length);
            break;
        }
        }
    }
}

void VSQLiteCipherResult::buildColumnRecord(bool onRow)
{
    const int columns = sqlite3_column_count(m_statement);
    if (columns <= 0)
        return;
    // Sizes the cache for these columns and fixes its forward-only mode, before any fetch.
    resetCache(columns);
    for (int column = 0; column < columns; ++column) {
        // Quotes and any qualifier are dropped: "q"."title" becomes title.
        QString name = QString(static_cast<const QChar *>(sqlite3_column_name16(m_statement, column)));
        name.remove(QLatin1Char('"'));
        name = name.mid(name.lastIndexOf(QLatin1Char('.')) + 1);

        const QString declaredType(static_cast<const QChar *>(sqlite3_column_decltype16(m_statement, column)));
        // sqlType is the value's engine type when built on a row, and -1 when built at the end of
        // an empty result.
        const int engineType = onRow ? sqlite3_column_type(m_statement, column) : -1;
        QVariant::Type type = QVariant::Invalid;
        // A declared type wins; an expression column has none and, without a row, keeps an invalid
        // type.
        if (!declaredType.isEmpty()) {
            type = VSQLiteCipherDriver::fieldType(declaredType);
        } else {
            switch (engineType) {
            case SQLITE_INTEGER:
                type = QVariant::Int;
                break;
            case SQLITE_FLOAT:
                type = QVariant::Double;
                break;
            case SQLITE_BLOB:
                type = QVariant::ByteArray;
                break;
            case SQLITE_TEXT:
                type = QVariant::String;
                break;
            default:
                break;
            }
        }
        QSqlField field(name, type);
        field.setSqlType(engineType);
        m_columns.append(field);
    }
}

// These are statement errors; failed steps in fetchRow report connection errors instead.
QSqlError VSQLiteCipherResult::statementError(const char *driverText, int code) const
{
    return VSQLiteCipherDriver::engineError(connection(), QCoreApplication::translate("QSQLiteResult", driverText),
                                            QSqlError::StatementError, code);
}
