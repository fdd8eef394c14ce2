#ifndef PLATFORM_H
#define PLATFORM_H

#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QFile;

// What differs by operating system lives here; the rest of the program calls
// these functions and never tests the platform itself.
namespace Platform
{
// Gives a file "normal" attributes: the owner may read and write it.
bool setNormalAttributes(const QString &path);
bool hasNormalAttributes(const QString &path);

// Starts a program by its absolute path, detached so that it outlives us.
// A relative path is refused: nothing is ever looked up in PATH.
bool startDetached(const QString &absoluteProgram, const QStringList &arguments, const QString &workingDirectory);
// Replaces the starter behind startDetached once the path has been checked (tests capture
// what would be started); an empty function restores the default.
using DetachedStarter = std::function<bool(const QString &, const QStringList &, const QString &)>;
void setDetachedStarter(DetachedStarter starter);

// Pushes what the open file holds past the system's caches onto the disk.
bool syncToDisk(QFile &file);
// Renames `from` to `to` in one step, replacing a file `to`: a reader of `to` finds the
// old file or the new one, never neither or a part. False when `to` is a folder.
bool replaceFile(const QString &from, const QString &to);
// Opens what stands at `path` itself: a symbolic link there is not followed, and a FIFO or a
// device is opened without waiting for anyone. `file` then holds what was opened, to be judged
// by regularFileSize(). Nothing is created or emptied.
enum class OwnOpen { Opened, Missing, Link, Failed };
OwnOpen openWithoutFollowing(const QString &path, QIODevice::OpenMode mode, QFile &file);
// The size of the open file when it is a regular file, else -1.
qint64 regularFileSize(QFile &file);

// A hold on a folder that every process sees, this one's other holds included: any number of
// shared holds at once, or one exclusive hold alone. Those who work with the folder's files
// hold it shared; whoever removes what they left holds it exclusively, and so never while
// anyone works there. The system lets go of a hold when its process ends, however it ends,
// and a program started meanwhile does not inherit it.
class FolderLock
{
public:
    enum Kind { Shared, SharedIfFree, Exclusive };

    // A shared hold waits for an exclusive one to end, so it is never taken on the window's
    // thread, which would wait for another copy of the program; there SharedIfFree is tried
    // once and is not taken while an exclusive hold lasts. An exclusive hold is tried once and
    // is not taken while any other hold lasts. Nothing is held when the folder cannot be opened.
    FolderLock(const QString &folder, Kind kind);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    bool isHeld() const { return m_handle != -1; }

private:
    qintptr m_handle = -1;
};

// Opens a web address, or a local file or folder, with the program the system chooses for
// it. `failed` runs on the GUI thread when no program opened it, with the system's own words
// where it gave any: at once when nothing could start, or later when the opener started and
// then gave up (xdg-open without a browser: "xdg-open: no method available"). It never runs
// for an address that opened. An opener still running when the application object goes is
// ended; what it started stays.
using OpenFailure = std::function<void(const QString &reason)>;
void openUrl(const QUrl &url, const OpenFailure &failed);
// Replaces the opener (tests capture the address; false stands for an opener that failed at
// once); an empty function restores the default.
using UrlOpener = std::function<bool(const QUrl &)>;
void setUrlOpener(UrlOpener opener);

// Whether a compositing manager draws the program's screen. Without one, the see-through
// parts of a translucent window show black. True where the system always composes.
bool compositingManagerRunning();
// Replaces the check (tests say whether one runs); an empty function restores the default.
using CompositingProbe = std::function<bool()>;
void setCompositingProbe(CompositingProbe probe);
} // namespace Platform

#endif // PLATFORM_H
