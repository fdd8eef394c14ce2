#include "EnginePlayback.h"
#include "support/TestMedia.h"
#include "video/AudioOutput.h"

#include <QtTest>

#include <SDL.h>

// The playback's sound: the device it opens, what the callback writes (the
// disk driver records it), pausing, format changes and the drift correction.
class TestPlaybackSound : public QObject
{
    Q_OBJECT
private slots:
    void bufferSamples_data();
    void bufferSamples();
    void fallbackCombinations_data();
    void fallbackCombinations();
    void refusingDeviceFailsTheOpen();
    void volumeScalesTheSound_data();
    void volumeScalesTheSound();
    void pauseGivesSilenceAfterTheCurrentBuffer();
    void formatChangeKeepsTheDeviceRate();
    void channelsFromTheEnvironment();
    void synchronizeAudioClamps_data();
    void synchronizeAudioClamps();

private:
    TestMedia m_media;
};

namespace
{
QStringList s_log;

void recordLog(void *, int level, const char *format, va_list arguments)
{
    if (level > AV_LOG_WARNING)
        return;
    char line[1024];
    vsnprintf(line, sizeof line, format, arguments);
    s_log << QString::fromUtf8(line);
}

// The largest sample of 16-bit sound, and whether any is not zero.
int peak(const QByteArray &sound)
{
    const qint16 *samples = reinterpret_cast<const qint16 *>(sound.constData());
    int largest = 0;
    for (int i = 0; i < sound.size() / 2; ++i)
        largest = qMax(largest, qAbs(int(samples[i])));
    return largest;
}

// The clip's sound as ffmpeg decodes it into the device's format.
QByteArray decodedSound(const QString &clip)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
                                            QStringLiteral("-i"), clip, QStringLiteral("-f"), QStringLiteral("s16le"),
                                            QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-")});
    ffmpeg.waitForFinished(-1);
    return ffmpeg.readAllStandardOutput();
}
} // namespace

void TestPlaybackSound::bufferSamples_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("samples");
    QTest::newRow("44.1 kHz") << 44100 << 2048;
    QTest::newRow("48 kHz") << 48000 << 2048;
    QTest::newRow("8 kHz") << 8000 << 512;
    QTest::newRow("96 kHz") << 96000 << 4096;
}

void TestPlaybackSound::bufferSamples()
{
    QFETCH(int, rate);
    QFETCH(int, samples);
    QCOMPARE(audioBufferSamples(rate), samples);
}

void TestPlaybackSound::fallbackCombinations_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("rate");
    QTest::addColumn<QString>("tries");
    QTest::newRow("six channels at 44.1 kHz") << 6 << 44100 << "4@44100 2@44100 1@44100 end";
    QTest::newRow("six channels at 48 kHz")
        << 6 << 48000 << "4@48000 2@48000 1@48000 6@44100 4@44100 2@44100 1@44100 end";
    QTest::newRow("stereo at 96 kHz") << 2 << 96000 << "1@96000 2@48000 1@48000 2@44100 1@44100 end";
    QTest::newRow("stereo at 8 kHz") << 2 << 8000 << "1@8000 end";
}

void TestPlaybackSound::fallbackCombinations()
{
    QFETCH(int, channels);
    QFETCH(int, rate);
    QFETCH(QString, tries);
    const int wanted = channels;
    int rateIndex = firstFallbackRateIndex(rate);
    QStringList made;
    for (int guard = 0; guard < 20; ++guard) {
        if (!nextAudioCombination(wanted, &channels, &rate, &rateIndex)) {
            made << QStringLiteral("end");
            break;
        }
        made << QStringLiteral("%1@%2").arg(channels).arg(rate);
    }
    QCOMPARE(made.join(QLatin1Char(' ')), tries);
}

void TestPlaybackSound::refusingDeviceFailsTheOpen()
{
    VideoState *state = new VideoState;
    AVChannelLayout layout = AV_CHANNEL_LAYOUT_5POINT1;
    AudioFormatParams target;
    QStringList asked;
    s_log.clear();
    av_log_set_callback(recordLog);
    const int refused = openAudioDevice(state, &layout, 44100, &target, [&](SDL_AudioSpec *wanted, SDL_AudioSpec *) {
        asked << QStringLiteral("%1@%2/%3").arg(wanted->channels).arg(wanted->freq).arg(wanted->samples);
        return -1;
    });
    QCOMPARE(refused, -1);
    QCOMPARE(asked.join(QLatin1Char(' ')), QStringLiteral("6@44100/2048 4@44100/2048 2@44100/2048 1@44100/2048"));
    QVERIFY(s_log.contains(QStringLiteral("No more combinations to try, audio open failed\n")));

    // A device that takes only stereo at 48 kHz gives that target.
    const int size = openAudioDevice(state, &layout, 96000, &target, [](SDL_AudioSpec *wanted, SDL_AudioSpec *got) {
        if (wanted->channels != 2 || wanted->freq != 48000)
            return -1;
        *got = *wanted;
        got->size = wanted->samples * 4;
        return 0;
    });
    av_log_set_callback(av_log_default_callback);
    QCOMPARE(size, 2048 * 4);
    QCOMPARE(target.frequency, 48000);
    QCOMPARE(target.channels, 2);
    QCOMPARE(target.bytesPerSecond, 192000);
    QCOMPARE(target.frameSize, 4);
    delete state;
}

void TestPlaybackSound::volumeScalesTheSound_data()
{
    QTest::addColumn<int>("volume");
    QTest::newRow("full") << 128;
    QTest::newRow("half") << 64;
    QTest::newRow("silent") << 0;
}

void TestPlaybackSound::volumeScalesTheSound()
{
    QFETCH(int, volume);
    const QString clip = m_media.clip(TestMedia::AudioOnly);
    const QByteArray decoded = decodedSound(clip);
    const int decodedPeak = peak(decoded);
    // The device has played at least the clip's first 0.9 s once the clock passes a
    // second, and at most the whole clip. The coded tone's peak differs a little from
    // frame to frame, so the played peak lies between these two, scaled.
    const int firstPartPeak = peak(decoded.left(44100 * 9 / 10 * 4));
    QVERIFY(firstPartPeak > 1000);

    EnginePlayback playback;
    playback.engine->playbackVolume = volume;
    QCOMPARE(playback.start(clip), 0);
    // Two seconds of sound, and the clip's fade-in long played: a device starved on a busy
    // machine writes silence, so the file's size alone may hold only the fade.
    QVERIFY(playback.waitFor([&] { return QFileInfo(playback.soundFile).size() > 2 * 44100 * 4; }));
    QVERIFY(playback.waitFor([&] { return playback.state->audioClock.get() >= 1.0; }));
    playback.stop();
    const int played = peak(playback.sound());
    QVERIFY2(played >= firstPartPeak * volume / 128 - 1 && played <= decodedPeak * volume / 128 + 1,
             qPrintable(QStringLiteral("%1 against %2 to %3").arg(played).arg(firstPartPeak).arg(decodedPeak)));
}

void TestPlaybackSound::pauseGivesSilenceAfterTheCurrentBuffer()
{
    // At the pace of playing: the disk driver waits a buffer's time after each.
    EnginePlayback playback(2048 * 1000 / 44100);
    QCOMPARE(playback.start(m_media.clip(TestMedia::AudioOnly)), 0);
    QVERIFY(playback.waitFor([&] { return peak(playback.sound()) > 1000; }));
    QTest::qWait(200);
    // The audio thread holds SDL's lock while it fills a buffer.
    SDL_LockAudio();
    togglePause(playback.state);
    const qint64 pausedAt = QFileInfo(playback.soundFile).size();
    SDL_UnlockAudio();
    QTest::qWait(600);
    const QByteArray whilePaused = playback.sound().mid(int(pausedAt));
    // The buffer being filled and the unplayed rest of a decoded frame may
    // still sound; everything after is silence.
    const int allowance = 3 * 2048 * 4;
    QVERIFY(whilePaused.size() > allowance + 4 * 2048 * 4);
    QCOMPARE(peak(whilePaused.mid(allowance)), 0);

    SDL_LockAudio();
    togglePause(playback.state);
    const qint64 resumedAt = QFileInfo(playback.soundFile).size();
    SDL_UnlockAudio();
    QVERIFY(playback.waitFor([&] { return peak(playback.sound().mid(int(resumedAt))) > 1000; }));
}

void TestPlaybackSound::formatChangeKeepsTheDeviceRate()
{
    // An MPEG-TS joined from a 44.1 kHz and a 48 kHz MP3 part; the first is
    // long enough that the opening looks at it alone.
    QByteArray joined;
    for (const QString &rate : {QStringLiteral("44100"), QStringLiteral("48000")}) {
        const QString seconds = rate == QLatin1String("44100") ? QStringLiteral("8") : QStringLiteral("1");
        const QString part = m_media.filePath(QStringLiteral("part%1.ts").arg(rate));
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                      QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("sine=frequency=440:sample_rate=%1:duration=%2").arg(rate, seconds),
                      QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-c:a"), QStringLiteral("libmp3lame"),
                      part});
        QVERIFY(ffmpeg.waitForFinished(-1) && ffmpeg.exitCode() == 0);
        QFile file(part);
        QVERIFY(file.open(QIODevice::ReadOnly));
        joined += file.readAll();
    }
    const QString path = m_media.filePath(QStringLiteral("joined.ts"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(joined);
    file.close();

    EnginePlayback playback;
    QCOMPARE(playback.start(path), 0);
    auto sourceRate = [&] {
        SDL_LockAudio();
        const int rate = playback.state->audioSource.frequency;
        SDL_UnlockAudio();
        return rate;
    };
    QVERIFY(playback.waitFor([&] { return playback.state->audioStream.load() != nullptr; }));
    QCOMPARE(playback.state->audioTarget.frequency, 44100);
    QVERIFY(playback.waitFor([&] { return sourceRate() == 48000; }));
    SDL_LockAudio();
    QVERIFY(playback.state->resampler != nullptr);
    SDL_UnlockAudio();
    QCOMPARE(playback.state->audioTarget.frequency, 44100);
}

void TestPlaybackSound::channelsFromTheEnvironment()
{
    qputenv("SDL_AUDIO_CHANNELS", "1");
    EnginePlayback playback;
    QCOMPARE(playback.start(m_media.clip(TestMedia::AudioOnly)), 0);
    const bool opened = playback.waitFor([&] { return playback.state->audioStream.load() != nullptr; });
    qunsetenv("SDL_AUDIO_CHANNELS");
    QVERIFY(opened);
    QCOMPARE(playback.state->audioTarget.channels, 1);
    QCOMPARE(playback.state->audioTarget.bytesPerSecond, 44100 * 2);
}

void TestPlaybackSound::synchronizeAudioClamps_data()
{
    QTest::addColumn<double>("audioAhead");
    QTest::addColumn<int>("wanted");
    // 1024 samples at 44.1 kHz may grow or shrink by a tenth at most.
    QTest::newRow("a second ahead") << 1.0 << 1126;
    QTest::newRow("a second behind") << -1.0 << 921;
    QTest::newRow("a millisecond ahead") << 0.001 << 1024 + 44;
    QTest::newRow("a millisecond behind") << -0.001 << 1024 - 45;
    QTest::newRow("within the threshold") << 0.0001 << 1024;
    QTest::newRow("too far to correct") << 12.0 << 1024;
}

void TestPlaybackSound::synchronizeAudioClamps()
{
    QFETCH(double, audioAhead);
    QFETCH(int, wanted);
    VideoState *state = new VideoState;
    state->syncMode = SyncExternalMaster;
    state->audioClock.init(&state->audioPackets.serial);
    state->externalClock.init(nullptr);
    state->audioDiffCoefficient = 0.7943282347242815;
    state->audioDiffThreshold = 0.0005;
    state->audioSource.frequency = 44100;
    const double now = PlaybackClock::now();
    state->audioClock.setAt(10.0 + audioAhead, 0, now);
    state->externalClock.setAt(10.0, 0, now);
    // The first twenty measurements only build the average.
    for (int i = 0; i < 20; ++i)
        QCOMPARE(synchronizeAudio(state, 1024), 1024);
    QCOMPARE(synchronizeAudio(state, 1024), wanted);
    // With the audio clock as master nothing is corrected.
    state->syncMode = SyncAudioMaster;
    state->audioStream = reinterpret_cast<AVStream *>(state);
    QCOMPARE(synchronizeAudio(state, 1024), 1024);
    delete state;
}

QTEST_GUILESS_MAIN(TestPlaybackSound)
#include "TestPlaybackSound.moc"
