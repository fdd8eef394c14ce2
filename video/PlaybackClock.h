#ifndef PLAYBACKCLOCK_H
#define PLAYBACKCLOCK_H

#include <atomic>
#include <mutex>

// One of a playback's three clocks (audio, video, external). It is written by
// one thread and read by others, so every field is read and written under a
// small lock of its own [thread-safe]. A clock whose serial is not its
// packet queue's current serial reads not-a-number: its data predates a seek.
// Clocks further apart than this many seconds are not synchronised: the stream
// jumped (a seek, a broken timestamp), and correcting towards it would stall playback.
constexpr double kNoSyncThreshold = 10.0;

class PlaybackClock
{
public:
    // Speed 1, not paused, no value, serial -1. `queueSerial` is the serial
    // of the packet queue the clock follows; none for the external clock,
    // which is current with whatever serial it was last set or followed with
    // (a separate serial would never match the one it takes from the video
    // or audio clock, and it would read nothing until the first seek).
    void init(const std::atomic<int> *queueSerial);

    double get() const;
    void setAt(double pts, int serial, double time);
    void set(double pts, int serial);
    void setSpeed(double speed);
    // Takes the other clock's value when it is a number and this one is not,
    // or when they are more than 10 seconds apart.
    void follow(const PlaybackClock &other);
    void setPaused(bool paused);

    int serial() const;
    double lastUpdated() const;
    double speed() const;

    // The monotonic time in seconds that the clocks use.
    static double now();

private:
    void setAtLocked(double pts, int serial, double time);
    double getLocked() const;

    mutable std::mutex m_mutex;
    double m_pts = 0;
    double m_drift = 0;
    double m_lastUpdated = 0;
    double m_speed = 1.0;
    int m_serial = -1;
    bool m_paused = false;
    const std::atomic<int> *m_queueSerial = nullptr;
};

#endif // PLAYBACKCLOCK_H
