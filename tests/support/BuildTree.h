#ifndef BUILDTREE_H
#define BUILDTREE_H

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

// The build folder and checkout of a test, tool or benchmark, found at run time
// from where its program lies. No compile carries a path of the checkout, so a
// clone at another path hits the compiler cache that an earlier clone filled.
namespace BuildTree
{
// The nearest folder above the running program that holds CMakeCache.txt;
// empty when the program runs outside a build.
inline QString buildFolder()
{
    QDir folder(QCoreApplication::applicationDirPath());
    do {
        if (folder.exists(QStringLiteral("CMakeCache.txt")))
            return folder.absolutePath();
    } while (folder.cdUp());
    return QString();
}

// A file of the build by its path below the build folder ("tools/lessontool/lessontool").
inline QString builtFile(const QString &relative)
{
    const QString build = buildFolder();
    return build.isEmpty() ? QString() : build + QLatin1Char('/') + relative;
}

// Where the program loads its lesson and web modules from in this build.
inline QString moduleFolder()
{
    return builtFile(QStringLiteral("app/modules"));
}

// The checkout the build was configured from, as CMakeCache.txt records it.
inline QString sourceFolder()
{
    QFile cache(builtFile(QStringLiteral("CMakeCache.txt")));
    if (!cache.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    const QByteArray key("CMAKE_HOME_DIRECTORY:INTERNAL=");
    while (!cache.atEnd()) {
        const QByteArray line = cache.readLine().trimmed();
        if (line.startsWith(key))
            return QString::fromLocal8Bit(line.mid(key.size()));
    }
    return QString();
}
} // namespace BuildTree

#endif // BUILDTREE_H
