#ifndef ENGINEPLAYBACK_H
#define ENGINEPLAYBACK_H

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include "video/PlaybackEngine.h"
#include "video/VideoDisplay.h"
#include "video/VideoState.h"

// One picture taken off the picture queue.
struct TakenPicture
{
    int serial = 0;
    double pts = 0;
    QString digest;
};

// Plays one file through the engine for a test: the GUI thread's part (the
// overlay allocations, the quit after a failed read) runs while the test
// waits. Sound goes to a disk file of its own; `diskDelayMs` is the disk
// driver's wait after each buffer (0: as fast as it can). The destructor
// stops what is still playing.
class EnginePlayback
{
public:
    explicit EnginePlayback(int diskDelayMs = 0)
        : soundFile(m_dir.filePath(QStringLiteral("sound.raw")))
    {
        qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(soundFile));
        qputenv("SDL_DISKAUDIODELAY", QByteArray::number(diskDelayMs));
        engine->drawAreaWidth = 640;
        engine->drawAreaHeight = 480;
        engine->screenWidth = 640;
        engine->screenHeight = 480;
        engine->playbackVolume = 128;
    }
    ~EnginePlayback() { stop(); }

    int start(const QString &file, bool scrambled = false)
    {
        const int started = engine->startEngine(file, scrambled);
        state = engine->currentVideoState;
        return started;
    }
    void stop()
    {
        if (engine->currentVideoState != nullptr)
            engine->stopEngine(engine->currentVideoState);
        state = nullptr;
    }

    // Lets the GUI thread's part run until `done` or the playback stopped or
    // the time is up; whether `done` came true.
    bool waitFor(const std::function<bool()> &done, int timeoutMs = 15000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done() && running() && timer.elapsed() < timeoutMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return done();
    }
    bool waitForStreams()
    {
        return waitFor([this] { return running() && state->showMode.load() != ShowNone; });
    }
    // Whether `state` is still alive: the engine frees it when it quits on its own
    // (a failed read), inside any processEvents.
    bool running() const
    {
        return state != nullptr && state == engine->currentVideoState && !engine->engineExited.load();
    }

    // Takes pictures off the picture queue as the refresh would, until `count`
    // were taken or none comes for `quietMs` (the first may take longer: the
    // file is being opened).
    QList<TakenPicture> takePictures(int count, int quietMs = 1000, int firstMs = 5000)
    {
        QList<TakenPicture> taken;
        QElapsedTimer quiet;
        quiet.start();
        while (taken.size() < count && quiet.elapsed() < (taken.isEmpty() ? firstMs : quietMs) && running()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            while (taken.size() < count && running() && state->pictureQueue.remaining() > 0) {
                const QueuedFrame *picture = state->pictureQueue.peek();
                taken.append({picture->serial, picture->pts, pictureDigest(picture)});
                state->pictureQueue.next();
                quiet.restart();
            }
        }
        return taken;
    }

    // Asks the reading thread to seek, as the event loop will.
    void seekTo(double seconds)
    {
        state->seekPosition = qint64(seconds * 1000000);
        state->seekRelative = 0;
        state->seekFlags = 0;
        state->seekRequest.store(1, std::memory_order_release);
        state->continueReadCondition.notify_one();
    }

    QByteArray sound() const
    {
        QFile file(soundFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    PlaybackEngine *const engine = PlaybackEngine::instance();
    VideoState *state = nullptr;

private:
    QTemporaryDir m_dir;

public:
    const QString soundFile;
};

#endif // ENGINEPLAYBACK_H
