#ifndef SDLSOUND_H
#define SDLSOUND_H

#include <QObject>

#include <deque>

extern "C" {
#include <libavutil/channel_layout.h>
}

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SDL_AudioSpec;
struct SDL_cond;
struct SDL_mutex;
struct SwrContext;

// The process's one sound output on SDL 1.2, for one owner at a time: the
// owner opens the device with its audio description, whose callback is
// sdlAudioCallback and whose user data is the owner's audio decoder, and
// feeds compressed packets; SDL's audio thread decodes them into a staging
// buffer, converted to the device's format, and mixes them in.
//
// openAudio, stopAudio and putPacket run on the owner's thread (the first
// instance() call too); getPacket, decodeAudioFrame and fillAudio on SDL's
// audio thread. The queue's SDL mutex guards the queue and the owner.
class SDLsound : public QObject
{
    Q_OBJECT
public:
    // Created on first use without parent; lives until the process ends.
    static SDLsound *instance();

    // Makes the caller the owner: a previous owner's device is closed and its
    // queued packets dropped, then the device opens with the description in
    // signed 16-bit samples (a failure is written to stderr, the caller still
    // becomes the owner) and starts playing. Always 0.
    int openAudio(const QObject *owner, const SDL_AudioSpec *description);
    // From the owner: pauses the device, waits for a callback in progress,
    // drops the queued packets and leaves no owner. From anyone else: nothing.
    // Always 0.
    int stopAudio(const QObject *owner);
    // From the owner: queues a new reference to the packet and wakes the
    // audio thread; 0, or -1 when it cannot be referenced or the queue was
    // never prepared. From anyone else the packet is ignored (0).
    int putPacket(const QObject *owner, const AVPacket *packet);

    // 1 with the first queued packet moved into `packet`, 0 when the queue is
    // empty. Blocking waits in slices of a second until a packet arrives or
    // the owner stops.
    int getPacket(AVPacket *packet, bool block);
    // Decodes queued packets until a frame comes out and writes its samples,
    // converted to signed 16-bit at the device's rate and channel count, into
    // the buffer. Returns the bytes written, or a negative value when no
    // frame can come (the owner stopped, the decoder ended or failed).
    int decodeAudioFrame(AVCodecContext *decoder, quint8 *buffer, int size);
    // The device callback: mixes decoded sound at full volume into the
    // device buffer, silence where nothing can be decoded.
    void fillAudio(AVCodecContext *decoder, quint8 *stream, int length);

private:
    explicit SDLsound(QObject *parent = nullptr);
    ~SDLsound() override = default;

    void releaseOwner();
    void dropQueuedPackets();
    int convertFrame(const AVFrame *frame, quint8 *buffer, int size);

    // The packet queue; prepared only when SDL's audio started.
    SDL_mutex *m_queueMutex = nullptr;
    SDL_cond *m_queueCondition = nullptr;
    std::deque<AVPacket *> m_queue;

    bool m_deviceOpen = false;
    bool m_playing = false;
    const QObject *m_owner = nullptr;

    // The device's format (samples are converted to it), then the audio
    // thread's decoding state.
    int m_deviceRate = 0;
    int m_deviceChannels = 0;
    AVFrame *m_frame = nullptr;
    AVPacket *m_packet = nullptr;
    SwrContext *m_resampler = nullptr;
    int m_sourceFormat = -1;
    int m_sourceRate = 0;
    AVChannelLayout m_sourceLayout{};
    quint8 *m_staging = nullptr;
    int m_stagingFilled = 0;
    int m_stagingRead = 0;
};

// The callback to name in the audio description given to openAudio; its user
// data is the owner's opened audio decoder.
void sdlAudioCallback(void *userData, quint8 *stream, int length);

#endif // SDLSOUND_H
