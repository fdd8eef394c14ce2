#ifndef DOWNLOADFILENAMES_H
#define DOWNLOADFILENAMES_H

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// The names a download gives its files: the package's name with a token of six letters and
// digits after its first part, "a.Xy12Zq.zip" for "a.zip", and ".part" after that while it
// runs. Header only.
namespace DownloadFileNames
{
// Whether fileName is a download of packageName: complete, or partial when `partial`.
inline bool isDownloadOf(const QString &fileName, const QString &packageName, bool partial = false)
{
    const int dot = packageName.indexOf('.');
    const QString stem = dot < 0 ? packageName : packageName.left(dot);
    const QString rest = dot < 0 ? QString() : packageName.mid(dot);
    const QRegularExpression pattern(QStringLiteral("^%1\\.[A-Za-z0-9]{6}%2%3$")
                                         .arg(QRegularExpression::escape(stem), QRegularExpression::escape(rest),
                                              partial ? QStringLiteral("\\.part") : QString()));
    return pattern.match(fileName).hasMatch();
}

// The paths of the partial downloads of packageName in folder.
inline QStringList partsOf(const QString &folder, const QString &packageName)
{
    QStringList parts;
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &name : names) {
        if (isDownloadOf(name, packageName, true))
            parts << QDir(folder).filePath(name);
    }
    return parts;
}

// The size of the one partial download of packageName in folder; -1 while there is not exactly one.
inline qint64 partSize(const QString &folder, const QString &packageName)
{
    const QStringList parts = partsOf(folder, packageName);
    return parts.size() == 1 ? QFileInfo(parts.first()).size() : -1;
}
} // namespace DownloadFileNames

#endif // DOWNLOADFILENAMES_H
