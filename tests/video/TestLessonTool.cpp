/*
 * Runs the built lessontool through LessonToolRun, which gives its exit code, output lines and
 * error text, on clips made by TestMedia inside a fresh work folder. Its framemd5 output is held
 * against ffmpeg's, and a scrambled copy must restore to the source's pictures but differ without
 * restoring. Refusals, bad input, an unwritable output and wrong arguments each get their own exit
 * code and message. Probe reports are checked for restored, unrestored and sound-only files, and
 * the error stream is kept free of FFmpeg's own messages.
 */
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
    void refusalNamesTheContainerFoundAndTheWayOut_data();
    void refusalNamesTheContainerFoundAndTheWayOut();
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
    // The standard clip is the source for the tests that do not choose a recipe.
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

// Each recipe's digests from the tool must equal ffmpeg's framemd5 for the same file, line for
// line; the audio-first clip checks that pictures are found when they are not stream 0.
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

    // Three views of one lesson: restored by the tool it matches the source, while ffmpeg and the
    // tool without --restore both see different pictures.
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
    // --plain makes a copy that is not scrambled, so ffmpeg reads it directly and frameMd5Lines of
    // copy and source agree.
    const LessonToolRun copy({QStringLiteral("scramble"), m_source, output, QStringLiteral("--plain")});
    QVERIFY2(copy.exitCode == 0, qPrintable(copy.errorText));
    QCOMPARE(TestMedia::frameMd5Lines(output), TestMedia::frameMd5Lines(m_source));
}

void TestLessonTool::refusalNamesTheContainerFoundAndTheWayOut_data()
{
    QTest::addColumn<int>("recipe");
    // The input's name in the folder, and the output's extension.
    QTest::addColumn<QString>("inputName");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("refusal");
    const QString repackage = QStringLiteral(",请将其转封装为MP4(画面和声音无需重新编码)后再加密");
    // H.264 and AAC in a transport stream: its AAC comes in ADTS frames and its H.264 with start
    // codes, neither of which a lesson keeps; in MP4 they would make one without re-encoding.
    QTest::newRow("H.264 + AAC in MPEG-TS") << int(TestMedia::TransportStream) << "lecture.ts"
                                            << "ts" << QStringLiteral("MPEG-TS格式加密后无法还原") + repackage;
    // The same transport stream is refused whatever output extension is asked for: the input's
    // container decides.
    QTest::newRow("MPEG-TS written to an .mp4 name")
        << int(TestMedia::TransportStream) << "lecture.ts"
        << "mp4" << QStringLiteral("MPEG-TS格式加密后无法还原") + repackage;
    // An .mp4 name does not hide the transport stream inside; the refusal names both.
    QTest::newRow("MPEG-TS named .mp4") << int(TestMedia::TransportStreamNamedMp4) << "lecture.mp4"
                                        << "mp4"
                                        << QStringLiteral("名为.mp4、实为MPEG-TS格式的文件加密后无法还原") + repackage;
    QTest::newRow("H.264 in MPEG-PS") << int(TestMedia::H264ProgramStream) << "lecture.mpg"
                                      << "mpg"
                                      << QStringLiteral("MPEG-PS格式中的画面(H264)没有各自的时间,无法复制") + repackage;
    // A lesson that MP4 would keep, named for a container that cannot hold it.
    QTest::newRow("MP4 written to a .ts name")
        << int(TestMedia::StandardClip) << "lecture.mp4"
        << "ts" << QStringLiteral("写成MPEG-TS格式加密后无法还原,请输出为MP4文件(.mp4)");
}

void TestLessonTool::refusalNamesTheContainerFoundAndTheWayOut()
{
    QFETCH(int, recipe);
    QFETCH(QString, inputName);
    QFETCH(QString, extension);
    QFETCH(QString, refusal);
    const QString clip = m_media.clip(TestMedia::Recipe(recipe));
    QVERIFY2(!clip.isEmpty(), qPrintable(m_media.error()));
    const QString input = m_media.filePath(inputName);
    // QFile::copy does not overwrite, so an input left by an earlier row is removed first; copying
    // gives the tool the row's file name, whose extension the refusal may depend on.
    QFile::remove(input);
    QVERIFY(QFile::copy(clip, input));
    const QString lesson = m_media.filePath(QStringLiteral("refused%1.%2").arg(recipe).arg(extension));
    const LessonToolRun scramble({QStringLiteral("scramble"), input, lesson});
    QCOMPARE(scramble.exitCode, 1);
    // FFmpeg's own complaint may come first; the tool's line is the last.
    const QStringList lines = scramble.errorText.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY(!lines.isEmpty());
    // arg(refusal, input) puts the refusal in %1 and the input path in %2.
    QCOMPARE(lines.last(), QStringLiteral("lessontool: %1: %2 (nothing written)").arg(refusal, input));
    QVERIFY(!QFile::exists(lesson));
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
    // A null row leaves the file missing, while an empty but non-null row writes a file of zero
    // bytes.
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

    // framemd5 must fail the same way on the same input and print no digests.
    const LessonToolRun digests({QStringLiteral("framemd5"), input});
    QCOMPARE(digests.exitCode, 1);
    QVERIFY2(digests.errorText.contains(input), qPrintable(digests.errorText));
    QVERIFY(digests.lines.isEmpty());
}

void TestLessonTool::unwritableOutputFails()
{
    // The output's folder does not exist, so the tool cannot create the file and must fail, naming
    // it.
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
    // --plain belongs to scramble only, so framemd5 given it is wrong usage.
    QTest::newRow("unknown option") << QStringList{QStringLiteral("framemd5"), QStringLiteral("a.mp4"),
                                                   QStringLiteral("--plain")};
}

void TestLessonTool::wrongArgumentsShowTheUsage()
{
    QFETCH(QStringList, arguments);
    const LessonToolRun run(arguments);
    // Exit code 2 is kept for wrong usage, apart from the 1 given for refused or unreadable input.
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
    // Columns: whether to scramble first, whether probe is told with --scrambled to restore, the
    // expected show-mode value, and whether a picture and sound are expected.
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
        // Only scrambled rows make a lesson; the sound-only row probes the source as it is.
        played = m_media.filePath(QStringLiteral("probed%1.mp4").arg(recipe));
        QCOMPARE(LessonToolRun({QStringLiteral("scramble"), source, played}).exitCode, 0);
    }
    QStringList arguments{QStringLiteral("probe"), played};
    if (restore)
        arguments << QStringLiteral("--scrambled");
    const LessonToolRun probe(arguments);
    QVERIFY2(probe.exitCode == 0, qPrintable(probe.errorText));

    // Only the leading lines are fixed; the picture line carries the digest of the source's first
    // frame, so a restored picture must match it exactly.
    QStringList expected{QStringLiteral("duration: 3 00:00:03"), QStringLiteral("show-mode: ") + showMode};
    if (picture) {
        expected << QStringLiteral("picture: 320x180 ") + TestMedia::frameMd5Digests(source).value(0)
                 << QStringLiteral("rect: 0,60,640,360");
    }
    QCOMPARE(probe.lines.mid(0, expected.size()), expected);
    if (picture) {
        // The line after the fixed ones must start with "centre:", and its comma-separated values
        // must read high, low, low, as the solid red clip's centre should.
        const QStringList centre = probe.lines.value(expected.size()).section(QLatin1Char(' '), 1).split(',');
        QCOMPARE(probe.lines.value(expected.size()).section(QLatin1Char(' '), 0, 0), QStringLiteral("centre:"));
        QVERIFY2(centre.value(0).toInt() > 200 && centre.value(1).toInt() < 40 && centre.value(2).toInt() < 40,
                 qPrintable(probe.lines.join(QLatin1Char('\n'))));
    }
    // A file in which nothing decodes ends with "unreadable" instead of a sound level.
    if (!picture && !sound) {
        QCOMPARE(probe.lines.last(), QStringLiteral("unreadable"));
        return;
    }
    QVERIFY(probe.lines.last().startsWith(QLatin1String("audio-rms: ")));
    const int rms = probe.lines.last().section(QLatin1Char(' '), 1).toInt();
    // Sound expected means a level above 1000; otherwise the level must be exactly zero.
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
    // An empty but non-null expectation demands a silent error stream, while a null one only
    // forbids FFmpeg's own messages.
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
    // The lesson keeps the source's file extension.
    const QString lesson = m_media.filePath(QStringLiteral("quiet%1.%2").arg(recipe).arg(QFileInfo(source).suffix()));
    const LessonToolRun scramble({QStringLiteral("scramble"), source, lesson});
    // For the scramble rows the error text is the whole check, with %1 replaced by the source
    // path, and no output lines may appear.
    if (command == QLatin1String("scramble")) {
        QCOMPARE(scramble.errorText, QString(expected).replace(QStringLiteral("%1"), source));
        QVERIFY(scramble.lines.isEmpty());
        return;
    }
    QVERIFY2(scramble.exitCode == 0, qPrintable(scramble.errorText));
    // probe restores when given --scrambled, the digest commands when given --restore.
    const LessonToolRun run({command, lesson, command == QLatin1String("probe") ? "--scrambled" : "--restore"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.errorText));
    if (!expected.isNull()) {
        QCOMPARE(run.errorText, expected);
        return;
    }
    // FFmpeg names the part that speaks: "[h264 @ 0x55d0c0a1b2c0] Invalid NAL unit size".
    static const QRegularExpression ffmpegMessage(QStringLiteral("^\\[[^\\]]+ @ 0x[0-9a-f]+\\]"),
                                                  QRegularExpression::MultilineOption);
    // The multiline pattern catches a bracketed FFmpeg prefix at the start of any line, and "Input
    // #" catches FFmpeg's dump of the input's format.
    QVERIFY2(!run.errorText.contains(ffmpegMessage), qPrintable(run.errorText));
    QVERIFY(!run.errorText.contains(QStringLiteral("Input #")));
}

QTEST_GUILESS_MAIN(TestLessonTool)
#include "TestLessonTool.moc"
