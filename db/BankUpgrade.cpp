#include "BankUpgrade.h"

#include "core/FailureLog.h"
#include "core/SecretSettings.h"
#include "db/BankConnection.h"
#include "db/BankForeignShapes.h"
#include "db/CipherVfs.h"
#include "db/KeySequence.h"
#include "db/SaveFailureCause.h"
#include "db/VSQLiteCipherDriver.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <cstring>

#include <sqlite3.h>
#include <utility>

namespace
{
// The engine's own tables are neither created nor copied; "sqlite_sequence" is only emptied.
const QString kInternalPrefix = QStringLiteral("sqlite_");
const QString kSequenceTable = QStringLiteral("sqlite_sequence");
const QString kSettingsTable = QStringLiteral("sysConfig");
// The final copy waits this long in all for screens that are using the bank at that moment.
const int kBusyRetries = 200;
const int kBusyWaitMs = 50;
// Pages per step of the final copy (4 MiB with the engine's default page size); the
// bank stays locked from the first step to the last.
const int kCopyStepPages = 1024;
// The engine's default page cache, in KiB.
const qint64 kDefaultCacheKiB = 2000;
// Virtual machine steps between two looks at the thread's interruption request while a
// statement of the merge runs.
const int kInterruptionCheckSteps = 10000;

int stopWhenInterrupted(void *)
{
    return QThread::currentThread()->isInterruptionRequested() ? 1 : 0;
}

BankUpgrade::HandOverHook &handOverHook()
{
    static BankUpgrade::HandOverHook hook;
    return hook;
}

bool containsName(const QStringList &names, const QString &name)
{
    return names.contains(name, Qt::CaseInsensitive);
}

bool isInternal(const QString &table)
{
    return table.startsWith(kInternalPrefix, Qt::CaseInsensitive);
}

const TableSchemaData *findTable(const QList<TableSchemaData> &tables, const QString &name)
{
    // Table names are case-insensitive in SQL: "tque" and "tQue" are one table.
    for (const TableSchemaData &table : tables) {
        if (table.name.compare(name, Qt::CaseInsensitive) == 0)
            return &table;
    }
    return nullptr;
}

bool hasColumn(const QList<ColumnSchemaData> &columns, const QString &name)
{
    for (const ColumnSchemaData &column : columns) {
        if (column.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// A connection that only copies pages (CipherVfs::openForPageCopy), closed when it goes.
class PageCopyConnection
{
public:
    PageCopyConnection() = default;
    ~PageCopyConnection() { sqlite3_close(m_db); }
    PageCopyConnection(const PageCopyConnection &) = delete;
    PageCopyConnection &operator=(const PageCopyConnection &) = delete;

    bool open(const QString &path, QString &error)
    {
        QByteArray key = SecretSettings::databasePassphrase().toUtf8();
        const int result =
            CipherVfs::openForPageCopy(QFile::encodeName(path).constData(), key.constData(), key.size(), &m_db);
        key.fill('\0');
        // The learner's saves go on while the repair runs: a lock they hold is waited for,
        // as the program's own connections wait.
        if (result == SQLITE_OK)
            sqlite3_busy_timeout(m_db, VSQLiteCipherDriver::DefaultBusyTimeoutMs);
        if (result != SQLITE_OK)
            error = QStringLiteral("打开[%1]数据库失败.(%2)").arg(path, QString::fromUtf8(sqlite3_errstr(result)));
        return result == SQLITE_OK;
    }
    sqlite3 *handle() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
};
} // namespace

BankUpgrade::BankUpgrade(const QString &bankPath, const QString &referencePath, TableCopier::Progress progress)
    : m_bankPath(bankPath)
    , m_referencePath(referencePath)
    , m_progress(progress ? std::move(progress) : [](int, int, const QString &) {})
{
}

void BankUpgrade::setHandOverHook(HandOverHook hook)
{
    handOverHook() = std::move(hook);
}

QStringList BankUpgrade::userTables()
{
    return {QStringLiteral("ConfigTable"), QStringLiteral("tQueLog"), kSettingsTable};
}

QStringList BankUpgrade::questionTables()
{
    return {QStringLiteral("tQue"), QStringLiteral("ytQue")};
}

QString BankUpgrade::handOverText()
{
    return QStringLiteral("正在用修复后的数据替换题库");
}

QString BankUpgrade::workingCopyPath(const QString &bankPath)
{
    return bankPath + QStringLiteral(".upgrade");
}

bool BankUpgrade::isSingleCreateTable(sqlite3 *connection, const QString &sql)
{
    static const QRegularExpression createTable(QStringLiteral("^\\s*CREATE\\s+TABLE\\s"),
                                                QRegularExpression::CaseInsensitiveOption);
    if (!connection || !createTable.match(sql).hasMatch())
        return false;
    const QByteArray text = sql.toUtf8();
    const char *const end = text.constData() + text.size();
    const char *tail = text.constData();
    for (int statements = 0; tail < end;) {
        sqlite3_stmt *statement = nullptr;
        const char *rest = nullptr;
        const int result = sqlite3_prepare_v2(connection, tail, int(end - tail), &statement, &rest);
        sqlite3_finalize(statement);
        if (result != SQLITE_OK)
            return false;
        // Blanks, semicolons and comments compile to no statement.
        if (statement && ++statements > 1)
            return false;
        if (!statement && statements == 0)
            return false;
        if (!rest || rest <= tail)
            break;
        tail = rest;
    }
    return true;
}

namespace
{
std::atomic_int &handOverCount()
{
    static std::atomic_int count{0};
    return count;
}
} // namespace

int BankUpgrade::handOversBegun()
{
    return handOverCount();
}

bool BankUpgrade::run()
{
    // The snapshot and the hand-over lock the bank; saves on the window's thread wait for them.
    const VSQLiteCipherDriver::OwnLockHolder ownLock;
    const QString workPath = workingCopyPath(m_bankPath);
    // What an interrupted earlier run left behind is of no use.
    if (!removeWorkingCopy(workPath))
        return false;

    bool ok = false;
    {
        // The bank is only copied from and into, page by page as the disk holds it.
        PageCopyConnection bank;
        BankConnection reference(QStringLiteral("upgrade-reference"));
        quint32 bankVersion = 0;
        if (bank.open(m_bankPath, m_errorText) && openReference(reference) &&
            snapshot(bank.handle(), workPath, bankVersion) && upgradeWorkingCopy(workPath, reference))
            ok = replaceBank(bank.handle(), workPath, bankVersion);
    }
    // A copy that cannot be removed now is removed by the next run; the failure that
    // ended this one stays the error.
    const QString failure = m_errorText;
    removeWorkingCopy(workPath);
    m_errorText = failure;
    return ok;
}

bool BankUpgrade::removeWorkingCopy(const QString &path)
{
    for (const QString &file : {path, path + QStringLiteral("-journal")}) {
        if (QFileInfo::exists(file) && !QFile::remove(file)) {
            m_errorText = QStringLiteral("删除[%1]文件失败!").arg(file);
            return false;
        }
    }
    return true;
}

bool BankUpgrade::openReference(BankConnection &reference)
{
    if (reference.open(m_referencePath, true))
        return true;
    m_errorText = reference.errorText();
    return false;
}

bool BankUpgrade::run(sqlite3 *db, const char *sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    m_errorText = QStringLiteral("%1:%2").arg(QString::fromLatin1(sql), QString::fromUtf8(sqlite3_errmsg(db)));
    return false;
}

bool BankUpgrade::run(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    if (query.exec(sql))
        return true;
    m_errorText = QStringLiteral("%1:%2").arg(sql, query.lastError().text());
    return false;
}

bool BankUpgrade::dataVersion(sqlite3 *connection, quint32 &version)
{
    // The pager's own mark, moved by every commit it knows of: this connection's, and any
    // other's that it noticed when it last took a lock on the file. Reading it runs no
    // statement, so it is safe while a backup owns the connection.
    unsigned int mark = 0;
    const int result = sqlite3_file_control(connection, "main", SQLITE_FCNTL_DATA_VERSION, &mark);
    if (result != SQLITE_OK) {
        m_errorText = QStringLiteral("SQLITE_FCNTL_DATA_VERSION:%1").arg(QString::fromUtf8(sqlite3_errstr(result)));
        return false;
    }
    version = mark;
    return true;
}

bool BankUpgrade::unchangedSince(sqlite3 *bank, quint32 bankVersion)
{
    quint32 version = 0;
    if (!dataVersion(bank, version))
        return false;
    // A file renamed over the bank since it was opened, as another copy's restore puts the
    // backup in place, is the learner's bank now: pages copied into the one it replaced would
    // go with that file, and the repair would be told as done.
    int moved = 0;
    if (sqlite3_file_control(bank, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0) {
        m_errorText = QStringLiteral("题库在升级期间被替换,请重新修复.");
        return false;
    }
    if (version == bankVersion)
        return true;
    m_errorText = QStringLiteral("题库在升级期间被修改,请重新修复.");
    return false;
}

sqlite3_backup *BankUpgrade::startCopy(sqlite3 *destination, sqlite3 *source, int &result)
{
    sqlite3_backup *backup = sqlite3_backup_init(destination, "main", source, "main");
    if (!backup) {
        result = sqlite3_errcode(destination);
        m_errorText = QStringLiteral("sqlite3_backup_init:%1").arg(QString::fromUtf8(sqlite3_errmsg(destination)));
    }
    return backup;
}

bool BankUpgrade::finishCopy(sqlite3_backup *backup, int result)
{
    // Rolls the destination back unless the last step copied the last page and committed.
    sqlite3_backup_finish(backup);
    if (result == SQLITE_DONE)
        return true;
    FailureLog::write(QStringLiteral("sqlite3_backup_step:%1").arg(QString::fromUtf8(sqlite3_errstr(result))));
    m_errorText = QStringLiteral("写入[%1]文件失败!(%2)").arg(m_bankPath, SaveFailureCause::ofEngineCode(result));
    return false;
}

bool BankUpgrade::handOver(sqlite3 *bank, sqlite3 *working, quint32 bankVersion, int &result)
{
    ++handOverCount();
    sqlite3_backup *backup = startCopy(bank, working, result);
    if (!backup)
        return false;
    // A step of no pages only takes the bank's write lock. From here on no other
    // connection can commit until the copy is done, so a bank found unchanged now is
    // still unchanged when it is replaced.
    result = sqlite3_backup_step(backup, 0);
    if (result == SQLITE_OK && !unchangedSince(bank, bankVersion)) {
        sqlite3_backup_finish(backup);
        return false;
    }
    const HandOverHook &hook = handOverHook();
    while (result == SQLITE_OK) {
        if (hook) {
            const int total = sqlite3_backup_pagecount(backup);
            hook(total - sqlite3_backup_remaining(backup), total);
        }
        result = sqlite3_backup_step(backup, kCopyStepPages);
    }
    return finishCopy(backup, result);
}

bool BankUpgrade::snapshot(sqlite3 *bank, const QString &workPath, quint32 &bankVersion)
{
    // One read transaction covers the version mark and the copy, so the mark belongs to
    // exactly the content that was copied: while it lasts no other connection can commit.
    // Reading the header takes the transaction's lock; a wrong key or a file that is no
    // bank shows there.
    if (!run(bank, "BEGIN"))
        return false;
    const bool ok =
        run(bank, "PRAGMA main.schema_version") && dataVersion(bank, bankVersion) && copyFile(bank, workPath);
    return run(bank, "COMMIT") && ok;
}

bool BankUpgrade::copyFile(sqlite3 *bank, const QString &workPath)
{
    // The file's bytes as they are, pages encrypted under the same key: the working copy
    // reads as the bank does, without a page decrypted and encrypted again on the way.
    QFile copy(workPath);
    // Unbuffered, so that a write that fails is this call's and its errno is still the cause.
    if (!copy.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        m_errorText = QStringLiteral("创建[%1]文件失败!(%2)").arg(workPath, SaveFailureCause::ofSystemError(errno));
        FailureLog::write(QStringLiteral("%1: %2").arg(workPath, copy.errorString()));
        return false;
    }
    int writeError = 0;
    const int result = CipherVfs::readFile(bank, "main", [&copy, &writeError](const char *data, int size) {
        if (copy.write(data, size) == size)
            return true;
        writeError = errno;
        return false;
    });
    if (result != SQLITE_OK && result != SQLITE_ABORT) {
        m_errorText =
            QStringLiteral("读取[%1]文件失败!(%2)").arg(m_bankPath, QString::fromUtf8(sqlite3_errstr(result)));
        return false;
    }
    if (result == SQLITE_OK && copy.error() == QFileDevice::NoError)
        return true;
    // Closing resets the file's error, so its text is read first; for a short write Qt has none.
    const QString systemText = writeError != 0 ? QString::fromLocal8Bit(std::strerror(writeError)) : copy.errorString();
    FailureLog::write(QStringLiteral("%1: %2").arg(workPath, systemText));
    m_errorText = QStringLiteral("写入[%1]文件失败!(%2)").arg(workPath, SaveFailureCause::ofSystemError(writeError));
    return false;
}

bool BankUpgrade::openWorkingCopy(BankConnection &working, const QString &workPath)
{
    if (!working.open(workPath, false)) {
        m_errorText = working.errorText();
        return false;
    }
    // The working copy is thrown away on any failure and never rolled back, so it needs
    // neither a journal (which would hold a second copy of every rewritten page) nor a
    // sync; the replacement of the bank itself is fully journalled.
    const QSqlDatabase db = working.database();
    return run(db, QStringLiteral("PRAGMA synchronous=OFF")) && run(db, QStringLiteral("PRAGMA journal_mode=OFF"));
}

bool BankUpgrade::readSchema(const BankConnection &bank, QList<TableSchemaData> &tables)
{
    {
        QSqlQuery query(bank.database());
        query.setForwardOnly(true);
        if (!query.exec(QStringLiteral("select name,sql from sqlite_master where type = 'table'"))) {
            m_errorText = QStringLiteral("%1:%2").arg(query.lastQuery(), query.lastError().text());
            return false;
        }
        while (query.next()) {
            TableSchemaData table;
            table.name = query.value(0).toString();
            table.sql = query.value(1).toString();
            tables.append(table);
        }
    }
    for (int i = 0; i < tables.size(); ++i) {
        if (!TableCopier::readColumns(bank.handle(), tables.at(i).name, tables[i].columns, m_errorText))
            return false;
        m_progress(tables.size(), i, QStringLiteral("获取数据库中所有表及字段"));
    }
    return true;
}

bool BankUpgrade::applySchemaDifference(const QSqlDatabase &working, sqlite3 *workingHandle,
                                        const QList<TableSchemaData> &difference)
{
    for (int j = 0; j < difference.size(); ++j) {
        const TableSchemaData &entry = difference.at(j);
        m_progress(difference.size(), j, QStringLiteral("插入新的[%1]表及字段").arg(entry.name));
        if (entry.state == 0) {
            // The text comes from a downloaded file: one CREATE TABLE and nothing else.
            if (!isSingleCreateTable(workingHandle, entry.sql)) {
                m_errorText = QStringLiteral("%1:%2").arg(entry.sql, QStringLiteral("not one CREATE TABLE statement"));
                return false;
            }
            if (!run(working, entry.sql))
                return false;
            continue;
        }
        for (const ColumnSchemaData &column : entry.columns) {
            // The default goes in as the engine reports the expression: '0' and 'text' keep their quotes.
            QString sql = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                              .arg(TableCopier::quoteIdentifier(entry.name), TableCopier::quoteIdentifier(column.name),
                                   column.type);
            if (!column.defaultValue.isEmpty())
                sql += QStringLiteral(" DEFAULT ") + column.defaultValue;
            if (!run(working, sql))
                return false;
        }
    }
    return true;
}

bool BankUpgrade::rowNumbersStillNamed(sqlite3 *working)
{
    QList<BankForeignShapes::Object> shapes;
    BankForeignShapes::Failure error;
    if (!BankForeignShapes::list(working, KeySequence::kRowsAheadOfTheOpenBank, &shapes, &error)) {
        m_errorText = error.text;
        return false;
    }
    for (const BankForeignShapes::Object &shape : qAsConst(shapes)) {
        if (shape.kind == BankForeignShapes::Kind::RowNumbersHidden) {
            m_errorText = QStringLiteral("合并后题库的数据表[%1]会带有本程序的题库没有的%2,不能合并.")
                              .arg(QString::fromUtf8(shape.name), BankForeignShapes::kindWords(shape));
            return false;
        }
    }
    return true;
}

bool BankUpgrade::sizePageCache(const BankConnection &working)
{
    // The merge reads and writes most pages once, table by table: the reference's tables
    // one after another, the working copy's tables as they are replaced or merged. Only the
    // b-tree pages above them and the indexes of the merged question tables are visited
    // again and again, so the working copy's cache keeps room for those (an eighth of the
    // file, at least the engine's default) rather than for the whole file: a page that
    // leaves it is written once and seldom read back, while a cache the size of the bank
    // costs more in fresh memory than it saves. The reference, read table by table, gets
    // the engine's default.
    const qint64 workingKiB = qMax<qint64>(kDefaultCacheKiB, QFileInfo(working.path()).size() / 1024 / 8);
    return run(working.database(), QStringLiteral("PRAGMA main.cache_size=-%1").arg(workingKiB)) &&
           run(working.database(), QStringLiteral("PRAGMA %1.cache_size=-%2")
                                       .arg(TableCopier::quoteIdentifier(TableCopier::attachedReference()))
                                       .arg(kDefaultCacheKiB));
}

bool BankUpgrade::upgradeWorkingCopy(const QString &workPath, const BankConnection &reference)
{
    BankConnection working(QStringLiteral("upgrade-working"));
    if (!openWorkingCopy(working, workPath) || !attachReference(working) || !sizePageCache(working))
        return false;
    sqlite3_progress_handler(working.handle(), kInterruptionCheckSteps, stopWhenInterrupted, nullptr);
    const bool ok = mergeIntoWorkingCopy(working, reference);
    sqlite3_progress_handler(working.handle(), 0, nullptr, nullptr);
    return ok;
}

bool BankUpgrade::attachReference(const BankConnection &working)
{
    // The merge copies between the two files in single statements, with the reference
    // keyed as it is opened.
    QByteArray key = SecretSettings::databasePassphrase().toUtf8();
    const int result =
        CipherVfs::attachReadOnly(working.handle(), m_referencePath.toUtf8().constData(),
                                  TableCopier::attachedReference().toUtf8().constData(), key.constData(), key.size());
    key.fill('\0');
    if (result == SQLITE_OK)
        return true;
    m_errorText = QStringLiteral("ATTACH DATABASE:%1").arg(QString::fromUtf8(sqlite3_errmsg(working.handle())));
    return false;
}

bool BankUpgrade::mergeIntoWorkingCopy(const BankConnection &working, const BankConnection &reference)
{
    const QSqlDatabase db = working.database();
    // The merge writes: its lock is taken before it reads, as every writing transaction's is.
    if (!run(db, QStringLiteral("BEGIN IMMEDIATE")))
        return false;

    QList<TableSchemaData> workingTables;
    QList<TableSchemaData> referenceTables;
    if (!readSchema(working, workingTables) || !readSchema(reference, referenceTables))
        return false;

    QStringList names;
    QList<TableSchemaData> difference;
    for (int i = 0; i < referenceTables.size(); ++i) {
        const TableSchemaData &table = referenceTables.at(i);
        names.append(table.name);
        m_progress(referenceTables.size(), i, QStringLiteral("对比数据库中[%1]表及字段").arg(i));
        if (isInternal(table.name))
            continue;
        const TableSchemaData *existing = findTable(workingTables, table.name);
        if (!existing) {
            difference.append(table);
            continue;
        }
        TableSchemaData entry;
        entry.name = existing->name;
        entry.state = 1;
        for (const ColumnSchemaData &column : table.columns) {
            if (!hasColumn(existing->columns, column.name))
                entry.columns.append(column);
        }
        if (!entry.columns.isEmpty())
            difference.append(entry);
    }
    if (!applySchemaDifference(db, working.handle(), difference) || !rowNumbersStillNamed(working.handle()))
        return false;

    TableCopier copier(reference.handle(), working.handle(), m_progress);
    if (!copier.replaceTable(kSettingsTable)) {
        m_errorText = copier.errorText();
        return false;
    }
    if (containsName(names, kSequenceTable) && findTable(workingTables, kSequenceTable) &&
        !run(db, QStringLiteral("DELETE FROM sqlite_sequence")))
        return false;

    for (const QString &name : qAsConst(names)) {
        if (TableCopier::interrupted(m_errorText))
            return false;
        if (isInternal(name) || containsName(userTables(), name))
            continue;
        const bool ok =
            containsName(questionTables(), name) ? copier.mergeQuestionTable(name) : copier.replaceTable(name);
        if (!ok) {
            m_errorText = copier.errorText();
            return false;
        }
    }
    return run(db, QStringLiteral("COMMIT"));
}

bool BankUpgrade::replaceBank(sqlite3 *bank, const QString &workPath, quint32 bankVersion)
{
    // The engine copies every page of the working copy into the bank in one journalled
    // transaction, so every connection to the bank sees either the old or the new bank.
    // The copy locks the bank before it checks that nobody wrote to it since the
    // snapshot: an answer saved before the lock makes the upgrade give up, one saved
    // after it waits for the copy and lands in the new bank. A bank that is busy at that
    // moment is tried again a little later rather than waited for while holding half of
    // its locks.
    // Both ends copy pages as the disk holds them: the working copy is keyed as the bank
    // is, so no page passes the cipher on its way, nor on its way into the journal. The
    // copy writes every page once whatever the bank's cache, so it streams the new bank
    // through the engine's default cache rather than holding all of it in fresh memory:
    // touching that memory costs more than the journal syncs a larger cache would spare.
    PageCopyConnection working;
    if (!working.open(workPath, m_errorText))
        return false;
    m_progress(1, 0, handOverText());
    sqlite3_busy_timeout(bank, 0);
    for (int attempt = 0;; ++attempt) {
        if (TableCopier::interrupted(m_errorText))
            return false;
        int result = SQLITE_OK;
        if (handOver(bank, working.handle(), bankVersion, result))
            return true;
        if ((result != SQLITE_BUSY && result != SQLITE_LOCKED) || attempt >= kBusyRetries)
            return false;
        sqlite3_sleep(kBusyWaitMs);
    }
}
