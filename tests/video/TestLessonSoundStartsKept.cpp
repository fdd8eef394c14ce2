#include "LessonCopyChecks.h"
#include "support/TempWorkDir.h"
#include "support/TestMedia.h"

#include <QtTest>

// AAC whose packets open with bytes the scramble cannot give back as they are (a tone that starts
// at full strength, coded in short windows; the encoder's name in its first packet): the lesson
// tool makes a lesson of them all the same, and pictures and sound decode from it as from the source.
class TestLessonSoundStartsKept : public QObject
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

void TestLessonSoundStartsKept::everyPacketRestores_data()
{
    QTest::addColumn<int>("recipe");
    // The restored lesson gives the decoders every packet of the plain copy; otherwise only the
    // sound decoded from it is the same.
    QTest::addColumn<bool>("samePackets");
    QTest::newRow("mono AAC, sudden tone") << int(TestMedia::SuddenToneMono) << true;
    QTest::newRow("stereo AAC, sudden tone") << int(TestMedia::SuddenToneStereo) << true;
    // The packets that start with the encoder's name take an element in front that the decoder skips.
    QTest::newRow("FFmpeg's default AAC") << int(TestMedia::EncoderNamedSound) << false;
}

void TestLessonSoundStartsKept::everyPacketRestores()
{
    QFETCH(int, recipe);
    QFETCH(bool, samePackets);
    checkLessonRestores(m_media, recipe, samePackets);
}

QTEST_GUILESS_MAIN(TestLessonSoundStartsKept)
#include "TestLessonSoundStartsKept.moc"
