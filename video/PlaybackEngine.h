#ifndef PLAYBACKENGINE_H
#define PLAYBACKENGINE_H

#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>

struct SDL_Surface;
struct VideoState;

// The lesson player's engine: the variables one playback shares between the
// player window, the engine's threads and SDL's audio thread, and the start
// and stop of a playback. There is one object in the process, living on the
// GUI thread; a start resets it, so one process may play many files in turn.
//
// GUI thread only, except where noted. The reading and decoder threads reach
// the GUI thread only through queued calls to this object (overlay
// allocation, quit after a failed read); a call for a playback that is no
// longer current, or that came after the stop, does nothing.
class PlaybackEngine : public QObject
{
    Q_OBJECT
public:
    // Made on first use, on the GUI thread; lives until the process ends.
    static PlaybackEngine *instance();

    // Starts playing the file (UTF-8 path) with the reading thread and its
    // decoders, after stopping a playback still running. 0 when started; -1
    // when SDL could not start or the playback's state could not be made
    // (nothing plays then).
    int startEngine(const QString &path, bool scrambled);
    // Stops and frees the playback (none: only the process-wide part), shuts
    // SDL down and sets `engineQuitRequested`. A second stop does nothing.
    void stopEngine(VideoState *state);

    // [thread-safe] Asks the GUI thread to make the overlay of the picture
    // queue's write slot (the video thread waits for it).
    void requestAllocation(VideoState *state);
    enum QuitCause { Failure, UnreadableFile };
    // [thread-safe] Asks the GUI thread to stop the playback: its reading
    // thread ended with a failure. A file that does not open, or in which
    // nothing decodes, is an UnreadableFile: lessonUnreadable follows the stop.
    void requestQuit(VideoState *state, QuitCause cause = Failure);

    // The running playback, none between playbacks.
    VideoState *currentVideoState = nullptr;
    std::atomic<bool> engineQuitRequested{false};
    std::atomic<bool> engineExited{false};
    // [thread-safe] Read by the decoders.
    std::atomic<bool> packetsScrambled{false};
    // The installation's scramble amount, read at each start.
    std::atomic<quint8> packetScrambleAmount{0};
    // 0 to 128; the audio callback reads it at each mixing step.
    std::atomic<int> playbackVolume{50};
    int drawAreaWidth = 1;
    int drawAreaHeight = 1;
    std::atomic<int> sliderSeekPerMille{-1};
    std::atomic<bool> startSeekDone{false};
    // Published by the reading thread when the file opens.
    std::atomic<int> durationSeconds{0};
    // [thread-safe] The duration as formatTime writes it.
    QString durationText() const;
    void publishDuration(int seconds);
    int currentSeconds = 0;
    int lastPerMille = 0;
    QString inputFileName;
    std::atomic<int> infiniteBuffer{-1};

    // The drawing surface and its size as last set by a resize (0 until then),
    // and the picture size the surface takes before that.
    SDL_Surface *screen = nullptr;
    int screenWidth = 0;
    int screenHeight = 0;
    // Written by the reading thread when the video's size is known.
    std::atomic<int> defaultWidth{640};
    std::atomic<int> defaultHeight{480};

signals:
    // The engine stopped a playback on its own (a failed read or drawing);
    // the window learns it through `engineQuitRequested` as well.
    void playbackStopped();
    // The playback was stopped because its file cannot be played: cut short,
    // not a lesson, or scrambled another way.
    void lessonUnreadable();

private:
    explicit PlaybackEngine(QObject *parent = nullptr);

    // Counts starts, so that a queued call can tell its playback from a later
    // one whose state happens to take the same address.
    std::atomic<quint64> m_playbackNumber{0};
    mutable QMutex m_durationMutex;
    QString m_durationText;
};

// "no time" for 0 seconds, else hours, minutes and seconds with at least two
// digits each, as "%1:%2:%3".
QString formatTime(int seconds);

#endif // PLAYBACKENGINE_H
