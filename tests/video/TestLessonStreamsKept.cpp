#include "LessonToolRun.h"
#include "PlainLessonCopy.h"
#include "support/TempWorkDir.h"
#include "support/TestMedia.h"

#include <QtTest>

// The sound the player is sure to get back whole, with H.264 pictures in MP4: every packet of a
// lesson made by the lesson tool restores, and pictures and sound decode from it as from the source.
class TestLessonStreamsKept : public QObject
{
    Q_OBJECT
private slots:
    void everyPacketRestores_data();
    void everyPacketRestores();

private:
    TestMedia m_media;
    // The tool reads the installation's scramble amount from the current folder: a fresh one,
    // without Config.ini, gives the default.
    TempWorkDir m_workDir;
};

void TestLessonStreamsKept::everyPacketRestores_data()
{
    QTest::addColumn<int>("recipe");
    // The restored lesson gives the decoders every packet of the plain copy; otherwise only the
    // sound decoded from it is the same.
    QTest::addColumn<bool>("samePackets");
    QTest::newRow("stereo AAC") << int(TestMedia::StandardClip) << true;
    QTest::newRow("mono AAC") << int(TestMedia::MonoSound) << true;
    QTest::newRow("six-channel AAC") << int(TestMedia::SixChannels) << true;
    QTest::newRow("mono AAC, sudden tone") << int(TestMedia::SuddenToneMono) << true;
    QTest::newRow("stereo AAC, sudden tone") << int(TestMedia::SuddenToneStereo) << true;
    // The packets that start with the encoder's name take an element in front that the decoder skips.
    QTest::newRow("FFmpeg's default AAC") << int(TestMedia::EncoderNamedSound) << false;
    QTest::newRow("ALAC") << int(TestMedia::AlacSound) << true;
}

void TestLessonStreamsKept::everyPacketRestores()
{
    QFETCH(int, recipe);
    QFETCH(bool, samePackets);
    QString error;
    const QStringList plainPackets = plainLessonCopyPackets(m_media, recipe, QStringLiteral("mp4"), &error);
    QVERIFY2(plainPackets.size() > 10, qPrintable(error));

    const QString source = m_media.clip(TestMedia::Recipe(recipe));
    const QString lesson = m_media.filePath(QStringLiteral("lesson%1.mp4").arg(recipe));
    const LessonToolRun scramble({QStringLiteral("scramble"), source, lesson});
    QVERIFY2(scramble.exitCode == 0, qPrintable(scramble.errorText));
    const LessonToolRun restored({QStringLiteral("packetmd5"), lesson, QStringLiteral("--restore")});
    QCOMPARE(restored.exitCode, 0);
    QCOMPARE(restored.lines.size(), plainPackets.size());
    QCOMPARE(restored.lines == plainPackets, samePackets);
    QVERIFY(LessonToolRun({QStringLiteral("packetmd5"), lesson}).lines != plainPackets);
    // Pictures and sound decode from the restored lesson as from the source, to the last bit.
    const LessonToolRun sound({QStringLiteral("soundmd5"), lesson, QStringLiteral("--restore")});
    QCOMPARE(sound.exitCode, 0);
    QCOMPARE(sound.lines, LessonToolRun({QStringLiteral("soundmd5"), source}).lines);
    QCOMPARE(LessonToolRun({QStringLiteral("framemd5"), lesson, QStringLiteral("--restore")}).lines,
             TestMedia::frameMd5Digests(source));
}

QTEST_GUILESS_MAIN(TestLessonStreamsKept)
#include "TestLessonStreamsKept.moc"
