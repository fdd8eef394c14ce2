#include "SqliteClass.h"

#include "core/Platform.h"
#include "db/BankConnection.h"
#include "db/BankFileCheck.h"
#include "db/BankRestoreHold.h"
#include "db/SaveFailureCause.h"
#include "db/VSQLiteCipherDriver.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>

#include <cerrno>
#include <limits>

namespace
{
const qint64 kCopyChunkBytes = 1 << 20;
// How often a restore that waits for another program tries the bank again: often enough that it
// starts the moment the learner could notice, seldom enough that a wait of minutes costs nothing.
const int kRestoreTryEveryMs = 200;

SqliteClass::RestoreHook &restoreHook()
{
    static SqliteClass::RestoreHook hook;
    return hook;
}

// What failed in writing `path`: the system's cause in the learner's words, and its own text for the log.
QString writeFailure(const QString &path, int errorNumber)
{
    return QStringLiteral("写入[%1]失败:%2(%3)")
        .arg(path, SaveFailureCause::ofSystemError(errorNumber), qt_error_string(errorNumber));
}

// Copies every byte of the open `source` into a new file `targetPath` and pushes it to the disk,
// telling `progress`, if set, how far it got before each part.
bool copyFileBytes(QFile &source, const QString &targetPath, QString &failure,
                   const SqliteClass::RestoreHook &progress = SqliteClass::RestoreHook())
{
    QFile target(targetPath);
    // Unbuffered, so that a write that fails is this call's and errno is still its cause.
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        failure = writeFailure(targetPath, errno);
        return false;
    }
    const qint64 total = source.size();
    while (!source.atEnd()) {
        if (progress)
            progress(source.pos(), total);
        const QByteArray chunk = source.read(kCopyChunkBytes);
        if (chunk.isEmpty()) {
            failure = QStringLiteral("读取[%1]失败:%2").arg(source.fileName(), source.errorString());
            return false;
        }
        if (target.write(chunk) != chunk.size()) {
            failure = writeFailure(targetPath, errno);
            return false;
        }
    }
    if (!Platform::syncToDisk(target)) {
        failure = writeFailure(targetPath, errno);
        return false;
    }
    return true;
}
} // namespace

void SqliteClass::setRestoreHook(RestoreHook hook)
{
    restoreHook() = std::move(hook);
}

int SqliteClass::backupDatabase(const QString &backupPath)
{
    const QString tempPath = backupPath + QStringLiteral(".tmp");
    QMutexLocker locker(&connectionMutex);
    if (!db.isOpen()) {
        setLastErrorText(QStringLiteral("题库没有打开,无法备份."));
        return -1;
    }
    // Closing any descriptor of the bank file drops every lock this process holds on it, so
    // the file is closed only after the read transaction has ended.
    QFile bank(db.databaseName());
    QString failure;
    // The read transaction's shared lock keeps every other connection from writing the file
    // while its bytes are read, and first rolls back what a crash left in a journal.
    const bool copied = runReadTransaction([&] {
        QSqlQuery query(db);
        if (!runStatement(query, QStringLiteral("select count(*) from sqlite_master")))
            return false;
        query.finish();
        if (!bank.open(QIODevice::ReadOnly)) {
            failure = QStringLiteral("读取[%1]失败:%2").arg(bank.fileName(), bank.errorString());
            return false;
        }
        return copyFileBytes(bank, tempPath, failure);
    });
    bank.close();
    locker.unlock();

    if (copied && Platform::replaceFile(tempPath, backupPath))
        return 0;
    if (copied)
        failure = QStringLiteral("替换[%1]失败.").arg(backupPath);
    if (QFileInfo(tempPath).isFile())
        QFile::remove(tempPath);
    // A failed statement has stored its own text already.
    if (!failure.isEmpty())
        setLastErrorText(failure);
    return -1;
}

int SqliteClass::restoreDatabase(const QString &backupPath, QString *refusal, const RestoreProgress &progress,
                                 const RestoreWait &keepWaiting)
{
    const auto refuse = [&](const QString &words, const QString &logged) {
        if (refusal)
            *refusal = words;
        setLastErrorText(logged);
        return -1;
    };
    QString bankPath;
    {
        QMutexLocker locker(&connectionMutex);
        if (!db.isOpen())
            return refuse(QStringLiteral("题库没有打开,无法还原."), QStringLiteral("题库没有打开,无法还原."));
        bankPath = db.databaseName();
    }
    BankRestoreHold hold(bankPath);
    if (!hold.isHeld())
        return refuse(hold.refusal(), QStringLiteral("还原[%1]没有开始:%2").arg(bankPath, hold.refusal()));
    hold.removeLeftovers();
    BankConnection bankLock(QStringLiteral("restore-lock"));
    bool waitStopped = false;
    if (!lockBankForRestore(bankLock, bankPath, progress, keepWaiting, waitStopped))
        return waitStopped ? RestoreWaitStopped : -1;
    restoreRunning = true;
    const auto writesAgain = qScopeGuard([this] { restoreRunning = false; });

    // The backup is copied into a file of this restore's own beside the bank and checked there:
    // the learner's bank stays as it was until a whole bank of this program takes its place in one step.
    const QString restoredPath = hold.newCopyPath();
    const auto tell = [&progress](RestoreStep step) {
        if (progress)
            progress(step, 0, 0);
    };
    QString failure;
    QString problem;
    if (copyBackup(backupPath, restoredPath, progress, failure, problem)) {
        tell(RestoreStep::CheckingCopy);
        problem = BankFileCheck::problemOf(restoredPath, BankFileCheck::Pages::Whole, QFileInfo(backupPath).fileName());
    }
    int result = -1;
    if (!problem.isEmpty()) {
        result = refuse(problem, QStringLiteral("备份文件[%1]不能还原:%2").arg(backupPath, problem));
    } else if (!failure.isEmpty()) {
        setLastErrorText(failure);
    } else {
        tell(RestoreStep::ReplacingBank);
        result = placeRestoredBank(restoredPath, bankPath, bankLock, refusal);
    }
    if (result != 0 && QFileInfo(restoredPath).isFile())
        QFile::remove(restoredPath);
    return result;
}

bool SqliteClass::lockBankForRestore(BankConnection &bankLock, const QString &bankPath, const RestoreProgress &progress,
                                     const RestoreWait &keepWaiting, bool &stopped)
{
    // Waited for outside the engine, a try at a time: the engine would keep the thread for its
    // own time, and the wait is the caller's to end, however long the other program holds on.
    const VSQLiteCipherDriver::NoLockWait outsideTheEngine;
    QElapsedTimer waiting;
    QString failure;
    for (;;) {
        bool lockedOut = false;
        if (takeRestoreLock(bankLock, bankPath, lockedOut, failure))
            return true;
        if (!lockedOut)
            break;
        if (!waiting.isValid()) {
            // The learner hears why nothing is copied while it waits.
            if (progress)
                progress(RestoreStep::WaitingForBank, 0, 0);
            waiting.start();
        }
        const int waitedMs = int(qMin(waiting.elapsed(), qint64(std::numeric_limits<int>::max())));
        if (keepWaiting ? !keepWaiting(waitedMs) : waitedMs >= VSQLiteCipherDriver::DefaultBusyTimeoutMs) {
            stopped = bool(keepWaiting);
            break;
        }
        VSQLiteCipherDriver::pauseForLock(waitedMs, kRestoreTryEveryMs);
    }
    // Once, as the wait ends: the text is shared with every thread's failures.
    setLastErrorText(stopped ? QStringLiteral("还原[%1]没有进行:等待其他程序放开题库时停止了等待.").arg(bankPath)
                             : failure);
    return false;
}

bool SqliteClass::takeRestoreLock(BankConnection &bankLock, const QString &bankPath, bool &lockedOut, QString &failure)
{
    // The bank's write lock on a connection of the restore's own, held until the restored bank
    // has taken its place: another program's write waits for it or is refused as the bank
    // being in use, and none goes into a bank that the restore then replaces. The connection
    // opens once and stays open from one try to the next, its key derived once for the whole
    // wait; it reads the bank only once it holds the lock, so no try ends with it closed.
    if (!bankLock.database().isOpen() && !bankLock.openUnread(bankPath, false)) {
        lockedOut = false;
        failure = bankLock.errorText();
        return false;
    }
    QSqlQuery lock(bankLock.database());
    if (!lock.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        lockedOut = isLockCode(lock.lastError().nativeErrorCode().toInt());
        failure = QStringLiteral("BEGIN IMMEDIATE:%1").arg(lock.lastError().text());
        return false;
    }
    if (bankLock.readSchema())
        return true;
    lockedOut = isLockCode(bankLock.schemaErrorCode());
    failure = bankLock.errorText();
    lock.exec(QStringLiteral("ROLLBACK"));
    return false;
}

bool SqliteClass::copyBackup(const QString &backupPath, const QString &copyPath, const RestoreProgress &progress,
                             QString &failure, QString &problem)
{
    BankConnection backup(QStringLiteral("restore-backup"));
    if (!backup.open(backupPath, true)) {
        failure = backup.errorText();
        // Why it does not open, in the learner's words.
        problem = BankFileCheck::problemOf(backupPath);
        return false;
    }
    // The read transaction's shared lock keeps every other connection from writing the backup
    // while its bytes are read. Closing any descriptor of the file drops every lock this
    // process holds on it, so the file is closed only after the transaction has ended.
    QFile source(backupPath);
    bool copied = false;
    {
        QSqlQuery query(backup.database());
        if (!query.exec(QStringLiteral("BEGIN")) || !query.exec(QStringLiteral("select count(*) from sqlite_master"))) {
            failure = QStringLiteral("%1:%2").arg(query.lastQuery(), query.lastError().text());
            if (isLockCode(query.lastError().nativeErrorCode().toInt()))
                problem = busyBankText(QFileInfo(backupPath).fileName());
        } else if (!source.open(QIODevice::ReadOnly)) {
            failure = QStringLiteral("读取[%1]失败:%2").arg(backupPath, source.errorString());
        } else {
            query.finish();
            copied =
                copyFileBytes(source, copyPath, failure, [&progress, hook = restoreHook()](qint64 done, qint64 total) {
                    if (hook)
                        hook(done, total);
                    if (progress)
                        progress(RestoreStep::CopyingBackup, done, total);
                });
        }
    }
    backup.close();
    source.close();
    return copied;
}

int SqliteClass::placeRestoredBank(const QString &restoredPath, const QString &bankPath, BankConnection &bankLock,
                                   QString *refusal)
{
    QMutexLocker locker(&connectionMutex);
    bool inUse = false;
    if (!idleConnection(locker, inUse)) {
        const QString words =
            inUse ? QStringLiteral("题库正在使用中,请稍后再还原.") : QStringLiteral("题库没有打开,无法还原.");
        if (refusal)
            *refusal = words;
        setLastErrorText(words);
        return -1;
    }
    // Under the bank's write lock, taken at the restore's start: what another connection began
    // then is over, or rolled back from its journal, and none has committed into the file since.
    if (!Platform::replaceFile(restoredPath, bankPath)) {
        setLastErrorText(writeFailure(bankPath, errno));
        return -1;
    }
    // Another program's connection stays on the file replaced, which the engine no longer
    // writes: each of its writes is refused as into a replaced bank. This one opens the restored
    // bank, which takes writes again: no other thread's statement runs before the connection
    // lock goes.
    restoreRunning = false;
    const QString password = db.password();
    db.close();
    const int code = openDatabaseFile(bankPath, password);
    locker.unlock();
    // The replaced file goes with the last handle of it, the lock's, whose close gives its
    // blocks back to the disk: a while for a large bank, in which no thread waits for the connection.
    QSqlQuery(bankLock.database()).exec(QStringLiteral("ROLLBACK"));
    bankLock.close();
    if (code == Opened)
        return 0;
    setLastErrorText(QStringLiteral("还原后的题库[%1]没有打开(%2).").arg(bankPath).arg(code));
    return -1;
}
