/*
 * Finds and removes what interrupted installs, removals, repairs and downloads leave behind, on a
 * worker thread of the global pool. Leftover folders are found and renamed aside under an
 * exclusive hold of the program folder, then deleted under a shared hold, so the exclusive hold
 * stays brief. Package files in the download folder go under that folder's own exclusive hold.
 * Every removal is logged as done or unfinished. The two hold helpers give the shared hold that
 * makers of such folders take, always on the current folder.
 */
#include "LeftoverCleanup.h"

#include "core/LogHandler.h"
#include "core/Platform.h"
#include "db/BankRestoreHold.h"
#include "online/DownLoadQThread.h"
#include "online/PackageUnpacker.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QThreadPool>

namespace
{
const char kDataFolder[] = "data";
const char kRepairFolder[] = "DataRecovery";
const char kDownloadFolder[] = "IniFilePath";
const char kOpenBankFile[] = "MedicalDB.db";

void logRemoval(const QString &leftover, bool removed)
{
    if (removed)
        qDebug().noquote() << QStringLiteral("已删除中断的操作留下的[%1]").arg(logText(leftover));
    else
        qDebug().noquote() << QStringLiteral("删除中断的操作留下的[%1]未完成").arg(logText(leftover));
}

// Case-insensitive, so "A.ZIP" and "x.PART" count too.
bool isDownloadName(const QString &fileName)
{
    return fileName.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive) ||
           fileName.endsWith(QLatin1String(".part"), Qt::CaseInsensitive);
}

// True when `folder` is the subject folder or one of the folders above it.
bool holds(const QFileInfo &folder, const QString &subject)
{
    const QString path = folder.canonicalFilePath();
    // An entry that no longer exists has an empty canonical path and never holds the subject; the
    // appended '/' keeps "/p/data" from holding "/p/data2".
    return !subject.isEmpty() && !path.isEmpty() && (subject == path || subject.startsWith(path + '/'));
}
} // namespace

QStringList LeftoverCleanup::find(const QString &programFolder, const QString &openSubjectFolder)
{
    // Made canonical so it compares with the entries' canonical paths even when the subject is
    // reached through a link or "..".
    const QString subject = openSubjectFolder.isEmpty() ? QString() : QFileInfo(openSubjectFolder).canonicalFilePath();
    QStringList leftovers;
    const QDir program(programFolder);
    const QFileInfo repair(program.filePath(QString::fromLatin1(kRepairFolder)));
    // The repair folder goes whatever it holds, unless it is a link or holds the open subject.
    if (repair.isDir() && !repair.isSymLink() && !holds(repair, subject))
        leftovers << repair.filePath();
    // Only direct sub-folders of these two folders are looked at; hidden ones are listed because
    // staging names start with ".".
    for (const QString &folder : {programFolder, program.filePath(QString::fromLatin1(kDataFolder))}) {
        const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QFileInfo &entry : entries) {
            const QString name = entry.fileName();
            // A link is skipped so that removal never reaches through it into another place.
            if (entry.isSymLink() || holds(entry, subject))
                continue;
            if (PackageUnpacker::isLeftoverName(name) || DownLoadQThread::isRemovalLeftoverName(name))
                leftovers << entry.filePath();
        }
    }
    return leftovers;
}

void LeftoverCleanup::startRemoving(const QString &programFolder, const QString &openSubjectFolder)
{
    QThreadPool::globalInstance()->start([programFolder, openSubjectFolder] {
        removeUnusedFolders(programFolder, openSubjectFolder);
        removeUnusedDownloads(QDir(programFolder).filePath(QString::fromLatin1(kDownloadFolder)));
        // Runs after the folders and downloads, whatever their outcome; with no open subject there
        // is no bank whose copies to look at.
        if (!openSubjectFolder.isEmpty())
            BankRestoreHold::removeLeftoversOf(QDir(openSubjectFolder).filePath(QString::fromLatin1(kOpenBankFile)));
    });
}

void LeftoverCleanup::removeUnusedFolders(const QString &programFolder, const QString &openSubjectFolder)
{
    // Each leftover with the hidden name it was moved aside to.
    QList<QPair<QString, QString>> movedAside;
    {
        // Held only while the folders are found and moved aside, never while a large one goes:
        // no install, removal or repair starts meanwhile, and none of another copy waits long.
        const Platform::FolderLock hold(programFolder, Platform::FolderLock::Exclusive);
        // Another copy holds the program folder, so no folder is touched; the caller still goes on
        // to the downloads.
        if (!hold.isHeld()) {
            qDebug().noquote()
                << QStringLiteral("[%1]正在使用中,中断的操作留下的文件夹留待下次删除").arg(logText(programFolder));
            return;
        }
        const QStringList leftovers = find(programFolder, openSubjectFolder);
        for (const QString &leftover : leftovers) {
            const QString hidden = DownLoadQThread::moveAside(leftover);
            // An empty name means the move failed: the leftover stays and is logged as unfinished.
            if (hidden.isEmpty())
                logRemoval(leftover, false);
            else
                movedAside.append({leftover, hidden});
        }
    }
    // Nothing moved aside, so no shared hold is taken.
    if (movedAside.isEmpty())
        return;
    // Held while they go, as a removal holds it: another copy's start leaves them alone meanwhile.
    const Platform::FolderLock hold(programFolder, Platform::FolderLock::Shared);
    for (const auto &leftover : qAsConst(movedAside))
        logRemoval(leftover.first, DownLoadQThread::removeDirWithContent(leftover.second) == 0);
}

void LeftoverCleanup::removeUnusedDownloads(const QString &downloadFolder)
{
    const QFileInfo folder(downloadFolder);
    // A download folder that is a link, or missing, is left alone.
    if (folder.isSymLink() || !folder.isDir())
        return;
    // Held while the folder is listed and emptied: no download or install starts meanwhile.
    const Platform::FolderLock hold(downloadFolder, Platform::FolderLock::Exclusive);
    if (!hold.isHeld()) {
        qDebug().noquote() << QStringLiteral("[%1]正在使用中,其中的下载留待下次删除").arg(logText(downloadFolder));
        return;
    }
    const QFileInfoList entries = QDir(downloadFolder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        // The link check comes first because a link to a file also reports isFile.
        if (!entry.isSymLink() && entry.isFile() && isDownloadName(entry.fileName()))
            logRemoval(entry.filePath(), QFile::remove(entry.filePath()));
    }
}

std::unique_ptr<Platform::FolderLock> LeftoverCleanup::holdProgramFolder()
{
    // The current folder stands for the program folder, so these holds match startRemoving only
    // when it is given that same folder.
    return std::make_unique<Platform::FolderLock>(QDir::currentPath(), Platform::FolderLock::Shared);
}

std::unique_ptr<Platform::FolderLock> LeftoverCleanup::holdProgramFolderIfFree()
{
    return std::make_unique<Platform::FolderLock>(QDir::currentPath(), Platform::FolderLock::SharedIfFree);
}
