/*
 * Plays a lesson through the program's PlaybackEngine without a screen or speaker: SDL's dummy
 * video driver, and the disk audio driver writing raw sound to a temporary file. It then reports
 * lines on duration, show mode, the first queued picture's size and digest, where that picture was
 * drawn and the colour at the screen's centre, and the loudness of the first second of sound. If
 * the engine emits lessonUnreadable, it reports only "unreadable". Waits poll the event loop
 * against one shared 20-second budget, and the engine is stopped on every path after it starts.
 */
#include "LessonProbe.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <SDL.h>

#include <cmath>
#include <functional>

#include "video/AudioOutput.h"
#include "video/PlaybackEngine.h"
#include "video/ScrambledPacketsQuiet.h"
#include "video/VideoDisplay.h"
#include "video/VideoState.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace
{
// The draw area and the screen are given the same size.
const int kAreaWidth = 640;
const int kAreaHeight = 480;
// The timer starts once, so this limit covers all the waits together, not each one.
const qint64 kTimeoutMs = 20000;

// The sample rate of the file's sound, 0 when it has none.
int soundRate(const QString &file, bool scrambled)
{
    AVFormatContext *input = nullptr;
    AVDictionary *options = nullptr;
    // Restricts the probe to the local file protocol.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const QByteArray path = file.toUtf8();
    int rate = 0;
    if (avformat_open_input(&input, path.constData(), nullptr, &options) == 0) {
        const ScrambledPacketsQuiet quiet(scrambled);
        if (avformat_find_stream_info(input, nullptr) >= 0) {
            const int index = av_find_best_stream(input, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
            if (index >= 0)
                rate = input->streams[index]->codecpar->sample_rate;
        }
        avformat_close_input(&input);
    }
    av_dict_free(&options);
    return rate;
}

// Returns "none" for a missing surface or one that is not 4 bytes per pixel. Otherwise it reads
// the middle pixel, (320, 240) on a 640×480 screen, and converts it through the surface's format
// to "r,g,b".
QString centreColour(SDL_Surface *screen)
{
    if (screen == nullptr || screen->format->BytesPerPixel != 4)
        return QStringLiteral("none");
    SDL_LockSurface(screen);
    const quint8 *row = static_cast<const quint8 *>(screen->pixels) + (screen->h / 2) * screen->pitch;
    const Uint32 pixel = reinterpret_cast<const Uint32 *>(row)[screen->w / 2];
    SDL_UnlockSurface(screen);
    Uint8 red, green, blue;
    SDL_GetRGB(pixel, screen->format, &red, &green, &blue);
    return QStringLiteral("%1,%2,%3").arg(red).arg(green).arg(blue);
}

// Reads the bytes as 16-bit samples and ignores an odd trailing byte. For samples 3 and −4 the
// result is √((9 + 16) / 2) ≈ 3.54, which the audio-rms line rounds to 4.
double rootMeanSquare(const QByteArray &bytes)
{
    const qint16 *samples = reinterpret_cast<const qint16 *>(bytes.constData());
    const int count = bytes.size() / 2;
    double sum = 0;
    for (int i = 0; i < count; ++i)
        sum += double(samples[i]) * samples[i];
    return count > 0 ? std::sqrt(sum / count) : 0.0;
}
} // namespace

bool probeLesson(const QString &file, bool scrambled, QStringList *lines, QString *error)
{
    if (!QFileInfo(file).isFile()) {
        *error = QStringLiteral("no such file: %1").arg(file);
        return false;
    }
    // The directory, and the raw sound in it, is deleted when the function returns.
    QTemporaryDir folder;
    const QString soundFile = folder.filePath(QStringLiteral("sound.raw"));
    const int rate = soundRate(file, scrambled);
    // The disk driver waits this long after each buffer: the sound comes at
    // the pace it would be heard.
    const int bufferMs = rate > 0 ? audioBufferSamples(rate) * 1000 / rate : 0;
    // The variables are set before startEngine, so SDL's drivers are chosen from them when the
    // engine starts.
    qputenv("SDL_VIDEODRIVER", "dummy");
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(soundFile));
    qputenv("SDL_DISKAUDIODELAY", QByteArray::number(bufferMs));

    PlaybackEngine *engine = PlaybackEngine::instance();
    engine->drawAreaWidth = kAreaWidth;
    engine->drawAreaHeight = kAreaHeight;
    engine->screenWidth = kAreaWidth;
    engine->screenHeight = kAreaHeight;
    // Full volume, so the measured loudness is the file's level at the engine's top setting.
    engine->playbackVolume = SDL_MIX_MAXVOLUME;
    if (engine->startEngine(file, scrambled) != 0) {
        *error = QStringLiteral("the engine could not start: %1").arg(QString::fromUtf8(SDL_GetError()));
        return false;
    }
    VideoState *state = engine->currentVideoState;
    bool unreadable = false;
    // The lambda writes a local variable by reference, so each return path after this disconnects
    // it.
    const QMetaObject::Connection verdict =
        QObject::connect(engine, &PlaybackEngine::lessonUnreadable, [&unreadable] { unreadable = true; });
    QElapsedTimer timer;
    timer.start();
    // True only if the condition holds and the engine is still running. An exit or the time limit
    // makes it false.
    auto wait = [&](const std::function<bool()> &done) {
        while (!engine->engineExited.load() && !done() && timer.elapsed() < kTimeoutMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return !engine->engineExited.load() && done();
    };
    // A show mode other than ShowNone shows that the engine got far enough to decide what it
    // displays.
    if (!wait([state] { return state->showMode.load() != ShowNone; })) {
        engine->stopEngine(engine->currentVideoState);
        QObject::disconnect(verdict);
        *error = QStringLiteral("%1 could not be played").arg(file);
        return false;
    }
    *lines << QStringLiteral("duration: %1 %2").arg(engine->durationSeconds.load()).arg(engine->durationText())
           << QStringLiteral("show-mode: %1").arg(state->showMode.load());

    // peek leaves the picture queued; videoDisplay then draws it and records the rectangle that is
    // reported.
    if (state->videoStream.load() != nullptr && wait([state] { return state->pictureQueue.remaining() > 0; })) {
        const QueuedFrame *picture = state->pictureQueue.peek();
        *lines
            << QStringLiteral("picture: %1x%2 %3").arg(picture->width).arg(picture->height).arg(pictureDigest(picture));
        videoDisplay(state);
        if (!engine->engineExited.load()) {
            *lines << QStringLiteral("rect: %1,%2,%3,%4")
                          .arg(state->lastDisplayX)
                          .arg(state->lastDisplayY)
                          .arg(state->lastDisplayWidth)
                          .arg(state->lastDisplayHeight)
                   << QStringLiteral("centre: %1").arg(centreColour(engine->screen));
        }
    }
    int secondBytes = 0;
    if (!engine->engineExited.load() && state->audioStream.load() != nullptr) {
        // Waits until the disk file holds one second of output. For 16-bit stereo at 44100 Hz that
        // is 176400 bytes.
        secondBytes = state->audioTarget.bytesPerSecond;
        wait([&] { return QFileInfo(soundFile).size() >= secondBytes; });
    }
    // Taken before stopEngine, so it tells whether the engine was still running through the probe,
    // not whether it had been stopped.
    const bool played = !engine->engineExited.load();
    engine->stopEngine(engine->currentVideoState);
    QObject::disconnect(verdict);
    // A lessonUnreadable signal outranks everything else and counts as a successful probe.
    if (unreadable) {
        *lines << QStringLiteral("unreadable");
        return true;
    }
    if (!played) {
        *error = QStringLiteral("%1 stopped while it was played").arg(file);
        return false;
    }
    QFile sound(soundFile);
    // With no sound stream secondBytes stays 0, the read is empty, and the reported level is 0.
    const QByteArray firstSecond = sound.open(QIODevice::ReadOnly) ? sound.read(secondBytes) : QByteArray();
    *lines << QStringLiteral("audio-rms: %1").arg(qRound(rootMeanSquare(firstSecond)));
    return true;
}
