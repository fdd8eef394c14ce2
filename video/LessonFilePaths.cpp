#include "LessonFilePaths.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace
{
// <parent>/<safeComponent(name)> when that lies directly under parent, "" otherwise.
QString childOf(const QString &parent, const QString &name)
{
    const QString component = LessonFilePaths::safeComponent(name);
    if (parent.isEmpty() || component.isEmpty())
        return QString();
    const QString root = QDir::cleanPath(QDir(parent).absolutePath());
    const QString child = QDir::cleanPath(root + QLatin1Char('/') + component);
    // The trailing slash keeps a sibling such as /d/VideoData2 from passing as lying under
    // /d/VideoData. A root of "/" already ends in one.
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    // The child must lie under the root, add a non-empty name and add only one level; anything
    // else gives "".
    if (!child.startsWith(prefix) || child.size() == prefix.size() ||
        child.indexOf(QLatin1Char('/'), prefix.size()) >= 0)
        return QString();
    return child;
}
} // namespace

QString LessonFilePaths::safeComponent(const QString &name)
{
    QString component;
    component.reserve(name.size());
    // Separators of both kinds are dropped rather than replaced, so "a/../b" becomes "a..b", one
    // ordinary name.
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') ||
            c.category() == QChar::Other_Control)
            continue;
        component += c;
    }
    // Only a whole "." or ".." is refused; names like "..x" or "..." are kept.
    if (component == QLatin1String(".") || component == QLatin1String(".."))
        return QString();
    return component;
}

QString LessonFilePaths::lessonFolder(const QString &dbPath, const QString &lessonName)
{
    if (dbPath.isEmpty())
        return QString();
    // Example: dbPath "/d" and lesson "Math 1" give "/d/VideoData/Math 1".
    return childOf(QDir(dbPath).absoluteFilePath(QStringLiteral("VideoData")), lessonName);
}

QString LessonFilePaths::rowFolder(const QString &titleFolder, int key)
{
    return childOf(titleFolder, QString::number(key));
}

bool LessonFilePaths::namesFit(const QString &path)
{
    // NAME_MAX of the file systems a data folder lives on.
    constexpr int kLongestName = 255;
    // Names are measured in bytes after QFile::encodeName, not in characters, so 128 characters
    // that encode to two bytes each make 256 and fail.
    const QStringList names = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return std::all_of(names.begin(), names.end(),
                       [](const QString &name) { return QFile::encodeName(name).size() <= kLongestName; });
}

QString LessonFilePaths::fileInFolder(const QString &folder, const QUrl &url)
{
    // Percent escapes are decoded, so ".../b%20c.mp4" yields "b c.mp4".
    const QString name = url.fileName(QUrl::FullyDecoded);
    // Escapes of another encoding (GBK) decode to replacement characters: no name to keep.
    if (name.contains(QChar::ReplacementCharacter))
        return QString();
    return childOf(folder, name);
}

QString LessonFilePaths::fileInFolder(const QString &folder, const QString &fileName)
{
    return childOf(folder, fileName);
}

QString LessonFilePaths::lessonFile(const QString &folder, const QString &url, const QString &fallbackName)
{
    const QString named = fileInFolder(folder, QUrl(url.trimmed(), QUrl::TolerantMode));
    // The fallback title is used only when the URL gives nothing usable.
    return named.isEmpty() ? fileInFolder(folder, fallbackName) : named;
}

QString LessonFilePaths::storedLessonFile(const QString &folder, const QString &url, const QString &fallbackName)
{
    const QString named = lessonFile(folder, url, fallbackName);
    // The URL-named file wins when it exists; otherwise a title-named file on disk. When neither
    // exists, the URL-based path is returned as the place to download to.
    if (QFileInfo(named).isFile())
        return named;
    const QString underTitle = fileInFolder(folder, fallbackName);
    return QFileInfo(underTitle).isFile() ? underTitle : named;
}
