#ifndef LEFTOVERCLEANUP_H
#define LEFTOVERCLEANUP_H

#include <QString>
#include <QStringList>

// What installs, removals and repairs that were cut short leave behind, and only the program
// makes: staging folders of an install (PackageUnpacker::isLeftoverName), folders on their way
// out (DownLoadQThread::isRemovalLeftoverName), both in the program folder and in "data", and
// the data repair's working folder "DataRecovery" with its download. Nothing ever reads them
// again, and unremoved they would fill the disk a kill at a time. A subject folder is never
// one of them: its name comes from PackageUnpacker::packageStem, which never starts with ".".
class LeftoverCleanup
{
public:
    // The leftovers in programFolder, never the folder of the open subject or one holding it.
    static QStringList find(const QString &programFolder, const QString &openSubjectFolder);
    // Finds and removes them on a worker thread of the global pool, logging each one, so that
    // the start never waits for them; the program waits for the removal before it ends. To be
    // called at the start, before any install, removal or repair of this run begins.
    static void startRemoving(const QString &programFolder, const QString &openSubjectFolder);
};

#endif // LEFTOVERCLEANUP_H
