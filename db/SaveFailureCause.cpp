/*
 * Turns an engine result code, an engine failure text or an errno into one of a fixed set of words
 * shown to the learner. The text readers try the program's own causes first, then the engine's
 * fixed message for each code they map. Only ofEngineText falls back to the general write-failure
 * words. namedIn also finds words that ofSystemError put into a text.
 */
#include "SaveFailureCause.h"

#include <cerrno>

#include <sqlite3.h>

namespace
{
const char kCannotWrite[] = "题库文件或其所在的文件夹不能写入";
const char kDiskFull[] = "磁盘空间不足";
const char kWriteFailed[] = "写入磁盘时出错";
const char kInUse[] = "题库正被其他程序占用";
const char kReplaced[] = "题库已被其他程序替换";
const char kRestoring[] = "题库正在从备份还原";
const char kOvertaken[] = "题库里的答案已换成作答时没有看到的答案";
const char kQuestionMissing[] = "题库里没有这道题";
const char kKeysUsedUp[] = "题库的记录编号已用尽";
// Extended codes keep the primary code in their low byte: SQLITE_BUSY_SNAPSHOT masks to
// SQLITE_BUSY and so reads as in use.
const int kPrimaryCodeMask = 0xff;

QString words(const char *text)
{
    return QString::fromUtf8(text);
}
} // namespace

QString SaveFailureCause::ofEngineCode(int code)
{
    switch (code & kPrimaryCodeMask) {
    case SQLITE_READONLY:
    case SQLITE_PERM:
    // On a write, the engine cannot create its journal beside the bank.
    case SQLITE_CANTOPEN:
        return words(kCannotWrite);
    case SQLITE_FULL:
        return words(kDiskFull);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return words(kInUse);
    default:
        return words(kWriteFailed);
    }
}

QString SaveFailureCause::ofEngineText(const QString &text)
{
    const QString known = ofEngineTextIfKnown(text);
    return known.isEmpty() ? words(kWriteFailed) : known;
}

QString SaveFailureCause::ofEngineTextIfKnown(const QString &text)
{
    // The program's own causes go first because their texts wrap the engine's failure: a
    // keys-used-up text also carries the engine's full-disk message, and would otherwise read as a
    // full disk.
    for (const QString &cause :
         {bankReplaced(), restoreRunning(), answerOvertaken(), questionMissing(), keysUsedUp()}) {
        if (text.contains(cause))
            return cause;
    }
    // The engine's messages are its fixed texts per result code.
    for (const int code : {SQLITE_READONLY, SQLITE_PERM, SQLITE_CANTOPEN, SQLITE_FULL, SQLITE_BUSY, SQLITE_LOCKED}) {
        // Matched without regard to case; the first code whose message appears wins and goes
        // through ofEngineCode, so a lock message gives the in-use words.
        if (text.contains(QString::fromUtf8(sqlite3_errstr(code)), Qt::CaseInsensitive))
            return ofEngineCode(code);
    }
    return QString();
}

QString SaveFailureCause::namedIn(const QString &text)
{
    const QString known = ofEngineTextIfKnown(text);
    if (!known.isEmpty())
        return known;
    // Only these two of ofSystemError's words are looked for; a text that holds just the general
    // write-failure words names no cause.
    for (const char *cause : {kDiskFull, kCannotWrite}) {
        if (text.contains(words(cause)))
            return words(cause);
    }
    return QString();
}

QString SaveFailureCause::bankReplaced()
{
    return words(kReplaced);
}

QString SaveFailureCause::restoreRunning()
{
    return words(kRestoring);
}

QString SaveFailureCause::answerOvertaken()
{
    return words(kOvertaken);
}

QString SaveFailureCause::questionMissing()
{
    return words(kQuestionMissing);
}

QString SaveFailureCause::keysUsedUp()
{
    return words(kKeysUsedUp);
}

bool SaveFailureCause::isInUse(const QString &text)
{
    // A text that names one of the program's causes around a lock message, such as a replaced
    // bank, does not count as in use.
    return ofEngineTextIfKnown(text) == words(kInUse);
}

QString SaveFailureCause::ofSystemError(int errorNumber)
{
    switch (errorNumber) {
    case EACCES:
    case EPERM:
    case EROFS:
        return words(kCannotWrite);
    case ENOSPC:
    case EDQUOT:
    // A file grown past the system's size limit is shown as a full disk too.
    case EFBIG:
        return words(kDiskFull);
    default:
        return words(kWriteFailed);
    }
}
