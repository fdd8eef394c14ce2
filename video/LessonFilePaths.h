#ifndef LESSONFILEPATHS_H
#define LESSONFILEPATHS_H

#include <QString>
#include <QUrl>

// Lesson files live in <dbPath>/VideoData/<lesson>/<row key>/<file>, so that two lessons whose
// names and addresses end alike never share a file; earlier versions kept them one level up. Lesson names and address
// segments come from the bank and the server, so each is reduced to one harmless path component before it touches the
// disk: probing, downloading, playing and removing a lesson file all take their paths from here.
class LessonFilePaths
{
public:
    // One path component: drops '/', '\\', ':', NUL and control characters; "" for "", "." or ".." results.
    static QString safeComponent(const QString &name);
    // <dbPath>/VideoData/<safeComponent(lessonName)>; "" when the name reduces to nothing or the result
    // does not lie under <dbPath>/VideoData (checked on cleaned absolute paths).
    static QString lessonFolder(const QString &dbPath, const QString &lessonName);
    // <titleFolder>/<key>: the folder of one lesson row alone.
    static QString rowFolder(const QString &titleFolder, int key);
    // Whether every name along the path fits the file system (255 bytes each).
    static bool namesFit(const QString &path);
    // <folder>/<safeComponent(last fully decoded path segment of url)>; "" when unusable.
    static QString fileInFolder(const QString &folder, const QUrl &url);
    // <folder>/<safeComponent(fileName)>; "" when unusable.
    static QString fileInFolder(const QString &folder, const QString &fileName);
    // The one name of a lesson's file, under which it is downloaded, probed, played and removed:
    // the last path segment of `url` (parsed as the downloader parses it) when it gives one that
    // decodes as UTF-8, else `fallbackName` (the lesson's title); "" when neither is usable.
    static QString lessonFile(const QString &folder, const QString &url, const QString &fallbackName);
    // The lesson's file as it lies on disk: lessonFile(), or <folder>/<fallbackName> when only that
    // exists (earlier versions played lessons under their title).
    static QString storedLessonFile(const QString &folder, const QString &url, const QString &fallbackName);
};

#endif // LESSONFILEPATHS_H
