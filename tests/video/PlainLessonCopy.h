#ifndef PLAINLESSONCOPY_H
#define PLAINLESSONCOPY_H

#include <QString>
#include <QStringList>

#include "LessonToolRun.h"
#include "support/TestMedia.h"

// The packet digests (lessontool packetmd5) of the clip of `recipe` copied by the lesson tool
// without the scramble into plain<recipe>.<extension>: what its lesson restores to. Whatever
// the streams, a whole file copies as it is. Empty, with the reason in `error`, when the clip,
// the copy or its digests failed.
inline QStringList plainLessonCopyPackets(TestMedia &media, int recipe, const QString &extension, QString *error)
{
    const QString source = media.clip(TestMedia::Recipe(recipe));
    if (source.isEmpty()) {
        *error = media.error();
        return {};
    }
    const QString plain = media.filePath(QStringLiteral("plain%1.%2").arg(recipe).arg(extension));
    const LessonToolRun copy({QStringLiteral("scramble"), source, plain, QStringLiteral("--plain")});
    const LessonToolRun packets({QStringLiteral("packetmd5"), plain});
    if (copy.exitCode != 0 || packets.exitCode != 0) {
        *error = copy.errorText + packets.errorText;
        return {};
    }
    return packets.lines;
}

#endif // PLAINLESSONCOPY_H
