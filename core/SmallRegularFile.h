#ifndef SMALLREGULARFILE_H
#define SMALLREGULARFILE_H

#include <QByteArray>
#include <QString>

#include <functional>

// Reads one of the program's own small files whole, and only when it is a small regular file.
// What stands at the path is opened itself, never through a symbolic link and without waiting
// (a FIFO waits for a writer), and then judged as opened, so that nothing swapped in meanwhile
// is taken for what was looked at: a folder, a FIFO, a device, a symbolic link or a file longer
// than the cap is not read. Any thread.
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
    // stops at the cap whatever the file has become since it was opened.
    static Result read(const QString &path, qint64 maxBytes, QByteArray *contents);

    // Runs with the path just before each open (tests swap what stands there at that moment);
    // an empty function takes it away.
    using BeforeOpen = std::function<void(const QString &path)>;
    static void setBeforeOpen(BeforeOpen hook);
};

#endif // SMALLREGULARFILE_H
