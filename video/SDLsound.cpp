/*
 * Implements the single sound output. openAudio and stopAudio hand ownership over, and putPacket
 * copies packets into a deque guarded by an SDL mutex. SDL's audio thread pulls those packets back
 * out through fillAudio, decodeAudioFrame and getPacket. fillAudio drains a staging buffer that
 * decodeAudioFrame refills one decoded frame at a time. convertFrame converts each frame with a
 * resampler that is rebuilt whenever the source format, rate or layout changes. releaseOwner is
 * where ownership ends: it pauses the device, empties the queue, wakes a blocked getPacket and
 * waits out a running callback, so a decoder may be freed only after it returns.
 */
#include "SDLsound.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
}

namespace
{
// Room for more than a second of 16-bit stereo at 48 kHz: any one decoded
// frame fits, whatever the rate conversion makes of it.
const int kStagingSize = 192000;
// Bytes of silence staged when no frame can be decoded, so the callback still fills its buffer and
// returns.
const int kSilenceBytes = 1024;
// Upper bound on one wait in getPacket: a blocked wait rechecks the owner at least once a second
// even when no signal comes.
const Uint32 kWaitSliceMs = 1000;
} // namespace

SDLsound *SDLsound::instance()
{
    // A function-local static is built once, on the first call, and never deleted.
    static SDLsound *const sound = new SDLsound;
    return sound;
}

SDLsound::SDLsound(QObject *parent)
    : QObject(parent)
    , m_frame(av_frame_alloc())
    , m_packet(av_packet_alloc())
    , m_staging(static_cast<quint8 *>(av_mallocz(kStagingSize)))
{
    // When SDL cannot start, the mutex and condition stay null; putPacket then returns -1 and
    // getPacket returns 0, so the callback only stages silence.
    if (SDL_InitSubSystem(SDL_INIT_TIMER | SDL_INIT_AUDIO) != 0) {
        fprintf(stderr, "Could not initialize SDL - %s\n", SDL_GetError());
        return;
    }
    m_queueMutex = SDL_CreateMutex();
    m_queueCondition = SDL_CreateCond();
}

// SDL calls this on its audio thread with the user data from the audio description; the one
// instance does the work.
void sdlAudioCallback(void *userData, quint8 *stream, int length)
{
    SDLsound::instance()->fillAudio(static_cast<AVCodecContext *>(userData), stream, length);
}

int SDLsound::openAudio(const QObject *owner, const SDL_AudioSpec *description)
{
    // SDL 1.2 opens one device at a time, and its callback would go on with
    // the previous owner's decoder: close it before opening for the new one.
    releaseOwner();
    if (m_deviceOpen)
        SDL_CloseAudio();
    m_stagingFilled = 0;
    m_stagingRead = 0;
    swr_free(&m_resampler);

    // No "obtained" description: SDL converts from exactly the format asked
    // for, which is what convertFrame writes.
    SDL_AudioSpec wanted = *description;
    // Samples are always requested as signed 16-bit in system byte order, whatever the description
    // asks, to match the AV_SAMPLE_FMT_S16 that convertFrame writes.
    wanted.format = AUDIO_S16SYS;
    m_deviceOpen = SDL_OpenAudio(&wanted, nullptr) == 0;
    if (!m_deviceOpen)
        fprintf(stderr, "SDL_OpenAudio: %s\n", SDL_GetError());
    // Rate and channel count are kept even when opening failed; convertFrame converts to them.
    m_deviceRate = description->freq;
    m_deviceChannels = description->channels;

    // The owner changes under the queue mutex because getPacket reads it on the audio thread.
    if (m_queueMutex != nullptr)
        SDL_LockMutex(m_queueMutex);
    m_owner = owner;
    m_playing = true;
    if (m_queueMutex != nullptr)
        SDL_UnlockMutex(m_queueMutex);
    SDL_PauseAudio(0);
    return 0;
}

int SDLsound::stopAudio(const QObject *owner)
{
    // A null or former owner cannot stop the current owner's playback.
    if (owner == nullptr || owner != m_owner)
        return 0;
    releaseOwner();
    return 0;
}

void SDLsound::releaseOwner()
{
    if (m_owner == nullptr)
        return;
    if (m_playing)
        SDL_PauseAudio(1);
    if (m_queueMutex != nullptr) {
        SDL_LockMutex(m_queueMutex);
        m_owner = nullptr;
        m_playing = false;
        dropQueuedPackets();
        // Wakes a getPacket blocked in the callback; with no owner left it returns 0 and the
        // callback stages silence.
        SDL_CondSignal(m_queueCondition);
        SDL_UnlockMutex(m_queueMutex);
    } else {
        m_owner = nullptr;
        m_playing = false;
    }
    // A callback that was already running finishes before the owner may free
    // the decoder it was given.
    SDL_LockAudio();
    SDL_UnlockAudio();
}

void SDLsound::dropQueuedPackets()
{
    // Each pointer came from av_packet_clone in putPacket, so freeing it also drops its data
    // reference.
    for (AVPacket *queued : m_queue)
        av_packet_free(&queued);
    m_queue.clear();
}

int SDLsound::putPacket(const QObject *owner, const AVPacket *packet)
{
    if (m_queueMutex == nullptr)
        return -1;
    SDL_LockMutex(m_queueMutex);
    int result = 0;
    if (owner != nullptr && owner == m_owner) {
        // The queue holds its own reference; the caller's packet stays as it was.
        AVPacket *copy = av_packet_clone(packet);
        if (copy == nullptr) {
            result = -1;
        } else {
            m_queue.push_back(copy);
            SDL_CondSignal(m_queueCondition);
        }
    }
    SDL_UnlockMutex(m_queueMutex);
    return result;
}

int SDLsound::getPacket(AVPacket *packet, bool block)
{
    if (m_queueMutex == nullptr)
        return 0;
    SDL_LockMutex(m_queueMutex);
    // Waits only when blocking is asked and someone owns the device; releaseOwner clears the owner
    // and signals, which ends the wait.
    while (m_queue.empty() && block && m_owner != nullptr)
        SDL_CondWaitTimeout(m_queueCondition, m_queueMutex, kWaitSliceMs);
    int result = 0;
    if (!m_queue.empty()) {
        AVPacket *first = m_queue.front();
        m_queue.pop_front();
        // The data moves into the caller's packet, and the emptied queued packet is freed.
        av_packet_move_ref(packet, first);
        av_packet_free(&first);
        result = 1;
    }
    SDL_UnlockMutex(m_queueMutex);
    return result;
}

int SDLsound::decodeAudioFrame(AVCodecContext *decoder, quint8 *buffer, int size)
{
    if (decoder == nullptr || m_frame == nullptr || m_packet == nullptr)
        return -1;
    // Frames are drained first. A packet is fed only when the decoder answers EAGAIN. A frame that
    // yields no bytes, whether its conversion failed or produced nothing, is dropped and the next
    // one tried. Any other receive result, such as AVERROR_EOF, is returned as is.
    for (;;) {
        const int received = avcodec_receive_frame(decoder, m_frame);
        if (received == 0) {
            const int written = convertFrame(m_frame, buffer, size);
            av_frame_unref(m_frame);
            if (written > 0)
                return written;
            continue;
        }
        if (received != AVERROR(EAGAIN))
            return received;
        // A blocking getPacket gives 0 only when no owner remains (or the queue was never
        // prepared); then no frame can come.
        if (getPacket(m_packet, true) != 1)
            return -1;
        // A damaged packet is skipped: the next one decodes on its own.
        avcodec_send_packet(decoder, m_packet);
        av_packet_unref(m_packet);
    }
}

int SDLsound::convertFrame(const AVFrame *frame, quint8 *buffer, int size)
{
    // Until openAudio has recorded a positive rate and channel count, nothing can be converted.
    if (m_deviceChannels <= 0 || m_deviceRate <= 0)
        return -1;
    // The resampler is reused while frames keep the same sample format, rate and channel layout.
    // Any change rebuilds it, and samples it was holding back are lost.
    const bool sameSource = m_resampler != nullptr && frame->format == m_sourceFormat &&
                            frame->sample_rate == m_sourceRate &&
                            av_channel_layout_compare(&frame->ch_layout, &m_sourceLayout) == 0;
    if (!sameSource) {
        swr_free(&m_resampler);
        m_sourceFormat = frame->format;
        m_sourceRate = frame->sample_rate;
        av_channel_layout_uninit(&m_sourceLayout);
        av_channel_layout_copy(&m_sourceLayout, &frame->ch_layout);
        AVChannelLayout deviceLayout;
        // The device's default layout for its channel count, for example stereo for 2.
        av_channel_layout_default(&deviceLayout, m_deviceChannels);
        const int made =
            swr_alloc_set_opts2(&m_resampler, &deviceLayout, AV_SAMPLE_FMT_S16, m_deviceRate, &m_sourceLayout,
                                static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&deviceLayout);
        if (made < 0 || swr_init(m_resampler) < 0) {
            swr_free(&m_resampler);
            return -1;
        }
    }
    // The output is packed S16, so one sample of every channel takes 2 bytes each. For stereo that
    // is 4 bytes, and the 192000-byte staging buffer holds at most 48000 such samples.
    const int bytesPerSample = m_deviceChannels * 2;
    quint8 *out[] = {buffer};
    // The output limit is counted in samples per channel, and so is the result, which is turned
    // back into bytes below.
    const int samples = swr_convert(m_resampler, out, size / bytesPerSample,
                                    const_cast<const quint8 **>(frame->extended_data), frame->nb_samples);
    return samples < 0 ? samples : samples * bytesPerSample;
}

void SDLsound::fillAudio(AVCodecContext *decoder, quint8 *stream, int length)
{
    fputs("audio_callback\n", stdout);
    while (length > 0) {
        // Decodes only when everything staged has been mixed. Example: a 4096-byte request with
        // 3000 bytes staged mixes those 3000, decodes again and mixes 1096; the rest waits for the
        // next callback in m_stagingRead.
        if (m_stagingRead >= m_stagingFilled) {
            int filled = decodeAudioFrame(decoder, m_staging, kStagingSize);
            if (filled <= 0) {
                filled = kSilenceBytes;
                memset(m_staging, 0, kSilenceBytes);
            }
            m_stagingFilled = filled;
            m_stagingRead = 0;
        }
        const int chunk = qMin(length, m_stagingFilled - m_stagingRead);
        // SDL_MixAudio adds the samples into the stream buffer; full volume leaves their level
        // unchanged.
        SDL_MixAudio(stream, m_staging + m_stagingRead, chunk, SDL_MIX_MAXVOLUME);
        m_stagingRead += chunk;
        stream += chunk;
        length -= chunk;
    }
}
