#ifndef SMALLREGULARFILE_H
#define SMALLREGULARFILE_H

#include <QByteArray>
#include <QString>

// Reads one of the program's own small files whole, and only when it is a small regular file:
// what stands there is looked at before it is opened, as opening a FIFO waits for a writer and a
// device's size says nothing of how much a read of it brings. A folder, a FIFO, a device, a
// symbolic link or a file longer than the cap is not read. Any thread.
class SmallRegularFile
{
public:
    enum Result {
        Read,
        Missing,         // nothing stands at the path
        NotSmallRegular, // a folder, a FIFO, a device, a link (even one leading nowhere), or too long
        Unreadable,      // a small regular file that could not be opened
    };

    // `contents` receives the bytes when the result is Read, at most maxBytes of them: the read
    // stops at the cap whatever the file has become since it was looked at.
    static Result read(const QString &path, qint64 maxBytes, QByteArray *contents);
};

#endif // SMALLREGULARFILE_H
