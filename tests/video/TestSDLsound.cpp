/*
 * Tests the shared SDLsound object: which QObject owns the sound output, and that packets queued
 * by that owner end up as sound. ownerRules replays lists of open and stop steps from two owners,
 * then probes the packet queue with one packet from each owner and checks SDL's audio status. init
 * stops both owners before every test, so each test starts with no owner. ownersPacketsAreHeard
 * queues a generated clip's audio packets, passes the decoder to sdlAudioCallback, and waits until
 * loud samples appear in the disk driver's recording.
 */
#include "support/EventWait.h"
#include "support/TestMedia.h"
#include "video/SDLsound.h"

#include <QFile>
#include <QtTest>

#include <SDL.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

// The tool's sound output: who owns it, and that an owner's packets become
// sound. SDL runs with its disk driver, so "played" means written to the file
// the test names by SDL_DISKAUDIOFILE.
class TestSDLsound : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void ownerRules_data();
    void ownerRules();
    void ownersPacketsAreHeard();

private:
    // Maps a step's name to one of the two owners; any name other than "a", including an empty
    // one, gives m_b.
    const QObject *owner(const QString &name) const { return name == QLatin1String("a") ? &m_a : &m_b; }

    QObject m_a;
    QObject m_b;
};

namespace
{
// Leaves the queue to the test: nothing takes packets off it.
void keepQueueCallback(void *, Uint8 *, int)
{
}

// Builds a request for 16-bit samples in system byte order with 1024-sample buffers; the callback
// and its user data are passed through as given.
SDL_AudioSpec description(int rate, int channels, void (*callback)(void *, Uint8 *, int), void *userData)
{
    SDL_AudioSpec spec{};
    spec.freq = rate;
    spec.format = AUDIO_S16SYS;
    spec.channels = Uint8(channels);
    spec.samples = 1024;
    spec.callback = callback;
    spec.userdata = userData;
    return spec;
}

// Queues a four-byte packet from `from`, then reports whether a non-blocking getPacket returns 1.
// The packet is unreferenced first, so the same AVPacket can receive whatever the queue hands
// back; it is freed in either case. With keepQueueCallback, nothing else takes packets off the
// queue.
bool queueTakesPacketFrom(const QObject *from)
{
    AVPacket *packet = av_packet_alloc();
    av_new_packet(packet, 4);
    SDLsound::instance()->putPacket(from, packet);
    av_packet_unref(packet);
    const bool taken = SDLsound::instance()->getPacket(packet, false) == 1;
    av_packet_free(&packet);
    return taken;
}

// Reads the recording as 16-bit samples and reports whether any sample's magnitude exceeds 1000,
// so silence and faint noise do not count. A file that does not exist yet reads as no sound, and
// an odd trailing byte is ignored.
bool recordingHasSound(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    const auto *samples = reinterpret_cast<const qint16 *>(bytes.constData());
    for (int i = 0; i < bytes.size() / 2; ++i) {
        if (qAbs(int(samples[i])) > 1000)
            return true;
    }
    return false;
}
} // namespace

// stopAudio from a non-owner changes nothing, so calling it for both objects frees the device
// whichever one held it.
void TestSDLsound::init()
{
    SDLsound::instance()->stopAudio(&m_a);
    SDLsound::instance()->stopAudio(&m_b);
}

void TestSDLsound::ownerRules_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("expectedOwner");
    // Each row gives "verb name" steps applied in order, then the owner whose packet the queue
    // should take afterwards; an empty owner means no one's packet is taken.
    QTest::newRow("open") << QStringList{"open a"} << "a";
    QTest::newRow("stop by a non-owner changes nothing") << QStringList{"open a", "stop b"} << "a";
    QTest::newRow("stop by the owner") << QStringList{"open a", "stop a"} << "";
    QTest::newRow("a second open replaces the owner") << QStringList{"open a", "open b"} << "b";
    QTest::newRow("the replaced owner cannot stop") << QStringList{"open a", "open b", "stop a"} << "b";
    QTest::newRow("stop without an owner") << QStringList{"stop a"} << "";
    QTest::newRow("open again after a stop") << QStringList{"open a", "stop a", "open b"} << "b";
}

void TestSDLsound::ownerRules()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, expectedOwner);
    SDLsound *sound = SDLsound::instance();
    const SDL_AudioSpec spec = description(44100, 2, keepQueueCallback, nullptr);
    for (const QString &step : steps) {
        const QString verb = step.section(QLatin1Char(' '), 0, 0);
        const QObject *who = owner(step.section(QLatin1Char(' '), 1));
        // Every step must return 0, even a stop from a non-owner or a stop when there is no owner.
        QCOMPARE(verb == QLatin1String("open") ? sound->openAudio(who, &spec) : sound->stopAudio(who), 0);
    }
    // Both names are probed, so at most one of them, the expected owner, may have its packet
    // taken.
    for (const QString &name : {QStringLiteral("a"), QStringLiteral("b")})
        QCOMPARE(queueTakesPacketFrom(owner(name)), name == expectedOwner);
    // Without an owner the device only has to be not playing; both paused and stopped pass.
    if (expectedOwner.isEmpty())
        QVERIFY(SDL_GetAudioStatus() != SDL_AUDIO_PLAYING);
    else
        QCOMPARE(SDL_GetAudioStatus(), SDL_AUDIO_PLAYING);
}

void TestSDLsound::ownersPacketsAreHeard()
{
    QVERIFY2(qgetenv("SDL_AUDIODRIVER") == "disk", "run with SDL's disk audio driver");
    TestMedia media;
    // The driver opens the file named here as the sound opens.
    const QString recording = media.filePath(QStringLiteral("sound.raw"));
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(recording));
    const QString clip = media.clip(TestMedia::StandardClip);
    QVERIFY2(!clip.isEmpty(), qPrintable(media.error()));

    AVFormatContext *input = nullptr;
    QCOMPARE(avformat_open_input(&input, clip.toUtf8().constData(), nullptr, nullptr), 0);
    QVERIFY(avformat_find_stream_info(input, nullptr) >= 0);
    const AVCodec *codec = nullptr;
    const int audio = av_find_best_stream(input, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    QVERIFY(audio >= 0);
    AVCodecContext *decoder = avcodec_alloc_context3(codec);
    QVERIFY(avcodec_parameters_to_context(decoder, input->streams[audio]->codecpar) >= 0);
    QCOMPARE(avcodec_open2(decoder, codec, nullptr), 0);

    SDLsound *sound = SDLsound::instance();
    // The decoder is the callback's user data; the device opens at the clip's own rate with two
    // channels.
    const SDL_AudioSpec spec = description(decoder->sample_rate, 2, sdlAudioCallback, decoder);
    QCOMPARE(sound->openAudio(&m_a, &spec), 0);
    AVPacket *packet = av_packet_alloc();
    // Every audio packet is queued before anything is checked; packets from other streams are
    // dropped.
    while (av_read_frame(input, packet) >= 0) {
        if (packet->stream_index == audio)
            QCOMPARE(sound->putPacket(&m_a, packet), 0);
        av_packet_unref(packet);
    }
    av_packet_free(&packet);

    // Waits for the sound to reach the file; the pace is SDL's.
    QTRY_VERIFY_WITH_TIMEOUT(recordingHasSound(recording), kEventWaitMs);
    // Stopping as the owner also leaves the device free for whatever runs next.
    QCOMPARE(sound->stopAudio(&m_a), 0);
    avcodec_free_context(&decoder);
    avformat_close_input(&input);
}

QTEST_GUILESS_MAIN(TestSDLsound)
#include "TestSDLsound.moc"
