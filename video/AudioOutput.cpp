/*
 * Opens the audio device through SDL and then feeds it from the callback. openAudioDevice tries
 * channel counts and sample rates until the device accepts one, and records the granted format in
 * a target whose layout the state keeps. On each SDL callback, audioCallback asks
 * decodeAudioBuffer for the next frame of the current serial. That frame is resampled to the
 * target format, and its sample count is stretched or shrunk by synchronizeAudio when audio is not
 * the master clock. The callback then mixes the bytes at the playback volume and sets the audio
 * clock from the frame's end time less the bytes still queued.
 */
#include "AudioOutput.h"

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "PlaybackEngine.h"
#include "VideoState.h"

extern "C" {
#include <libavutil/time.h>
#include <libswresample/swresample.h>
}

namespace
{
// Rates tried after refusals, walked downward by index; the 0 at index 0 ends the search.
const int kFallbackRates[] = {0, 44100, 48000, 96000, 192000};
// Indexed by the channel count just refused, this gives the count to try next, and 0 moves on to
// the next lower rate: 2 gives 1, then 1 gives 0.
const int kNextChannels[] = {0, 0, 1, 6, 2, 6, 4, 6};
const int kSampleCorrectionPercentMax = 10;
// Number of in-threshold differences that only prime the running sum before any correction is
// made.
const int kDiffAverageCount = 20;

// The default layout for a channel count; an empty layout when there is none.
AVChannelLayout defaultLayout(int channels)
{
    AVChannelLayout layout{};
    av_channel_layout_default(&layout, channels);
    return layout;
}

// Copies 16-bit samples into the shared ring array under its mutex; size is in bytes, so an odd
// trailing byte is dropped.
void appendToSampleArray(VideoState *state, const quint8 *bytes, int size)
{
    const qint16 *samples = reinterpret_cast<const qint16 *>(bytes);
    int count = size / int(sizeof(qint16));
    std::lock_guard<std::mutex> lock(state->sampleArrayMutex);
    while (count > 0) {
        // Each pass copies only up to the array's end, so a block larger than the space left is
        // split across the wrap to 0.
        const int length = qMin(VideoState::kSampleArraySize - state->sampleArrayIndex, count);
        memcpy(state->sampleArray + state->sampleArrayIndex, samples, size_t(length) * sizeof(qint16));
        samples += length;
        state->sampleArrayIndex += length;
        if (state->sampleArrayIndex >= VideoState::kSampleArraySize)
            state->sampleArrayIndex = 0;
        count -= length;
    }
}
} // namespace

AudioFormatParams &AudioFormatParams::operator=(const AudioFormatParams &other)
{
    // Without this guard, releasing the layout before copying would destroy the source itself.
    if (this == &other)
        return *this;
    frequency = other.frequency;
    channels = other.channels;
    // A layout can own memory, so it is released before the copy rather than overwritten.
    av_channel_layout_uninit(&layout);
    av_channel_layout_copy(&layout, &other.layout);
    format = other.format;
    frameSize = other.frameSize;
    bytesPerSecond = other.bytesPerSecond;
    return *this;
}

// 2 << av_log2(x) is twice the largest power of two not above x: at 44100 Hz, 44100/30 = 1470 and
// av_log2 gives 10, so 2048 samples; never fewer than 512.
int audioBufferSamples(int frequency)
{
    return qMax(512, 2 << av_log2(unsigned(frequency / 30)));
}

// The index of the highest fallback rate below the wanted one: for 48000 it steps down from 192000
// to index 1 (44100), and for 44100 it stops at index 0, leaving only the end marker.
int firstFallbackRateIndex(int wantedFrequency)
{
    int index = int(sizeof kFallbackRates / sizeof kFallbackRates[0]) - 1;
    while (index > 0 && kFallbackRates[index] >= wantedFrequency)
        --index;
    return index;
}

// For a wanted 2 channels at 48000 Hz, refusals go 1 channel at 48000, then 2 at 44100, then 1 at
// 44100, then the 0 rate returns false; counts above 7 read the last entry.
bool nextAudioCombination(int wantedChannels, int *channels, int *frequency, int *rateIndex)
{
    *channels = kNextChannels[qMin(7, *channels)];
    if (*channels == 0) {
        if (*rateIndex < 0)
            return false;
        *frequency = kFallbackRates[(*rateIndex)--];
        *channels = wantedChannels;
        if (*frequency == 0)
            return false;
    }
    return true;
}

// Returns the device buffer size in bytes that SDL granted, or -1 after logging.
int openAudioDevice(VideoState *state, const AVChannelLayout *wantedLayout, int wantedFrequency,
                    AudioFormatParams *target, const AudioDeviceOpener &opener)
{
    AVChannelLayout layout{};
    av_channel_layout_copy(&layout, wantedLayout);
    int wantedChannels = layout.nb_channels;
    // SDL_AUDIO_CHANNELS replaces the stream's channel count and layout.
    if (const char *environment = getenv("SDL_AUDIO_CHANNELS")) {
        wantedChannels = atoi(environment);
        av_channel_layout_uninit(&layout);
        layout = defaultLayout(wantedChannels);
    }
    if (layout.order != AV_CHANNEL_ORDER_NATIVE || layout.nb_channels != wantedChannels) {
        av_channel_layout_uninit(&layout);
        layout = defaultLayout(wantedChannels);
    }
    // The count is re-read from the layout, so the checks and request below use what will really
    // be asked for.
    wantedChannels = layout.nb_channels;
    if (wantedFrequency <= 0 || wantedChannels <= 0) {
        av_log(nullptr, AV_LOG_ERROR, "Invalid sample rate or channel count!\n");
        av_channel_layout_uninit(&layout);
        return -1;
    }

    SDL_AudioSpec wanted{};
    SDL_AudioSpec obtained{};
    wanted.freq = wantedFrequency;
    wanted.channels = quint8(wantedChannels);
    wanted.format = AUDIO_S16SYS;
    wanted.silence = 0;
    wanted.samples = quint16(audioBufferSamples(wanted.freq));
    wanted.callback = audioCallback;
    wanted.userdata = state;
    int rateIndex = firstFallbackRateIndex(wantedFrequency);
    int channels = wantedChannels;
    int frequency = wantedFrequency;
    // An injected opener lets the fallback loop run without a device; an empty one means
    // SDL_OpenAudio.
    const AudioDeviceOpener open =
        opener ? opener : [](SDL_AudioSpec *w, SDL_AudioSpec *o) { return SDL_OpenAudio(w, o); };
    while (open(&wanted, &obtained) < 0) {
        av_log(nullptr, AV_LOG_WARNING, "SDL_OpenAudio (%d channels, %d Hz): %s\n", channels, frequency,
               SDL_GetError());
        if (!nextAudioCombination(wantedChannels, &channels, &frequency, &rateIndex)) {
            av_log(nullptr, AV_LOG_ERROR, "No more combinations to try, audio open failed\n");
            av_channel_layout_uninit(&layout);
            return -1;
        }
        wanted.freq = frequency;
        wanted.channels = quint8(channels);
        wanted.samples = quint16(audioBufferSamples(frequency));
        // The layout is rebuilt for each channel count tried, so the target layout matches the
        // count the device accepts.
        av_channel_layout_uninit(&layout);
        layout = defaultLayout(channels);
    }
    // Conversion below writes only signed 16-bit samples, so a device insisting on another format
    // is closed and refused.
    if (obtained.format != AUDIO_S16SYS) {
        av_log(nullptr, AV_LOG_ERROR, "SDL advised audio format %d is not supported!\n", obtained.format);
        SDL_CloseAudio();
        av_channel_layout_uninit(&layout);
        return -1;
    }
    // The device may grant another channel count; its default layout is used, and a count that
    // layout cannot describe is refused.
    if (obtained.channels != wanted.channels) {
        av_channel_layout_uninit(&layout);
        layout = defaultLayout(obtained.channels);
        if (layout.nb_channels != obtained.channels || obtained.channels == 0) {
            av_log(nullptr, AV_LOG_ERROR, "SDL advised channel count %d is not supported!\n", obtained.channels);
            SDL_CloseAudio();
            av_channel_layout_uninit(&layout);
            return -1;
        }
    }

    target->format = AV_SAMPLE_FMT_S16;
    target->frequency = obtained.freq;
    av_channel_layout_uninit(&target->layout);
    // The target takes over the local layout by struct copy, after its own old layout is released.
    target->layout = layout;
    target->channels = obtained.channels;
    // frameSize is one sample across all channels: 4 bytes for stereo S16, and at 44100 Hz that
    // stereo gives 176400 bytes per second.
    target->frameSize = av_samples_get_buffer_size(nullptr, target->channels, 1, target->format, 1);
    target->bytesPerSecond =
        av_samples_get_buffer_size(nullptr, target->channels, target->frequency, target->format, 1);
    if (target->bytesPerSecond <= 0 || target->frameSize <= 0) {
        av_log(nullptr, AV_LOG_ERROR, "av_samples_get_buffer_size failed\n");
        SDL_CloseAudio();
        return -1;
    }
    return int(obtained.size);
}

// Returns how many samples the frame should become; when audio is the master it is left as
// decoded.
int synchronizeAudio(VideoState *state, int sampleCount)
{
    int wanted = sampleCount;
    if (masterSyncType(state) == SyncAudioMaster)
        return wanted;
    // A positive diff (audio clock ahead of the master) adds samples, so the frame plays longer; a
    // negative one removes them.
    const double diff = state->audioClock.get() - getMasterClock(state);
    if (!std::isnan(diff) && std::fabs(diff) < kNoSyncThreshold) {
        // An exponentially weighted sum; multiplying it by one minus the coefficient below turns
        // it into an average.
        state->audioDiffCumulative = diff + state->audioDiffCoefficient * state->audioDiffCumulative;
        if (state->audioDiffCount < kDiffAverageCount) {
            ++state->audioDiffCount;
            return wanted;
        }
        const double average = state->audioDiffCumulative * (1.0 - state->audioDiffCoefficient);
        if (std::fabs(average) >= state->audioDiffThreshold) {
            // The correction uses the current diff: 0.01 s at 48000 Hz on 1024 samples asks for
            // 1504, which is clamped to 1126 (ten percent).
            wanted = sampleCount + int(std::floor(diff * state->audioSource.frequency));
            const int smallest = sampleCount * (100 - kSampleCorrectionPercentMax) / 100;
            const int largest = sampleCount * (100 + kSampleCorrectionPercentMax) / 100;
            wanted = qBound(smallest, wanted, largest);
        }
    } else {
        // A NaN or too-large gap is past correcting, so averaging starts over.
        state->audioDiffCount = 0;
        state->audioDiffCumulative = 0;
    }
    return wanted;
}

int decodeAudioBuffer(VideoState *state)
{
    // A negative result makes the callback play silence.
    if (state->paused.load())
        return -1;
    QueuedFrame *slot;
    do {
        // Waits in 1 ms steps for a decoded frame, but gives up once half the hardware buffer's
        // playing time has passed since the callback began.
        while (state->sampleQueue.remaining() == 0) {
            const qint64 waited = av_gettime_relative() - state->audioCallbackTime.load();
            if (waited > qint64(state->audioHardwareBufferSize) * 1000000 / state->audioTarget.bytesPerSecond / 2)
                return -1;
            av_usleep(1000);
        }
        slot = state->sampleQueue.peekReadable();
        if (slot == nullptr)
            return -1;
        state->sampleQueue.next();
    } while (slot->serial != state->audioPackets.serial.load());

    AVFrame *frame = slot->frame;
    const int dataSize = av_samples_get_buffer_size(nullptr, frame->ch_layout.nb_channels, frame->nb_samples,
                                                    AVSampleFormat(frame->format), 1);
    AVChannelLayout frameLayout{};
    // An unspecified order is replaced by the default layout for its count, so the comparison and
    // the resampler get a described layout.
    if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        frameLayout = defaultLayout(frame->ch_layout.nb_channels);
    else
        av_channel_layout_copy(&frameLayout, &frame->ch_layout);
    const int wantedSamples = synchronizeAudio(state, frame->nb_samples);

    AudioFormatParams &source = state->audioSource;
    const AudioFormatParams &target = state->audioTarget;
    // The resampler is rebuilt when the frame differs from the last source, or when a size change
    // is needed and none exists; once built it stays in use.
    if (frame->format != source.format || av_channel_layout_compare(&frameLayout, &source.layout) != 0 ||
        frame->sample_rate != source.frequency || (wantedSamples != frame->nb_samples && state->resampler == nullptr)) {
        swr_free(&state->resampler);
        swr_alloc_set_opts2(&state->resampler, const_cast<AVChannelLayout *>(&target.layout), target.format,
                            target.frequency, &frameLayout, AVSampleFormat(frame->format), frame->sample_rate, 0,
                            nullptr);
        if (state->resampler == nullptr || swr_init(state->resampler) < 0) {
            av_log(nullptr, AV_LOG_ERROR,
                   "Cannot create sample rate converter for conversion of %d Hz %s %d channels to %d Hz %s %d "
                   "channels!\n",
                   frame->sample_rate, av_get_sample_fmt_name(AVSampleFormat(frame->format)), frameLayout.nb_channels,
                   target.frequency, av_get_sample_fmt_name(target.format), target.channels);
            swr_free(&state->resampler);
            av_channel_layout_uninit(&frameLayout);
            return -1;
        }
        // The source is updated only after the resampler is built, so a failed frame is compared
        // afresh next time.
        av_channel_layout_uninit(&source.layout);
        av_channel_layout_copy(&source.layout, &frameLayout);
        source.channels = frameLayout.nb_channels;
        source.frequency = frame->sample_rate;
        source.format = AVSampleFormat(frame->format);
    }
    av_channel_layout_uninit(&frameLayout);

    int resampledSize;
    if (state->resampler != nullptr) {
        const quint8 **in = const_cast<const quint8 **>(frame->extended_data);
        // Room for the wanted samples at the target rate, plus 256 for samples the resampler may
        // still hold.
        const int outCount = int(qint64(wantedSamples) * target.frequency / frame->sample_rate + 256);
        const int outSize = av_samples_get_buffer_size(nullptr, target.channels, outCount, target.format, 0);
        if (outSize < 0) {
            av_log(nullptr, AV_LOG_ERROR, "av_samples_get_buffer_size() failed\n");
            return -1;
        }
        // Both values are in target-rate samples, so the difference is spread over the frame's
        // converted length.
        if (wantedSamples != frame->nb_samples &&
            swr_set_compensation(state->resampler,
                                 (wantedSamples - frame->nb_samples) * target.frequency / frame->sample_rate,
                                 wantedSamples * target.frequency / frame->sample_rate) < 0) {
            av_log(nullptr, AV_LOG_ERROR, "swr_set_compensation() failed\n");
            return -1;
        }
        // The buffer only grows and is reused by every later frame.
        av_fast_malloc(&state->resampleBuffer, &state->resampleBufferSize, size_t(outSize));
        if (state->resampleBuffer == nullptr)
            return AVERROR(ENOMEM);
        quint8 *out[] = {state->resampleBuffer};
        const int converted = swr_convert(state->resampler, out, outCount, in, frame->nb_samples);
        if (converted < 0) {
            av_log(nullptr, AV_LOG_ERROR, "swr_convert() failed\n");
            return -1;
        }
        // Filling the whole buffer suggests samples were left behind, and reinitialising drops
        // them.
        if (converted == outCount) {
            av_log(nullptr, AV_LOG_WARNING, "audio buffer is probably too small\n");
            if (swr_init(state->resampler) < 0)
                swr_free(&state->resampler);
        }
        state->audioBuffer = state->resampleBuffer;
        resampledSize = converted * target.channels * av_get_bytes_per_sample(target.format);
    } else {
        state->audioBuffer = frame->data[0];
        resampledSize = dataSize;
    }

    // The clock stamp is the frame's end: its pts plus its duration.
    state->audioPts = std::isnan(slot->pts) ? NAN : slot->pts + double(frame->nb_samples) / frame->sample_rate;
    state->audioPtsSerial = slot->serial;
    return resampledSize;
}

void audioCallback(void *userData, quint8 *stream, int length)
{
    VideoState *state = static_cast<VideoState *>(userData);
    const qint64 callbackTime = av_gettime_relative();
    state->audioCallbackTime = callbackTime;
    const AudioFormatParams &target = state->audioTarget;

    while (length > 0) {
        // A new frame is decoded only once the current buffer has been fully consumed.
        if (state->audioBufferIndex >= int(state->audioBufferSize)) {
            const int size = decodeAudioBuffer(state);
            if (size < 0) {
                state->audioBuffer = state->silenceBuffer;
                // Silence is cut to whole sample frames, so the index stays frame-aligned.
                state->audioBufferSize =
                    unsigned(int(sizeof state->silenceBuffer) / target.frameSize * target.frameSize);
            } else {
                if (state->showMode.load() != ShowVideo)
                    appendToSampleArray(state, state->audioBuffer, size);
                state->audioBufferSize = unsigned(size);
            }
            state->audioBufferIndex = 0;
        }
        const int chunk = qMin(int(state->audioBufferSize) - state->audioBufferIndex, length);
        // The volume is read for each chunk, so a change takes effect within the callback.
        SDL_MixAudio(stream, state->audioBuffer + state->audioBufferIndex, quint32(chunk),
                     PlaybackEngine::instance()->playbackVolume.load());
        length -= chunk;
        stream += chunk;
        state->audioBufferIndex += chunk;
    }
    // Bytes decoded but not yet handed to SDL, which count as still ahead of the clock.
    state->audioWriteBufferSize = int(state->audioBufferSize) - state->audioBufferIndex;
    if (!std::isnan(state->audioPts)) {
        // Two hardware buffers are taken as in flight: with 8192 each, none left over and 176400
        // bytes/s, the clock sits about 0.093 s behind audioPts, stamped at the callback's start.
        state->audioClock.setAt(state->audioPts -
                                    double(2 * state->audioHardwareBufferSize + state->audioWriteBufferSize.load()) /
                                        target.bytesPerSecond,
                                state->audioPtsSerial, callbackTime / 1000000.0);
        state->externalClock.follow(state->audioClock);
    }
}
