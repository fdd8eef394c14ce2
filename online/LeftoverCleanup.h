#ifndef LEFTOVERCLEANUP_H
#define LEFTOVERCLEANUP_H

#include <QString>
#include <QStringList>

#include <memory>

namespace Platform
{
class FolderLock;
}

// What installs, removals, repairs, restores and downloads that were cut short leave behind,
// and only the program makes: staging folders of an install (PackageUnpacker::isLeftoverName),
// folders on their way out (DownLoadQThread::isRemovalLeftoverName), both in the program folder
// and in "data", the data repair's working folder "DataRecovery" with its download, the packages
// and partial downloads of the catalogue's download folder "IniFilePath", and the copies of a
// backup that restores of the open subject's bank left beside it (BankRestoreHold). Nothing ever reads
// them again, and unremoved they would fill the disk a kill at a time. A subject folder is
// never one of them: its name comes from PackageUnpacker::packageStem, which never starts
// with ".". Whoever makes one of these folders holds the program folder (holdProgramFolder)
// until it is gone or in place, so that the start of another copy, which runs beside this
// one at a restart, never removes what a running install, removal or repair works in. The
// start holds it alone only while it moves the leftovers aside, never while they go, so that
// the other copy is kept waiting moments at most, and its window's thread never waits at all.
class LeftoverCleanup
{
public:
    // The leftover folders in programFolder, never the folder of the open subject or one holding it.
    static QStringList find(const QString &programFolder, const QString &openSubjectFolder);
    // Finds and removes them, the downloads left in "IniFilePath" and the restores' copies on a
    // worker thread of the global pool, logging each one, so that the start never waits for
    // them; the program waits for the removal before it ends. To be called at the start, before
    // any install, removal, repair or restore of this run begins. While any running copy of the
    // program holds the program folder, the folders are left as they are, and only the
    // downloads and the restores' copies are looked at; those of a restore still running stay.
    static void startRemoving(const QString &programFolder, const QString &openSubjectFolder);
    // Removes the packages (".zip") and partial downloads (".part") in the download folder,
    // logging each one, unless a download or an install of any running copy of the program
    // holds the folder (DownLoadQThread, PackageInstallTask): then the folder is left as it is.
    // Only plain files directly in the folder go, never a link, a sub-folder or another file,
    // and nothing when the folder itself is a link.
    static void removeUnusedDownloads(const QString &downloadFolder);
    // A shared hold on the program folder, the current folder, which holds "data",
    // "DataRecovery" and "IniFilePath". It waits while a start's clean-up moves leftovers aside,
    // so it is taken on worker threads only.
    static std::unique_ptr<Platform::FolderLock> holdProgramFolder();
    // The same hold for the window's thread, tried once: not held while a start's clean-up
    // moves leftovers aside.
    static std::unique_ptr<Platform::FolderLock> holdProgramFolderIfFree();

private:
    // Moves what find() finds aside and removes it, logging each one, unless a running copy
    // holds the program folder.
    static void removeUnusedFolders(const QString &programFolder, const QString &openSubjectFolder);
};

#endif // LEFTOVERCLEANUP_H
