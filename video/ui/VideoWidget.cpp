/*
 * Runs one lesson's playback window on the GUI thread. A single-shot precise timer drives
 * refreshRound, which reads SDL's queue, lets pictureRefresh show due pictures against the master
 * clock, pauses at the end and hides an idle cursor, then re-arms itself for when the next picture
 * is due. Control bar requests (play models, slider seeks, volume) reach the shared
 * PlaybackEngine. The ones that change playback are queued back onto this object's event loop, and
 * they act only if their VideoState is still the engine's current one. m_loopState holds the state
 * the loop serves: receivePlayThread sets it after a successful start, and stopPlayback clears it.
 */
#include "VideoWidget.h"
#include "ui_VideoWidget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QWheelEvent>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <csignal>

#include "ConfigVideo.h"
#include "PictureTiming.h"
#include "VideoFilesNavigationForm.h"
#include "video/PlaybackEngine.h"
#include "video/VideoDisplay.h"
#include "video/VideoState.h"

extern "C" {
#include <libavutil/time.h>
}

namespace
{
// The longest wait between two refresh rounds, seconds.
const double kRefreshRate = 0.01;
const double kNoSyncThreshold = 10.0;
// Position updates to the control bar come at most once per 30000 microseconds, that is 30 ms.
const qint64 kPublishIntervalUs = 30000;
// After 5000 ms without a mouse move over the picture, the cursor is hidden.
const qint64 kCursorIdleMs = 5000;

// Shorthand for the one playback engine every method here works with.
PlaybackEngine *engine()
{
    return PlaybackEngine::instance();
}

// Moves the external clock's speed by 0.001 per call, judged from how full the packet queues are.
// It slows, down to 0.900, if any present stream has 2 or fewer packets queued. It speeds up, to
// at most 1.010, if every present stream has more than 10. Between these it steps back towards
// 1.0: speed 0.95 gives 0.95 + 0.001 * 0.05 / 0.05 = 0.951.
void updateExternalClockSpeed(VideoState *state)
{
    const bool video = state->videoStreamIndex.load() >= 0;
    const bool audio = state->audioStreamIndex.load() >= 0;
    const int videoPackets = state->videoPackets.packetCount.load();
    const int audioPackets = state->audioPackets.packetCount.load();
    const double speed = state->externalClock.speed();
    if ((video && videoPackets <= 2) || (audio && audioPackets <= 2))
        state->externalClock.setSpeed(std::max(0.900, speed - 0.001));
    else if ((!video || videoPackets > 10) && (!audio || audioPackets > 10))
        state->externalClock.setSpeed(std::min(1.010, speed + 0.001));
    else if (speed != 1.0)
        state->externalClock.setSpeed(speed + 0.001 * (1.0 - speed) / std::fabs(1.0 - speed));
}

// Seconds the video clock is ahead of the master clock, or NAN when video is itself the master;
// pictureRefresh hands this to targetDelay.
double videoMinusMaster(VideoState *state)
{
    if (masterSyncType(state) == SyncVideoMaster)
        return NAN;
    return state->videoClock.get() - getMasterClock(state);
}

// The whole file has been read, every stream decoded to its end and all it gave shown or heard; a
// pending seek is about to change that.
bool playedToEnd(VideoState *state)
{
    // A pending seek, an unfinished read, or a file with neither an audio nor a video stream each
    // count as not at the end.
    if (state->seekRequest.load(std::memory_order_acquire) != 0 || state->eof.load() == 0 ||
        (state->audioStream.load() == nullptr && state->videoStream.load() == nullptr))
        return false;
    const auto streamDone = [](const AVStream *stream, const StreamDecoder &decoder, const PacketQueue &packets,
                               FrameQueue &frames) {
        // A missing stream is done. A present one is done once its decoder finished on the packet
        // queue's current serial, so output from before a seek does not count, and its frame queue
        // holds nothing more.
        return stream == nullptr || (decoder.finished.load() == packets.serial.load() && frames.remaining() == 0);
    };
    return streamDone(state->audioStream.load(), state->audioDecoder, state->audioPackets, state->sampleQueue) &&
           streamDone(state->videoStream.load(), state->videoDecoder, state->videoPackets, state->pictureQueue);
}

// Paused at the end, the lesson plays again from its start; otherwise the pause toggles.
void resumeOrToggle(VideoState *state)
{
    // The end is judged before togglePause, because togglePause changes paused.
    const bool replay = state->paused.load() != 0 && playedToEnd(state);
    togglePause(state);
    // Clears frame stepping; otherwise pictureRefresh would pause again after one picture.
    state->step = 0;
    if (replay)
        seekPerMille(state, 0);
}
} // namespace

// The refresh timer is single-shot so that each round re-arms it with its own wait. The precise
// timer type keeps picture timing close to the millisecond.
VideoWidget::VideoWidget(QWidget *parent)
    : LessonPlayer(parent)
    , m_ui(new Ui::VideoWidget)
{
    m_ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    m_refreshTimer.setSingleShot(true);
    m_refreshTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_refreshTimer, &QTimer::timeout, this, &VideoWidget::refreshRound);
    // Tracking makes moves over the picture arrive without a pressed button; the idle-cursor timer
    // needs them.
    m_ui->widget_draw->setMouseTracking(true);
    // The application-wide filter sees key presses of every widget, and also the picture area's
    // mouse and paint events.
    qApp->installEventFilter(this);
    connect(engine(), &PlaybackEngine::lessonUnreadable, this, &VideoWidget::receiveLessonUnreadable);
}

VideoWidget::~VideoWidget()
{
    // Covers a window destroyed without being closed; after closeEvent this is the second run,
    // which finds everything already null.
    releasePlayer();
}

void VideoWidget::setFilePath(const QString &path)
{
    m_filePath = path;
}

void VideoWidget::setSdlWindowId()
{
    // Must run before SDL opens its window. The X11 driver is chosen unless the environment
    // already names one.
    if (qEnvironmentVariableIsEmpty("SDL_VIDEODRIVER"))
        qputenv("SDL_VIDEODRIVER", "x11");
    // Only under Qt's xcb platform does the picture area have an X window id that SDL can take.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        qDebug() << "no embedded picture on the platform" << QGuiApplication::platformName();
        return;
    }
    // winId gives the picture area a native window if it had none; the id is passed in hex through
    // SDL_WINDOWID.
    const QString text = QString::asprintf("0x%lx", static_cast<unsigned long>(m_ui->widget_draw->winId()));
    qputenv("SDL_WINDOWID", text.toLatin1());
    qDebug() << "winID:" << text;
}

void VideoWidget::initControlBar(int startSeconds)
{
    // Does nothing after releasePlayer, which deleted the UI.
    if (m_ui == nullptr)
        return;
    // The bar is made and connected only once; later calls add it to the layout again and hand it
    // the file again.
    if (m_controlBar == nullptr) {
        m_controlBar = new ConfigVideo(this);
        m_controlBar->setObjectName(QStringLiteral("controlBar"));
        connect(m_controlBar, &ConfigVideo::sendVideoPlayModel, this, &VideoWidget::receiveConfigVideoPalyModel);
        connect(m_controlBar, &ConfigVideo::sendHorizontalSliderMoved, this,
                &VideoWidget::receiveHorizontalSliderMoved);
        connect(m_controlBar, &ConfigVideo::sendVolume, this, &VideoWidget::receiveVolome);
        connect(m_controlBar, &ConfigVideo::sendFullScreen, this, &VideoWidget::receiveFullScreen);
    }
    m_ui->verticalLayout_add->addWidget(m_controlBar);
    // Shown now, not at the layout's next pass, so that what is placed
    // against the bar (the playlist panel) finds it in its place.
    m_controlBar->show();
    // Stored before the bar gets the file, because publishPosition seeks to this second at its
    // first publishing.
    engine()->currentSeconds = startSeconds;
    m_controlBar->receiveConfigPaly(QFileInfo(m_filePath), startSeconds);
}

void VideoWidget::showPlaylistPanel()
{
    if (m_ui == nullptr || m_controlBar == nullptr)
        return;
    if (m_playlistPanel == nullptr) {
        m_playlistPanel = new VideoFilesNavigationForm(this);
        m_playlistPanel->setObjectName(QStringLiteral("playlistPanel"));
        // A video chosen in the panel goes through the control bar, like the lesson's own file.
        connect(m_playlistPanel, &VideoFilesNavigationForm::sendPlayVideo, m_controlBar,
                &ConfigVideo::receiveConfigPaly);
        m_playlistPanel->initData();
    }
    // A control bar shown just before is placed by the layout's next pass.
    if (layout() != nullptr)
        layout()->activate();
    placePlaylistPanel();
    m_playlistPanel->show();
    m_playlistPanel->setHoverMax();
    m_playlistPanel->hoverIn();
}

void VideoWidget::placePlaylistPanel()
{
    // The panel spans from the bottom edge of the title bar to the top of the control bar, both in
    // this window's coordinates. A title ending at 40 and a bar starting at 680 give a height of
    // 640. The x position depends on whether the panel is slid in.
    const int top = m_ui->widget_title->mapTo(this, QPoint(0, m_ui->widget_title->height())).y();
    const int bottom = m_controlBar->mapTo(this, QPoint(0, 0)).y();
    const int x = m_playlistPanel->isHoverIn() ? m_playlistPanel->expandedX() : m_playlistPanel->collapsedX();
    m_playlistPanel->setGeometry(x, top, m_playlistPanel->width(), bottom - top);
}

int VideoWidget::getDurationSeconds() const
{
    // These getters read the engine, so the values are still there after the window released its
    // player.
    return engine()->durationSeconds.load();
}

int VideoWidget::getLastPerMille() const
{
    return engine()->lastPerMille;
}

int VideoWidget::getCurrentSeconds() const
{
    return engine()->currentSeconds;
}

void VideoWidget::releasePlayer()
{
    // The quit request goes first, so loopRunning fails for any round or queued request that runs
    // afterwards.
    engine()->engineQuitRequested = true;
    stopPlayback();
    delete m_playlistPanel;
    m_playlistPanel = nullptr;
    delete m_controlBar;
    m_controlBar = nullptr;
    // Invalidating the timer makes the cursor no longer count as idle.
    m_cursorIdleTimer.invalidate();
    // Each pointer is nulled after deletion, so a second call and the null checks elsewhere find
    // nothing.
    delete m_ui;
    m_ui = nullptr;
}

void VideoWidget::receiveConfigVideoPalyModel(QFileInfo info, int model, bool scrambled)
{
    // -1 means the file was missing or is a folder; the window then closes.
    if (playFile(info, model, scrambled) == -1)
        close();
}

int VideoWidget::playFile(const QFileInfo &file, int model, bool scrambled)
{
    m_playState = model;
    if (file.isDir() || !file.exists()) {
        // Only a missing file of this window's own lesson sets the failure; a missing playlist
        // entry leaves the flag as it was.
        m_openFailed = m_openFailed || isOwnLesson(file.absoluteFilePath());
        QMessageBox::about(nullptr, QStringLiteral("提示"), QStringLiteral("视频文件已不存在."));
        qDebug() << "no video file";
        return -1;
    }
    switch (m_playState) {
    case 1:
        if (m_ui != nullptr)
            m_ui->label_videoname->setText(file.fileName());
        // After model 1 the state reads 2, the same as after a resume.
        m_playState = 2;
        // Any earlier playback is stopped before the new one starts.
        stopPlayback();
        if (m_ui != nullptr) {
            // The engine sizes its surface from the picture area.
            engine()->drawAreaWidth = m_ui->widget_draw->width();
            engine()->drawAreaHeight = m_ui->widget_draw->height();
        }
        // The sound starts at the volume the bar shows (a stored one, or the learner's last choice).
        if (m_controlBar != nullptr)
            receiveVolome(m_controlBar->volume());
        // startEngine returns 0 on success. Only then is the picture shown and the loop started.
        // The start is queued, so receivePlayThread runs after this call has returned and reads
        // the engine's current state.
        m_startedEngine = startEngine(file.absoluteFilePath(), scrambled) == 0;
        if (m_startedEngine && m_ui != nullptr)
            m_ui->widget_draw->setPictureShown(true);
        if (m_startedEngine)
            QMetaObject::invokeMethod(this, &VideoWidget::receivePlayThread, Qt::QueuedConnection);
        return 0;
    case 2:
    case 3: {
        // The state is captured now and compared again when the request runs, so a request left
        // from a stopped or replaced playback does nothing.
        VideoState *state = engine()->currentVideoState;
        const bool pause = m_playState == 3;
        // Queued like the other engine requests; a resume only resumes and a
        // pause only pauses, so the bar's picture and the playback agree.
        QMetaObject::invokeMethod(
            this,
            [state, pause] {
                if (state == nullptr || state != engine()->currentVideoState || engine()->engineExited.load())
                    return;
                // Toggling only when the paused flag differs from the wish makes a repeated
                // request harmless. A resume at the end also plays again from the start.
                if ((state->paused.load() != 0) != pause)
                    resumeOrToggle(state);
            },
            Qt::QueuedConnection);
        return 0;
    }
    case 4:
        stopPlayback();
        return 0;
    default:
        return 0;
    }
}

int VideoWidget::startEngine(const QString &path, bool scrambled)
{
    // SDL turns these signals into its quit event while it runs, which would
    // only stop the lesson: the program's own handling must stay.
    struct sigaction interrupt = {}, terminate = {};
    // The handlers in place are read before the engine starts and restored after it.
    sigaction(SIGINT, nullptr, &interrupt);
    sigaction(SIGTERM, nullptr, &terminate);
    const int started = engine()->startEngine(path, scrambled);
    sigaction(SIGINT, &interrupt, nullptr);
    sigaction(SIGTERM, &terminate, nullptr);
    return started;
}

void VideoWidget::stopPlayback()
{
    // The timer is stopped and m_loopState cleared first, so no refresh round touches a state that
    // is being stopped.
    m_refreshTimer.stop();
    m_loopState = nullptr;
    m_startedEngine = false;
    if (m_ui != nullptr)
        m_ui->widget_draw->setPictureShown(false);
    // stopEngine is asked only while the engine still runs and has a current state.
    if (!engine()->engineExited.load() && engine()->currentVideoState != nullptr)
        engine()->stopEngine(engine()->currentVideoState);
}

void VideoWidget::receivePlayThread()
{
    VideoState *state = engine()->currentVideoState;
    // Runs queued after a successful start; it does nothing if the engine already exited or has no
    // state.
    if (state == nullptr || engine()->engineExited.load())
        return;
    m_loopState = state;
    // The release memory is reset so that the first release cannot match one from an earlier
    // playback.
    m_lastRelease = QPointF(1.1, 1.1);
    // A zero interval runs the first round at the next pass of the event loop.
    m_refreshTimer.start(0);
}

void VideoWidget::receiveLessonUnreadable()
{
    // Ignored while this window has no started playback.
    if (!m_startedEngine)
        return;
    // The engine's input name decides whether the failure concerns this window's lesson or a
    // playlist entry.
    m_openFailed = m_openFailed || isOwnLesson(engine()->inputFileName);
    stopPlayback();
    QMessageBox::about(nullptr, QStringLiteral("提示"), QStringLiteral("视频文件无法播放,请重新下载."));
    qDebug().noquote() << QStringLiteral("unreadable video file %1").arg(m_filePath);
    close();
}

bool VideoWidget::isOwnLesson(const QString &path) const
{
    // Compares absolute paths, so a relative and an absolute spelling of one file match.
    return QFileInfo(path).absoluteFilePath() == QFileInfo(m_filePath).absoluteFilePath();
}

bool VideoWidget::loopRunning(VideoState *state) const
{
    // True only while the given state is still the engine's current one and no quit, exit or abort
    // was requested. Steps that may follow a stop check this again.
    return state != nullptr && !engine()->engineQuitRequested.load() && !engine()->engineExited.load() &&
           state == engine()->currentVideoState && state->abortRequest.load() == 0;
}

void VideoWidget::refreshRound()
{
    VideoState *state = m_loopState;
    // Returning without re-arming the timer ends the loop.
    if (!loopRunning(state))
        return;
    // A resize noted by resizeEvent is applied here, inside a round. It may end the playback,
    // hence the second check.
    if (m_resizePending) {
        m_resizePending = false;
        resizeSurface(state);
        if (!loopRunning(state))
            return;
    }
    SDL_PumpEvents();
    SDL_Event event;
    // One queued SDL event is read per round; an SDL quit stops the engine and ends the loop.
    if (SDL_PollEvent(&event) == 1 && event.type == SDL_QUIT) {
        engine()->stopEngine(state);
        return;
    }
    // Starts at the longest wait of 0.01 s; pictureRefresh lowers it to the time until the next
    // picture is due.
    double remaining = kRefreshRate;
    // While paused, a picture is drawn only when a refresh is forced, as after a resize or an
    // uncovered area.
    if (state->showMode.load() != ShowNone && (state->paused.load() == 0 || state->forceRefresh.load() != 0))
        pictureRefresh(state, &remaining);
    // Checked only while playing, so the end pauses once and a paused end waits for a replay.
    if (state->paused.load() == 0 && playedToEnd(state))
        stopAtTheEnd(state);
    SDL_PumpEvents();
    if (!loopRunning(state))
        return;
    if (m_ui != nullptr) {
        // The timer is invalid until the first mouse move, so the cursor stays shown until then.
        // The cursor is changed only when the idle state flips.
        const bool idle = m_cursorIdleTimer.isValid() && m_cursorIdleTimer.elapsed() > kCursorIdleMs;
        if (idle != m_cursorHidden) {
            m_cursorHidden = idle;
            if (idle)
                m_ui->widget_draw->setCursor(Qt::BlankCursor);
            else
                m_ui->widget_draw->unsetCursor();
        }
    }
    // A remaining 0.0237 s gives a 23 ms wait; a negative one, when a picture is already late,
    // gives 0.
    m_refreshTimer.start(std::max(0, int(remaining * 1000)));
}

// Takes at most one picture off the queue for display per call. It skips pictures from before a
// seek and, unless video is the master or stepping is on, drops pictures that are already late. It
// also lowers *remaining to the time until the next picture is due.
void VideoWidget::pictureRefresh(VideoState *state, double *remaining)
{
    const double now = av_gettime_relative() / 1000000.0;
    // The external clock's speed follows the queue fill only for realtime input while playing.
    if (state->paused.load() == 0 && masterSyncType(state) == SyncExternalMaster && state->realtime)
        updateExternalClockSpeed(state);
    // Audio visualisation modes redraw at most every 0.02 s, and the next round is due by then.
    if (state->showMode.load() != ShowVideo && state->audioStream.load() != nullptr) {
        const double visualisationDelay = 0.02;
        if (state->forceRefresh.load() != 0 || state->lastVisualisationTime + visualisationDelay < now) {
            videoDisplay(state);
            state->lastVisualisationTime = now;
        }
        *remaining = std::min(*remaining, state->lastVisualisationTime + visualisationDelay - now);
    }
    if (state->videoStream.load() != nullptr) {
        FrameQueue &pictures = state->pictureQueue;
        bool redisplay = false;
        // A forced refresh takes the queue's shown flag as redisplay, which shows the picture
        // again without waiting.
        if (state->forceRefresh.load() != 0) {
            redisplay = pictures.shownFlag();
            pictures.clearShownFlag();
        }
        for (;;) {
            if (pictures.remaining() == 0)
                break;
            QueuedFrame *last = pictures.peekLast();
            QueuedFrame *next = pictures.peek();
            // Pictures decoded before the latest seek carry an older serial and are skipped.
            if (next->serial != state->videoPackets.serial.load()) {
                pictures.next();
                redisplay = false;
                continue;
            }
            // The first picture after a serial change restarts the frame timer.
            if (!redisplay && last->serial != next->serial)
                state->frameTimer = av_gettime_relative() / 1000000.0;
            if (state->paused.load() == 0) {
                const double lastDuration = pictureDuration(*last, *next, state->maxFrameDuration);
                // A redisplay waits for nothing; otherwise the wait is the last picture's
                // duration, adjusted by how far video is off the master clock.
                const double delay =
                    redisplay ? 0.0 : targetDelay(lastDuration, videoMinusMaster(state), state->maxFrameDuration);
                const double time = av_gettime_relative() / 1000000.0;
                // If it is too early, the wait is recorded and the picture is left for a later
                // round.
                if (time < state->frameTimer.load() + delay && !redisplay) {
                    *remaining = std::min(state->frameTimer.load() + delay - time, *remaining);
                    return;
                }
                // The frame timer advances by the delay. If it then lags more than 0.1 s behind
                // now, it jumps to now, so late pictures are not rushed through to catch up.
                state->frameTimer = state->frameTimer.load() + delay;
                if (delay > 0 && time - state->frameTimer.load() > 0.1)
                    state->frameTimer = time;
                {
                    std::lock_guard<std::mutex> lock(pictures.mutex);
                    if (!redisplay && !std::isnan(next->pts)) {
                        state->videoClock.set(next->pts, next->serial);
                        state->externalClock.follow(state->videoClock);
                    }
                }
                if (pictures.remaining() > 1) {
                    QueuedFrame *afterNext = pictures.peekNext();
                    const double duration = pictureDuration(*next, *afterNext, state->maxFrameDuration);
                    // If the picture after this one is already due too, this one is dropped as
                    // late. This does not happen while stepping, or when video is the master
                    // unless it is a redisplay. A dropped redisplay is not counted.
                    if (state->step.load() == 0 && (redisplay || masterSyncType(state) != SyncVideoMaster) &&
                        time > state->frameTimer.load() + duration) {
                        if (!redisplay)
                            ++state->frameDropsLate;
                        pictures.next();
                        redisplay = false;
                        continue;
                    }
                }
                FrameQueue &subtitles = state->subtitleQueue;
                // A subtitle is dropped when it is from an older serial, when it is past its end
                // display time, or when the following one has started. Display times are in ms, so
                // a pts of 12.0 with an end of 3000 is dropped once the clock passes 15.0.
                while (state->subtitleStream.load() != nullptr && subtitles.remaining() > 0) {
                    QueuedFrame *subtitle = subtitles.peek();
                    QueuedFrame *following = subtitles.remaining() > 1 ? subtitles.peekNext() : nullptr;
                    const double clock = state->videoClock.get();
                    if (subtitle->serial != state->subtitlePackets.serial.load() ||
                        clock > subtitle->pts + subtitle->subtitle.end_display_time / 1000.0 ||
                        (following != nullptr &&
                         clock > following->pts + following->subtitle.start_display_time / 1000.0))
                        subtitles.next();
                    else
                        break;
                }
            }
            if (state->showMode.load() == ShowVideo)
                videoDisplay(state);
            // The state is checked again after drawing, before the queue is advanced.
            if (!loopRunning(state))
                return;
            pictures.next();
            // In step mode, playback pauses again after this one picture.
            if (state->step.load() != 0 && state->paused.load() == 0)
                togglePause(state);
            break;
        }
    }
    state->forceRefresh = 0;
    publishPosition(state);
}

void VideoWidget::publishPosition(VideoState *state)
{
    PlaybackEngine *e = engine();
    const qint64 now = av_gettime_relative();
    // A zero m_lastPublished means nothing has been published yet.
    if (m_lastPublished != 0 && now - m_lastPublished < kPublishIntervalUs)
        return;
    // Without a duration there is neither a position to show nor a second to seek to.
    if (state->formatContext.load() == nullptr || e->durationSeconds.load() <= 0)
        return;
    // The start seek is decided once, at the first publishing: a playback
    // started at 0 would otherwise seek back to its own first whole second
    // (and undo a seek the learner made meanwhile) once it reached it.
    if (!e->startSeekDone.load()) {
        if (e->currentSeconds > 0 && m_controlBar != nullptr)
            m_controlBar->seekTo(e->currentSeconds * 1000 / e->durationSeconds.load());
        e->startSeekDone = true;
    } else {
        // The clock runs on past the last picture; the position stops at the lesson's end.
        const int duration = e->durationSeconds.load();
        const double master = getMasterClock(state);
        const double clock = std::isnan(master) ? 0 : std::min<double>(master, duration);
        // A clock of 123.4 s in 600 gives 205 per mille and second 123. A NAN clock gives 0, and 0
        // per mille is not published, so positions under a thousandth of the length leave the bar
        // as it is.
        const int perMille = int(clock * 1000 / duration);
        if (perMille > 0 && !e->engineExited.load()) {
            e->lastPerMille = perMille;
            e->currentSeconds = int(clock);
            if (m_controlBar != nullptr) {
                m_controlBar->setSliderPosition(perMille);
                m_controlBar->setTimeText(
                    QStringLiteral("%1/%2").arg(formatTime(e->currentSeconds), e->durationText()));
            }
        }
    }
    // Set only after a publishing pass, so the early returns try again at the next round.
    m_lastPublished = now;
}

void VideoWidget::stopAtTheEnd(VideoState *state)
{
    // The lesson stands on its last picture and the bar offers to play it again.
    togglePause(state);
    if (m_controlBar != nullptr)
        m_controlBar->showPaused(true);
    PlaybackEngine *e = engine();
    const int duration = e->durationSeconds.load();
    // Without a known duration, the bar is left as it is.
    if (duration <= 0)
        return;
    // The clock stops with the last picture or sample, a little before the full length.
    e->lastPerMille = 1000;
    e->currentSeconds = duration;
    if (m_controlBar != nullptr) {
        m_controlBar->setSliderPosition(1000);
        m_controlBar->setTimeText(QStringLiteral("%1/%2").arg(formatTime(duration), e->durationText()));
    }
}

void VideoWidget::resizeSurface(VideoState *state)
{
    PlaybackEngine *e = engine();
    // The size asked for comes from the picture area. On success, the engine and state take the
    // surface's actual size and the next round redraws. On failure, the size asked for stays in
    // screenWidth and screenHeight.
    e->screenWidth = e->drawAreaWidth;
    e->screenHeight = e->drawAreaHeight;
    if (openVideoSurface(state, true) < 0) {
        av_log(nullptr, AV_LOG_FATAL, "Failed to set video mode\n");
        return;
    }
    state->width = e->screen->w;
    state->height = e->screen->h;
    e->screenWidth = e->screen->w;
    e->screenHeight = e->screen->h;
    state->forceRefresh = 1;
}

bool VideoWidget::handlePlayerKey(int key)
{
    VideoState *state = m_loopState;
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Space:
    case Qt::Key_P:
    case Qt::Key_Left:
    case Qt::Key_Right:
        break;
    default:
        return false;
    }
    // Player keys are consumed even when no playback runs, so they reach no other widget.
    if (!loopRunning(state))
        return true;
    switch (key) {
    case Qt::Key_Up:
        if (m_controlBar != nullptr)
            m_controlBar->volumeUp();
        break;
    case Qt::Key_Down:
        if (m_controlBar != nullptr)
            m_controlBar->volumeDown();
        break;
    case Qt::Key_Space:
    case Qt::Key_P:
        resumeOrToggle(state);
        if (m_controlBar != nullptr)
            m_controlBar->showPaused(state->paused.load() != 0);
        break;
    case Qt::Key_Right:
        // Ten seconds forward or back.
        seekRelative(state, 10.0);
        break;
    case Qt::Key_Left:
        seekRelative(state, -10.0);
        break;
    }
    return true;
}

void VideoWidget::handlePictureRelease(const QPointF &position)
{
    qDebug() << "SDL_MOUSEBUTTONUP :oldx:" << m_lastRelease.x() << "oldy:" << m_lastRelease.y() << "x:" << position.x()
             << "y:" << position.y();
    // Two releases at exactly the same position toggle full screen. The memory then becomes (0,0),
    // so a third release at the same spot does not toggle again.
    if (position == m_lastRelease) {
        toggleFullScreen();
        m_lastRelease = QPointF(0, 0);
    } else {
        m_lastRelease = position;
    }
}

void VideoWidget::handlePictureMotion()
{
    m_cursorIdleTimer.start();
}

bool VideoWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        QWidget *widget = qobject_cast<QWidget *>(watched);
        // Key presses count only in a widget of this window while this window is active.
        if (widget != nullptr && widget->window() == this && isActiveWindow())
            return handlePlayerKey(static_cast<QKeyEvent *>(event)->key());
        return false;
    }
    // Picture-area events are handled only while the loop runs. Only the wheel is consumed; the
    // other events go on to the picture area.
    if (m_ui == nullptr || watched != m_ui->widget_draw || !loopRunning(m_loopState))
        return false;
    switch (event->type()) {
    case QEvent::MouseMove:
        handlePictureMotion();
        break;
    case QEvent::MouseButtonRelease:
        handlePictureRelease(static_cast<QMouseEvent *>(event)->localPos());
        break;
    case QEvent::Wheel:
        handlePictureRelease(static_cast<QWheelEvent *>(event)->position());
        return true;
    case QEvent::Paint:
        // The X server uncovered part of SDL's window (the playlist panel slid
        // off it, a window moved away) and left there what covered it; paused,
        // SDL would not draw it again until the next picture.
        m_loopState->forceRefresh = 1;
        break;
    default:
        break;
    }
    return false;
}

void VideoWidget::toggleFullScreen()
{
    if (m_controlBar != nullptr)
        m_controlBar->toggleFullScreen();
}

void VideoWidget::receiveHorizontalSliderMoved(int position, int volume)
{
    PlaybackEngine *e = engine();
    // The slider is clamped to 0–1000 per mille and the volume to 0–128, both stored in the
    // engine. The queued seek reads the stored per-mille when it runs, so several moves made
    // before it runs seek to the latest.
    e->sliderSeekPerMille = qBound(0, position, 1000);
    e->playbackVolume = qBound(0, volume, 128);
    VideoState *state = e->currentVideoState;
    QMetaObject::invokeMethod(
        this,
        [state] {
            if (state != nullptr && state == engine()->currentVideoState && !engine()->engineExited.load())
                seekPerMille(state, engine()->sliderSeekPerMille.load());
        },
        Qt::QueuedConnection);
}

void VideoWidget::receiveVolome(int volume)
{
    // Clamped to 0–128, like the slider's volume.
    engine()->playbackVolume = qBound(0, volume, 128);
}

void VideoWidget::receiveFullScreen(bool fullScreen)
{
    // true returns the window to its normal size; false maximizes it.
    if (fullScreen)
        showNormal();
    else
        showMaximized();
}

void VideoWidget::on_pushButton_exit_clicked()
{
    close();
}

void VideoWidget::on_pushButton_min_clicked()
{
    showMinimized();
}

void VideoWidget::on_pushButton_max_clicked()
{
    toggleFullScreen();
}

void VideoWidget::mousePressEvent(QMouseEvent *event)
{
    // A left press starts a drag only inside the title bar. Left and right presses are not passed
    // to QWidget.
    if (event->button() == Qt::LeftButton) {
        if (m_ui != nullptr && m_ui->widget_title->geometry().contains(event->pos())) {
            m_windowPosition = pos();
            m_pressPosition = event->globalPos();
            m_dragging = true;
        }
        return;
    }
    if (event->button() == Qt::RightButton)
        return;
    QWidget::mousePressEvent(event);
}

void VideoWidget::mouseMoveEvent(QMouseEvent *event)
{
    // The window moves by the cursor's travel since the press.
    if (m_dragging)
        move(m_windowPosition + event->globalPos() - m_pressPosition);
}

void VideoWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
}

void VideoWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_ui != nullptr && m_ui->widget_title->geometry().contains(event->pos()))
        toggleFullScreen();
}

void VideoWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_ui == nullptr)
        return;
    const QRect area = m_ui->widget_draw->geometry();
    // right − left + 1 is the area's width, for example 0 to 799 gives 800. The surface itself is
    // resized at the next refresh round, not here.
    engine()->drawAreaWidth = area.right() - area.left() + 1;
    engine()->drawAreaHeight = area.bottom() - area.top() + 1;
    m_resizePending = true;
    if (m_playlistPanel != nullptr && m_controlBar != nullptr)
        placePlaylistPanel();
}

void VideoWidget::closeEvent(QCloseEvent *event)
{
    // The player is released before the close is accepted; the signal goes out after it is gone.
    releasePlayer();
    event->accept();
    emit sendVideoWidgetClose(0);
}
