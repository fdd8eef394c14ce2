#ifndef STREAMDECODER_H
#define STREAMDECODER_H

#include <QtGlobal>

#include <atomic>
#include <condition_variable>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
}

class FrameQueue;
class PacketQueue;
struct VideoState;

// Turns the packets of one packet queue into frames on a thread of its own.
// Everything but `finished` and `gaveFrame` belongs to that thread once it runs.
struct StreamDecoder
{
    AVPacket *packet = nullptr;
    PacketQueue *queue = nullptr;
    AVCodecContext *codec = nullptr;
    int packetSerial = 0;
    // The serial at which the codec was fully drained, 0 when not.
    std::atomic<int> finished{0};
    // A frame has come out of the codec since the playback started.
    std::atomic<bool> gaveFrame{false};
    bool packetPending = false;
    // The reading thread's condition, signalled when the queue runs empty.
    std::condition_variable *emptyQueueCondition = nullptr;
    qint64 startPts = AV_NOPTS_VALUE;
    AVRational startPtsTimeBase{0, 1};
    qint64 nextPts = AV_NOPTS_VALUE;
    AVRational nextPtsTimeBase{0, 1};
    std::thread thread;
};

// Takes the codec (freed by decoderDestroy). Out of memory, the decoder's
// thread ends at once and the stream shows nothing.
void decoderInit(StreamDecoder *decoder, AVCodecContext *codec, PacketQueue *queue,
                 std::condition_variable *emptyQueueCondition);
// Starts the packet queue (the decoder's first packet is the flush marker)
// and the thread.
void decoderStart(StreamDecoder *decoder, void (*body)(VideoState *), VideoState *state);
// Aborts the packet queue, wakes the frame queue, joins the thread and
// flushes the packet queue.
void decoderAbort(StreamDecoder *decoder, FrameQueue *frames);
void decoderDestroy(StreamDecoder *decoder);

// 1 a frame or subtitle was produced, 0 the codec is drained, -1 the queue
// was aborted. Each packet is restored once before it reaches the codec when
// the playback's packets are scrambled.
int decodeFrame(StreamDecoder *decoder, AVFrame *frame, AVSubtitle *subtitle);

void videoThread(VideoState *state);
void audioThread(VideoState *state);
void subtitleThread(VideoState *state);

// Seconds one picture lasts at the guessed frame rate; 0 when the rate is
// unknown (either part zero).
double pictureDuration(AVRational frameRate);

#endif // STREAMDECODER_H
