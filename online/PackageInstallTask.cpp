#include "PackageInstallTask.h"

#include "core/Platform.h"
#include "online/LeftoverCleanup.h"
#include "online/PackageUnpacker.h"

#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

#include <memory>

namespace
{
PackageInstallTask::ProgressHook &progressHook()
{
    static PackageInstallTask::ProgressHook hook;
    return hook;
}
} // namespace

void PackageInstallTask::setProgressHook(ProgressHook hook)
{
    progressHook() = std::move(hook);
}

PackageInstallTask *PackageInstallTask::start(const QString &packagePath, const QString &targetFolder)
{
    auto *task = new PackageInstallTask;
    // Held from now, before the download that brought the package lets go of its folder, until
    // the package is gone. Tried once here, so the window's thread never waits for another copy.
    const QString packageFolder = QFileInfo(packagePath).absolutePath();
    auto hold = std::make_shared<Platform::FolderLock>(packageFolder, Platform::FolderLock::SharedIfFree);
    // Nothing but the worker's last message deletes the task, so it outlives every call the
    // worker posts to it.
    QThreadPool::globalInstance()->start([task, packagePath, targetFolder, packageFolder, hold]() mutable {
        if (!hold->isHeld())
            hold = std::make_shared<Platform::FolderLock>(packageFolder, Platform::FolderLock::Shared);
        // Taken here, not on the window's thread, which then never waits for another copy's
        // clean-up; held until the staging folder is in place or gone.
        std::unique_ptr<Platform::FolderLock> programHold = LeftoverCleanup::holdProgramFolder();
        PackageUnpacker unpacker;
        unpacker.setStopFlag(&task->m_stop);
        unpacker.setProgressReport([task, hook = progressHook()](int permille) {
            if (hook)
                hook(permille);
            QMetaObject::invokeMethod(
                task,
                [task, permille] {
                    if (!task->m_stop)
                        emit task->progress(permille);
                },
                Qt::QueuedConnection);
        });
        const bool installed = unpacker.install(packagePath, targetFolder);
        programHold.reset();
        QFile::remove(packagePath);
        hold.reset();
        const QString errorText = unpacker.errorText();
        QMetaObject::invokeMethod(
            task, [task, installed, errorText] { task->end(installed, errorText); }, Qt::QueuedConnection);
    });
    return task;
}

void PackageInstallTask::stop()
{
    m_stop = true;
}

void PackageInstallTask::end(bool installed, const QString &errorText)
{
    if (!m_stop)
        emit finished(installed, errorText);
    deleteLater();
}
