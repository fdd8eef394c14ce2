/*
 * Implements WaitingFile. The constructor builds the json, hold and stale paths from the kind's
 * prefix and the run's name. A new run's name is claimed by making its hold folder and locking it.
 * keepItems writes the file whole through WholeFileWriter; when that fails it rewrites the file in
 * place, and when that fails too it marks the file stale, so that readItems, which looks for the
 * mark first, gives Stale. discard removes or empties the file and then removes the hold folder
 * while still holding it. A fault value that is shared by the whole process, and set by
 * setFaultForTests, makes chosen steps fail.
 */
#include "WaitingFile.h"

#include "core/Platform.h"
#include "core/SmallRegularFile.h"
#include "core/WholeFileWriter.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>

namespace
{
// Shared by every WaitingFile in the process; NoFault lets every step run.
QAtomicInt injectedFault{WaitingFile::NoFault};
// Appended to the process id in run names, so each claim made in one process gets a name of its
// own.
QAtomicInt runsClaimed{0};

// True only for exactly `fault`, so keepItems' faulty(NoFault) skips the whole write under any
// injected fault.
bool faulty(WaitingFile::Fault fault)
{
    return injectedFault.loadAcquire() == fault;
}

// For example, prefix "WaitingReports", run "1234-0" and suffix "json" give
// "WaitingReports-1234-0.json".
QString runFileName(const WaitingFile::Kind &kind, const QString &run, const char *suffix)
{
    return QStringLiteral("%1-%2.%3").arg(QLatin1String(kind.namePrefix), run, QLatin1String(suffix));
}

// Replaces what a regular file at `path` holds, in place; never through a link, nor into anything
// but a regular file.
bool rewriteInPlace(const QString &path, const QByteArray &bytes)
{
    if (faulty(WaitingFile::FileUnchangeable))
        return false;
    QFile file;
    // Opens without following a link, checks through the size that it is a regular file,
    // truncates, writes every byte and syncs; any step that fails gives false.
    return Platform::openWithoutFollowing(path, QIODevice::WriteOnly, file) == Platform::OwnOpen::Opened &&
           Platform::regularFileSize(file) >= 0 && file.resize(0) && file.write(bytes) == bytes.size() &&
           Platform::syncToDisk(file);
}
} // namespace

// All three paths share "<prefix>-<run>", so runsIn finds a run by whichever of them stands.
WaitingFile::WaitingFile(const Kind &kind, const QString &bankFolder, const QString &run)
    : m_kind(kind)
    , m_path(QDir(bankFolder).filePath(runFileName(kind, run, "json")))
    , m_holdPath(QDir(bankFolder).filePath(runFileName(kind, run, "hold")))
    , m_stalePath(QDir(bankFolder).filePath(runFileName(kind, run, "stale")))
{
}

WaitingFile::~WaitingFile() = default;

QString WaitingFile::newRunName()
{
    // A hold folder of a run that is over may bear this process's id: takeNewName looks.
    return QStringLiteral("%1-%2").arg(QCoreApplication::applicationPid()).arg(runsClaimed++);
}

QString WaitingFile::noFreeNameText(const QString &bankFolder)
{
    return QStringLiteral("文件夹[%1]里没有可用的文件名").arg(bankFolder);
}

WaitingFile::NewName WaitingFile::takeNewName(QString *reason)
{
    // isSymLink is asked besides exists because exists is false for a link whose target is
    // missing.
    if (QFileInfo(m_holdPath).exists() || QFileInfo(m_holdPath).isSymLink() || QFileInfo(m_path).isSymLink() ||
        QFileInfo(m_path).exists())
        return NameInUse;
    // A mkdir that fails or a lock that is not granted gives NameRefused, which ends claimNew
    // rather than trying another name.
    if (QDir().mkdir(m_holdPath) && hold())
        return NameTaken;
    *reason = QStringLiteral("不能建立文件夹[%1]").arg(m_holdPath);
    return NameRefused;
}

QStringList WaitingFile::runsIn(const Kind &kind, const QString &bankFolder)
{
    // The run's part is two groups of one to ten digits, the shape newRunName makes;
    // "WaitingAnswers-77-3.stale" yields "77-3".
    const QRegularExpression ownName(
        QStringLiteral("^%1-([0-9]{1,10}-[0-9]{1,10})\\.(json|hold|stale)$").arg(QLatin1String(kind.namePrefix)));
    QStringList runs;
    const QStringList names = QDir(bankFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &name : names) {
        const QRegularExpressionMatch match = ownName.match(name);
        // A run with its json, hold and stale all present is listed once, in the name order of the
        // listing.
        if (match.hasMatch() && !runs.contains(match.captured(1)))
            runs << match.captured(1);
    }
    return runs;
}

bool WaitingFile::hold()
{
    // Made when missing, so that two starts never take one file both.
    const QFileInfo standing(m_holdPath);
    // The mkdir result is not used; the checks that follow decide whether a usable folder stands.
    if (!standing.exists() && !standing.isSymLink())
        QDir().mkdir(m_holdPath);
    // A link or a non-folder at the hold path is refused, so the lock is never taken through a
    // link.
    if (!QFileInfo(m_holdPath).isDir() || QFileInfo(m_holdPath).isSymLink())
        return false;
    m_hold = std::make_unique<Platform::FolderLock>(m_holdPath, Platform::FolderLock::Exclusive);
    if (m_hold->isHeld())
        return true;
    // m_hold is set only while the lock is held; discard relies on this to decide whether it may
    // remove the hold folder.
    m_hold.reset();
    return false;
}

bool WaitingFile::keepItems(const QJsonArray &items, QString *reason)
{
    // One object whose only key is the kind's list key, the one form readItems accepts.
    const QByteArray bytes =
        QJsonDocument(QJsonObject{{QLatin1String(m_kind.listKey), items}}).toJson(QJsonDocument::Compact);
    bool written = false;
    if (faulty(NoFault))
        written = WholeFileWriter::write(m_path, bytes, reason) == WholeFileWriter::Written;
    else
        *reason = QStringLiteral("文件写不进去");
    // In place when the folder takes no new name or the disk no new file: the file then holds
    // what waits now, and nothing else.
    if (!written && !rewriteInPlace(m_path, bytes)) {
        // The mark makes readItems answer Stale, so the outdated contents are never given again.
        distrust();
        return false;
    }
    // A mark left by an earlier failure must go, or the fresh file would still read as Stale; if
    // it stays, the write counts as failed.
    if (unmark())
        return true;
    *reason = QStringLiteral("标记[%1]删不掉").arg(m_stalePath);
    return false;
}

void WaitingFile::distrust()
{
    if (faulty(FolderReadOnly))
        return;
    QFile mark(m_stalePath);
    // Made new, never through a link; one that stands already says the same.
    if (!mark.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return;
    Platform::syncToDisk(mark);
}

bool WaitingFile::removeFile()
{
    // A dangling link counts as standing, so it is removed as well.
    const QFileInfo standing(m_path);
    if (!standing.exists() && !standing.isSymLink())
        return true;
    // A real folder at the path is never removed.
    if (faulty(FolderReadOnly) || faulty(FileUnchangeable) || (standing.isDir() && !standing.isSymLink()))
        return false;
    return QFile::remove(m_path);
}

bool WaitingFile::unmark()
{
    const QFileInfo mark(m_stalePath);
    return (!mark.exists() && !mark.isSymLink()) || (!faulty(FolderReadOnly) && QFile::remove(m_stalePath));
}

WaitingFile::ReadResult WaitingFile::readItems(QJsonArray *items, QString *fault) const
{
    const QFileInfo mark(m_stalePath);
    // Checked before reading, so a marked file is Stale whatever it holds.
    if (mark.exists() || mark.isSymLink()) {
        *fault = QStringLiteral("它没能随%1的保存更新").arg(QString::fromUtf8(m_kind.whatWaits));
        return Stale;
    }
    QByteArray bytes;
    switch (SmallRegularFile::read(m_path, m_kind.largestBytes, &bytes)) {
    case SmallRegularFile::Missing:
        return Nothing;
    case SmallRegularFile::NotSmallRegular:
        *fault = QStringLiteral("不是%1字节以内的普通文件").arg(m_kind.largestBytes);
        return Refused;
    case SmallRegularFile::Unreadable:
        *fault = QStringLiteral("文件打不开");
        return Refused;
    case SmallRegularFile::Read:
        break;
    }
    // Emptied in place once nothing waited.
    if (bytes.isEmpty())
        return Nothing;
    QJsonParseError parsed;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parsed);
    const QJsonObject top = document.object();
    const QJsonArray list = top.value(QLatin1String(m_kind.listKey)).toArray();
    // {"waitingReports":[]} is Refused, while an empty file is Nothing; an object with a second
    // key is Refused as well.
    if (parsed.error != QJsonParseError::NoError || !document.isObject() || top.size() != 1 || list.isEmpty()) {
        *fault = QStringLiteral("内容不是等待保存的%1").arg(QString::fromUtf8(m_kind.whatWaits));
        return Refused;
    }
    *items = list;
    return Found;
}

bool WaitingFile::discard()
{
    const QFileInfo standing(m_path);
    // Decided before removal, since afterwards the path may no longer say what stood there.
    const bool folder = standing.isDir() && !standing.isSymLink();
    // Emptied in place, it is read as nothing.
    const bool gone = removeFile() || (!folder && rewriteInPlace(m_path, QByteArray()));
    if (gone)
        unmark();
    else if (!folder)
        distrust();
    if (m_hold) {
        // Removed while held, so that no other start takes it meanwhile.
        QDir().rmdir(m_holdPath);
        m_hold.reset();
    }
    return gone;
}

void WaitingFile::setFaultForTests(Fault fault)
{
    injectedFault.storeRelease(fault);
}
