#include "LessonCopyChecks.h"
#include "LessonToolRun.h"
#include "support/TempWorkDir.h"
#include "support/TestMedia.h"

#include <QFile>
#include <QtTest>

// Streams or containers whose packets the player is not sure to get back as they were scrambled:
// the lesson tool copies them as they are, but makes no lesson of them and tells the maker what
// it could not keep and what to change.
class TestLessonStreamsRefused : public QObject
{
    Q_OBJECT
private slots:
    void lessonIsRefused_data();
    void lessonIsRefused();

private:
    TestMedia m_media;
    // The tool reads the installation's scramble amount from the current folder: a fresh one,
    // without Config.ini, gives the default.
    TempWorkDir m_workDir;
};

void TestLessonStreamsRefused::lessonIsRefused_data()
{
    QTest::addColumn<int>("recipe");
    QTest::addColumn<QString>("extension");
    // The refusal: what the player could not restore and what to change.
    QTest::addColumn<QString>("refused");
    const QString convert = QStringLiteral(",请转为H.264+AAC的MP4后再加密");
    QTest::newRow("MP3") << int(TestMedia::Mp3Sound) << "mp4"
                         << QStringLiteral("声音(单声道MP3)无法加密后还原") + convert;
    QTest::newRow("WebM") << int(TestMedia::WebM) << "webm"
                          << QStringLiteral("声音(单声道VORBIS)无法加密后还原") + convert;
    QTest::newRow("MPEG-PS") << int(TestMedia::ProgramStream) << "mpg"
                             << QStringLiteral("声音(单声道MP2)无法加密后还原") + convert;
    // Its reader cuts the pictures' packets anew: the player would restore other bytes.
    QTest::newRow("MPEG-PS without sound")
        << int(TestMedia::ProgramStreamVideoOnly) << "mpg" << QStringLiteral("MPEG-PS格式加密后无法还原") + convert;
    QTest::newRow("AVI with a skipped frame")
        << int(TestMedia::AviSkippedFrame) << "avi" << QStringLiteral("声音(单声道MP3)无法加密后还原") + convert;
    // Sound whose packets could come back byte for byte is refused all the same when the player is
    // not sure to get every packet back: writers check AC-3's sync word and drop the packets.
    QTest::newRow("AC-3 in MPEG-TS, as camcorders write it")
        << int(TestMedia::Ac3TransportStream) << "mts" << QStringLiteral("声音(单声道AC3)无法加密后还原") + convert;
    QTest::newRow("E-AC-3") << int(TestMedia::Eac3Sound) << "mp4"
                            << QStringLiteral("声音(单声道EAC3)无法加密后还原") + convert;
    // Its writer wants H.264 start codes at the start of each picture; in MP4 the pictures make a lesson.
    QTest::newRow("MPEG-TS without sound")
        << int(TestMedia::TransportStreamVideoOnly) << "mts"
        << QStringLiteral("MPEG-TS格式加密后无法还原,请将其转封装为MP4(画面和声音无需重新编码)后再加密");
}

void TestLessonStreamsRefused::lessonIsRefused()
{
    QFETCH(int, recipe);
    QFETCH(QString, extension);
    QFETCH(QString, refused);
    QString error;
    QVERIFY2(plainLessonCopyPackets(m_media, recipe, extension, &error).size() > 10, qPrintable(error));

    const QString lesson = m_media.filePath(QStringLiteral("lesson%1.%2").arg(recipe).arg(extension));
    const LessonToolRun scramble({QStringLiteral("scramble"), m_media.clip(TestMedia::Recipe(recipe)), lesson});
    QCOMPARE(scramble.exitCode, 1);
    QVERIFY2(scramble.errorText.contains(refused), qPrintable(scramble.errorText));
    QVERIFY(!QFile::exists(lesson));
}

QTEST_GUILESS_MAIN(TestLessonStreamsRefused)
#include "TestLessonStreamsRefused.moc"
