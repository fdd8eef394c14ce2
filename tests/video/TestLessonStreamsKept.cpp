#include "LessonCopyChecks.h"
#include "support/TempWorkDir.h"
#include "support/TestMedia.h"

#include <QtTest>

// The sound the player is sure to get back whole, AAC in one, two and six channels and ALAC, with H.264
// pictures in MP4: every packet of a lesson made by the lesson tool restores, and pictures and
// sound decode from it as from the source.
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
    QTest::newRow("stereo AAC") << int(TestMedia::StandardClip);
    QTest::newRow("mono AAC") << int(TestMedia::MonoSound);
    QTest::newRow("six-channel AAC") << int(TestMedia::SixChannels);
    QTest::newRow("ALAC") << int(TestMedia::AlacSound);
}

void TestLessonStreamsKept::everyPacketRestores()
{
    QFETCH(int, recipe);
    checkLessonRestores(m_media, recipe, true);
}

QTEST_GUILESS_MAIN(TestLessonStreamsKept)
#include "TestLessonStreamsKept.moc"
