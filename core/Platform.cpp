#include "Platform.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <xcb/xcb.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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

Platform::CompositingProbe &currentCompositingProbe()
{
    static Platform::CompositingProbe probe;
    return probe;
}

#ifndef Q_OS_WIN
// xdg-open reports success only by its exit status, often long after it started (it may find
// no browser, or wait for the one it started), so it runs as a child whose end is awaited
// rather than detached. The application object owns it, so nothing outlives the program.
void openWithXdgOpen(const QUrl &url, const Platform::OpenFailure &failed)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        failed(QStringLiteral("xdg-open not found"));
        return;
    }
    auto *process = new QProcess(QCoreApplication::instance());
    process->setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(process, &QProcess::errorOccurred, process, [process, failed](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        failed(process->errorString());
        process->deleteLater();
    });
    QObject::connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), process,
                     [process, failed](int code, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit || code != 0) {
                             // Its last words say why; a long tale is cut to what a log line holds.
                             QString said = QString::fromLocal8Bit(process->readAll()).simplified().left(300);
                             if (said.isEmpty())
                                 said = QStringLiteral("xdg-open exit status %1").arg(code);
                             failed(said);
                         }
                         process->deleteLater();
                     });
    // An argument of its own, never a command line: the address cannot become a command.
    process->start(opener, {QString::fromLatin1(url.toEncoded())});
}

// A compositing manager of an X screen owns the selection "_NET_WM_CM_S<screen>".
bool xScreenIsComposited()
{
    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screenNumber);
    bool owned = false;
    if (!xcb_connection_has_error(connection)) {
        const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screenNumber);
        xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 1, static_cast<uint16_t>(name.size()), name.constData()), nullptr);
        if (atom && atom->atom != XCB_ATOM_NONE) {
            xcb_get_selection_owner_reply_t *owner =
                xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
            owned = owner && owner->owner != XCB_WINDOW_NONE;
            std::free(owner);
        }
        std::free(atom);
    }
    xcb_disconnect(connection);
    return owned;
}
#endif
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

#ifdef Q_OS_WIN
// A folder cannot be locked there: the hold is on a hidden file of its own in it, never removed.
Platform::FolderLock::FolderLock(const QString &folder, Kind kind)
{
    const QString path = QDir::toNativeSeparators(QDir(folder).filePath(QStringLiteral(".folder-lock")));
    HANDLE handle = CreateFileW(reinterpret_cast<const wchar_t *>(path.utf16()), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return;
    OVERLAPPED start = {};
    const DWORD flags = kind == Exclusive      ? LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY
                        : kind == SharedIfFree ? LOCKFILE_FAIL_IMMEDIATELY
                                               : 0;
    if (!LockFileEx(handle, flags, 0, 1, 0, &start)) {
        CloseHandle(handle);
        return;
    }
    m_handle = reinterpret_cast<qintptr>(handle);
}

Platform::FolderLock::~FolderLock()
{
    // Closing the file lets go of its lock.
    if (isHeld())
        CloseHandle(reinterpret_cast<HANDLE>(m_handle));
}
#else
// flock holds belong to the open folder, not the process: two opens of one process exclude
// each other as two processes do.
Platform::FolderLock::FolderLock(const QString &folder, Kind kind)
{
    const int handle = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0)
        return;
    const int operation = kind == Exclusive ? LOCK_EX | LOCK_NB : kind == SharedIfFree ? LOCK_SH | LOCK_NB : LOCK_SH;
    int result;
    do {
        result = ::flock(handle, operation);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        ::close(handle);
        return;
    }
    m_handle = handle;
}

Platform::FolderLock::~FolderLock()
{
    // Closing the folder lets go of its hold.
    if (isHeld())
        ::close(int(m_handle));
}
#endif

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

Platform::OwnOpen Platform::openWithoutFollowing(const QString &path, QIODevice::OpenMode mode, QFile &file)
{
#ifdef Q_OS_WIN
    const QFileInfo standing(path);
    if (standing.isSymLink())
        return OwnOpen::Link;
    if (!standing.exists())
        return OwnOpen::Missing;
    file.setFileName(path);
    return file.open(mode) ? OwnOpen::Opened : OwnOpen::Failed;
#else
    const bool writing = mode & QIODevice::WriteOnly;
    const int access = writing ? ((mode & QIODevice::ReadOnly) ? O_RDWR : O_WRONLY) : O_RDONLY;
    int handle;
    do {
        handle = ::open(QFile::encodeName(path).constData(), access | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    } while (handle < 0 && errno == EINTR);
    if (handle < 0)
        return errno == ENOENT ? OwnOpen::Missing : errno == ELOOP ? OwnOpen::Link : OwnOpen::Failed;
    // Reads and writes of a regular file wait as ever; only the open was kept from waiting.
    const int flags = ::fcntl(handle, F_GETFL);
    if (flags == -1 || ::fcntl(handle, F_SETFL, flags & ~O_NONBLOCK) == -1 ||
        !file.open(handle, mode, QFileDevice::AutoCloseHandle)) {
        ::close(handle);
        return OwnOpen::Failed;
    }
    return OwnOpen::Opened;
#endif
}

qint64 Platform::regularFileSize(QFile &file)
{
#ifdef Q_OS_WIN
    return QFileInfo(file.fileName()).isFile() ? file.size() : -1;
#else
    struct stat status;
    if (::fstat(file.handle(), &status) != 0 || !S_ISREG(status.st_mode))
        return -1;
    return qint64(status.st_size);
#endif
}

void Platform::openUrl(const QUrl &url, const OpenFailure &failed)
{
    if (currentOpener()) {
        if (!currentOpener()(url))
            failed(QString());
        return;
    }
#ifdef Q_OS_WIN
    // The shell tells at once whether a program took the address.
    if (!QDesktopServices::openUrl(url))
        failed(QString());
#else
    openWithXdgOpen(url, failed);
#endif
}

void Platform::setUrlOpener(UrlOpener opener)
{
    currentOpener() = std::move(opener);
}

bool Platform::compositingManagerRunning()
{
    if (currentCompositingProbe())
        return currentCompositingProbe()();
#ifndef Q_OS_WIN
    // Only an X display may lack one; Wayland and the other platforms always compose.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return xScreenIsComposited();
#endif
    return true;
}

void Platform::setCompositingProbe(CompositingProbe probe)
{
    currentCompositingProbe() = std::move(probe);
}
