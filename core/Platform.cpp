#include "Platform.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <cstdio>
#include <unistd.h>
#endif

namespace
{
const QFileDevice::Permissions kOwnerReadWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

Platform::UrlOpener &currentOpener()
{
    static Platform::UrlOpener opener;
    return opener;
}

Platform::DetachedStarter &currentStarter()
{
    static Platform::DetachedStarter starter;
    return starter;
}
} // namespace

bool Platform::setNormalAttributes(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return false;
    return file.setPermissions(file.permissions() | kOwnerReadWrite);
}

bool Platform::hasNormalAttributes(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && (info.permissions() & kOwnerReadWrite) == kOwnerReadWrite;
}

bool Platform::startDetached(const QString &absoluteProgram, const QStringList &arguments,
                             const QString &workingDirectory)
{
    if (!QDir::isAbsolutePath(absoluteProgram) || !QFileInfo(absoluteProgram).isFile())
        return false;
    if (currentStarter())
        return currentStarter()(absoluteProgram, arguments, workingDirectory);
    return QProcess::startDetached(absoluteProgram, arguments, workingDirectory);
}

void Platform::setDetachedStarter(DetachedStarter starter)
{
    currentStarter() = std::move(starter);
}

bool Platform::syncToDisk(QFile &file)
{
    if (!file.flush())
        return false;
#ifdef Q_OS_WIN
    return _commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

bool Platform::replaceFile(const QString &from, const QString &to)
{
#ifdef Q_OS_WIN
    return MoveFileExW(reinterpret_cast<const wchar_t *>(from.utf16()), reinterpret_cast<const wchar_t *>(to.utf16()),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
#else
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
}

bool Platform::openUrl(const QUrl &url)
{
    if (currentOpener())
        return currentOpener()(url);
    return QDesktopServices::openUrl(url);
}

void Platform::setUrlOpener(UrlOpener opener)
{
    currentOpener() = std::move(opener);
}
