#include "SmallRegularFile.h"

#include <QFile>
#include <QFileInfo>

SmallRegularFile::Result SmallRegularFile::read(const QString &path, qint64 maxBytes, QByteArray *contents)
{
    const QFileInfo kept(path);
    if (!kept.exists() && !kept.isSymLink())
        return Missing;
    if (kept.isSymLink() || !kept.isFile() || kept.size() > maxBytes)
        return NotSmallRegular;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Unreadable;
    const QByteArray bytes = file.read(maxBytes + 1);
    if (bytes.size() > maxBytes)
        return NotSmallRegular;
    *contents = bytes;
    return Read;
}
