#include "SqliteClass.h"

#include "core/Platform.h"
#include "db/BankConnection.h"
#include "db/BankFileCheck.h"
#include "db/SaveFailureCause.h"
#include "db/VSQLiteCipherDriver.h"

#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSqlDriver>
#include <QSqlQuery>

#include <cerrno>

#include <sqlite3.h>

namespace
{
const qint64 kCopyChunkBytes = 1 << 20;
// Pages per part of the copy into the bank; the bank stays locked from the first part to the last.
const int kRestoreStepPages = 1024;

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

// Copies every byte of the open `source` into a new file `targetPath` and pushes it to the disk.
bool copyFileBytes(QFile &source, const QString &targetPath, QString &failure)
{
    QFile target(targetPath);
    // Unbuffered, so that a write that fails is this call's and errno is still its cause.
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        failure = writeFailure(targetPath, errno);
        return false;
    }
    while (!source.atEnd()) {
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

// Every page of `source` into `bank`, in one transaction of the engine's that commits only
// when the last page is written.
bool copyPages(sqlite3 *bank, sqlite3 *source, QString &failure)
{
    sqlite3_backup *copy = sqlite3_backup_init(bank, "main", source, "main");
    if (!copy) {
        failure = QStringLiteral("sqlite3_backup_init:%1").arg(QString::fromUtf8(sqlite3_errmsg(bank)));
        return false;
    }
    // A part of no pages only locks the bank and counts the pages to copy.
    int result = sqlite3_backup_step(copy, 0);
    const SqliteClass::RestoreHook &hook = restoreHook();
    while (result == SQLITE_OK) {
        if (hook) {
            const int total = sqlite3_backup_pagecount(copy);
            hook(total - sqlite3_backup_remaining(copy), total);
        }
        result = sqlite3_backup_step(copy, kRestoreStepPages);
    }
    // The engine reports only a full disk apart from other failed writes; the system's own
    // cause (a file grown past its limit, a quota) is read before the rollback makes calls of its own.
    const int systemError = (result & 0xff) == SQLITE_IOERR ? errno : 0;
    // Rolls the bank back unless the last part copied the last page and committed.
    sqlite3_backup_finish(copy);
    if (result == SQLITE_DONE)
        return true;
    failure = QStringLiteral("sqlite3_backup_step:%1").arg(QString::fromUtf8(sqlite3_errstr(result)));
    if (systemError != 0)
        failure +=
            QStringLiteral("(%1:%2)").arg(SaveFailureCause::ofSystemError(systemError), qt_error_string(systemError));
    return false;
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
    const bool copied = runTransaction([&] {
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

int SqliteClass::restoreDatabase(const QString &backupPath, QString *refusal)
{
    const auto refuse = [&](const QString &words, const QString &logged) {
        if (refusal)
            *refusal = words;
        setLastErrorText(logged);
        return -1;
    };
    BankConnection backup(QStringLiteral("restore-backup"));
    // The learner's bank is left as it is until the backup is known to be a whole bank.
    QString failure = BankFileCheck::problemOf(backup, backupPath, BankFileCheck::Pages::Whole);
    if (!failure.isEmpty())
        return refuse(failure, QStringLiteral("备份文件[%1]不能还原:%2").arg(backupPath, failure));
    QMutexLocker locker(&connectionMutex);
    bool inUse = false;
    sqlite3 *bank = idleConnection(locker, inUse);
    if (!bank) {
        const QString words =
            inUse ? QStringLiteral("题库正在使用中,请稍后再还原.") : QStringLiteral("题库没有打开,无法还原.");
        return refuse(words, words);
    }
    // The restore reads the backup once for its check and once for the copy, and writes every
    // page of the bank once: both stream rather than fill the memory, and the bank's pages
    // reach its file, journalled, before the commit.
    VSQLiteCipherDriver::streamPageCache(bank);
    const bool copied = copyPages(bank, backup.handle(), failure);
    VSQLiteCipherDriver::sizePageCache(bank);
    if (!copied) {
        setLastErrorText(failure);
        return -1;
    }
    // A backup of an older bank may lack the indexes that opening the bank adds.
    createMissingIndexes();
    rememberShownBank();
    return 0;
}
