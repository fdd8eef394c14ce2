#ifndef LESSONCOPYCHECKS_H
#define LESSONCOPYCHECKS_H

#include <QString>
#include <QStringList>
#include <QtTest>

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

// A lesson made by the lesson tool from the clip of `recipe` into lesson<recipe>.mp4 restores:
// every packet comes back as in the plain copy (or, when not `samePackets`, as many packets, whose
// sound decodes the same), and pictures and sound decode from it as from the source, to the last bit.
inline void checkLessonRestores(TestMedia &media, int recipe, bool samePackets)
{
    QString error;
    const QStringList plainPackets = plainLessonCopyPackets(media, recipe, QStringLiteral("mp4"), &error);
    QVERIFY2(plainPackets.size() > 10, qPrintable(error));

    const QString source = media.clip(TestMedia::Recipe(recipe));
    const QString lesson = media.filePath(QStringLiteral("lesson%1.mp4").arg(recipe));
    const LessonToolRun scramble({QStringLiteral("scramble"), source, lesson});
    QVERIFY2(scramble.exitCode == 0, qPrintable(scramble.errorText));
    const LessonToolRun restored({QStringLiteral("packetmd5"), lesson, QStringLiteral("--restore")});
    QCOMPARE(restored.exitCode, 0);
    QCOMPARE(restored.lines.size(), plainPackets.size());
    QCOMPARE(restored.lines == plainPackets, samePackets);
    QVERIFY(LessonToolRun({QStringLiteral("packetmd5"), lesson}).lines != plainPackets);
    const LessonToolRun sound({QStringLiteral("soundmd5"), lesson, QStringLiteral("--restore")});
    QCOMPARE(sound.exitCode, 0);
    QCOMPARE(sound.lines, LessonToolRun({QStringLiteral("soundmd5"), source}).lines);
    QCOMPARE(LessonToolRun({QStringLiteral("framemd5"), lesson, QStringLiteral("--restore")}).lines,
             TestMedia::frameMd5Digests(source));
}

#endif // LESSONCOPYCHECKS_H
