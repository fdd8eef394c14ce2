#ifndef ENGINEPLAYBACK_H
#define ENGINEPLAYBACK_H

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include "support/EventWait.h"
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
    bool waitFor(const std::function<bool()> &done, int timeoutMs = kEventWaitMs)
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
    // were taken, the decoder has given the last picture of the stream and it was
    // taken, or none comes for `quietMs` (a playback whose queues stay full while
    // it is paused gives no more; otherwise a stall, which a busy machine's
    // pauses do not come near).
    QList<TakenPicture> takePictures(int count, int quietMs = kEventWaitMs)
    {
        QList<TakenPicture> taken;
        QElapsedTimer quiet;
        quiet.start();
        while (taken.size() < count && quiet.elapsed() < (taken.isEmpty() ? kEventWaitMs : quietMs) && running() &&
               !allPicturesTaken()) {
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

    // No seek waits for the reading thread, the video decoder has decoded the end of the stream
    // of the latest serial (the reading thread's flush after the start or a seek) and nothing of
    // it is left on the picture queue.
    bool allPicturesTaken() const
    {
        if (state->seekRequest.load(std::memory_order_acquire) != 0)
            return false;
        const int serial = state->videoPackets.serial.load();
        return serial != 0 && state->videoDecoder.finished.load() == serial && state->pictureQueue.remaining() == 0;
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
