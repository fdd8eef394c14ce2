#ifndef VSQLITECIPHERDRIVER_H
#define VSQLITECIPHERDRIVER_H

#include <QMetaType>
#include <QMutex>
#include <QSqlDriver>
#include <QSqlError>
#include <QVariant>
#include <QVector>

#include <functional>

#include <sqlite3.h>

class VSQLiteCipherResult;

Q_DECLARE_OPAQUE_POINTER(sqlite3 *)
Q_DECLARE_METATYPE(sqlite3 *)

// Qt SQL driver for question-bank files: SQLite databases whose pages are
// encrypted by the cipher VFS. It behaves like Qt's own SQLite driver (same
// connect options QSQLITE_BUSY_TIMEOUT=, QSQLITE_OPEN_READONLY and
// QSQLITE_ENABLE_SHARED_CACHE, messages, features and type mapping) and, when
// the password is not empty, keys the connection right after opening it. Every connection
// distrusts the schema of its file (PRAGMA trusted_schema off), reads no view of it
// (SQLITE_DBCONFIG_ENABLE_VIEW off) and bounds the values its statements make (MaxValueBytes).
//
// The driver is not a plug-in and is registered under no driver name
// (QSqlDatabase::driverName() is empty). A connection is made from an instance:
//     QSqlDatabase db = QSqlDatabase::addDatabase(new VSQLiteCipherDriver(), connectionName);
//     db.setDatabaseName(path);
//     db.setPassword(passphrase);
//     db.open();
// The connection owns the driver. All threads share the one engine connection,
// opened in serialized mode. Qt 5 refuses QSqlDatabase::database() on a thread
// other than the connection's, so a worker builds its QSqlQuery from the
// owner's QSqlDatabase object. Closing or re-opening while another thread is
// stepping a query is not allowed; destroying queries on any thread is.
class VSQLiteCipherDriver : public QSqlDriver
{
    Q_OBJECT

public:
    explicit VSQLiteCipherDriver(QObject *parent = nullptr);
    ~VSQLiteCipherDriver() override;

    // Takes the write lock at once (BEGIN IMMEDIATE): a transaction is begun to write, and one
    // that read first is refused another connection's lock without the busy wait.
    bool beginTransaction() override;
    bool commitTransaction() override;
    bool rollbackTransaction() override;
    QStringList tables(QSql::TableType type) const override;
    QSqlIndex primaryIndex(const QString &tableName) const override;
    QSqlRecord record(const QString &tableName) const override;
    QString escapeIdentifier(const QString &identifier, IdentifierType type) const override;
    // The engine connection under the type name "sqlite3*"; null while closed.
    QVariant handle() const override;
    bool hasFeature(DriverFeature feature) const override;
    void close() override;
    QSqlResult *createResult() const override;
    bool open(const QString &databaseName, const QString &user, const QString &password, const QString &host, int port,
              const QString &connectOptions) override;

    // Field type of a declared SQL type name, shared by table and result records.
    static QVariant::Type fieldType(const QString &declaredType);
    // The engine's page cache for each connection, in MiB: [Data] PageCacheMiB of Config.ini, else
    // DefaultPageCacheMiB. Large enough for a whole large bank, so pages are decrypted once; the
    // engine takes the memory only as it reads pages, so a small bank costs no more.
    static int pageCacheMiB();
    static void sizePageCache(sqlite3 *connection);
    // For one pass over every page of a bank (a check, a copy): the engine's small default cache,
    // so that the pass streams the file rather than holding it in memory.
    static void streamPageCache(sqlite3 *connection);
    static const int DefaultPageCacheMiB = 128;
    // The longest text, blob or row a statement may read or make: far above any question, note
    // or report, far below what would fill the disk or the memory at each answer.
    static const int MaxValueBytes = 64 * 1024 * 1024;
    // How long a statement waits for another connection's lock before it fails as busy.
    static const int DefaultBusyTimeoutMs = 5000;
    // The wait on the window's thread: a lock another program holds may last for ever, and
    // the window must not freeze; the save fails as busy and the learner is told at once.
    static const int WindowThreadBusyTimeoutMs = 100;
    // The wait a statement of this connection allows: QSQLITE_BUSY_TIMEOUT=, or the default.
    int busyTimeoutMs() const { return m_busyTimeoutMs; }

    // While an object lives, the window's thread waits as long as any other for a lock: this
    // process's own background work (an upgrade, a query thread) holds the bank only for
    // moments, and a save made meanwhile must wait and go into the bank. Any thread.
    class OwnLockHolder
    {
    public:
        OwnLockHolder();
        ~OwnLockHolder();
        OwnLockHolder(const OwnLockHolder &) = delete;
        OwnLockHolder &operator=(const OwnLockHolder &) = delete;
    };
    // While an object lives, a statement of this thread that meets another connection's lock
    // fails as busy at once: the thread holds the shared connection, and with it every other
    // thread's statement, for as long as it waits inside the engine, so a caller that can try
    // again later waits outside the engine instead.
    class NoLockWait
    {
    public:
        NoLockWait();
        ~NoLockWait();
        NoLockWait(const NoLockWait &) = delete;
        NoLockWait &operator=(const NoLockWait &) = delete;
    };
    // Called on the waiting thread at each turn a statement, or a caller outside the engine
    // (pauseForLock), waits for another connection's lock, with the time it has waited so far:
    // a test's other program lets go of the bank at the moment the test chooses, whatever the
    // machine's pace. The program sets none. Set it while no statement waits.
    using LockWaitWatcher = std::function<void(int waitedMs)>;
    static void setLockWaitWatcher(const LockWaitWatcher &watcher);
    // One turn of a wait for another connection's lock that the caller makes outside the
    // engine, a try at a time (NoLockWait), `waitedMs` into it: the watcher hears it as it
    // hears a statement's turn, and the thread sleeps `pauseMs`.
    static void pauseForLock(int waitedMs, int pauseMs);
    // An error whose database text is the connection's current engine message.
    static QSqlError engineError(sqlite3 *connection, const QString &driverText, QSqlError::ErrorType type, int code);

private:
    friend class VSQLiteCipherResult;

    bool runTransactionStatement(const QString &statement, const QString &failureText);
    QSqlIndex tableDescription(const QString &tableName, bool primaryKeyOnly) const;
    void addResult(VSQLiteCipherResult *result) const;
    void removeResult(VSQLiteCipherResult *result) const;

    // Called by the engine while a lock is held elsewhere: non-zero to try again.
    static int waitForLock(void *driver, int attempt);

    sqlite3 *m_connection = nullptr;
    int m_busyTimeoutMs = DefaultBusyTimeoutMs;
    // Results are created and destroyed on every query thread.
    mutable QMutex m_resultsMutex;
    mutable QVector<VSQLiteCipherResult *> m_results;
};

#endif // VSQLITECIPHERDRIVER_H
