#ifndef LESSONPARTVERSION_H
#define LESSONPARTVERSION_H

#include <QByteArray>
#include <QString>

// Which version of the server's file a partly downloaded lesson holds. It is kept in a small file
// beside the part, <lesson file>.version, written whole or not at all, so that it outlives a quit
// and a kill of the program: a resume after a restart continues only that version.
struct LessonPartVersion
{
    // ETag or Last-Modified of the answer that began the part, sent in If-Range; "" when the
    // server gave none.
    QByteArray validator;
    // The server has replaced the file since the part began: the part is to be fetched again whole.
    bool superseded = false;

    // What is kept beside lessonFile; nothing known when there is no such file or it is unreadable.
    static LessonPartVersion readFor(const QString &lessonFile);
    // Keeps this beside lessonFile, or removes what was kept when there is nothing to know; false
    // when it could not be written.
    bool storeFor(const QString &lessonFile) const;
    static void removeFor(const QString &lessonFile);
};

#endif // LESSONPARTVERSION_H
