#include "LessonToolRun.h"
#include "support/TempWorkDir.h"
#include "support/TestMedia.h"

#include <QFile>
#include <QtTest>

// The lesson tool as later work and a person use it: scramble a clip, check
// the copy by its restored pictures against ffmpeg's framemd5 of the source.
class TestLessonTool : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void digestsMatchFfmpegFramemd5_data();
    void digestsMatchFfmpegFramemd5();
    void scrambledCopyRestoresAndOtherwiseShowsDamage();
    void plainCopyNeedsNoRestoring();
    void everyPacketRestoresOrTheLessonIsRefused_data();
    void everyPacketRestoresOrTheLessonIsRefused();
    void badInputIsNamedAndWritesNothing_data();
    void badInputIsNamedAndWritesNothing();
    void unwritableOutputFails();
    void wrongArgumentsShowTheUsage_data();
    void wrongArgumentsShowTheUsage();
    void probeDescribesThePlayback_data();
    void probeDescribesThePlayback();
    void terminalShowsOnlyWhatTheMakerNeeds_data();
    void terminalShowsOnlyWhatTheMakerNeeds();

private:
    TestMedia m_media;
    // The tool reads the installation's scramble amount from the current
    // folder: a fresh one, without Config.ini, gives the default.
    TempWorkDir m_workDir;
    QString m_source;
};

void TestLessonTool::initTestCase()
{
    m_source = m_media.clip(TestMedia::StandardClip);
    QVERIFY2(!m_source.isEmpty(), qPrintable(m_media.error()));
}

void TestLessonTool::digestsMatchFfmpegFramemd5_data()
{
    QTest::addColumn<int>("recipe");
    QTest::newRow("standard") << int(TestMedia::StandardClip);
    QTest::newRow("solid red 320x180") << int(TestMedia::SolidRed);
    QTest::newRow("video as stream 1") << int(TestMedia::AudioFirst);
}

void TestLessonTool::digestsMatchFfmpegFramemd5()
{
    QFETCH(int, recipe);
    const QString clip = m_media.clip(TestMedia::Recipe(recipe));
    QVERIFY2(!clip.isEmpty(), qPrintable(m_media.error()));
    const LessonToolRun digests({QStringLiteral("framemd5"), clip});
    QCOMPARE(digests.exitCode, 0);
    QCOMPARE(digests.lines, TestMedia::frameMd5Digests(clip));
}

void TestLessonTool::scrambledCopyRestoresAndOtherwiseShowsDamage()
{
    const QString output = m_media.filePath(QStringLiteral("lesson.mp4"));
    const LessonToolRun scramble({QStringLiteral("scramble"), m_source, output});
    QVERIFY2(scramble.exitCode == 0, qPrintable(scramble.errorText));

    const QStringList expected = TestMedia::frameMd5Digests(m_source);
    const LessonToolRun restored({QStringLiteral("framemd5"), output, QStringLiteral("--restore")});
    QCOMPARE(restored.exitCode, 0);
    QCOMPARE(restored.lines, expected);
    QVERIFY(TestMedia::frameMd5Digests(output) != expected);
    QVERIFY(LessonToolRun({QStringLiteral("framemd5"), output}).lines != expected);
}

void TestLessonTool::plainCopyNeedsNoRestoring()
{
    const QString output = m_media.filePath(QStringLiteral("plain.mp4"));
    const LessonToolRun copy({QStringLiteral("scramble"), m_source, output, QStringLiteral("--plain")});
    QVERIFY2(copy.exitCode == 0, qPrintable(copy.errorText));
    QCOMPARE(TestMedia::frameMd5Lines(output), TestMedia::frameMd5Lines(m_source));
}

void TestLessonTool::everyPacketRestoresOrTheLessonIsRefused_data()
{
    QTest::addColumn<int>("recipe");
    QTest::addColumn<QString>("extension");
    // The start of the refusal, which names what the player could not restore; empty: the lesson
    // is written.
    QTest::addColumn<QString>("refused");
    // The restored lesson gives the decoders every packet of the plain copy; otherwise only the
    // sound decoded from it is the same.
    QTest::addColumn<bool>("samePackets");
    const QString mp4 = QStringLiteral("mp4");
    QTest::newRow("stereo AAC") << int(TestMedia::StandardClip) << mp4 << QString() << true;
    QTest::newRow("mono AAC") << int(TestMedia::MonoSound) << mp4 << QString() << true;
    QTest::newRow("six-channel AAC") << int(TestMedia::SixChannels) << mp4 << QString() << true;
    QTest::newRow("mono AAC, sudden tone") << int(TestMedia::SuddenToneMono) << mp4 << QString() << true;
    QTest::newRow("stereo AAC, sudden tone") << int(TestMedia::SuddenToneStereo) << mp4 << QString() << true;
    // The packets that start with the encoder's name take an element in front that the decoder skips.
    QTest::newRow("FFmpeg's default AAC") << int(TestMedia::EncoderNamedSound) << mp4 << QString() << false;
    QTest::newRow("MP3") << int(TestMedia::Mp3Sound) << mp4 << QStringLiteral("声音(单声道MP3)无法加密后还原") << true;
    QTest::newRow("WebM") << int(TestMedia::WebM) << "webm" << QStringLiteral("声音(单声道VORBIS)无法加密后还原")
                          << true;
    QTest::newRow("MPEG-PS") << int(TestMedia::ProgramStream) << "mpg"
                             << QStringLiteral("声音(单声道MP2)无法加密后还原") << true;
    // Its reader cuts the pictures' packets anew: the player would restore other bytes.
    QTest::newRow("MPEG-PS without sound")
        << int(TestMedia::ProgramStreamVideoOnly) << "mpg" << QStringLiteral("MPG格式加密后无法还原") << true;
    QTest::newRow("AVI with a skipped frame")
        << int(TestMedia::AviSkippedFrame) << "avi" << QStringLiteral("声音(单声道MP3)无法加密后还原") << true;
    // Sound whose packets could come back byte for byte is refused all the same when the player is
    // not sure to get every packet back: writers check AC-3's sync word and drop the packets.
    const QString mts = QStringLiteral("mts");
    QTest::newRow("AC-3 in MPEG-TS, as camcorders write it")
        << int(TestMedia::Ac3TransportStream) << mts << QStringLiteral("声音(单声道AC3)无法加密后还原") << true;
    QTest::newRow("E-AC-3") << int(TestMedia::Eac3Sound) << mp4 << QStringLiteral("声音(单声道EAC3)无法加密后还原")
                            << true;
    // Its writer wants H.264 start codes at the start of each picture.
    QTest::newRow("MPEG-TS without sound")
        << int(TestMedia::TransportStreamVideoOnly) << mts << QStringLiteral("MTS格式加密后无法还原") << true;
    QTest::newRow("ALAC") << int(TestMedia::AlacSound) << mp4 << QString() << true;
}

void TestLessonTool::everyPacketRestoresOrTheLessonIsRefused()
{
    QFETCH(int, recipe);
    QFETCH(QString, extension);
    QFETCH(QString, refused);
    QFETCH(bool, samePackets);
    const QString source = m_media.clip(TestMedia::Recipe(recipe));
    QVERIFY2(!source.isEmpty(), qPrintable(m_media.error()));
    // Whatever the streams, a whole file copies as it is.
    const QString plain = m_media.filePath(QStringLiteral("plain%1.%2").arg(recipe).arg(extension));
    const LessonToolRun copy({QStringLiteral("scramble"), source, plain, QStringLiteral("--plain")});
    QVERIFY2(copy.exitCode == 0, qPrintable(copy.errorText));
    const LessonToolRun plainPackets({QStringLiteral("packetmd5"), plain});
    QCOMPARE(plainPackets.exitCode, 0);
    QVERIFY(plainPackets.lines.size() > 10);

    const QString lesson = m_media.filePath(QStringLiteral("lesson%1.%2").arg(recipe).arg(extension));
    const LessonToolRun scramble({QStringLiteral("scramble"), source, lesson});
    if (!refused.isEmpty()) {
        QCOMPARE(scramble.exitCode, 1);
        // The maker is told what to change.
        QVERIFY2(scramble.errorText.contains(refused + QStringLiteral(",请转为H.264+AAC的MP4后再加密")),
                 qPrintable(scramble.errorText));
        QVERIFY(!QFile::exists(lesson));
        return;
    }
    QVERIFY2(scramble.exitCode == 0, qPrintable(scramble.errorText));
    const LessonToolRun restored({QStringLiteral("packetmd5"), lesson, QStringLiteral("--restore")});
    QCOMPARE(restored.exitCode, 0);
    QCOMPARE(restored.lines.size(), plainPackets.lines.size());
    QCOMPARE(restored.lines == plainPackets.lines, samePackets);
    QVERIFY(LessonToolRun({QStringLiteral("packetmd5"), lesson}).lines != plainPackets.lines);
    // Pictures and sound decode from the restored lesson as from the source, to the last bit.
    const LessonToolRun sound({QStringLiteral("soundmd5"), lesson, QStringLiteral("--restore")});
    QCOMPARE(sound.exitCode, 0);
    QCOMPARE(sound.lines, LessonToolRun({QStringLiteral("soundmd5"), source}).lines);
    QCOMPARE(LessonToolRun({QStringLiteral("framemd5"), lesson, QStringLiteral("--restore")}).lines,
             TestMedia::frameMd5Digests(source));
}

void TestLessonTool::badInputIsNamedAndWritesNothing_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("not media") << QByteArray("These are the notes of a lesson, not its video.\n").repeated(50);
}

void TestLessonTool::badInputIsNamedAndWritesNothing()
{
    QFETCH(QByteArray, contents);
    const QString input = m_media.filePath(QStringLiteral("lesson-input.mp4"));
    QFile::remove(input);
    if (!contents.isNull()) {
        QFile file(input);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    const QString output = m_media.filePath(QStringLiteral("never.mp4"));
    const LessonToolRun scramble({QStringLiteral("scramble"), input, output});
    QCOMPARE(scramble.exitCode, 1);
    QVERIFY2(scramble.errorText.contains(input), qPrintable(scramble.errorText));
    QVERIFY(!QFile::exists(output));

    const LessonToolRun digests({QStringLiteral("framemd5"), input});
    QCOMPARE(digests.exitCode, 1);
    QVERIFY2(digests.errorText.contains(input), qPrintable(digests.errorText));
    QVERIFY(digests.lines.isEmpty());
}

void TestLessonTool::unwritableOutputFails()
{
    const QString output = m_media.filePath(QStringLiteral("missing/lesson.mp4"));
    const LessonToolRun scramble({QStringLiteral("scramble"), m_source, output});
    QCOMPARE(scramble.exitCode, 1);
    QVERIFY2(scramble.errorText.contains(output), qPrintable(scramble.errorText));
    QVERIFY(!QFile::exists(output));
}

void TestLessonTool::wrongArgumentsShowTheUsage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("nothing") << QStringList();
    QTest::newRow("unknown command") << QStringList{QStringLiteral("play"), QStringLiteral("a.mp4")};
    QTest::newRow("scramble without output") << QStringList{QStringLiteral("scramble"), QStringLiteral("a.mp4")};
    QTest::newRow("unknown option") << QStringList{QStringLiteral("framemd5"), QStringLiteral("a.mp4"),
                                                   QStringLiteral("--plain")};
}

void TestLessonTool::wrongArgumentsShowTheUsage()
{
    QFETCH(QStringList, arguments);
    const LessonToolRun run(arguments);
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.errorText.startsWith(QStringLiteral("usage:")));
}

void TestLessonTool::probeDescribesThePlayback_data()
{
    QTest::addColumn<int>("recipe");
    QTest::addColumn<bool>("scramble");
    QTest::addColumn<bool>("restore");
    QTest::addColumn<QString>("showMode");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<bool>("sound");
    QTest::newRow("scrambled red lesson restored") << int(TestMedia::SolidRed) << true << true << "0" << true << true;
    // Unrestored, neither the picture nor the sound decodes: the engine finds it unreadable.
    QTest::newRow("scrambled red lesson as it is")
        << int(TestMedia::SolidRed) << true << false << "0" << false << false;
    QTest::newRow("sound only") << int(TestMedia::AudioOnly) << false << false << "2" << false << true;
}

void TestLessonTool::probeDescribesThePlayback()
{
    QFETCH(int, recipe);
    QFETCH(bool, scramble);
    QFETCH(bool, restore);
    QFETCH(QString, showMode);
    QFETCH(bool, picture);
    QFETCH(bool, sound);
    const QString source = m_media.clip(TestMedia::Recipe(recipe));
    QString played = source;
    if (scramble) {
        played = m_media.filePath(QStringLiteral("probed%1.mp4").arg(recipe));
        QCOMPARE(LessonToolRun({QStringLiteral("scramble"), source, played}).exitCode, 0);
    }
    QStringList arguments{QStringLiteral("probe"), played};
    if (restore)
        arguments << QStringLiteral("--scrambled");
    const LessonToolRun probe(arguments);
    QVERIFY2(probe.exitCode == 0, qPrintable(probe.errorText));

    QStringList expected{QStringLiteral("duration: 3 00:00:03"), QStringLiteral("show-mode: ") + showMode};
    if (picture) {
        expected << QStringLiteral("picture: 320x180 ") + TestMedia::frameMd5Digests(source).value(0)
                 << QStringLiteral("rect: 0,60,640,360");
    }
    QCOMPARE(probe.lines.mid(0, expected.size()), expected);
    if (picture) {
        const QStringList centre = probe.lines.value(expected.size()).section(QLatin1Char(' '), 1).split(',');
        QCOMPARE(probe.lines.value(expected.size()).section(QLatin1Char(' '), 0, 0), QStringLiteral("centre:"));
        QVERIFY2(centre.value(0).toInt() > 200 && centre.value(1).toInt() < 40 && centre.value(2).toInt() < 40,
                 qPrintable(probe.lines.join(QLatin1Char('\n'))));
    }
    if (!picture && !sound) {
        QCOMPARE(probe.lines.last(), QStringLiteral("unreadable"));
        return;
    }
    QVERIFY(probe.lines.last().startsWith(QLatin1String("audio-rms: ")));
    const int rms = probe.lines.last().section(QLatin1Char(' '), 1).toInt();
    QVERIFY2(sound ? rms > 1000 : rms == 0, qPrintable(probe.lines.last()));
}

void TestLessonTool::terminalShowsOnlyWhatTheMakerNeeds_data()
{
    QTest::addColumn<int>("recipe");
    QTest::addColumn<QString>("command");
    // What the standard error stream shows, "%1" standing for the source; null: anything but a
    // message of FFmpeg's own.
    QTest::addColumn<QString>("expected");
    const QString scramble = QStringLiteral("scramble");
    QTest::newRow("lesson made") << int(TestMedia::SolidRed) << scramble << QString("");
    QTest::newRow("lesson refused")
        << int(TestMedia::Ac3TransportStream) << scramble
        << QStringLiteral(
               "lessontool: 声音(单声道AC3)无法加密后还原,请转为H.264+AAC的MP4后再加密: %1 (nothing written)\n");
    QTest::newRow("restored pictures") << int(TestMedia::SolidRed) << "framemd5" << QString("");
    QTest::newRow("restored sound") << int(TestMedia::SolidRed) << "soundmd5" << QString("");
    // The engine's disk sound announces itself.
    QTest::newRow("lesson played") << int(TestMedia::SolidRed) << "probe" << QString();
}

void TestLessonTool::terminalShowsOnlyWhatTheMakerNeeds()
{
    QFETCH(int, recipe);
    QFETCH(QString, command);
    QFETCH(QString, expected);
    const QString source = m_media.clip(TestMedia::Recipe(recipe));
    QVERIFY2(!source.isEmpty(), qPrintable(m_media.error()));
    const QString lesson = m_media.filePath(QStringLiteral("quiet%1.%2").arg(recipe).arg(QFileInfo(source).suffix()));
    const LessonToolRun scramble({QStringLiteral("scramble"), source, lesson});
    if (command == QLatin1String("scramble")) {
        QCOMPARE(scramble.errorText, QString(expected).replace(QStringLiteral("%1"), source));
        QVERIFY(scramble.lines.isEmpty());
        return;
    }
    QVERIFY2(scramble.exitCode == 0, qPrintable(scramble.errorText));
    const LessonToolRun run({command, lesson, command == QLatin1String("probe") ? "--scrambled" : "--restore"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.errorText));
    if (!expected.isNull()) {
        QCOMPARE(run.errorText, expected);
        return;
    }
    // FFmpeg names the part that speaks: "[h264 @ 0x55d0c0a1b2c0] Invalid NAL unit size".
    static const QRegularExpression ffmpegMessage(QStringLiteral("^\\[[^\\]]+ @ 0x[0-9a-f]+\\]"),
                                                  QRegularExpression::MultilineOption);
    QVERIFY2(!run.errorText.contains(ffmpegMessage), qPrintable(run.errorText));
    QVERIFY(!run.errorText.contains(QStringLiteral("Input #")));
}

QTEST_GUILESS_MAIN(TestLessonTool)
#include "TestLessonTool.moc"
