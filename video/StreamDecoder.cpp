/*
 * Runs the decoder threads of a playback. videoThread, audioThread and subtitleThread each loop on
 * decodeFrame, which alternates between taking output from the codec and feeding it the next
 * packet (takePacket, then feedPacket). Serials tie packets to seeks: a flush marker resets the
 * codec, and packets or pictures of an older serial are dropped. takePacket restores lesson
 * packets before the codec sees them. queuePicture converts pictures into overlays that it asks
 * the engine to allocate and waits for, while samples and bitmap subtitles go to their own frame
 * queues. Each decoder is set up by decoderInit, run by decoderStart, stopped by decoderAbort and
 * freed by decoderDestroy.
 */
#include "StreamDecoder.h"

#include <SDL.h>

#include <cmath>

#include "LessonPacketScramble.h"
#include "PlaybackEngine.h"
#include "VideoState.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace
{
// Bicubic filtering, used for both the picture conversion (same size, only the format changes) and
// the scaling of subtitles.
const int kScaleFlags = SWS_BICUBIC;

// Sends the decoder's pending packet to the codec, or decodes it when it is
// a subtitle. Returns what the receiving side would: 0 a subtitle came out,
// AVERROR(EAGAIN) more input is wanted, AVERROR_EOF the codec is drained.
int feedPacket(StreamDecoder *decoder, AVSubtitle *subtitle)
{
    // Subtitles use the one-call decoding API, so the subtitle itself is produced here rather than
    // in a receive step.
    if (decoder->codec->codec_type == AVMEDIA_TYPE_SUBTITLE) {
        int gotSubtitle = 0;
        int result = avcodec_decode_subtitle2(decoder->codec, subtitle, &gotSubtitle, decoder->packet);
        if (result < 0) {
            // A damaged subtitle packet is treated like one that gave nothing, so decodeFrame goes
            // on to the next packet.
            result = AVERROR(EAGAIN);
        } else {
            // A drained codec may hold more than one subtitle: ask again.
            if (gotSubtitle && decoder->packet->data == nullptr)
                decoder->packetPending = true;
            // With no subtitle, a packet with data means more input is wanted, while an empty
            // (draining) packet means the codec is done.
            result = gotSubtitle ? 0 : (decoder->packet->data != nullptr ? AVERROR(EAGAIN) : AVERROR_EOF);
        }
        av_packet_unref(decoder->packet);
        return result;
    }
    // On EAGAIN the codec still holds output. The packet stays pending in decoder->packet and is
    // sent again on the next pass, after frames have been received.
    if (avcodec_send_packet(decoder->codec, decoder->packet) == AVERROR(EAGAIN)) {
        av_log(decoder->codec, AV_LOG_ERROR,
               "Receive_frame and send_packet both returned EAGAIN, which is an API violation.\n");
        decoder->packetPending = true;
    } else {
        av_packet_unref(decoder->packet);
    }
    // For video and sound this is always EAGAIN, which sends decodeFrame back to receiveFrame.
    return AVERROR(EAGAIN);
}

// Takes frames out of the codec for video and sound: 1 one came out, 0 the
// codec is drained, AVERROR(EAGAIN) it wants a packet, -1 aborted.
int receiveFrame(StreamDecoder *decoder, AVFrame *frame)
{
    for (;;) {
        if (decoder->queue->aborted())
            return -1;
        int result = avcodec_receive_frame(decoder->codec, frame);
        if (result >= 0) {
            decoder->gaveFrame = true;
            if (decoder->codec->codec_type == AVMEDIA_TYPE_VIDEO) {
                // Video takes best_effort_timestamp as its pts.
                frame->pts = frame->best_effort_timestamp;
            } else {
                // Sound timestamps are rescaled to 1/sample_rate, so a pts counts samples. A frame
                // without one continues from the end of the previous frame. Example: a 1024-sample
                // frame at pts 48000 sets nextPts to 49024, which the next frame takes if it has
                // no pts.
                const AVRational timeBase{1, frame->sample_rate};
                if (frame->pts != AV_NOPTS_VALUE)
                    frame->pts = av_rescale_q(frame->pts, decoder->codec->pkt_timebase, timeBase);
                else if (decoder->nextPts != AV_NOPTS_VALUE)
                    frame->pts = av_rescale_q(decoder->nextPts, decoder->nextPtsTimeBase, timeBase);
                if (frame->pts != AV_NOPTS_VALUE) {
                    decoder->nextPts = frame->pts + frame->nb_samples;
                    decoder->nextPtsTimeBase = timeBase;
                }
            }
            return 1;
        }
        if (result == AVERROR_EOF) {
            // finished records which serial ran dry; flushing after the end lets the codec take
            // packets again.
            decoder->finished = decoder->packetSerial;
            avcodec_flush_buffers(decoder->codec);
            return 0;
        }
        if (result == AVERROR(EAGAIN))
            return result;
        // Any other failure drops what the codec had and goes on with the next packet.
        return AVERROR(EAGAIN);
    }
}

// Takes the next packet of the current serial into the decoder; a flush
// marker resets the codec. -1 when the queue was aborted.
int takePacket(StreamDecoder *decoder)
{
    for (;;) {
        // Whenever the queue has run empty, emptyQueueCondition is notified so a thread waiting to
        // refill it can go on.
        if (decoder->queue->packetCount.load() == 0 && decoder->emptyQueueCondition != nullptr)
            decoder->emptyQueueCondition->notify_one();
        // A packet left pending by feedPacket is still in decoder->packet and is reused as is.
        if (decoder->packetPending) {
            decoder->packetPending = false;
        } else {
            int serial = 0;
            bool flushMarker = false;
            if (decoder->queue->get(decoder->packet, &serial, &flushMarker) < 0)
                return -1;
            decoder->packetSerial = serial;
            // A flush marker resets the codec, clears finished and restarts sound timestamps from
            // startPts; then the next packet is taken.
            if (flushMarker) {
                avcodec_flush_buffers(decoder->codec);
                decoder->finished = 0;
                decoder->nextPts = decoder->startPts;
                decoder->nextPtsTimeBase = decoder->startPtsTimeBase;
                continue;
            }
            // A packet queued before the latest seek is discarded here.
            if (decoder->queue->serial.load() != decoder->packetSerial) {
                av_packet_unref(decoder->packet);
                continue;
            }
            PlaybackEngine *engine = PlaybackEngine::instance();
            // Restored in place before decoding; empty draining packets pass unchanged.
            if (engine->packetsScrambled.load() && decoder->packet->data != nullptr && decoder->packet->size > 0)
                restoreLessonPacket(decoder->packet, engine->packetScrambleAmount.load());
            return 0;
        }
        // A pending packet of an older serial is dropped and a fresh one taken.
        if (decoder->queue->serial.load() == decoder->packetSerial)
            return 0;
        av_packet_unref(decoder->packet);
    }
}

// Copies, in each plane, the last column into the one after it where the
// pitch leaves room: a display path that reads one column too far then
// shows no stray colour.
void duplicateLastColumn(SDL_Overlay *overlay, int width, int height)
{
    for (int plane = 0; plane < 3; ++plane) {
        // Chroma planes are half size, rounded up: a width of 101 gives 51.
        const int planeWidth = plane == 0 ? width : (width + 1) / 2;
        const int planeHeight = plane == 0 ? height : (height + 1) / 2;
        // Skipped when the pitch has no byte after the row, for example width 64 with pitch 64.
        if (overlay->pitches[plane] <= planeWidth || planeWidth == 0)
            continue;
        for (int row = 0; row < planeHeight; ++row) {
            quint8 *line = overlay->pixels[plane] + row * overlay->pitches[plane];
            line[planeWidth] = line[planeWidth - 1];
        }
    }
}

// Takes a free picture slot, makes sure it has an overlay of the frame's size, converts the frame
// into it and publishes it. Returns 0 when the picture is queued or dropped as stale, and -1 when
// the queue or playback aborted or no overlay or converter could be had.
int queuePicture(VideoState *state, AVFrame *frame, double pts, double duration, qint64 position, int serial)
{
    QueuedFrame *slot = state->pictureQueue.peekWritable();
    if (slot == nullptr)
        return -1;
    // A seek came while the picture waited for room: it would only be dropped.
    if (serial != state->videoPackets.serial.load())
        return 0;
    bool allocated;
    {
        std::lock_guard<std::mutex> lock(state->pictureQueue.mutex);
        slot->sampleAspectRatio = frame->sample_aspect_ratio;
        // The overlay is reused only when it exists, is allocated, is not marked for reallocation
        // and matches the frame's size. Otherwise the slot is reset to the new size so the engine
        // allocates a new one.
        allocated = slot->overlay != nullptr && !slot->reallocate && slot->allocated && slot->width == frame->width &&
                    slot->height == frame->height;
        if (!allocated) {
            slot->allocated = 0;
            slot->reallocate = 0;
            slot->width = frame->width;
            slot->height = frame->height;
        }
    }
    if (!allocated) {
        // The engine is asked for the overlay, and this thread waits on the queue's condition
        // until the slot is allocated or the playback aborts.
        PlaybackEngine::instance()->requestAllocation(state);
        std::unique_lock<std::mutex> lock(state->pictureQueue.mutex);
        state->pictureQueue.condition.wait(lock, [state, slot] {
            return slot->allocated || state->videoPackets.aborted() || state->abortRequest.load();
        });
        // Waking on abortRequest with the slot still unallocated also gives -1.
        if (state->videoPackets.aborted() || !slot->allocated)
            return -1;
    }

    SDL_Overlay *overlay;
    {
        // The overlay pointer is read under the queue's lock, since the allocating side sets it.
        std::lock_guard<std::mutex> lock(state->pictureQueue.mutex);
        overlay = slot->overlay;
    }
    if (overlay == nullptr)
        return -1;
    SDL_LockYUVOverlay(overlay);
    // The cached context is reused while the frame's size and format stay the same; only the pixel
    // format is converted.
    state->imageConvertContext =
        sws_getCachedContext(state->imageConvertContext, frame->width, frame->height, AVPixelFormat(frame->format),
                             frame->width, frame->height, AV_PIX_FMT_YUV420P, kScaleFlags, nullptr, nullptr, nullptr);
    if (state->imageConvertContext == nullptr) {
        SDL_UnlockYUVOverlay(overlay);
        av_log(nullptr, AV_LOG_FATAL, "Cannot initialize the conversion context\n");
        PlaybackEngine::instance()->requestQuit(state);
        return -1;
    }
    // The overlay is YV12: its second plane is V and its third U.
    quint8 *planes[4] = {overlay->pixels[0], overlay->pixels[2], overlay->pixels[1], nullptr};
    int pitches[4] = {overlay->pitches[0], overlay->pitches[2], overlay->pitches[1], 0};
    sws_scale(state->imageConvertContext, frame->data, frame->linesize, 0, frame->height, planes, pitches);
    duplicateLastColumn(overlay, frame->width, frame->height);
    SDL_UnlockYUVOverlay(overlay);

    // Timing goes into the slot before push, so a reader sees a complete picture.
    slot->pts = pts;
    slot->duration = duration;
    slot->position = position;
    slot->serial = serial;
    state->pictureQueue.push();
    return 0;
}

// Converts a bitmap subtitle's palette pictures into planar YUV with alpha,
// scaled from the subtitle's reference size to the decoded video size.
// False when no scaler or plane could be made.
bool convertSubtitle(VideoState *state, AVSubtitle *subtitle)
{
    const AVCodecContext *codec = state->subtitleDecoder.codec;
    const int videoWidth = state->decodedWidth.load();
    const int videoHeight = state->decodedHeight.load();
    for (unsigned i = 0; i < subtitle->num_rects; ++i) {
        AVSubtitleRect *rect = subtitle->rects[i];
        const int inWidth = rect->w;
        const int inHeight = rect->h;
        if (inWidth <= 0 || inHeight <= 0)
            continue;
        // The codec's size is the frame the subtitle was drawn for. Without it the video size is
        // used, which leaves the rect unscaled. Example: a 720-wide reference on 1280-wide video
        // turns a 360-wide rect into one 640 wide.
        const int referenceWidth = codec->width != 0 ? codec->width : videoWidth;
        const int referenceHeight = codec->height != 0 ? codec->height : videoHeight;
        const int outWidth = videoWidth != 0 && referenceWidth != 0 ? inWidth * videoWidth / referenceWidth : inWidth;
        const int outHeight =
            videoHeight != 0 && referenceHeight != 0 ? inHeight * videoHeight / referenceHeight : inHeight;
        // Integer division can round a tiny rect down to 0 (1 pixel at 720-to-360 gives 0), and
        // that fails the whole subtitle.
        if (outWidth <= 0 || outHeight <= 0)
            return false;
        const int chromaWidth = (outWidth + 1) / 2;
        const int chromaHeight = (outHeight + 1) / 2;
        // Each plane is its own allocation: freeing the subtitle frees them one by one.
        quint8 *planes[4] = {static_cast<quint8 *>(av_malloc(size_t(outWidth) * outHeight)),
                             static_cast<quint8 *>(av_malloc(size_t(chromaWidth) * chromaHeight)),
                             static_cast<quint8 *>(av_malloc(size_t(chromaWidth) * chromaHeight)),
                             static_cast<quint8 *>(av_malloc(size_t(outWidth) * outHeight))};
        int pitches[4] = {outWidth, chromaWidth, chromaWidth, outWidth};
        state->subtitleConvertContext =
            sws_getCachedContext(state->subtitleConvertContext, inWidth, inHeight, AV_PIX_FMT_PAL8, outWidth, outHeight,
                                 AV_PIX_FMT_YUVA420P, kScaleFlags, nullptr, nullptr, nullptr);
        if (state->subtitleConvertContext == nullptr || planes[0] == nullptr || planes[1] == nullptr ||
            planes[2] == nullptr || planes[3] == nullptr) {
            // All four planes are freed; av_freep leaves each pointer null.
            for (quint8 *&plane : planes)
                av_freep(&plane);
            return false;
        }
        sws_scale(state->subtitleConvertContext, rect->data, rect->linesize, 0, inHeight, planes, pitches);
        // The palette picture's planes are replaced by the converted ones, so freeing the subtitle
        // later frees these instead.
        for (int plane = 0; plane < 4; ++plane) {
            av_freep(&rect->data[plane]);
            rect->data[plane] = planes[plane];
            rect->linesize[plane] = pitches[plane];
        }
        // Position scales by the same ratio as the size: x 100 in the 360-to-640 example becomes
        // 177.
        rect->x = rect->x * outWidth / inWidth;
        rect->y = rect->y * outHeight / inHeight;
        rect->w = outWidth;
        rect->h = outHeight;
    }
    return true;
}
} // namespace

// Prepares a decoder before its thread starts. The codec context passes to the decoder, and
// decoderDestroy frees it together with the packet allocated here.
void decoderInit(StreamDecoder *decoder, AVCodecContext *codec, PacketQueue *queue,
                 std::condition_variable *emptyQueueCondition)
{
    decoder->packet = av_packet_alloc();
    decoder->codec = codec;
    decoder->queue = queue;
    decoder->emptyQueueCondition = emptyQueueCondition;
    decoder->packetSerial = 0;
    decoder->finished = 0;
    decoder->packetPending = false;
    decoder->startPts = AV_NOPTS_VALUE;
    // startPts is the value nextPts returns to after each flush marker; here it starts unknown.
    decoder->startPtsTimeBase = AVRational{0, 1};
    decoder->nextPts = AV_NOPTS_VALUE;
    decoder->nextPtsTimeBase = AVRational{0, 1};
}

void decoderStart(StreamDecoder *decoder, void (*body)(VideoState *), VideoState *state)
{
    decoder->queue->start();
    decoder->thread = std::thread(body, state);
}

void decoderAbort(StreamDecoder *decoder, FrameQueue *frames)
{
    // Aborting the packet queue and signalling the frame queue wake the thread wherever it may be
    // blocked, so the join can finish. The queue is flushed only once the thread no longer uses
    // it.
    decoder->queue->abort();
    frames->signal();
    if (decoder->thread.joinable())
        decoder->thread.join();
    decoder->queue->flush();
}

void decoderDestroy(StreamDecoder *decoder)
{
    av_packet_free(&decoder->packet);
    // Freed only after decoderAbort has joined the thread that used them.
    avcodec_free_context(&decoder->codec);
}

// Returns 1 for a frame or subtitle, 0 when the codec is drained for this serial, and -1 on abort.
// While the decoder's packets are of the queue's current serial, it tries to take output;
// otherwise, or when the codec wants input, it takes and feeds a packet. For subtitles, the result
// of the last feedPacket decides.
int decodeFrame(StreamDecoder *decoder, AVFrame *frame, AVSubtitle *subtitle)
{
    if (decoder->packet == nullptr)
        return -1;
    // Starting at EAGAIN makes a subtitle decoder take a packet before it returns anything.
    int result = AVERROR(EAGAIN);
    for (;;) {
        if (decoder->queue->aborted())
            return -1;
        // After a seek the serials differ, so no output is taken until a packet of the new serial
        // has been fed.
        if (decoder->queue->serial.load() == decoder->packetSerial) {
            if (decoder->codec->codec_type == AVMEDIA_TYPE_SUBTITLE) {
                if (result == AVERROR_EOF) {
                    decoder->finished = decoder->packetSerial;
                    return 0;
                }
                if (result >= 0)
                    return 1;
            } else {
                result = receiveFrame(decoder, frame);
                if (result == -1 || result == 0 || result == 1)
                    return result;
            }
        }
        if (takePacket(decoder) < 0)
            return -1;
        result = feedPacket(decoder, subtitle);
    }
}

double pictureDuration(AVRational frameRate)
{
    // One picture lasts the inverse of the rate: 25/1 gives 0.04 s, and an unknown rate gives 0.
    return frameRate.num != 0 && frameRate.den != 0 ? av_q2d(AVRational{frameRate.den, frameRate.num}) : 0.0;
}

void videoThread(VideoState *state)
{
    AVFrame *frame = av_frame_alloc();
    if (frame == nullptr)
        return;
    AVFormatContext *input = state->formatContext.load();
    AVStream *stream = state->videoStream.load();
    const AVRational timeBase = stream->time_base;
    const AVRational frameRate = av_guess_frame_rate(input, stream, nullptr);
    StreamDecoder *decoder = &state->videoDecoder;

    for (;;) {
        const int got = decodeFrame(decoder, frame, nullptr);
        if (got < 0)
            break;
        if (got == 0)
            continue;
        // Seconds in the stream's time base, or NaN when the frame has no timestamp.
        const double pts = frame->pts == AV_NOPTS_VALUE ? NAN : frame->pts * av_q2d(timeBase);
        frame->sample_aspect_ratio = av_guess_sample_aspect_ratio(input, stream, frame);
        // The decoded size is kept for convertSubtitle, which scales subtitles to it.
        state->decodedWidth = frame->width;
        state->decodedHeight = frame->height;

        // Early drop: when video does not lead the clock, a picture is discarded if it is behind
        // the master clock by less than kNoSyncThreshold, belongs to the clock's serial and more
        // packets wait. Example: pts 10.00 against a clock of 10.05 gives diff -0.05, so it is
        // dropped if the threshold is larger.
        if (masterSyncType(state) != SyncVideoMaster && frame->pts != AV_NOPTS_VALUE) {
            const double diff = pts - getMasterClock(state);
            if (!std::isnan(diff) && std::fabs(diff) < kNoSyncThreshold && diff < 0 &&
                decoder->packetSerial == state->videoClock.serial() && state->videoPackets.packetCount.load() > 0) {
                ++state->frameDropsEarly;
                av_frame_unref(frame);
                continue;
            }
        }
        const int queued =
            queuePicture(state, frame, pts, pictureDuration(frameRate), frame->pkt_pos, decoder->packetSerial);
        av_frame_unref(frame);
        // Only an abort or a failed conversion ends the thread here; a stale picture returns 0.
        if (queued < 0)
            break;
    }
    av_frame_free(&frame);
}

void audioThread(VideoState *state)
{
    AVFrame *frame = av_frame_alloc();
    if (frame == nullptr)
        return;
    StreamDecoder *decoder = &state->audioDecoder;
    for (;;) {
        const int got = decodeFrame(decoder, frame, nullptr);
        if (got < 0)
            break;
        if (got == 0)
            continue;
        // Sound pts already counts samples, so dividing by the rate gives seconds: 96000 at 48 kHz
        // is 2 s, and a 1024-sample frame lasts about 0.0213 s.
        const AVRational timeBase{1, frame->sample_rate};
        QueuedFrame *slot = state->sampleQueue.peekWritable();
        if (slot == nullptr)
            break;
        slot->pts = frame->pts == AV_NOPTS_VALUE ? NAN : frame->pts * av_q2d(timeBase);
        slot->position = frame->pkt_pos;
        slot->serial = decoder->packetSerial;
        slot->duration = av_q2d(AVRational{frame->nb_samples, frame->sample_rate});
        // The frame's data moves into the slot, leaving the local frame empty for the next decode.
        av_frame_move_ref(slot->frame, frame);
        state->sampleQueue.push();
    }
    av_frame_free(&frame);
}

void subtitleThread(VideoState *state)
{
    StreamDecoder *decoder = &state->subtitleDecoder;
    for (;;) {
        // A slot is reserved before decoding, so a full subtitle queue holds decoding back.
        QueuedFrame *slot = state->subtitleQueue.peekWritable();
        if (slot == nullptr)
            break;
        AVSubtitle subtitle{};
        const int got = decodeFrame(decoder, nullptr, &subtitle);
        if (got < 0)
            break;
        if (got == 0)
            continue;
        if (subtitle.format != 0) {
            // Text subtitles are never shown.
            avsubtitle_free(&subtitle);
            continue;
        }
        if (!convertSubtitle(state, &subtitle)) {
            avsubtitle_free(&subtitle);
            av_log(nullptr, AV_LOG_FATAL, "Cannot initialize the sub conversion context\n");
            PlaybackEngine::instance()->requestQuit(state);
            break;
        }
        // The slot now holds the subtitle's rects, so the local copy is not freed.
        slot->subtitle = subtitle;
        slot->hasSubtitle = true;
        // A subtitle pts is in AV_TIME_BASE units: 2500000 gives 2.5 s, and an unknown one is
        // taken as 0.
        slot->pts = subtitle.pts != AV_NOPTS_VALUE ? subtitle.pts / double(AV_TIME_BASE) : 0;
        slot->serial = decoder->packetSerial;
        state->subtitleQueue.push();
    }
}
