/*
 * Runs whole playbacks through EnginePlayback and checks what the engine publishes: the found
 * streams, the show mode, the duration and its text, the end of input, and the lessonUnreadable
 * signal. Unplayable, truncated, differently scrambled and cut files show the two ways it ends on
 * bad input. Either it exits by itself and clears currentVideoState, or it waits at the end until
 * stop(). Files the tests need are made with the ffmpeg command-line tool or written by hand
 * before the start. The last tests repeat start and stop in one process and check that a failed
 * SDL start refuses playback.
 */
#include "EnginePlayback.h"
#include "core/SecretSettings.h"
#include "support/EventWait.h"
#include "support/LoopbackHttpServer.h"
#include "support/ScrambledCopy.h"
#include "support/StandardErrorCapture.h"
#include "support/TempWorkDir.h"
#include "support/TestMedia.h"

#include <QSettings>
#include <QtTest>

// Starting, reading and stopping a playback: what the reading thread
// publishes, how it ends on files it cannot play, and that one process can
// play many files in turn.
class TestPlaybackReading : public QObject
{
    Q_OBJECT
private slots:
    void formatTime_data();
    void formatTime();
    void streamsAndDuration_data();
    void streamsAndDuration();
    void noDurationPublishesNone();
    void unplayableFileStops_data();
    void unplayableFileStops();
    void scrambleOfAnotherInstallationIsUnreadable_data();
    void scrambleOfAnotherInstallationIsUnreadable();
    void truncatedFilePlaysWhatItHas();
    void lessonPlaysWithoutFFmpegMessagesButItsErrorsAreTold_data();
    void lessonPlaysWithoutFFmpegMessagesButItsErrorsAreTold();
    void playlistReachesNoServer();
    void endWaitsAndSeekPlaysAgain();
    void manyPlaybacksInOneProcess();
    void sdlFailureRefusesTheStart();

private:
    // An empty clip path means the clip could not be made, and error() gives the reason.
    TestMedia m_media;
};

void TestPlaybackReading::formatTime_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    // Zero seconds has its own text rather than 00:00:00.
    QTest::newRow("none") << 0 << "no time";
    QTest::newRow("under a minute") << 59 << "00:00:59";
    // 3725 s is 1 h, 2 min and 5 s.
    QTest::newRow("hours") << 3725 << "01:02:05";
    // Hours are not wrapped or held to two digits: 360000 s gives 100 hours.
    QTest::newRow("a hundred hours") << 360000 << "100:00:00";
}

void TestPlaybackReading::formatTime()
{
    QFETCH(int, seconds);
    QFETCH(QString, text);
    QCOMPARE(::formatTime(seconds), text);
}

void TestPlaybackReading::streamsAndDuration_data()
{
    QTest::addColumn<int>("recipe");
    QTest::addColumn<int>("showMode");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    // Sound without pictures expects show mode 2, the spectrum; the clips with pictures expect
    // mode 0.
    QTest::newRow("sound only shows the spectrum") << int(TestMedia::AudioOnly) << 2 << 3 << "00:00:03";
    QTest::newRow("video only") << int(TestMedia::VideoOnly) << 0 << 3 << "00:00:03";
    QTest::newRow("both") << int(TestMedia::StandardClip) << 0 << 3 << "00:00:03";
    // Half a second is published as 0 whole seconds, which reads as no time.
    QTest::newRow("under a second") << int(TestMedia::HalfSecond) << 0 << 0 << "no time";
}

void TestPlaybackReading::streamsAndDuration()
{
    QFETCH(int, recipe);
    QFETCH(int, showMode);
    QFETCH(int, seconds);
    QFETCH(QString, text);
    const QString clip = m_media.clip(TestMedia::Recipe(recipe));
    QVERIFY2(!clip.isEmpty(), qPrintable(m_media.error()));
    EnginePlayback playback;
    QCOMPARE(playback.start(clip), 0);
    QVERIFY(playback.waitForStreams());
    QCOMPARE(playback.state->showMode.load(), showMode);
    // Read after waitForStreams, once the reading thread has published the duration and show mode.
    QCOMPARE(playback.engine->durationSeconds.load(), seconds);
    QCOMPARE(playback.engine->durationText(), text);
    QCOMPARE(playback.engine->inputFileName, clip);
}

void TestPlaybackReading::noDurationPublishesNone()
{
    // A raw H.264 stream has no container duration.
    const QString raw = m_media.filePath(QStringLiteral("raw.h264"));
    // The video-only clip's pictures are copied into a raw stream, so only the missing duration
    // differs from that clip.
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                  QStringLiteral("-i"), m_media.clip(TestMedia::VideoOnly), QStringLiteral("-c"),
                  QStringLiteral("copy"), QStringLiteral("-f"), QStringLiteral("h264"), raw});
    QVERIFY(ffmpeg.waitForFinished(-1) && ffmpeg.exitCode() == 0);
    EnginePlayback playback;
    QCOMPARE(playback.start(raw), 0);
    QVERIFY(playback.waitForStreams());
    QCOMPARE(playback.engine->durationSeconds.load(), 0);
    QCOMPARE(playback.engine->durationText(), QStringLiteral("no time"));
    // A missing duration does not stop the playback: a picture still arrives.
    QVERIFY(!playback.takePictures(1).isEmpty());
}

void TestPlaybackReading::unplayableFileStops_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("zero bytes") << QByteArray();
    QTest::newRow("garbage") << QByteArray(4096, '\xa5');
    QTest::newRow("text named .mp4") << QByteArray("这不是视频。\nJust a note that was saved as a lesson.\n");
    QTest::newRow("session description") << QByteArray("v=0\no=- 0 0 IN IP4 127.0.0.1\ns=lesson\n"
                                                       "c=IN IP4 127.0.0.1\nt=0 0\nm=video 5004 RTP/AVP 96\n"
                                                       "a=rtpmap:96 H264/90000\n");
}

void TestPlaybackReading::unplayableFileStops()
{
    QFETCH(QByteArray, content);
    const QString path = m_media.filePath(QStringLiteral("bad.mp4"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();

    EnginePlayback playback;
    // The spy is made before start, so a signal sent while the file is being opened is counted.
    QSignalSpy unreadable(playback.engine, &PlaybackEngine::lessonUnreadable);
    QCOMPARE(playback.start(path), 0);
    // The engine must exit on its own; the longer event wait gives it time to fail and clean up.
    QVERIFY(playback.waitFor([&] { return playback.engine->engineExited.load(); }, kEventWaitMs));
    // An exit on bad input goes through the same quit request as a stop, drops the state, and
    // emits lessonUnreadable exactly once.
    QVERIFY(playback.engine->engineQuitRequested.load());
    QVERIFY(playback.engine->currentVideoState == nullptr);
    QCOMPARE(unreadable.count(), 1);
}

void TestPlaybackReading::scrambleOfAnotherInstallationIsUnreadable_data()
{
    QTest::addColumn<bool>("sameAmount");
    QTest::newRow("this installation's scramble") << true;
    QTest::newRow("another installation's scramble") << false;
}

void TestPlaybackReading::scrambleOfAnotherInstallationIsUnreadable()
{
    QFETCH(bool, sameAmount);
    const QString clip = m_media.clip(TestMedia::StandardClip);
    QVERIFY2(!clip.isEmpty(), qPrintable(m_media.error()));
    const QString lesson = m_media.filePath(QStringLiteral("scrambled.mp4"));
    {
        // TempWorkDir gives a fresh current folder, so the Config.ini written here and its amount
        // apply only while the copy is made. The playback after the block reads this
        // installation's amount.
        TempWorkDir installation;
        // Another amount, above the second bytes of the clip's sound (long AAC windows stay below
        // 64): below them the tool would refuse the clip.
        if (!sameAmount)
            QSettings(QStringLiteral("Config.ini"), QSettings::IniFormat)
                .setValue("Security/LessonScrambleAmount", SecretSettings::lessonScrambleAmount() == 100 ? 110 : 100);
        QVERIFY(makeScrambledCopy(clip, lesson));
    }
    EnginePlayback playback;
    QSignalSpy unreadable(playback.engine, &PlaybackEngine::lessonUnreadable);
    // true asks the player to restore the lesson's packets before decoding.
    QCOMPARE(playback.start(lesson, true), 0);
    if (sameAmount) {
        QVERIFY(!playback.takePictures(1000).isEmpty());
        // With the same amount, the lesson plays to its end and then waits there instead of
        // exiting.
        QVERIFY(playback.waitFor([&] { return playback.state->eof.load() != 0; }));
        QVERIFY(!playback.engine->engineExited.load());
    } else {
        // With another amount, the lesson cannot be read, so the engine exits by itself.
        QVERIFY(playback.waitFor([&] { return playback.engine->engineExited.load(); }, kEventWaitMs));
        QVERIFY(playback.engine->currentVideoState == nullptr);
    }
    QCOMPARE(unreadable.count(), sameAmount ? 0 : 1);
}

void TestPlaybackReading::truncatedFilePlaysWhatItHas()
{
    const QString clip = m_media.clip(TestMedia::Truncated);
    QVERIFY2(!clip.isEmpty(), qPrintable(m_media.error()));
    EnginePlayback playback;
    QSignalSpy unreadable(playback.engine, &PlaybackEngine::lessonUnreadable);
    QCOMPARE(playback.start(clip), 0);
    QVERIFY(playback.waitForStreams());
    const QList<TakenPicture> pictures = playback.takePictures(1000);
    QVERIFY(!pictures.isEmpty());
    // Reaching the end of a truncated file counts as a normal end: no exit and no
    // lessonUnreadable.
    QVERIFY(playback.waitFor([&] { return playback.state->eof.load() != 0; }));
    QVERIFY(!playback.engine->engineExited.load());
    QCOMPARE(unreadable.count(), 0);
    // Only stop() ends this playback.
    playback.stop();
    QVERIFY(playback.engine->engineExited.load());
}

void TestPlaybackReading::lessonPlaysWithoutFFmpegMessagesButItsErrorsAreTold_data()
{
    QTest::addColumn<bool>("cut");
    // FFmpeg's message about the cut file; empty: none of FFmpeg's messages at all.
    QTest::addColumn<QString>("told");
    QTest::newRow("whole lesson") << false << QString();
    // The writer puts the index at the end: without it the file does not open.
    QTest::newRow("lesson cut before its index") << true << QStringLiteral("moov atom not found");
}

void TestPlaybackReading::lessonPlaysWithoutFFmpegMessagesButItsErrorsAreTold()
{
    QFETCH(bool, cut);
    QFETCH(QString, told);
    const QString clip = m_media.clip(TestMedia::StandardClip);
    QVERIFY2(!clip.isEmpty(), qPrintable(m_media.error()));
    // arg(cut) gives told0.mp4 and told1.mp4, so the two rows use separate files.
    const QString lesson = m_media.filePath(QStringLiteral("told%1.mp4").arg(cut));
    // Capture starts before the copy is made, so messages printed while the scrambling tool runs
    // are counted too.
    StandardErrorCapture terminal;
    QVERIFY(terminal.capturing());
    // FFmpeg takes a lesson's packets for damage wherever it reads them before their restore: the
    // scrambling tool reading its output back, the player finding the streams and reading.
    QVERIFY(makeScrambledCopy(clip, lesson));
    if (cut) {
        QFile file(lesson);
        // Keeps the first 60% of the bytes, which cuts off the index at the end.
        QVERIFY(file.resize(file.size() * 6 / 10));
    }
    EnginePlayback playback;
    QCOMPARE(playback.start(lesson, true), 0);
    if (cut) {
        // The cut lesson does not open, so the engine exits without being stopped.
        QVERIFY(playback.waitFor([&] { return playback.engine->engineExited.load(); }, kEventWaitMs));
    } else {
        QVERIFY(!playback.takePictures(1000).isEmpty());
        QVERIFY(playback.waitFor([&] { return playback.state->eof.load() != 0; }));
    }
    // stop() ends the playback's threads before the captured lines are read.
    playback.stop();
    // FFmpeg names the part that speaks: "[h264 @ 0x55d0c0a1b2c0] Invalid NAL unit size".
    const QRegularExpression ffmpegMessage(QStringLiteral("^\\[[^\\]]+ @ 0x[0-9a-f]+\\] "));
    // Only lines with FFmpeg's prefix count; the test's own output and other lines are ignored.
    const QStringList lines = terminal.lines().filter(ffmpegMessage);
    if (told.isEmpty())
        QVERIFY2(lines.isEmpty(), qPrintable(lines.mid(0, 5).join(QLatin1Char('\n'))));
    else
        QVERIFY2(lines.size() == 1 && lines.first().endsWith(told), qPrintable(lines.join(QLatin1Char('\n'))));
}

void TestPlaybackReading::playlistReachesNoServer()
{
    // The server on the loopback address records every request, so any fetch of the segment would
    // show up.
    LoopbackHttpServer server;
    QVERIFY(server.listen());
    const QString segment = m_media.filePath(QStringLiteral("segment.ts"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                  QStringLiteral("-i"), m_media.clip(TestMedia::StandardClip), QStringLiteral("-c"),
                  QStringLiteral("copy"), segment});
    QVERIFY(ffmpeg.waitForFinished(-1) && ffmpeg.exitCode() == 0);
    LoopbackHttpServer::Route route;
    route.file = segment;
    // The segment is really served, so a request for it would have succeeded.
    server.setRoute("/segment.ts", route);

    const QString path = m_media.filePath(QStringLiteral("playlist.mp4"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // An HLS playlist saved under an .mp4 name, pointing at the server's segment.
    file.write("#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:3\n#EXTINF:3.0,\n" + server.baseUrl().toUtf8() +
               "segment.ts\n#EXT-X-ENDLIST\n");
    file.close();

    EnginePlayback playback;
    QCOMPARE(playback.start(path), 0);
    // The engine exits without ever asking the server for the segment.
    QVERIFY(playback.waitFor([&] { return playback.engine->engineExited.load(); }, kEventWaitMs));
    QVERIFY(server.requests().isEmpty());
}

void TestPlaybackReading::endWaitsAndSeekPlaysAgain()
{
    const QString clip = m_media.clip(TestMedia::VideoOnly);
    EnginePlayback playback;
    QCOMPARE(playback.start(clip), 0);
    QVERIFY(playback.waitForStreams());
    const QList<TakenPicture> first = playback.takePictures(1000);
    QCOMPARE(first.size(), 75);
    // The end is reached when the reader has seen eof and the video decoder has finished with the
    // current serial, meaning it has drained the packets since the latest flush.
    QVERIFY(playback.waitFor([&] {
        return playback.state->eof.load() != 0 &&
               playback.state->videoDecoder.finished.load() == playback.state->videoPackets.serial.load();
    }));
    // The reading thread waits at the end: nothing stops by itself.
    QTest::qWait(200);
    QVERIFY(!playback.engine->engineExited.load());
    QCOMPARE(playback.state->pictureQueue.remaining(), 0);

    // Every picture after the seek must carry a serial raised by the seek's flush.
    const int oldSerial = first.last().serial;
    playback.seekTo(2.0);
    const QList<TakenPicture> again = playback.takePictures(1000);
    QVERIFY(!again.isEmpty());
    for (const TakenPicture &picture : again)
        QVERIFY(picture.serial > oldSerial);
    // The new pictures begin at or before the 2 s seek point and reach the clip's last pictures.
    QVERIFY2(again.first().pts <= 2.0 && again.last().pts >= 2.88, qPrintable(QString::number(again.first().pts)));
}

void TestPlaybackReading::manyPlaybacksInOneProcess()
{
    const QString clip = m_media.clip(TestMedia::StandardClip);
    // Ten rounds in one process, each taking 0 to 3 pictures before stopping.
    for (int round = 0; round < 10; ++round) {
        EnginePlayback playback;
        QCOMPARE(playback.start(clip), 0);
        QVERIFY(playback.waitForStreams());
        // When round % 4 == 0, no picture is asked for, so an empty list is allowed.
        QVERIFY(!playback.takePictures(round % 4).isEmpty() || round % 4 == 0);
        playback.stop();
        QVERIFY(playback.engine->engineExited.load());
        QVERIFY(playback.engine->currentVideoState == nullptr);
        // A second stop finds nothing to stop.
        playback.engine->stopEngine(nullptr);
    }
    // A start while a playback runs stops it first (the sanitizer run sees
    // the threads and the state of one left running).
    EnginePlayback playback;
    QCOMPARE(playback.start(clip), 0);
    QVERIFY(playback.waitForStreams());
    // A second start on the same engine returns 0 and plays again.
    QCOMPARE(playback.start(clip), 0);
    QVERIFY(playback.waitForStreams());
    QVERIFY(!playback.takePictures(1).isEmpty());
}

void TestPlaybackReading::sdlFailureRefusesTheStart()
{
    const QByteArray driver = qgetenv("SDL_VIDEODRIVER");
    // An unknown driver name makes SDL's start fail.
    qputenv("SDL_VIDEODRIVER", "no-such-driver");
    EnginePlayback playback;
    const int started = playback.start(m_media.clip(TestMedia::StandardClip));
    // Restored before any check, so a failing check does not leave the bad driver set for the
    // tests after it.
    qputenv("SDL_VIDEODRIVER", driver);
    // start() returns -1 and leaves no state behind.
    QCOMPARE(started, -1);
    QVERIFY(playback.engine->currentVideoState == nullptr);
}

QTEST_GUILESS_MAIN(TestPlaybackReading)
#include "TestPlaybackReading.moc"
