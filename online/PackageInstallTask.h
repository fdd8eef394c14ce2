#ifndef PACKAGEINSTALLTASK_H
#define PACKAGEINSTALLTASK_H

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>

// Installs one subject package (PackageUnpacker) on a worker thread of the global pool, so
// that a package of many entries or folders never holds up the window: the screen shows the
// progress and can still be closed. The package file is removed once the install has ended,
// whatever its outcome; till then the task holds the package's folder (Platform::FolderLock,
// shared; tried once on the calling thread, which never waits for another copy of the program,
// else taken on the worker), so that the start's clean-up of another run leaves the package
// alone, and on the worker the program folder (LeftoverCleanup::holdProgramFolder) until its
// staging folder is in place or gone.
//
// Made and stopped on the GUI thread, where its signals arrive. It deletes itself once the
// worker is done; a screen that goes away first stops it and forgets it. The worker then
// removes what it staged, and the program waits for it before it ends.
class PackageInstallTask : public QObject
{
    Q_OBJECT
public:
    static PackageInstallTask *start(const QString &packagePath, const QString &targetFolder);
    // Called on the worker with each share of every install before it is passed on: the tests
    // hold an install there, midway, to act on the screen meanwhile. None by default.
    using ProgressHook = std::function<void(int permille)>;
    static void setProgressHook(ProgressHook hook);
    // Nothing is signalled after this; the install ends at its next entry, and the target
    // stays as it was unless the package had already taken its place.
    void stop();

signals:
    // The share of the install done, in thousandths.
    void progress(int permille);
    void finished(bool installed, QString errorText);

private:
    PackageInstallTask() = default;
    void end(bool installed, const QString &errorText);

    std::atomic_bool m_stop{false};
};

#endif // PACKAGEINSTALLTASK_H
