#ifndef VIDEOSTATE_H
#define VIDEOSTATE_H

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "FrameQueue.h"
#include "PacketQueue.h"
#include "PlaybackClock.h"
#include "StreamDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/avfft.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

struct SwrContext;
struct SwsContext;

// The sound format of a stream or of the audio device.
struct AudioFormatParams
{
    int frequency = 0;
    int channels = 0;
    AVChannelLayout layout{};
    AVSampleFormat format = AV_SAMPLE_FMT_NONE;
    // Bytes of one sample over all channels.
    int frameSize = 0;
    int bytesPerSecond = 0;

    AudioFormatParams() = default;
    AudioFormatParams(const AudioFormatParams &other) { *this = other; }
    AudioFormatParams &operator=(const AudioFormatParams &other);
    ~AudioFormatParams() { av_channel_layout_uninit(&layout); }
};

enum SyncMode { SyncAudioMaster = 0, SyncVideoMaster = 1, SyncExternalMaster = 2 };
enum ShowMode { ShowNone = -1, ShowVideo = 0, ShowWaves = 1, ShowSpectrum = 2 };

// The state of one playback, made by a start and freed by its stop. Fields
// written by one thread and read by others without a lock are atomic; the
// seek fields are written before `seekRequest` is raised and read after it
// is seen (release/acquire).
struct VideoState
{
    static constexpr int kSampleArraySize = 8 * 65536;

    VideoState() = default;
    VideoState(const VideoState &) = delete;
    VideoState &operator=(const VideoState &) = delete;

    std::thread readThread;
    std::atomic<int> abortRequest{0};
    std::atomic<int> forceRefresh{0};
    std::atomic<int> paused{0};
    int lastPaused = 0;
    std::atomic<int> queueAttachmentsRequest{0};
    std::atomic<int> seekRequest{0};
    int seekFlags = 0;
    qint64 seekPosition = 0;
    qint64 seekRelative = 0;
    std::atomic<int> readPauseReturn{0};
    std::atomic<AVFormatContext *> formatContext{nullptr};
    int realtime = 0;

    PlaybackClock audioClock;
    PlaybackClock videoClock;
    PlaybackClock externalClock;

    FrameQueue pictureQueue;
    FrameQueue subtitleQueue;
    FrameQueue sampleQueue;

    StreamDecoder audioDecoder;
    StreamDecoder videoDecoder;
    StreamDecoder subtitleDecoder;

    std::atomic<int> decodedWidth{0};
    std::atomic<int> decodedHeight{0};

    std::atomic<int> audioStreamIndex{-1};
    int syncMode = SyncAudioMaster;

    // Sound (the audio callback's, once the device is open).
    double audioPts = 0;
    int audioPtsSerial = -1;
    double audioDiffCumulative = 0;
    double audioDiffCoefficient = 0;
    double audioDiffThreshold = 0;
    int audioDiffCount = 0;
    std::atomic<AVStream *> audioStream{nullptr};
    PacketQueue audioPackets;
    int audioHardwareBufferSize = 0;
    quint8 silenceBuffer[512] = {};
    const quint8 *audioBuffer = nullptr;
    quint8 *resampleBuffer = nullptr;
    unsigned int resampleBufferSize = 0;
    unsigned int audioBufferSize = 0;
    int audioBufferIndex = 0;
    std::atomic<int> audioWriteBufferSize{0};
    // Microseconds of the monotonic clock when the latest callback started.
    std::atomic<qint64> audioCallbackTime{0};
    AudioFormatParams audioSource;
    AudioFormatParams audioTarget;
    SwrContext *resampler = nullptr;
    // The device's open state, for the close to come before the audio state goes.
    bool audioDeviceOpen = false;

    std::atomic<int> frameDropsEarly{0};
    std::atomic<int> frameDropsLate{0};

    std::atomic<int> showMode{ShowNone};

    // Visualisation: the ring the audio callback appends its samples to,
    // under `sampleArrayMutex` (the GUI thread reads it).
    std::mutex sampleArrayMutex;
    qint16 sampleArray[kSampleArraySize] = {};
    int sampleArrayIndex = 0;
    int lastIndexStart = 0;
    RDFTContext *rdft = nullptr;
    int rdftBits = 0;
    FFTSample *rdftData = nullptr;
    int xPosition = 0;
    double lastVisualisationTime = 0;

    std::atomic<int> subtitleStreamIndex{-1};
    std::atomic<AVStream *> subtitleStream{nullptr};
    PacketQueue subtitlePackets;

    // When the picture on screen was due (seconds); the reading thread moves it
    // when a seek while paused takes one step.
    std::atomic<double> frameTimer{0};

    std::atomic<int> videoStreamIndex{-1};
    std::atomic<AVStream *> videoStream{nullptr};
    PacketQueue videoPackets;

    double maxFrameDuration = 0;
    SwsContext *imageConvertContext = nullptr;
    SwsContext *subtitleConvertContext = nullptr;

    int lastDisplayX = 0;
    int lastDisplayY = 0;
    int lastDisplayWidth = 0;
    int lastDisplayHeight = 0;

    std::atomic<int> eof{0};
    char fileName[1024] = {};

    // The picture area on the surface.
    int width = 0;
    int height = 0;
    int xLeft = 0;
    int yTop = 0;

    std::atomic<int> step{0};

    int lastVideoStream = -1;
    int lastAudioStream = -1;
    int lastSubtitleStream = -1;

    // The reading thread waits on it between reads; the decoders and seek
    // requests wake it.
    std::condition_variable continueReadCondition;
    std::mutex continueReadMutex;
};

// The clock that leads the others: the audio clock when there is sound,
// else the external clock.
int masterSyncType(const VideoState *state);
double getMasterClock(const VideoState *state);
// Pauses or resumes the clocks and the playback.
void togglePause(VideoState *state);

#endif // VIDEOSTATE_H
