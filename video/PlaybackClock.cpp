/*
 * Keeps each clock as a drift from the monotonic time, so that reading it needs no periodic
 * update: a set stores pts minus the current time, and a get adds the current time back, scaled by
 * the speed. Each public method takes the clock's own mutex and then calls the Locked helpers,
 * which assume that mutex is held. A clock reads not-a-number once its queue's serial moves past
 * the serial it was set with. The free functions pick the master clock of a VideoState and pause
 * or resume its three clocks together.
 */
#include "PlaybackClock.h"

#include "VideoState.h"

#include <cmath>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/time.h>
}

double PlaybackClock::now()
{
    // av_gettime_relative counts microseconds from an unspecified start, so only differences
    // between two values carry meaning.
    return av_gettime_relative() / 1000000.0;
}

void PlaybackClock::init(const std::atomic<int> *queueSerial)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_speed = 1.0;
    m_paused = false;
    m_queueSerial = queueSerial;
    setAtLocked(NAN, -1, now());
}

double PlaybackClock::getLocked() const
{
    if (m_queueSerial != nullptr && m_queueSerial->load() != m_serial)
        return NAN;
    // While paused, the clock reads the pts of its last set, not its value at the moment of
    // pausing.
    if (m_paused)
        return m_pts;
    const double time = now();
    // The result is pts plus the elapsed time times the speed. For example, set to 10.0 at time
    // 100 with speed 0.5 and read at 102: -90 + 102 - 2 * 0.5 = 11.0.
    return m_drift + time - (time - m_lastUpdated) * (1.0 - m_speed);
}

double PlaybackClock::get() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return getLocked();
}

void PlaybackClock::setAtLocked(double pts, int serial, double time)
{
    m_pts = pts;
    m_lastUpdated = time;
    m_drift = pts - time;
    m_serial = serial;
}

void PlaybackClock::setAt(double pts, int serial, double time)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    setAtLocked(pts, serial, time);
}

void PlaybackClock::set(double pts, int serial)
{
    setAt(pts, serial, now());
}

void PlaybackClock::setSpeed(double speed)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Rebasing at the current value first keeps the time already elapsed at the old speed.
    // Otherwise the whole span since the last set would be rescaled and the clock would jump.
    setAtLocked(getLocked(), m_serial, now());
    m_speed = speed;
}

void PlaybackClock::follow(const PlaybackClock &other)
{
    // Following itself would lock the same mutex twice.
    if (&other == this)
        return;
    double otherValue;
    int otherSerial;
    {
        // The other clock's lock is released before this one is taken, so no two clock locks are
        // ever held together.
        std::lock_guard<std::mutex> lock(other.m_mutex);
        otherValue = other.getLocked();
        otherSerial = other.m_serial;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    const double value = getLocked();
    // With this clock at 5.0 and the other at 20.0, 15 > 10 and the other's value is taken. At 5.0
    // against 12.0, this clock keeps its own value.
    if (!std::isnan(otherValue) && (std::isnan(value) || std::fabs(value - otherValue) > kNoSyncThreshold))
        setAtLocked(otherValue, otherSerial, now());
}

void PlaybackClock::setPaused(bool paused)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_paused = paused;
}

int PlaybackClock::serial() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_serial;
}

double PlaybackClock::lastUpdated() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lastUpdated;
}

double PlaybackClock::speed() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_speed;
}

int masterSyncType(const VideoState *state)
{
    // A missing video stream falls back to audio and a missing audio stream to external. The
    // external clock never falls back.
    if (state->syncMode == SyncVideoMaster)
        return state->videoStream.load() != nullptr ? SyncVideoMaster : SyncAudioMaster;
    if (state->syncMode == SyncAudioMaster)
        return state->audioStream.load() != nullptr ? SyncAudioMaster : SyncExternalMaster;
    return SyncExternalMaster;
}

double getMasterClock(const VideoState *state)
{
    switch (masterSyncType(state)) {
    case SyncVideoMaster:
        return state->videoClock.get();
    case SyncAudioMaster:
        return state->audioClock.get();
    default:
        return state->externalClock.get();
    }
}

void togglePause(VideoState *state)
{
    if (state->paused.load()) {
        // On resume, the frame timer is moved ahead by the time since the video clock was last
        // set.
        state->frameTimer = state->frameTimer.load() + PlaybackClock::now() - state->videoClock.lastUpdated();
        // Unpausing here makes the get two lines below read the running value instead of the
        // stored pts.
        if (state->readPauseReturn.load() != AVERROR(ENOSYS))
            state->videoClock.setPaused(false);
        state->videoClock.set(state->videoClock.get(), state->videoClock.serial());
    }
    // Setting a clock to its own value keeps that value but restarts its elapsed time from now.
    state->externalClock.set(state->externalClock.get(), state->externalClock.serial());
    const bool paused = !state->paused.load();
    state->paused = paused;
    state->audioClock.setPaused(paused);
    state->videoClock.setPaused(paused);
    state->externalClock.setPaused(paused);
}
