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
    void badInputIsNamedAndWritesNothing_data();
    void badInputIsNamedAndWritesNothing();
    void unwritableOutputFails();
    void wrongArgumentsShowTheUsage_data();
    void wrongArgumentsShowTheUsage();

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

QTEST_GUILESS_MAIN(TestLessonTool)
#include "TestLessonTool.moc"
