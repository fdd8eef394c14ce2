#include "LessonFilePaths.h"

#include <QDir>
#include <QFileInfo>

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
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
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
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') ||
            c.category() == QChar::Other_Control)
            continue;
        component += c;
    }
    if (component == QLatin1String(".") || component == QLatin1String(".."))
        return QString();
    return component;
}

QString LessonFilePaths::lessonFolder(const QString &dbPath, const QString &lessonName)
{
    if (dbPath.isEmpty())
        return QString();
    return childOf(QDir(dbPath).absoluteFilePath(QStringLiteral("VideoData")), lessonName);
}

QString LessonFilePaths::fileInFolder(const QString &folder, const QUrl &url)
{
    return childOf(folder, url.fileName(QUrl::FullyDecoded));
}

QString LessonFilePaths::fileInFolder(const QString &folder, const QString &fileName)
{
    return childOf(folder, fileName);
}

QString LessonFilePaths::lessonFile(const QString &folder, const QString &url, const QString &fallbackName)
{
    const QString named = fileInFolder(folder, QUrl(url.trimmed(), QUrl::TolerantMode));
    return named.isEmpty() ? fileInFolder(folder, fallbackName) : named;
}

QString LessonFilePaths::storedLessonFile(const QString &folder, const QString &url, const QString &fallbackName)
{
    const QString named = lessonFile(folder, url, fallbackName);
    if (QFileInfo(named).isFile())
        return named;
    const QString underTitle = fileInFolder(folder, fallbackName);
    return QFileInfo(underTitle).isFile() ? underTitle : named;
}
