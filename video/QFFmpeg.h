#ifndef QFFMPEG_H
#define QFFMPEG_H

#include <QImage>
#include <QString>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <vector>

#include "video/PacketStreamDigests.h"

struct AVCodecContext;
struct AVCodecParameters;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

// Copies the first video and the first audio stream of one input file at a
// time, packet by packet and without re-encoding, into an output file whose
// container follows its extension, scrambling every written packet when
// asked (see LessonPacketScramble.h). While it copies it decodes the video
// for a preview picture.
//
// Use per file, on the owner's thread: setInputPath, setRecord, openInput,
// start; getImage arrives for every decoded picture and sendOver once; after
// sendOver wait() and close(). setOpened(false) is the stop request and may
// come at any time; every other call only while the thread is not running.
// One worker serves file after file; the destructor stops and closes.
class QFFmpeg : public QThread
{
    Q_OBJECT
public:
    // `sound`: close() stops the sound singleton's output owned by this worker.
    explicit QFFmpeg(bool sound, QObject *parent = nullptr);
    ~QFFmpeg() override;

    void setInputPath(const QString &path);
    // Always 0. The output opens with the first video or audio packet read.
    int setRecord(const QString &outputPath, bool scramble);
    // 0 when the input opened with a video stream whose decoder is found,
    // -1 otherwise (then run() only reports sendOver(-1)).
    int openInput();
    void setOpened(bool opened);
    bool isOpened() const;
    // Why the last run made no lesson of an input it could read, as a maker reads it, with what to
    // change: sound the player is not sure to get back whole (anything but AAC and ALAC, refused
    // before a packet is read: "声音(单声道MP3)无法加密后还原,请转为…", "声音(双声道AC3)…"), a
    // packet whose first bytes the player could not restore once scrambled ("画面(…)无法加密后还原,…"),
    // an input container whose packets do not come back as written, named as found, also when
    // the file's name says another ("MPEG-PS格式加密后无法还原,请转为…", "名为.mp4、实为MPEG-TS格式的
    // 文件加密后无法还原,请将其转封装为MP4(…)…": H.264 and AAC need only another container), one
    // whose pictures come without times of their own ("MPEG-PS格式中的画面(H264)没有各自的时间,无法
    // 复制,…"), or an output container that does not take the scrambled packets ("写成MPEG-TS格式加密
    // 后无法还原,请输出为MP4文件(.mp4)"); "" otherwise.
    QString refusal() const;
    // The run writes the trailer of its output; close() gives its result (0, or -1 when it could
    // not be written), removes an output the run failed, and releases the input.
    int close();

signals:
    // A preview picture (its own copy), the packets read so far and the
    // frame count the input declares for its two streams (low 32 bits).
    void getImage(QImage image, int, int);
    void connectAbortSignal(int error);
    // Progress travels with getImage; this comes once more when a whole
    // file has been copied: its declared frame count, twice.
    void sendProgress(int, int);
    // Once at the end of every run: 0 when the output opened and every
    // packet read was written up to the end of the input or a stop request,
    // -1 otherwise (also for an input cut short: a damaged packet, fewer
    // frames than its per-picture index lists, or a stream that ends before
    // the duration the container or the stream declares; and for a lesson
    // refused, see refusal()). The close after a -1 removes an output this
    // run wrote. A scrambled output is read back as the player reads it
    // before it counts as written.
    void sendOver(int);

public slots:
    void connectTimeoutSlot();

protected:
    void run() override;

private:
    enum RecordState { RecordIdle = 0, RecordRequested = 1, RecordWriting = 2, RecordClosing = 3 };

    int copyPackets();
    // Keeps the latest end time a copied packet reaches in its stream.
    void noteEnd(const AVPacket *packet);
    // Whether a copied stream ended before the duration the container or the stream declares
    // (or brought no timed packet at all).
    bool endsBeforeItsDuration() const;
    void previewPacket(const AVPacket *packet, int packetCount);
    int openOutput();
    int failOutput(bool fileOpened);
    int writePacket(AVPacket *packet);
    // The scrambled form of a packet whose restored bytes the player decodes as the input's
    // (a sound packet may take an element its decoder skips); false with the refusal set when
    // there is none.
    bool scramblePacket(AVPacket *packet, int inputStream);
    // The refusal: what cannot be kept, and what to change.
    void refuse(const QString &what, const QString &wayOut);
    // The scrambled packets do not come back from the input's container as they were read (an
    // MPEG stream), or the output's, named by its extension, cannot hold them.
    void refuseContainer();
    // The container found in the input, and the name it has when that names another:
    // "MPEG-TS格式", "名为.mp4、实为MPEG-TS格式的文件".
    QString inputContainer() const;
    // Repackaging alone for H.264 pictures and AAC sound (or none), converting for the rest.
    QString wayOutOfInputContainer() const;
    // Writes the trailer of the output in progress; the result goes to close().
    void finishOutput();
    // Whether the player, reading the finished output and restoring its packets, gets the
    // bytes that were written for each stream.
    bool outputReadsBackAsWritten() const;
    // "画面(H264)", "声音(单声道AAC)": the input stream as a maker knows it.
    QString streamDescription(int inputStream) const;
    int writeTrailer();
    void releaseInput();

    std::atomic<bool> m_opened{false};
    const bool m_sound;
    QString m_inputPath;
    AVFormatContext *m_input = nullptr;
    int m_videoStreamIndex = -1;
    int m_audioStreamIndex = -1;
    AVCodecContext *m_videoDecoder = nullptr;
    QString m_outputPath;
    AVFormatContext *m_output = nullptr;
    int m_recordState = RecordIdle;
    AVCodecParameters *m_videoParameters = nullptr;
    AVCodecParameters *m_audioParameters = nullptr;
    // Output stream of each input stream, -1 for the streams not copied.
    std::vector<int> m_outputStreamOf;
    // The latest end time (AV_TIME_BASE units) a packet of each input stream reached in run().
    std::vector<int64_t> m_reachedEnd;
    int m_connectionState = 0;
    bool m_scramble = false;
    // The last run wrote an output but copied the input only in part (not
    // stopped): close() removes that output.
    bool m_runFailed = false;
    quint8 m_scrambleAmount = 0;
    QString m_refusal;
    // The sound's packets are AAC raw data blocks (see AacDataElement.h).
    bool m_soundTakesDataElement = false;
    // The bytes meant for each output stream, before the scramble.
    PacketStreamDigests m_writtenDigests;
    int m_trailerResult = 0;
    qint64 m_totalFrameCount = 0;
    // The frames the container's per-picture index holds for the copied streams, 0 when it has
    // none that agrees with the declared counts (AVI drops its empty "skipped frame" chunks): a
    // whole file reads every one of them.
    qint64 m_indexedFrameCount = 0;
    // The preview's picture and scaler, alive during run().
    AVFrame *m_previewFrame = nullptr;
    SwsContext *m_scaler = nullptr;
};

#endif // QFFMPEG_H
