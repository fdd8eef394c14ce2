#include "LeftoverCleanup.h"

#include "core/LogHandler.h"
#include "online/DownLoadQThread.h"
#include "online/PackageUnpacker.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QThreadPool>

namespace
{
const char kDataFolder[] = "data";
const char kRepairFolder[] = "DataRecovery";

// True when `folder` is the subject folder or one of the folders above it.
bool holds(const QFileInfo &folder, const QString &subject)
{
    const QString path = folder.canonicalFilePath();
    return !subject.isEmpty() && !path.isEmpty() && (subject == path || subject.startsWith(path + '/'));
}
} // namespace

QStringList LeftoverCleanup::find(const QString &programFolder, const QString &openSubjectFolder)
{
    const QString subject = openSubjectFolder.isEmpty() ? QString() : QFileInfo(openSubjectFolder).canonicalFilePath();
    QStringList leftovers;
    const QDir program(programFolder);
    const QFileInfo repair(program.filePath(QString::fromLatin1(kRepairFolder)));
    if (repair.isDir() && !repair.isSymLink() && !holds(repair, subject))
        leftovers << repair.filePath();
    for (const QString &folder : {programFolder, program.filePath(QString::fromLatin1(kDataFolder))}) {
        const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QFileInfo &entry : entries) {
            const QString name = entry.fileName();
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
        const QStringList leftovers = find(programFolder, openSubjectFolder);
        for (const QString &leftover : leftovers) {
            if (DownLoadQThread::removeDirWithContent(leftover) == 0)
                qDebug().noquote() << QStringLiteral("已删除中断的操作留下的[%1]").arg(logText(leftover));
            else
                qDebug().noquote() << QStringLiteral("删除中断的操作留下的[%1]未完成").arg(logText(leftover));
        }
    });
}
