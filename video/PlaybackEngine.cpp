/*
 * Runs one playback at a time for the single engine object. startEngine resets the shared
 * variables, starts SDL and builds a VideoState whose reading thread plays the file. stopEngine
 * joins that thread, frees the state's queues and converters, and shuts SDL down. Other threads
 * reach the engine only through requestAllocation and requestQuit, which queue a lambda onto the
 * engine's thread. That lambda does nothing when the playback it was made for is no longer current
 * or has been stopped.
 */
#include "PlaybackEngine.h"

#include <QCoreApplication>
#include <QMutexLocker>

#include <SDL.h>

#include <cstring>

#include "ReadThread.h"
#include "VideoDisplay.h"
#include "VideoState.h"
#include "core/SecretSettings.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace
{
const int kPictureQueueSize = 3;
const int kSubtitleQueueSize = 16;
const int kSampleQueueSize = 9;

// Makes the state of a new playback and starts its reading thread; none
// when something could not be made.
VideoState *openStream(const QByteArray &fileName)
{
    VideoState *state = new VideoState;
    // A path longer than the buffer is cut to the buffer's size minus one byte.
    const size_t length = qMin<size_t>(size_t(fileName.size()), sizeof state->fileName - 1);
    memcpy(state->fileName, fileName.constData(), length);
    state->xLeft = 0;
    state->yTop = 0;
    state->videoPackets.init();
    state->audioPackets.init();
    state->subtitlePackets.init();
    if (state->pictureQueue.init(&state->videoPackets, kPictureQueueSize, true) < 0 ||
        state->subtitleQueue.init(&state->subtitlePackets, kSubtitleQueueSize, false) < 0 ||
        state->sampleQueue.init(&state->audioPackets, kSampleQueueSize, true) < 0) {
        delete state;
        return nullptr;
    }
    // The video and audio clocks go stale when their queue's serial changes. The external clock
    // has no queue, so it never goes stale by serial.
    state->videoClock.init(&state->videoPackets.serial);
    state->audioClock.init(&state->audioPackets.serial);
    state->externalClock.init(nullptr);
    state->syncMode = SyncAudioMaster;
    try {
        // The thread starts last, once every queue and clock it uses is set up; std::thread throws
        // system_error when it cannot start.
        state->readThread = std::thread(readThread, state);
    } catch (const std::system_error &) {
        delete state;
        return nullptr;
    }
    return state;
}
} // namespace

PlaybackEngine *PlaybackEngine::instance()
{
    // A function-local static is made once, even when first called from several threads, and is
    // never deleted.
    static PlaybackEngine *const engine = new PlaybackEngine;
    return engine;
}

PlaybackEngine::PlaybackEngine(QObject *parent)
    : QObject(parent)
{
    // The object is moved to the application's main thread so that queued lambdas run there,
    // whichever thread created it.
    if (QCoreApplication::instance() != nullptr)
        moveToThread(QCoreApplication::instance()->thread());
}

QString PlaybackEngine::durationText() const
{
    QMutexLocker locker(&m_durationMutex);
    return m_durationText;
}

void PlaybackEngine::publishDuration(int seconds)
{
    QMutexLocker locker(&m_durationMutex);
    durationSeconds = seconds;
    // The seconds and their text change under one lock, so durationText never shows an older value
    // than durationSeconds.
    m_durationText = formatTime(seconds);
}

int PlaybackEngine::startEngine(const QString &path, bool scrambled)
{
    // One playback at a time: a running one would keep its threads with
    // nobody left to stop them.
    if (currentVideoState != nullptr)
        stopEngine(currentVideoState);
    startSeekDone = false;
    engineExited = false;
    engineQuitRequested = false;
    inputFileName = path;
    packetsScrambled = scrambled;
    packetScrambleAmount = SecretSettings::lessonScrambleAmount();
    publishDuration(0);
    infiniteBuffer = -1;

    av_log_set_flags(AV_LOG_SKIP_REPEATED);
    avformat_network_init();
    // When SDL fails, the network initialisation is undone and the playback number is left
    // unchanged.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_TIMER) != 0) {
        av_log(nullptr, AV_LOG_FATAL, "Could not initialize SDL - %s\n", SDL_GetError());
        av_log(nullptr, AV_LOG_FATAL, "(Did you set the DISPLAY variable?)\n");
        avformat_network_deinit();
        return -1;
    }
    SDL_EventState(SDL_ACTIVEEVENT, SDL_IGNORE);
    SDL_EventState(SDL_SYSWMEVENT, SDL_IGNORE);
    SDL_EventState(SDL_USEREVENT, SDL_IGNORE);

    // The number is raised before openStream starts the reading thread, so that thread's requests
    // capture the new number.
    ++m_playbackNumber;
    VideoState *state = openStream(path.toUtf8());
    if (state == nullptr) {
        av_log(nullptr, AV_LOG_FATAL, "Failed to initialize VideoState!\n");
        // With no state, this stops only the process-wide part: SDL, the network and the stop
        // signal.
        stopEngine(nullptr);
        return -1;
    }
    currentVideoState = state;
    return 0;
}

void PlaybackEngine::stopEngine(VideoState *state)
{
    // A repeated stop returns here, since the first stop set engineExited and cleared the current
    // state.
    if (engineExited.load() && currentVideoState == nullptr)
        return;
    engineExited = true;
    if (state != nullptr && state == currentVideoState) {
        // The abort flag is raised before the join so that the thread leaves its loops. The join
        // comes before the queues are destroyed because the thread still uses them.
        state->abortRequest = 1;
        if (state->readThread.joinable())
            state->readThread.join();
        state->videoPackets.destroy();
        state->audioPackets.destroy();
        state->subtitlePackets.destroy();
        state->pictureQueue.destroy();
        state->sampleQueue.destroy();
        state->subtitleQueue.destroy();
        sws_freeContext(state->imageConvertContext);
        sws_freeContext(state->subtitleConvertContext);
        av_rdft_end(state->rdft);
        av_freep(&state->rdftData);
        delete state;
    }
    currentVideoState = nullptr;
    clearScreen();
    avformat_network_deinit();
    SDL_Quit();
    screen = nullptr;
    engineQuitRequested = true;
    emit playbackStopped();
}

void PlaybackEngine::requestAllocation(VideoState *state)
{
    // The number is read on the requesting thread, so it names the playback that was current when
    // the request was made.
    const quint64 number = m_playbackNumber.load();
    QMetaObject::invokeMethod(
        this,
        [this, state, number] {
            // A matching address alone is not enough: a later playback's state may occupy the same
            // address, and only the number tells them apart.
            if (state == currentVideoState && number == m_playbackNumber.load() && !engineExited.load())
                allocPicture(state);
        },
        Qt::QueuedConnection);
}

void PlaybackEngine::requestQuit(VideoState *state, QuitCause cause)
{
    const quint64 number = m_playbackNumber.load();
    QMetaObject::invokeMethod(
        this,
        [this, state, number, cause] {
            if (state != currentVideoState || number != m_playbackNumber.load() || engineExited.load())
                return;
            // The stop emits playbackStopped first, so lessonUnreadable always follows it.
            stopEngine(state);
            if (cause == UnreadableFile)
                emit lessonUnreadable();
        },
        Qt::QueuedConnection);
}

QString formatTime(int seconds)
{
    // Otherwise, 3725 seconds gives "01:02:05". Hours do not wrap, so 360000 seconds gives
    // "100:00:00".
    if (seconds == 0)
        return QStringLiteral("no time");
    const QChar zero = QLatin1Char('0');
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, zero)
        .arg(seconds / 60 % 60, 2, 10, zero)
        .arg(seconds % 60, 2, 10, zero);
}
