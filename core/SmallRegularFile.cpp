/*
 * Reads a small file whole after opening the path itself, never through a link. The size is judged
 * on the opened file, and tests can run a hook just before the open.
 */
#include "SmallRegularFile.h"

#include "core/Platform.h"

#include <QFile>

namespace
{
// A function-local static, so the hook exists before its first use, whichever thread calls first.
SmallRegularFile::BeforeOpen &beforeOpen()
{
    static SmallRegularFile::BeforeOpen hook;
    return hook;
}
} // namespace

SmallRegularFile::Result SmallRegularFile::read(const QString &path, qint64 maxBytes, QByteArray *contents)
{
    // An empty std::function is false, so with no hook set nothing runs.
    if (beforeOpen())
        beforeOpen()(path);
    QFile file;
    switch (Platform::openWithoutFollowing(path, QIODevice::ReadOnly, file)) {
    case Platform::OwnOpen::Missing:
        return Missing;
    case Platform::OwnOpen::Link:
        return NotSmallRegular;
    case Platform::OwnOpen::Failed:
        return Unreadable;
    case Platform::OwnOpen::Opened:
        break;
    }
    // A negative size is refused, as is a file larger than the cap.
    const qint64 size = Platform::regularFileSize(file);
    if (size < 0 || size > maxBytes)
        return NotSmallRegular;
    // One byte beyond the cap is asked for, so a file that grew after the size check shows up here
    // and is refused.
    const QByteArray bytes = file.read(maxBytes + 1);
    if (bytes.size() > maxBytes)
        return NotSmallRegular;
    *contents = bytes;
    return Read;
}

void SmallRegularFile::setBeforeOpen(BeforeOpen hook)
{
    beforeOpen() = std::move(hook);
}
