#ifndef LESSONPARTVERSION_H
#define LESSONPARTVERSION_H

#include <QByteArray>
#include <QString>

// Which version of the server's file a partly downloaded lesson holds: the validator (a strong
// ETag or a Last-Modified date) of the answer that began the part, sent in If-Range. It is kept in
// a small file beside the part, <lesson file>.version, written whole or not at all, so that it
// outlives a quit and a kill of the program. A part continues only the version its validator
// names; a part without one is of no known version.
class LessonPartVersion
{
public:
    // The validator kept beside lessonFile; "" when none is, or what lies there is not a small
    // regular file (a folder, a FIFO, a link, a device, a file longer than any this class writes).
    static QByteArray readFor(const QString &lessonFile);
    // Keeps validator beside lessonFile, or removes what was kept when it cannot go into If-Range
    // (empty, weak, not one line); false when it could not be written.
    static bool storeFor(const QString &lessonFile, const QByteArray &validator);
    static void removeFor(const QString &lessonFile);
};

#endif // LESSONPARTVERSION_H
