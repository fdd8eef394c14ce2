/*
 * Tests the picture timing helpers and the seek requests against a VideoState built by hand, with
 * no reader thread. SeekState allocates an AVFormatContext with a chosen duration and start, ties
 * the clocks to their queue serials, and pauses the external clock so that it holds a fixed
 * position. targetDelay and pictureDuration are checked as plain functions, and PlaybackClock is
 * checked for reads that go stale and for pausing. The seek tests inspect the fields left for the
 * reader: seekRequest, seekPosition, seekRelative and seekFlags.
 */
#include "video/VideoState.h"
#include "video/ui/PictureTiming.h"

#include <QTemporaryFile>
#include <QtTest>

#include <cmath>

// When pictures are due, and the seeks the player asks the reading thread
// for, on a playback state made by hand (no thread reads it).
class TestPictureTiming : public QObject
{
    Q_OBJECT
private slots:
    void targetDelayFollowsTheMaster_data();
    void targetDelayFollowsTheMaster();
    void pictureDurationFallsBack_data();
    void pictureDurationFallsBack();
    void clockReadsNothingAfterASeekAndStandsStillWhenPaused();
    void seeksAreRequested_data();
    void seeksAreRequested();
    void pendingSeekDropsTheNext();
    void byteSeekNeedsAKnownSize();
};

namespace
{
// Master differences and picture durations beyond this many seconds count as invalid. The rows
// with 12 s and 18 s exercise this.
const double kMaxFrameDuration = 10.0;

// A playback state with a container of the given duration and start (both
// seconds, negative: unknown) and the external clock (no sound) at `clock`.
struct SeekState
{
    SeekState(double duration, double start, double clock)
    {
        format = avformat_alloc_context();
        // Seconds become AV_TIME_BASE units, for example 600 s becomes 600000000. A negative value
        // becomes AV_NOPTS_VALUE, meaning unknown.
        format->duration = duration < 0 ? AV_NOPTS_VALUE : qint64(duration * AV_TIME_BASE);
        format->start_time = start < 0 ? AV_NOPTS_VALUE : qint64(start * AV_TIME_BASE);
        state.formatContext = format;
        // Each clock is tied to its packet queue's serial, so its reading turns to NaN once that
        // serial moves on. The external clock has no queue.
        state.videoClock.init(&state.videoPackets.serial);
        state.audioClock.init(&state.audioPackets.serial);
        state.externalClock.init(nullptr);
        // A paused clock keeps its value exactly while the test runs.
        state.externalClock.setPaused(true);
        // A NaN clock stays unset, so the seek code has no current position and falls back on
        // seekPosition.
        if (!std::isnan(clock))
            state.externalClock.set(clock, 0);
    }
    ~SeekState()
    {
        // Only byteSeekNeedsAKnownSize opens pb, and it is closed before the context is freed.
        if (format->pb != nullptr)
            avio_closep(&format->pb);
        avformat_free_context(format);
    }
    VideoState state;
    AVFormatContext *format = nullptr;
};
} // namespace

void TestPictureTiming::targetDelayFollowsTheMaster_data()
{
    QTest::addColumn<double>("d");
    QTest::addColumn<double>("diff");
    QTest::addColumn<double>("delay");

    // A picture of 0.04 s behind by 0.05 s gives max(0, 0.04 - 0.05) = 0. Behind by only 0.02 s is
    // within tolerance. Ahead gives 2 × 0.04. A 0.2 s picture ahead by 0.15 s gives 0.2 + 0.15 =
    // 0.35.
    QTest::newRow("video behind: pictures hurry") << 0.04 << -0.05 << 0.0;
    QTest::newRow("video slightly behind: no change") << 0.04 << -0.02 << 0.04;
    QTest::newRow("video ahead: the delay doubles") << 0.04 << 0.05 << 0.08;
    QTest::newRow("video ahead, long pictures: grows by the difference") << 0.2 << 0.15 << 0.35;
    QTest::newRow("no master difference") << 0.04 << double(NAN) << 0.04;
    QTest::newRow("difference beyond the longest picture") << 0.04 << 12.0 << 0.04;
    QTest::newRow("behind by more than the picture: never negative") << 0.2 << -0.5 << 0.0;
}

void TestPictureTiming::targetDelayFollowsTheMaster()
{
    QFETCH(double, d);
    QFETCH(double, diff);
    QFETCH(double, delay);
    // Floating results are compared within 1e-9, and on failure the actual delay is printed.
    QVERIFY2(std::fabs(targetDelay(d, diff, kMaxFrameDuration) - delay) < 1e-9,
             qPrintable(QString::number(targetDelay(d, diff, kMaxFrameDuration))));
}

void TestPictureTiming::pictureDurationFallsBack_data()
{
    QTest::addColumn<int>("lastSerial");
    QTest::addColumn<double>("lastPts");
    QTest::addColumn<double>("nextPts");
    QTest::addColumn<double>("duration");

    // 2.04 - 2.0 = 0.04. Serials 0 and 1 differ, so the result is 0. NaN, -1 s, or 18 s (beyond 10
    // s) fall back to last.duration, 0.5.
    QTest::newRow("pts difference") << 1 << 2.0 << 2.04 << 0.04;
    QTest::newRow("across a seek") << 0 << 2.0 << 2.04 << 0.0;
    QTest::newRow("no pts: own duration") << 1 << 2.0 << double(NAN) << 0.5;
    QTest::newRow("backwards: own duration") << 1 << 2.0 << 1.0 << 0.5;
    QTest::newRow("too long: own duration") << 1 << 2.0 << 20.0 << 0.5;
}

void TestPictureTiming::pictureDurationFallsBack()
{
    QFETCH(int, lastSerial);
    QFETCH(double, lastPts);
    QFETCH(double, nextPts);
    QFETCH(double, duration);

    QueuedFrame last, next;
    last.serial = lastSerial;
    last.pts = lastPts;
    last.duration = 0.5;
    next.serial = 1;
    next.pts = nextPts;
    QVERIFY(std::fabs(pictureDuration(last, next, kMaxFrameDuration) - duration) < 1e-9);
}

void TestPictureTiming::clockReadsNothingAfterASeekAndStandsStillWhenPaused()
{
    std::atomic<int> queueSerial{3};
    PlaybackClock clock;
    clock.init(&queueSerial);
    QVERIFY(std::isnan(clock.get()));
    // The serial 3 given to set matches the queue's serial, so the clock reads about 5 s.
    clock.set(5.0, 3);
    QVERIFY(std::fabs(clock.get() - 5.0) < 0.05);
    clock.setPaused(true);
    clock.set(6.0, 3);
    QTest::qWait(30);
    // After 30 ms the exact equality proves that a paused clock does not advance.
    QCOMPARE(clock.get(), 6.0);
    queueSerial = 4;
    QVERIFY(std::isnan(clock.get()));

    // Without sound the external clock leads: from the first picture on it
    // reads the video clock's value, whatever that clock's serial.
    PlaybackClock external;
    external.init(nullptr);
    QVERIFY(std::isnan(external.get()));
    clock.setPaused(false);
    clock.set(7.0, 4);
    // follow adopts the video clock's 7 s even though the external clock has no serial of its own.
    external.follow(clock);
    QVERIFY(std::fabs(external.get() - 7.0) < 0.05);
}

void TestPictureTiming::seeksAreRequested_data()
{
    QTest::addColumn<double>("duration");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("clock");
    QTest::addColumn<QString>("request");
    QTest::addColumn<qint64>("position");
    QTest::addColumn<qint64>("relative");

    // From 4 s, -10 s targets -6 s, which clamps to the start of 0. An unknown start leaves
    // -6000000 as it is, and a 1.5 s start clamps to 1500000. seekRelative holds the step in
    // microseconds.
    QTest::newRow("left at 4 s stops at the start") << 600.0 << 0.0 << 4.0 << "-10" << qint64(0) << qint64(-10000000);
    QTest::newRow("right") << 600.0 << 0.0 << 4.0 << "+10" << qint64(14000000) << qint64(10000000);
    QTest::newRow("left, unknown start") << 600.0 << -1.0 << 4.0 << "-10" << qint64(-6000000) << qint64(-10000000);
    QTest::newRow("left, later start") << 600.0 << 1.5 << 4.0 << "-10" << qint64(1500000) << qint64(-10000000);
    // With no clock value the step counts from the previous target: 20 s + 10 s = 30000000.
    QTest::newRow("no clock: from the last target")
        << 600.0 << 0.0 << double(NAN) << "+10" << qint64(30000000) << qint64(10000000);
    // 500 per mille of 600 s is 300 s, plus any start. 1200 per mille would be 720 s, which clamps
    // to the 600 s end.
    QTest::newRow("bar 500 of 600 s") << 600.0 << 0.0 << 4.0 << "500" << qint64(300000000) << qint64(0);
    QTest::newRow("bar 500 of 600 s after a start of 2 s")
        << 600.0 << 2.0 << 4.0 << "500" << qint64(302000000) << qint64(0);
    QTest::newRow("bar past the end") << 600.0 << 0.0 << 4.0 << "1200" << qint64(600000000) << qint64(0);
}

void TestPictureTiming::seeksAreRequested()
{
    QFETCH(double, duration);
    QFETCH(double, start);
    QFETCH(double, clock);
    QFETCH(QString, request);
    QFETCH(qint64, position);
    QFETCH(qint64, relative);

    SeekState seek(duration, start, clock);
    // The previous target of 20 s in AV_TIME_BASE units is used when the clock has no value.
    seek.state.seekPosition = 20000000;
    if (request.startsWith(QLatin1Char('+')) || request.startsWith(QLatin1Char('-')))
        seekRelative(&seek.state, request.toDouble());
    else
        seekPerMille(&seek.state, request.toInt());
    QCOMPARE(seek.state.seekRequest.load(), 1);
    QCOMPARE(seek.state.seekPosition, position);
    QCOMPARE(seek.state.seekRelative, relative);
    // Time-based seeks must not carry the byte flag.
    QCOMPARE(seek.state.seekFlags & AVSEEK_FLAG_BYTE, 0);
}

void TestPictureTiming::pendingSeekDropsTheNext()
{
    // Right twice before the first seek is carried out: the clock has no
    // value yet, so a second request would count from the first's target.
    SeekState seek(600.0, 0.0, NAN);
    seek.state.seekPosition = 20000000;
    seekRelative(&seek.state, 10.0);
    seekRelative(&seek.state, 10.0);
    // The second request is ignored while the first is pending, so the target stays at 30 s rather
    // than 40 s.
    QCOMPARE(seek.state.seekPosition, qint64(30000000));
}

void TestPictureTiming::byteSeekNeedsAKnownSize()
{
    SeekState unknownSize(-1, 0.0, 4.0);
    seekPerMille(&unknownSize.state, 500);
    // Without a duration and without an open file, no position can be derived, so nothing is
    // requested.
    QCOMPARE(unknownSize.state.seekRequest.load(), 0);

    QTemporaryFile file;
    QVERIFY(file.open());
    file.write(QByteArray(10000, 'x'));
    file.close();
    SeekState raw(-1, 0.0, 4.0);
    // The open 10000-byte file supplies a size, so 500 per mille becomes byte 5000 and the byte
    // flag is set.
    QCOMPARE(avio_open(&raw.format->pb, QFile::encodeName(file.fileName()).constData(), AVIO_FLAG_READ), 0);
    seekPerMille(&raw.state, 500);
    QCOMPARE(raw.state.seekRequest.load(), 1);
    QCOMPARE(raw.state.seekPosition, qint64(5000));
    QVERIFY(raw.state.seekFlags & AVSEEK_FLAG_BYTE);
}

QTEST_MAIN(TestPictureTiming)
#include "TestPictureTiming.moc"
