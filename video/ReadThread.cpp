/*
 * The player's reading thread opens a lesson file through FFmpeg, allowing only local files, picks
 * the best video, audio and subtitle streams, and starts a decoder thread for each. It then reads
 * packets into the three packet queues until abortRequest is set. Other threads steer it only
 * through the shared VideoState: seek and pause requests, cover-art requeueing and the queue sizes
 * that throttle it. A file that fails to open, or whose decoders drain it without one frame, ends
 * with kUnreadable and an UnreadableFile quit request; any other nonzero result asks for Failure.
 */
#include "ReadThread.h"

#include <SDL.h>

#include <QDebug>

#include <chrono>
#include <cmath>
#include <cstring>

#include "AudioOutput.h"
#include "PlaybackEngine.h"
#include "ScrambledPacketsQuiet.h"
#include "VideoDisplay.h"
#include "VideoState.h"

extern "C" {
#include <libavutil/time.h>
#include <libswresample/swresample.h>
}

namespace
{
// Combined byte size of the three packet queues above which reading waits (15 MiB), unless
// infiniteBuffer is 1 or more.
const int kMaxQueueSize = 15 * 1024 * 1024;
// An open stream's queue must hold more than this many packets before it counts as full enough.
const int kMinFrames = 25;
// The reader sleeps at most this long; it is also the condition handed to every decoder in
// decoderInit, so it can wake earlier.
const std::chrono::milliseconds kReadWait(10);
// A coefficient c with c^20 = 0.01, kept as audioDiffCoefficient when the sound opens.
const double kAudioDiffAverageCoefficient = 0.7943282347242815; // exp(log(0.01) / 20)

// FFmpeg polls this during blocking I/O; returning 1 once abortRequest is set makes a pending open
// or read give up.
int decodeInterruptCallback(void *opaque)
{
    return static_cast<VideoState *>(opaque)->abortRequest.load();
}

// Realtime is judged by the demuxer's name or by an rtp:/udp: URL; openStreams then turns on the
// infinite buffer if it was still unset (negative).
bool isRealtime(const AVFormatContext *input)
{
    const char *name = input->iformat->name;
    if (strcmp(name, "rtp") == 0 || strcmp(name, "rtsp") == 0 || strcmp(name, "sdp") == 0)
        return true;
    const char *url = input->url;
    return url != nullptr && (strncmp(url, "rtp:", 4) == 0 || strncmp(url, "udp:", 4) == 0);
}

// A stream does not hold back reading when it is not open, its queue is aborted, or it is cover
// art (a single packet ever). Otherwise it needs more than kMinFrames packets queued.
bool streamHasEnoughPackets(const AVStream *stream, int index, const PacketQueue &queue)
{
    return index < 0 || queue.aborted() || (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) ||
           queue.packetCount.load() > kMinFrames;
}

// The wait may end early through a notify or spuriously; the read loop re-checks everything either
// way.
void waitForRead(VideoState *state)
{
    std::unique_lock<std::mutex> lock(state->continueReadMutex);
    state->continueReadCondition.wait_for(lock, kReadWait);
}

// Both bounds are in AV_TIME_BASE units because the seek uses stream -1, and target - relative is
// the position the seek started from. Example: target 30000000, relative 10000000 gives minimum
// 20000002 and maximum INT64_MAX, so a forward seek must land past its start.
void carryOutSeek(VideoState *state, AVFormatContext *input)
{
    const qint64 target = state->seekPosition;
    const qint64 relative = state->seekRelative;
    const qint64 minimum = relative > 0 ? target - relative + 2 : INT64_MIN;
    const qint64 maximum = relative < 0 ? target - relative - 2 : INT64_MAX;
    if (avformat_seek_file(input, -1, minimum, target, maximum, state->seekFlags) < 0) {
        av_log(nullptr, AV_LOG_ERROR, "%s: error while seeking\n", input->url);
    } else {
        // Only open streams' queues are emptied; the flush marker that follows tells their
        // decoders where the jump is.
        if (state->audioStreamIndex.load() >= 0) {
            state->audioPackets.flush();
            state->audioPackets.putFlush();
        }
        if (state->subtitleStreamIndex.load() >= 0) {
            state->subtitlePackets.flush();
            state->subtitlePackets.putFlush();
        }
        if (state->videoStreamIndex.load() >= 0) {
            state->videoPackets.flush();
            state->videoPackets.putFlush();
        }
        // A byte seek has no time to give the external clock, so it gets NaN.
        if (state->seekFlags & AVSEEK_FLAG_BYTE)
            state->externalClock.set(NAN, 0);
        else
            state->externalClock.set(target / double(AV_TIME_BASE), 0);
    }
    // The release store pairs with the acquire load in the read loop. The request is cleared even
    // when the seek failed.
    state->seekRequest.store(0, std::memory_order_release);
    // The flushes above dropped any queued cover art, so it is queued again.
    state->queueAttachmentsRequest = 1;
    state->eof = 0;
    if (state->paused.load()) {
        togglePause(state);
        state->step = 1;
    }
}

// Queues the cover art again (after the open and every seek). A negative
// error when it cannot be copied.
int queueAttachments(VideoState *state)
{
    // Only a video stream marked as attached picture has cover art. Its packet goes through a
    // fresh reference, and the local packet is freed after put.
    const AVStream *video = state->videoStream.load();
    if (video != nullptr && (video->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
        AVPacket *copy = av_packet_alloc();
        if (copy == nullptr)
            return AVERROR(ENOMEM);
        const int copied = av_packet_ref(copy, &video->attached_pic);
        if (copied < 0) {
            av_packet_free(&copy);
            return copied;
        }
        state->videoPackets.put(copy);
        av_packet_free(&copy);
        // A null packet follows the picture, as at end of file.
        state->videoPackets.putNull(state->videoStreamIndex.load());
    }
    // Cleared even when there is no cover art, so a request is served once.
    state->queueAttachmentsRequest = 0;
    return 0;
}

// The reading thread's result for a file that holds nothing to play: the quit
// it asks for tells the player that the lesson cannot be read.
const int kUnreadable = -2;

// Every open sound and picture decoder has drained the whole file without a
// single frame: a file of the wrong scramble, or garbage in a lesson's clothes.
bool nothingDecodable(VideoState *state)
{
    // Only open decoders are considered. A decoder that ever gave a frame, or whose finished
    // serial differs from its queue's current serial (not yet drained), rules out an unreadable
    // file.
    const StreamDecoder *decoders[] = {state->audioStreamIndex.load() >= 0 ? &state->audioDecoder : nullptr,
                                       state->videoStreamIndex.load() >= 0 ? &state->videoDecoder : nullptr};
    const PacketQueue *queues[] = {&state->audioPackets, &state->videoPackets};
    for (int i = 0; i < 2; ++i) {
        if (decoders[i] == nullptr)
            continue;
        if (decoders[i]->gaveFrame.load() || decoders[i]->finished.load() != queues[i]->serial.load())
            return false;
    }
    return true;
}

bool queuesFull(VideoState *state)
{
    // An infinite buffer never throttles; openStreams sets it to 1 for realtime inputs.
    if (PlaybackEngine::instance()->infiniteBuffer.load() >= 1)
        return false;
    // The byte bound is checked before the per-stream packet counts.
    if (state->audioPackets.size.load() + state->videoPackets.size.load() + state->subtitlePackets.size.load() >
        kMaxQueueSize)
        return true;
    return streamHasEnoughPackets(state->audioStream.load(), state->audioStreamIndex.load(), state->audioPackets) &&
           streamHasEnoughPackets(state->videoStream.load(), state->videoStreamIndex.load(), state->videoPackets) &&
           streamHasEnoughPackets(state->subtitleStream.load(), state->subtitleStreamIndex.load(),
                                  state->subtitlePackets);
}

// The next packet, as av_read_frame gives it: a lesson's packets are read before their restore.
int readLessonPacket(AVFormatContext *input, AVPacket *packet)
{
    // The guard holds only for the duration of this one read.
    const ScrambledPacketsQuiet quiet(PlaybackEngine::instance()->packetsScrambled.load());
    return av_read_frame(input, packet);
}

// The body of the reading loop; returns the thread's result.
int readPackets(VideoState *state, AVFormatContext *input, AVPacket *packet)
{
    while (!state->abortRequest.load()) {
        // A pause change reaches the demuxer once per transition; the pause call's result is kept
        // in readPauseReturn.
        if (state->paused.load() != state->lastPaused) {
            state->lastPaused = state->paused.load();
            if (state->lastPaused)
                state->readPauseReturn = av_read_pause(input);
            else
                av_read_play(input);
        }
        // Seeks run before the fullness check, so full queues never delay them.
        if (state->seekRequest.load(std::memory_order_acquire))
            carryOutSeek(state, input);
        if (state->queueAttachmentsRequest.load()) {
            const int queued = queueAttachments(state);
            // A failed copy ends the thread with that error, which readThread reports as Failure,
            // not as unreadable.
            if (queued < 0)
                return queued;
        }
        // While the queues are full, no packet is read and the loop waits before checking again.
        if (queuesFull(state)) {
            waitForRead(state);
            continue;
        }
        const int read = readLessonPacket(input, packet);
        if (read < 0) {
            // End-of-stream null packets go out once per end; eof resets when a packet is read
            // again or a seek runs.
            if ((read == AVERROR_EOF || avio_feof(input->pb)) && !state->eof.load()) {
                if (state->videoStreamIndex.load() >= 0)
                    state->videoPackets.putNull(state->videoStreamIndex.load());
                if (state->audioStreamIndex.load() >= 0)
                    state->audioPackets.putNull(state->audioStreamIndex.load());
                if (state->subtitleStreamIndex.load() >= 0)
                    state->subtitlePackets.putNull(state->subtitleStreamIndex.load());
                state->eof = 1;
            }
            // Checked on every failed read after the end, so the thread keeps waiting until the
            // decoders have drained before judging the file.
            if (state->eof.load() && nothingDecodable(state))
                return kUnreadable;
            // An I/O error leaves the loop for the idle wait below, and the thread's result is
            // then 0.
            if (input->pb != nullptr && input->pb->error != 0)
                break;
            waitForRead(state);
            continue;
        }
        state->eof = 0;
        // Packets of a cover-art video stream are dropped, since its picture comes through
        // queueAttachments. Packets of streams not open are unreferenced.
        const AVStream *video = state->videoStream.load();
        if (packet->stream_index == state->audioStreamIndex.load())
            state->audioPackets.put(packet);
        else if (packet->stream_index == state->videoStreamIndex.load() && video != nullptr &&
                 !(video->disposition & AV_DISPOSITION_ATTACHED_PIC))
            state->videoPackets.put(packet);
        else if (packet->stream_index == state->subtitleStreamIndex.load())
            state->subtitlePackets.put(packet);
        else
            av_packet_unref(packet);
    }
    // After an input error the playback stays until it is stopped.
    while (!state->abortRequest.load())
        av_usleep(100000);
    // After an abort the result is 0, and readThread asks for no quit.
    return 0;
}

// Open and probe failures give -1, not FFmpeg's code; a failed allocation gives ENOMEM.
int openInput(VideoState *state, AVFormatContext **input)
{
    *input = avformat_alloc_context();
    if (*input == nullptr) {
        av_log(nullptr, AV_LOG_FATAL, "Could not allocate context.\n");
        return AVERROR(ENOMEM);
    }
    (*input)->interrupt_callback.callback = decodeInterruptCallback;
    (*input)->interrupt_callback.opaque = state;
    AVDictionary *options = nullptr;
    // scan_all_pmts asks the MPEG-TS demuxer to scan every program table while opening.
    av_dict_set(&options, "scan_all_pmts", "1", 0);
    // A downloaded lesson must not make FFmpeg open anything but local files
    // (a playlist or a session description posing as a lesson).
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int opened = avformat_open_input(input, state->fileName, nullptr, &options);
    av_dict_free(&options);
    if (opened < 0)
        return -1;
    // Published before probing, so readThread's cleanup also sees a context whose probe failed.
    state->formatContext = *input;
    av_format_inject_global_side_data(*input);
    int found = 0;
    {
        // The stream information comes from decoding the first packets as they are read.
        const ScrambledPacketsQuiet quiet(PlaybackEngine::instance()->packetsScrambled.load());
        found = avformat_find_stream_info(*input, nullptr);
    }
    if (found < 0) {
        av_log(nullptr, AV_LOG_WARNING, "%s: could not find codec parameters\n", state->fileName);
        return -1;
    }
    // Probing can read to the end of a short file; clearing the flag keeps the avio_feof check in
    // the read loop for later ends.
    if ((*input)->pb != nullptr)
        (*input)->pb->eof_reached = 0;
    // Formats with timestamp discontinuities allow frames of at most 10 seconds, others an hour.
    state->maxFrameDuration = ((*input)->iformat->flags & AVFMT_TS_DISCONT) ? 10.0 : 3600.0;
    state->realtime = isRealtime(*input);
    av_dump_format(*input, 0, state->fileName, 0);
    return 0;
}

int openStreams(VideoState *state, AVFormatContext *input)
{
    // Every stream starts discarded; openStreamComponent re-enables only those it opens, so the
    // demuxer drops the rest.
    for (unsigned i = 0; i < input->nb_streams; ++i)
        input->streams[i]->discard = AVDISCARD_ALL;
    const int video = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    // Audio is chosen relative to the chosen video, and subtitles relative to the audio, or to the
    // video when there is no audio.
    const int audio = av_find_best_stream(input, AVMEDIA_TYPE_AUDIO, -1, video, nullptr, 0);
    const int subtitle = av_find_best_stream(input, AVMEDIA_TYPE_SUBTITLE, -1, audio >= 0 ? audio : video, nullptr, 0);

    state->showMode = ShowNone;
    if (video >= 0) {
        const AVCodecParameters *parameters = input->streams[video]->codecpar;
        // The default size comes from the video stream's parameters and guessed sample aspect
        // ratio, before any decoder opens, and only when its width is known.
        if (parameters->width != 0) {
            const AVRational sar = av_guess_sample_aspect_ratio(input, input->streams[video], nullptr);
            const QRect rect =
                calculateDisplayRect(0, 0, INT_MAX, parameters->height, parameters->width, parameters->height, sar);
            PlaybackEngine::instance()->defaultWidth = rect.width();
            PlaybackEngine::instance()->defaultHeight = rect.height();
        }
    }
    // Audio opens first. Its failure is not checked here; the index test below catches a file
    // where nothing opened.
    if (audio >= 0)
        openStreamComponent(state, audio);
    int videoOpened = -1;
    if (video >= 0)
        videoOpened = openStreamComponent(state, video);
    // Without a working video decoder the display falls back to the spectrum.
    state->showMode = videoOpened < 0 ? ShowSpectrum : ShowVideo;
    if (subtitle >= 0)
        openStreamComponent(state, subtitle);

    if (state->videoStreamIndex.load() < 0 && state->audioStreamIndex.load() < 0) {
        av_log(nullptr, AV_LOG_FATAL, "Failed to open file '%s' or configure filtergraph\n", state->fileName);
        return -1;
    }
    PlaybackEngine *engine = PlaybackEngine::instance();
    // Only an unset (negative) setting is changed, so an explicit choice stays.
    if (engine->infiniteBuffer.load() < 0 && state->realtime)
        engine->infiniteBuffer = 1;
    return 0;
}
} // namespace

// Returns -1 for a bad index and a negative FFmpeg error when the codec or audio device cannot
// open. A stream type it does not handle gives 0 with its codec freed, though the stream is no
// longer discarded.
int openStreamComponent(VideoState *state, int streamIndex)
{
    AVFormatContext *input = state->formatContext.load();
    if (streamIndex < 0 || unsigned(streamIndex) >= input->nb_streams)
        return -1;
    AVStream *stream = input->streams[streamIndex];
    AVCodecContext *codec = avcodec_alloc_context3(nullptr);
    if (codec == nullptr)
        return AVERROR(ENOMEM);
    int result = avcodec_parameters_to_context(codec, stream->codecpar);
    const AVCodec *decoder = nullptr;
    if (result >= 0) {
        // The decoder gets the stream's time base so packet times convert correctly.
        codec->pkt_timebase = stream->time_base;
        decoder = avcodec_find_decoder(codec->codec_id);
        if (decoder == nullptr) {
            av_log(nullptr, AV_LOG_WARNING, "No codec could be found with id %d\n", int(codec->codec_id));
            result = AVERROR(EINVAL);
        }
    }
    if (result >= 0) {
        codec->codec_id = decoder->id;
        result = avcodec_open2(codec, decoder, nullptr);
    }
    if (result < 0) {
        avcodec_free_context(&codec);
        qDebug() << "goto fail";
        return result;
    }

    state->eof = 0;
    stream->discard = AVDISCARD_DEFAULT;
    // A container without a duration has none to publish.
    const qint64 duration = input->duration;
    // Example: a duration of 95500000 publishes 95 seconds, truncated. AV_NOPTS_VALUE is negative
    // and publishes 0.
    PlaybackEngine::instance()->publishDuration(duration > 0 ? int(duration / AV_TIME_BASE) : 0);

    switch (codec->codec_type) {
    case AVMEDIA_TYPE_AUDIO: {
        // openAudioDevice fills audioTarget; on failure the stream is discarded again and nothing
        // of the audio state is touched.
        const int bufferSize = openAudioDevice(state, &codec->ch_layout, codec->sample_rate, &state->audioTarget);
        if (bufferSize < 0) {
            avcodec_free_context(&codec);
            stream->discard = AVDISCARD_ALL;
            qDebug() << "goto fail";
            return bufferSize;
        }
        state->audioDeviceOpen = true;
        state->audioHardwareBufferSize = bufferSize;
        state->audioSource = state->audioTarget;
        state->audioBufferSize = 0;
        state->audioBufferIndex = 0;
        state->audioDiffCoefficient = kAudioDiffAverageCoefficient;
        state->audioDiffCount = 0;
        // The hardware buffer expressed in seconds, e.g. 4096 bytes at 176400 bytes per second is
        // about 0.023 s.
        state->audioDiffThreshold = double(bufferSize) / state->audioTarget.bytesPerSecond;
        state->audioStreamIndex = streamIndex;
        state->audioStream = stream;
        decoderInit(&state->audioDecoder, codec, &state->audioPackets, &state->continueReadCondition);
        // Formats that cannot seek by either search and have no read_seek give the audio decoder
        // the stream's start time and time base.
        if ((input->iformat->flags & (AVFMT_NOBINSEARCH | AVFMT_NOGENSEARCH | AVFMT_NO_BYTE_SEEK)) &&
            input->iformat->read_seek == nullptr) {
            state->audioDecoder.startPts = stream->start_time;
            state->audioDecoder.startPtsTimeBase = stream->time_base;
        }
        decoderStart(&state->audioDecoder, audioThread, state);
        // The callback runs under SDL's audio lock: passing through it hands
        // the audio state set up above to SDL's thread.
        SDL_LockAudio();
        SDL_UnlockAudio();
        // The device starts playing only after its state is handed over above.
        SDL_PauseAudio(0);
        break;
    }
    case AVMEDIA_TYPE_VIDEO:
        state->videoStreamIndex = streamIndex;
        state->videoStream = stream;
        state->decodedWidth = codec->width;
        state->decodedHeight = codec->height;
        decoderInit(&state->videoDecoder, codec, &state->videoPackets, &state->continueReadCondition);
        decoderStart(&state->videoDecoder, videoThread, state);
        // The read loop queues the cover art, if any, on its next pass.
        state->queueAttachmentsRequest = 1;
        break;
    case AVMEDIA_TYPE_SUBTITLE:
        state->subtitleStreamIndex = streamIndex;
        state->subtitleStream = stream;
        decoderInit(&state->subtitleDecoder, codec, &state->subtitlePackets, &state->continueReadCondition);
        decoderStart(&state->subtitleDecoder, subtitleThread, state);
        break;
    default:
        avcodec_free_context(&codec);
        break;
    }
    return 0;
}

// Does nothing for a bad index. Each decoder is aborted with its frame queue before it is
// destroyed.
void closeStreamComponent(VideoState *state, int streamIndex)
{
    AVFormatContext *input = state->formatContext.load();
    if (streamIndex < 0 || unsigned(streamIndex) >= input->nb_streams)
        return;
    AVStream *stream = input->streams[streamIndex];
    switch (stream->codecpar->codec_type) {
    case AVMEDIA_TYPE_AUDIO:
        decoderAbort(&state->audioDecoder, &state->sampleQueue);
        // The device's callback reads the audio state: it closes first.
        SDL_CloseAudio();
        state->audioDeviceOpen = false;
        decoderDestroy(&state->audioDecoder);
        swr_free(&state->resampler);
        av_freep(&state->resampleBuffer);
        state->resampleBufferSize = 0;
        state->audioBufferSize = 0;
        state->audioBuffer = nullptr;
        state->audioStream = nullptr;
        state->audioStreamIndex = -1;
        break;
    case AVMEDIA_TYPE_VIDEO:
        decoderAbort(&state->videoDecoder, &state->pictureQueue);
        decoderDestroy(&state->videoDecoder);
        state->videoStream = nullptr;
        state->videoStreamIndex = -1;
        break;
    case AVMEDIA_TYPE_SUBTITLE:
        decoderAbort(&state->subtitleDecoder, &state->subtitleQueue);
        decoderDestroy(&state->subtitleDecoder);
        state->subtitleStream = nullptr;
        state->subtitleStreamIndex = -1;
        break;
    default:
        break;
    }
    // The stream goes back to being dropped by the demuxer.
    stream->discard = AVDISCARD_ALL;
}

void readThread(VideoState *state)
{
    // Indices start at -1 so the cleanup below closes only streams this run opened.
    state->videoStreamIndex = -1;
    state->audioStreamIndex = -1;
    state->subtitleStreamIndex = -1;
    state->lastVideoStream = state->lastAudioStream = state->lastSubtitleStream = -1;
    state->eof = 0;

    AVFormatContext *input = nullptr;
    AVPacket *packet = av_packet_alloc();
    // Without a packet the file is never opened and the result is ENOMEM, which becomes a Failure
    // quit.
    int result = packet == nullptr ? AVERROR(ENOMEM) : openInput(state, &input);
    if (result == 0)
        result = openStreams(state, input);
    // A file that does not open as a playable lesson is unreadable; running out of memory is not its fault.
    if (result != 0 && result != AVERROR(ENOMEM))
        result = kUnreadable;
    // A result of readPackets is not converted, so only its own kUnreadable reports an unreadable
    // file.
    if (result == 0)
        result = readPackets(state, input, packet);

    // formatContext stays null when the open failed before probing, and then no stream can be
    // open.
    if (state->formatContext.load() != nullptr) {
        if (state->audioStreamIndex.load() >= 0)
            closeStreamComponent(state, state->audioStreamIndex.load());
        if (state->videoStreamIndex.load() >= 0)
            closeStreamComponent(state, state->videoStreamIndex.load());
        if (state->subtitleStreamIndex.load() >= 0)
            closeStreamComponent(state, state->subtitleStreamIndex.load());
    }
    // Cleared before the context is closed, so nothing reads a closed context through the state.
    state->formatContext = nullptr;
    avformat_close_input(&input);
    av_packet_free(&packet);
    // No quit is requested when the result is 0, which includes a stop.
    if (result != 0)
        PlaybackEngine::instance()->requestQuit(state, result == kUnreadable ? PlaybackEngine::UnreadableFile
                                                                             : PlaybackEngine::Failure);
}
