/*
 * Implements a Qt SQL driver over the SQLite engine whose files go through CipherVfs. open parses
 * the connect options, opens the bank through that VFS, keys it when a password is given,
 * restricts what its schema may run and sizes its page cache. Lock contention goes to waitForLock,
 * the engine's busy handler, which polls every 10 ms up to the connection's timeout. That timeout
 * is shortened on the application object's thread unless some thread holds an OwnLockHolder, and
 * the wait is skipped inside a NoLockWait scope of the calling thread. Each VSQLiteCipherResult
 * registers through addResult and leaves through removeResult, and close releases every registered
 * statement under the same mutex before closing the connection.
 */
#include "VSQLiteCipherDriver.h"

#include "core/PublicData.h"
#include "core/PublicIniData.h"
#include "db/CipherVfs.h"
#include "db/VSQLiteCipherResult.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QThread>

#include <atomic>

namespace
{
const QLatin1String BusyTimeoutOption("QSQLITE_BUSY_TIMEOUT=");
const QLatin1String ReadOnlyOption("QSQLITE_OPEN_READONLY");
const QLatin1String SharedCacheOption("QSQLITE_ENABLE_SHARED_CACHE");
// Each busy round sleeps this long, so attempt n has waited about n*10 ms; with a 5000 ms
// allowance attempts 0 to 499 sleep and attempt 500 gives up.
const int kLockPollMs = 10;

// Counts live OwnLockHolder objects across all threads; while any exists, the window thread keeps
// the connection's full timeout.
std::atomic<int> &ownLockHolders()
{
    static std::atomic<int> holders{0};
    return holders;
}

// Per-thread nesting depth of NoLockWait scopes; nonzero makes waitForLock give up at once, on
// this thread only.
thread_local int noLockWaitScopes = 0;

// One callback shared by every connection, told how long a wait has lasted; while it is empty,
// waits report nothing.
VSQLiteCipherDriver::LockWaitWatcher &lockWaitWatcher()
{
    static VSQLiteCipherDriver::LockWaitWatcher watcher;
    return watcher;
}

// False before a QCoreApplication exists, so no thread counts as the window thread then.
bool onWindowThread()
{
    const QCoreApplication *application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}
} // namespace

VSQLiteCipherDriver::OwnLockHolder::OwnLockHolder()
{
    ++ownLockHolders();
}

VSQLiteCipherDriver::OwnLockHolder::~OwnLockHolder()
{
    --ownLockHolders();
}

VSQLiteCipherDriver::NoLockWait::NoLockWait()
{
    ++noLockWaitScopes;
}

VSQLiteCipherDriver::NoLockWait::~NoLockWait()
{
    --noLockWaitScopes;
}

// Returning 0 makes the engine give up with SQLITE_BUSY, and returning 1 makes it call again with
// the next attempt number.
int VSQLiteCipherDriver::waitForLock(void *driver, int attempt)
{
    if (noLockWaitScopes > 0)
        return 0;
    int allowedMs = static_cast<const VSQLiteCipherDriver *>(driver)->m_busyTimeoutMs;
    // On the window thread the wait is capped at WindowThreadBusyTimeoutMs unless an OwnLockHolder
    // is alive somewhere.
    if (onWindowThread() && ownLockHolders() == 0)
        allowedMs = qMin(allowedMs, int(WindowThreadBusyTimeoutMs));
    // The widening to qint64 keeps attempt*10 from overflowing on long waits.
    if (qint64(attempt) * kLockPollMs >= allowedMs)
        return 0;
    // The watcher hears the time already waited before each sleep: 0, 10, 20 ms and so on.
    if (lockWaitWatcher())
        lockWaitWatcher()(attempt * kLockPollMs);
    sqlite3_sleep(kLockPollMs);
    return 1;
}

void VSQLiteCipherDriver::setLockWaitWatcher(const LockWaitWatcher &watcher)
{
    lockWaitWatcher() = watcher;
}

// Does the same reporting and sleep as a busy round, for callers that wait on their own with a
// pause of their choice.
void VSQLiteCipherDriver::pauseForLock(int waitedMs, int pauseMs)
{
    if (lockWaitWatcher())
        lockWaitWatcher()(waitedMs);
    sqlite3_sleep(pauseMs);
}

VSQLiteCipherDriver::VSQLiteCipherDriver(QObject *parent)
    : QSqlDriver(parent)
{
}

VSQLiteCipherDriver::~VSQLiteCipherDriver()
{
    close();
}

bool VSQLiteCipherDriver::beginTransaction()
{
    // IMMEDIATE takes the write lock at once, so a conflict with another writer surfaces here,
    // after the busy wait, rather than at the first write.
    return runTransactionStatement(QStringLiteral("BEGIN IMMEDIATE"), tr("Unable to begin transaction"));
}

bool VSQLiteCipherDriver::commitTransaction()
{
    return runTransactionStatement(QStringLiteral("COMMIT"), tr("Unable to commit transaction"));
}

bool VSQLiteCipherDriver::rollbackTransaction()
{
    return runTransactionStatement(QStringLiteral("ROLLBACK"), tr("Unable to rollback transaction"));
}

QStringList VSQLiteCipherDriver::tables(QSql::TableType type) const
{
    QStringList names;
    if (!isOpen())
        return names;

    QString condition;
    if ((type & QSql::Tables) && (type & QSql::Views))
        condition = QStringLiteral("type='table' OR type='view'");
    else if (type & QSql::Tables)
        condition = QStringLiteral("type='table'");
    else if (type & QSql::Views)
        condition = QStringLiteral("type='view'");

    // Without a Tables or Views bit no query runs; SystemTables adds only the name sqlite_master.
    if (!condition.isEmpty()) {
        QSqlQuery query(createResult());
        query.setForwardOnly(true);
        const QString statement = QStringLiteral("SELECT name FROM sqlite_master WHERE %1 "
                                                 "UNION ALL SELECT name FROM sqlite_temp_master WHERE %1")
                                      .arg(condition);
        if (query.exec(statement)) {
            while (query.next())
                names.append(query.value(0).toString());
        }
    }
    if (type & QSql::SystemTables)
        names.append(QStringLiteral("sqlite_master"));
    return names;
}

QSqlIndex VSQLiteCipherDriver::primaryIndex(const QString &tableName) const
{
    if (!isOpen())
        return QSqlIndex();
    QString table = tableName;
    // Delimiters are stripped so that tableDescription can split a schema prefix and quote each
    // part itself.
    if (isIdentifierEscaped(table, TableName))
        table = stripDelimiters(table, TableName);
    return tableDescription(table, true);
}

QSqlRecord VSQLiteCipherDriver::record(const QString &tableName) const
{
    if (!isOpen())
        return QSqlRecord();
    QString table = tableName;
    if (isIdentifierEscaped(table, TableName))
        table = stripDelimiters(table, TableName);
    return tableDescription(table, false);
}

QString VSQLiteCipherDriver::escapeIdentifier(const QString &identifier, IdentifierType) const
{
    const QChar quote(QLatin1Char('"'));
    // A name already starting or ending with a quote is returned unchanged, as is an empty one.
    if (identifier.isEmpty() || identifier.startsWith(quote) || identifier.endsWith(quote))
        return identifier;
    QString escaped = identifier;
    escaped.replace(quote, QStringLiteral("\"\""));
    escaped.prepend(quote).append(quote);
    // Each dot becomes a part boundary, so a.b becomes "a"."b" and a"b becomes "a""b".
    escaped.replace(QLatin1Char('.'), QStringLiteral("\".\""));
    return escaped;
}

QVariant VSQLiteCipherDriver::handle() const
{
    return QVariant::fromValue(m_connection);
}

bool VSQLiteCipherDriver::hasFeature(DriverFeature feature) const
{
    switch (feature) {
    case Transactions:
    case BLOB:
    case Unicode:
    case PreparedQueries:
    case PositionalPlaceholders:
    case LastInsertId:
    case SimpleLocking:
    case LowPrecisionNumbers:
    case FinishQuery:
        return true;
    case QuerySize:
    case NamedPlaceholders:
    case BatchOperations:
    case EventNotifications:
    case MultipleResultSets:
    case CancelQuery:
        return false;
    }
    return false;
}

void VSQLiteCipherDriver::close()
{
    if (!isOpen())
        return;
    {
        // Held throughout, so that a query destroyed on another thread meanwhile
        // neither finalises its statement twice nor keeps the connection busy.
        QMutexLocker locker(&m_resultsMutex);
        for (VSQLiteCipherResult *result : qAsConst(m_results))
            result->releaseStatement();
        // Releasing the registered statements first lets this close succeed when no other
        // statement holds the connection.
        if (sqlite3_close(m_connection) != SQLITE_OK) {
            setLastError(engineError(m_connection, tr("Error closing database"), QSqlError::ConnectionError, -1));
            // Statements prepared by others through handle() still hold it:
            // the engine frees the connection when the last of them goes.
            sqlite3_close_v2(m_connection);
        }
        m_connection = nullptr;
    }
    setOpen(false);
    setOpenError(false);
}

QSqlResult *VSQLiteCipherDriver::createResult() const
{
    return new VSQLiteCipherResult(this);
}

bool VSQLiteCipherDriver::open(const QString &databaseName, const QString &, const QString &password, const QString &,
                               int, const QString &connectOptions)
{
    if (isOpen())
        close();
    if (databaseName.isEmpty())
        return false;

    int openFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    int busyTimeout = DefaultBusyTimeoutMs;
    bool sharedCache = false;
    // Spaces are removed before splitting, so "QSQLITE_BUSY_TIMEOUT = 2000 ;
    // QSQLITE_OPEN_READONLY" gives both options; unknown options are ignored, and a timeout that
    // is not a number keeps the default.
    const QStringList options = QString(connectOptions).remove(QLatin1Char(' ')).split(QLatin1Char(';'));
    for (const QString &option : options) {
        if (option.startsWith(BusyTimeoutOption)) {
            bool isNumber = false;
            const int timeout = option.midRef(BusyTimeoutOption.size()).toInt(&isNumber);
            if (isNumber)
                busyTimeout = timeout;
        } else if (option == ReadOnlyOption) {
            // The flags are replaced, so a read-only open also drops CREATE.
            openFlags = SQLITE_OPEN_READONLY;
        } else if (option == SharedCacheOption) {
            sharedCache = true;
        }
    }
    // The shared-cache switch is process-wide, so each open sets it for every connection opened
    // after it.
    sqlite3_enable_shared_cache(sharedCache);

    sqlite3 *connection = nullptr;
    // FULLMUTEX serialises the connection, so results on different threads may share it.
    const int openResult = sqlite3_open_v2(databaseName.toUtf8().constData(), &connection,
                                           openFlags | SQLITE_OPEN_FULLMUTEX, CipherVfs::name());
    if (openResult != SQLITE_OK) {
        setLastError(engineError(connection, tr("Error opening database"), QSqlError::ConnectionError, -1));
        // The engine usually hands back a handle even when opening failed.
        sqlite3_close(connection);
        setOpenError(true);
        return false;
    }
    // Stored before the handler is installed, because the handler reads it through the driver
    // pointer passed here.
    m_busyTimeoutMs = busyTimeout;
    sqlite3_busy_handler(connection, &VSQLiteCipherDriver::waitForLock, this);
    // A bank may come from outside: what its schema names runs only as far as the engine deems
    // harmless, a view in it is never read (the program has none), and no value a statement
    // makes grows past what a bank of the program holds. Triggers stay on: the opening removes
    // those a bank holds, and the tests make writes fail through triggers of their own.
    sqlite3_db_config(connection, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(connection, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_limit(connection, SQLITE_LIMIT_LENGTH, MaxValueBytes);

    if (!password.isEmpty()) {
        QByteArray key = password.toUtf8();
        const int keyResult = CipherVfs::keyDatabase(connection, "main", key.constData(), key.size());
        // The UTF-8 copy of the password is wiped whether or not keying succeeded.
        key.fill('\0');
        if (keyResult != SQLITE_OK) {
            // Going on without the key would write the bank in the clear. The
            // generic text of the code cannot carry anything of the key.
            setLastError(QSqlError(tr("Error opening database"), QString::fromUtf8(sqlite3_errstr(keyResult)),
                                   QSqlError::ConnectionError, QStringLiteral("-1")));
            sqlite3_close(connection);
            setOpenError(true);
            return false;
        }
    }

    sizePageCache(connection);
    m_connection = connection;
    setOpen(true);
    setOpenError(false);
    return true;
}

int VSQLiteCipherDriver::pageCacheMiB()
{
    bool isNumber = false;
    const int mib = PublicData::readConfig(PublicIniData::instance()->dataPageCacheMiB).toInt(&isNumber);
    // A missing, non-numeric, zero or negative setting falls back to DefaultPageCacheMiB.
    return isNumber && mib > 0 ? mib : DefaultPageCacheMiB;
}

void VSQLiteCipherDriver::sizePageCache(sqlite3 *connection)
{
    // A negative size counts KiB. The pragma reads the schema, so with a wrong key it fails here and
    // the first statement reports the key as before.
    const QByteArray pragma = "PRAGMA cache_size=-" + QByteArray::number(qint64(pageCacheMiB()) * 1024);
    sqlite3_exec(connection, pragma.constData(), nullptr, nullptr, nullptr);
}

void VSQLiteCipherDriver::streamPageCache(sqlite3 *connection)
{
    sqlite3_exec(connection, "PRAGMA cache_size=-2000", nullptr, nullptr, nullptr);
}

QVariant::Type VSQLiteCipherDriver::fieldType(const QString &declaredType)
{
    // Only exact names match after lowercasing: "INTEGER" gives Int, but "BIGINT" or "int(11)"
    // fall to String; anything starting with numeric, such as "NUMERIC(10,2)", gives Double.
    const QString name = declaredType.toLower();
    if (name == QLatin1String("integer") || name == QLatin1String("int"))
        return QVariant::Int;
    if (name == QLatin1String("double") || name == QLatin1String("float") || name == QLatin1String("real") ||
        name.startsWith(QLatin1String("numeric")))
        return QVariant::Double;
    if (name == QLatin1String("blob"))
        return QVariant::ByteArray;
    return QVariant::String;
}

QSqlError VSQLiteCipherDriver::engineError(sqlite3 *connection, const QString &driverText, QSqlError::ErrorType type,
                                           int code)
{
    // Reads the connection's latest message, so it must run before another call on that connection
    // replaces it.
    const auto *message = static_cast<const QChar *>(sqlite3_errmsg16(connection));
    return QSqlError(driverText, QString(message), type, QString::number(code));
}

bool VSQLiteCipherDriver::runTransactionStatement(const QString &statement, const QString &failureText)
{
    // A connection whose opening failed refuses transaction statements without running them.
    if (!isOpen() || isOpenError())
        return false;
    QSqlQuery query(createResult());
    if (query.exec(statement))
        return true;
    // The engine's text is kept, but not its error code.
    setLastError(QSqlError(failureText, query.lastError().databaseText(), QSqlError::TransactionError));
    return false;
}

QSqlIndex VSQLiteCipherDriver::tableDescription(const QString &tableName, bool primaryKeyOnly) const
{
    QString schema;
    QString table = tableName;
    const int dot = tableName.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        schema = escapeIdentifier(tableName.left(dot), TableName) + QLatin1Char('.');
        table = tableName.mid(dot + 1);
    }
    QSqlQuery query(createResult());
    query.setForwardOnly(true);
    query.exec(QStringLiteral("PRAGMA %1table_info (%2)").arg(schema, escapeIdentifier(table, TableName)));

    struct Column
    {
        QSqlField field;
        QString typeName;
        bool inKey;
    };
    QVector<Column> columns;
    int keyColumns = 0;
    while (query.next()) {
        // Columns of table_info are cid, name, type, notnull, dflt_value, pk; key columns are
        // counted before the filter below, so the whole key is known even when only key columns
        // are kept.
        const bool inKey = query.value(5).toInt() != 0;
        keyColumns += inKey ? 1 : 0;
        if (primaryKeyOnly && !inKey)
            continue;
        const QString typeName = query.value(2).toString().toLower();
        QSqlField field(query.value(1).toString(), fieldType(typeName));
        field.setRequired(query.value(3).toInt() != 0);
        field.setDefaultValue(query.value(4));
        columns.append({field, typeName, inKey});
    }

    QSqlIndex description;
    for (Column &column : columns) {
        // Only a lone INTEGER key column is the row id that the engine fills in;
        // in a composite key it is an ordinary value the caller must give.
        if (column.inKey && keyColumns == 1 && column.typeName == QLatin1String("integer"))
            column.field.setAutoValue(true);
        description.append(column.field);
    }
    return description;
}

// The list lets close release statements that live results still hold.
void VSQLiteCipherDriver::addResult(VSQLiteCipherResult *result) const
{
    QMutexLocker locker(&m_resultsMutex);
    m_results.append(result);
}

// After this the result is no longer in the list, so close no longer releases it.
void VSQLiteCipherDriver::removeResult(VSQLiteCipherResult *result) const
{
    QMutexLocker locker(&m_resultsMutex);
    m_results.removeOne(result);
    // Finalised under the lock so that a close on another thread never meets it.
    result->releaseStatement();
}
