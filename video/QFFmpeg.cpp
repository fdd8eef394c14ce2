#include "QFFmpeg.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cstdio>

#include "core/SecretSettings.h"
#include "video/AacDataElement.h"
#include "video/LessonPacketScramble.h"
#include "video/SDLsound.h"
#include "video/ScrambledPacketsQuiet.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libswscale/swscale.h>
}

namespace
{
// What a maker whose file was refused can do: these streams in this container always make a lesson.
const QString kWhatToChange = QStringLiteral(",请转为H.264+AAC的MP4后再加密");
// The way out for H.264 pictures and AAC sound that only their container keeps from a lesson.
const QString kRepackage = QStringLiteral(",请将其转封装为MP4(画面和声音无需重新编码)后再加密");

// The container as a maker knows it, from the name FFmpeg gives the format it read or writes
// ("mov,mp4,m4a,3gp,3g2,mj2", "mpegts", "mpeg").
QString containerName(const char *formatName)
{
    const QString name = QString::fromLatin1(formatName).section(QLatin1Char(','), 0, 0);
    static const QHash<QString, QString> known = {
        {QStringLiteral("mov"), QStringLiteral("MP4")},        {QStringLiteral("mp4"), QStringLiteral("MP4")},
        {QStringLiteral("mpegts"), QStringLiteral("MPEG-TS")}, {QStringLiteral("mpeg"), QStringLiteral("MPEG-PS")},
        {QStringLiteral("vob"), QStringLiteral("MPEG-PS")},    {QStringLiteral("matroska"), QStringLiteral("MKV")},
        {QStringLiteral("webm"), QStringLiteral("WebM")}};
    return known.value(name, name.toUpper());
}

// Containers that give H.264 and AAC in their own framing (start codes, ADTS headers) or cut
// and join packets anew when read, with pictures whose time only some packets carry: their
// packets do not come back from the player as they were scrambled.
bool packagingKeepsNoLesson(const QString &container)
{
    return container == QLatin1String("MPEG-TS") || container == QLatin1String("MPEG-PS");
}

// Sound whose every packet the player is sure to get back, and that no writer reads into: AAC raw
// data blocks (an element goes in front where their first bytes have no stored form) and ALAC,
// whose frames open with an element's type and tag, a first byte below 128 that always has one.
// Other sound starts its packets with a sync word (MP3, MP2, AC-3, FLAC) or with any byte at all
// (Opus, Vorbis, PCM); writers check AC-3's sync word and drop the packets without it.
bool soundKeptWhole(const AVCodecParameters *sound, bool takesDataElement)
{
    return takesDataElement || sound->codec_id == AV_CODEC_ID_ALAC;
}
} // namespace

QFFmpeg::QFFmpeg(bool sound, QObject *parent)
    : QThread(parent)
    , m_sound(sound)
{
    avformat_network_init();
}

QFFmpeg::~QFFmpeg()
{
    setOpened(false);
    wait();
    close();
    avformat_network_deinit();
}

void QFFmpeg::setInputPath(const QString &path)
{
    m_inputPath = path;
}

int QFFmpeg::setRecord(const QString &outputPath, bool scramble)
{
    m_outputPath = outputPath;
    m_recordState = RecordRequested;
    m_scramble = scramble;
    m_scrambleAmount = SecretSettings::lessonScrambleAmount();
    return 0;
}

void QFFmpeg::setOpened(bool opened)
{
    m_opened = opened;
}

bool QFFmpeg::isOpened() const
{
    return m_opened;
}

int QFFmpeg::openInput()
{
    m_connectionState = 0;
    m_opened = false;
    releaseInput();

    const QByteArray path = m_inputPath.toUtf8();
    AVDictionary *options = nullptr;
    av_dict_set(&options, "rtsp_transport", "tcp", 0);
    const int opened = avformat_open_input(&m_input, path.constData(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0)
        return -1;
    if (avformat_find_stream_info(m_input, nullptr) < 0) {
        releaseInput();
        return -1;
    }
    av_dump_format(m_input, 0, path.constData(), 0);

    for (unsigned i = 0; i < m_input->nb_streams; ++i) {
        const AVCodecParameters *parameters = m_input->streams[i]->codecpar;
        AVCodecParameters **copy = nullptr;
        if (parameters->codec_type == AVMEDIA_TYPE_VIDEO && m_videoStreamIndex < 0) {
            m_videoStreamIndex = int(i);
            copy = &m_videoParameters;
        } else if (parameters->codec_type == AVMEDIA_TYPE_AUDIO && m_audioStreamIndex < 0) {
            m_audioStreamIndex = int(i);
            copy = &m_audioParameters;
        }
        if (copy == nullptr)
            continue;
        *copy = avcodec_parameters_alloc();
        if (*copy == nullptr || avcodec_parameters_copy(*copy, parameters) < 0) {
            avcodec_parameters_free(copy);
            qDebug() << "Failed to copy context from input to output stream codec context";
        }
    }
    if (m_videoStreamIndex < 0) {
        releaseInput();
        return -1;
    }
    // Only the video is decoded (for the preview), but an audio stream that
    // could not be decoded fails the input all the same.
    if (m_audioStreamIndex >= 0 &&
        avcodec_find_decoder(m_input->streams[m_audioStreamIndex]->codecpar->codec_id) == nullptr) {
        fputs("Unsupported codec!\n", stderr);
        releaseInput();
        return -1;
    }
    const AVCodecParameters *video = m_input->streams[m_videoStreamIndex]->codecpar;
    const AVCodec *videoCodec = avcodec_find_decoder(video->codec_id);
    if (videoCodec == nullptr) {
        fputs("Unsupported codec!\n", stderr);
        releaseInput();
        return -1;
    }
    m_videoDecoder = avcodec_alloc_context3(videoCodec);
    if (m_videoDecoder == nullptr || avcodec_parameters_to_context(m_videoDecoder, video) < 0 ||
        avcodec_open2(m_videoDecoder, videoCodec, nullptr) < 0) {
        releaseInput();
        return -1;
    }

    m_soundTakesDataElement = aacTakesLeadingDataElement(m_audioParameters);
    m_outputStreamOf.assign(m_input->nb_streams, -1);
    m_reachedEnd.assign(m_input->nb_streams, AV_NOPTS_VALUE);
    m_totalFrameCount = 0;
    m_indexedFrameCount = 0;
    bool indexed = true;
    for (const int index : {m_videoStreamIndex, m_audioStreamIndex}) {
        if (index < 0)
            continue;
        AVStream *stream = m_input->streams[index];
        m_totalFrameCount += stream->nb_frames;
        indexed = indexed && avformat_index_get_entries_count(stream) == stream->nb_frames;
    }
    if (indexed)
        m_indexedFrameCount = m_totalFrameCount;
    m_opened = true;
    return 0;
}

QString QFFmpeg::refusal() const
{
    return m_refusal;
}

void QFFmpeg::run()
{
    m_runFailed = false;
    m_refusal.clear();
    // Only sound the player is sure to get back is worth a lesson: nothing is written for the rest.
    // AAC that a container frames its own way is kept from a lesson by that container, not by itself.
    if (m_opened && m_scramble && m_audioStreamIndex >= 0 &&
        !soundKeptWhole(m_input->streams[m_audioStreamIndex]->codecpar, m_soundTakesDataElement)) {
        if (m_input->streams[m_audioStreamIndex]->codecpar->codec_id == AV_CODEC_ID_AAC &&
            packagingKeepsNoLesson(containerName(m_input->iformat->name)))
            refuseContainer();
        else
            refuse(streamDescription(m_audioStreamIndex) + QStringLiteral("无法加密后还原"), kWhatToChange);
    }
    emit sendOver(m_opened && m_refusal.isEmpty() ? copyPackets() : -1);
}

void QFFmpeg::refuse(const QString &what, const QString &wayOut)
{
    m_refusal = what + wayOut;
    qWarning().noquote() << QStringLiteral("[Error]scramble:[%1] %2").arg(m_inputPath, m_refusal);
}

int QFFmpeg::copyPackets()
{
    m_previewFrame = av_frame_alloc();
    AVPacket *packet = av_packet_alloc();
    bool everyPacketWritten = packet != nullptr;
    int readResult = 0;
    int packetCount = 0;
    qint64 copiedCount = 0;
    bool damaged = false;
    while (packet != nullptr && m_opened) {
        readResult = av_read_frame(m_input, packet);
        if (readResult < 0)
            break;
        ++packetCount;
        const int stream = packet->stream_index;
        if (stream == m_videoStreamIndex)
            previewPacket(packet, packetCount);
        if (stream == m_videoStreamIndex || stream == m_audioStreamIndex) {
            ++copiedCount;
            noteEnd(packet);
            // A packet read short: the input ends inside it.
            if (packet->flags & AV_PKT_FLAG_CORRUPT)
                damaged = true;
            // The packet during which the output opens is written too: for
            // video it is the first key frame.
            if (m_recordState == RecordRequested)
                openOutput();
            if (m_recordState == RecordWriting && writePacket(packet) < 0)
                everyPacketWritten = false;
        }
        av_packet_unref(packet);
        // A lesson that would not play as it was made is not worth the rest of the file.
        if (!m_refusal.isEmpty())
            break;
    }
    av_packet_free(&packet);
    av_frame_free(&m_previewFrame);
    sws_freeContext(m_scaler);
    m_scaler = nullptr;

    // A demuxer reports a file cut short as its end: the frames its index lists tell the difference,
    // and for a container without such an index the durations it declares.
    const bool cutShort = readResult == AVERROR_EOF &&
                          ((m_indexedFrameCount > 0 && copiedCount < m_indexedFrameCount) || endsBeforeItsDuration());
    const bool readToEnd = (readResult >= 0 || readResult == AVERROR_EOF) && !damaged && !cutShort;
    const bool wasWriting = m_recordState == RecordWriting;
    finishOutput();
    bool written = wasWriting && everyPacketWritten && readToEnd && m_trailerResult == 0;
    // Some containers cut and join packets anew when they are read (an MPEG program stream): the
    // player would restore other bytes than were scrambled.
    if (written && m_scramble && !outputReadsBackAsWritten()) {
        refuseContainer();
        written = false;
    }
    // The preview reports only decoded pictures: the end of a whole file is the end of its frames.
    if (written && readResult == AVERROR_EOF && m_totalFrameCount > 0) {
        const int total = int(quint32(quint64(m_totalFrameCount)));
        emit sendProgress(total, total);
    }
    m_runFailed = wasWriting && !written;
    return written ? 0 : -1;
}

void QFFmpeg::finishOutput()
{
    m_trailerResult = 0;
    if (m_recordState != RecordWriting)
        return;
    m_recordState = RecordClosing;
    m_trailerResult = writeTrailer();
}

void QFFmpeg::refuseContainer()
{
    const QString found = containerName(m_input->iformat->name);
    if (packagingKeepsNoLesson(found)) {
        refuse(inputContainer() + QStringLiteral("加密后无法还原"), wayOutOfInputContainer());
        return;
    }
    // The packets as read are fit for a lesson; the container named for the output is not.
    const AVOutputFormat *output = av_guess_format(nullptr, m_outputPath.toUtf8().constData(), nullptr);
    const QString written = output != nullptr ? containerName(output->name) : QFileInfo(m_outputPath).suffix();
    refuse(QStringLiteral("写成%1格式加密后无法还原").arg(written), QStringLiteral(",请输出为MP4文件(.mp4)"));
}

QString QFFmpeg::inputContainer() const
{
    const QString found = containerName(m_input->iformat->name);
    const QString suffix = QFileInfo(m_inputPath).suffix();
    const AVOutputFormat *named = av_guess_format(nullptr, m_inputPath.toUtf8().constData(), nullptr);
    // A file named for another container than it holds: renaming it made no other file.
    if (named != nullptr && containerName(named->name) != found)
        return QStringLiteral("名为.%1、实为%2格式的文件").arg(suffix, found);
    return QStringLiteral("%1格式").arg(found);
}

QString QFFmpeg::wayOutOfInputContainer() const
{
    const bool pictureFits = m_input->streams[m_videoStreamIndex]->codecpar->codec_id == AV_CODEC_ID_H264;
    const bool soundFits =
        m_audioStreamIndex < 0 || m_input->streams[m_audioStreamIndex]->codecpar->codec_id == AV_CODEC_ID_AAC;
    return pictureFits && soundFits ? kRepackage : kWhatToChange;
}

bool QFFmpeg::outputReadsBackAsWritten() const
{
    // These packets are read as the player reads them, before their restore.
    const ScrambledPacketsQuiet quiet;
    AVFormatContext *lesson = nullptr;
    const QByteArray path = m_outputPath.toUtf8();
    if (avformat_open_input(&lesson, path.constData(), nullptr, nullptr) < 0)
        return false;
    // Only packets are compared, so nothing is decoded; a container without a header finds its
    // streams while it is read.
    const QList<QByteArray> written = m_writtenDigests.results();
    PacketStreamDigests read(written.size());
    AVPacket *packet = av_packet_alloc();
    bool same = packet != nullptr;
    while (same && av_read_frame(lesson, packet) >= 0) {
        same = restoreLessonPacket(packet, m_scrambleAmount) == 0;
        read.add(packet->stream_index, packet->data, packet->size);
        av_packet_unref(packet);
    }
    same = same && int(lesson->nb_streams) == written.size() && read.results() == written;
    av_packet_free(&packet);
    avformat_close_input(&lesson);
    return same;
}

void QFFmpeg::noteEnd(const AVPacket *packet)
{
    const int64_t time = packet->pts != AV_NOPTS_VALUE ? std::max(packet->pts, packet->dts) : packet->dts;
    if (time == AV_NOPTS_VALUE)
        return;
    const int64_t end = av_rescale_q(time + std::max<int64_t>(packet->duration, 0),
                                     m_input->streams[packet->stream_index]->time_base, AV_TIME_BASE_Q);
    int64_t &reached = m_reachedEnd[size_t(packet->stream_index)];
    if (reached == AV_NOPTS_VALUE || end > reached)
        reached = end;
}

bool QFFmpeg::endsBeforeItsDuration() const
{
    // A cut interleaved file leaves a stream behind the end the container declares (a program
    // stream, which declares none, leaves the stream its muxer held back behind the other); a
    // whole one ends each stream within a quarter second of it.
    constexpr int64_t kSlack = AV_TIME_BASE / 4;
    const bool containerKnown = m_input->duration > 0 && m_input->start_time != AV_NOPTS_VALUE;
    const int64_t containerEnd = containerKnown ? m_input->start_time + m_input->duration : 0;
    for (const int index : {m_videoStreamIndex, m_audioStreamIndex}) {
        if (index < 0)
            continue;
        const AVStream *stream = m_input->streams[index];
        const int64_t reached = m_reachedEnd[size_t(index)];
        if (reached == AV_NOPTS_VALUE)
            return true;
        if (containerKnown && reached < containerEnd - kSlack)
            return true;
        if (stream->duration > 0 && stream->start_time != AV_NOPTS_VALUE &&
            reached < av_rescale_q(stream->start_time + stream->duration, stream->time_base, AV_TIME_BASE_Q) - kSlack)
            return true;
    }
    return false;
}

void QFFmpeg::previewPacket(const AVPacket *packet, int packetCount)
{
    // The decoder keeps a reference of its own to the packet's buffer; the
    // scramble makes the written packet writable first, so the decoder never
    // sees scrambled bytes.
    if (m_previewFrame == nullptr || avcodec_send_packet(m_videoDecoder, packet) < 0)
        return;
    const int total = int(quint32(quint64(m_totalFrameCount)));
    while (avcodec_receive_frame(m_videoDecoder, m_previewFrame) == 0) {
        const int width = m_previewFrame->width;
        const int height = m_previewFrame->height;
        m_scaler = sws_getCachedContext(m_scaler, width, height, AVPixelFormat(m_previewFrame->format), width, height,
                                        AV_PIX_FMT_RGB24, SWS_BILINEAR, nullptr, nullptr, nullptr);
        // Each picture is scaled into an image of its own: the receiver
        // keeps it while the next one is made.
        QImage image(width, height, QImage::Format_RGB888);
        if (m_scaler != nullptr && !image.isNull()) {
            quint8 *const planes[] = {image.bits()};
            const int strides[] = {int(image.bytesPerLine())};
            sws_scale(m_scaler, m_previewFrame->data, m_previewFrame->linesize, 0, height, planes, strides);
            emit getImage(image, packetCount, total);
        }
        av_frame_unref(m_previewFrame);
    }
}

int QFFmpeg::openOutput()
{
    if (m_recordState != RecordRequested)
        return -1;
    const QByteArray path = m_outputPath.toUtf8();
    if (avformat_alloc_output_context2(&m_output, nullptr, nullptr, path.constData()) < 0) {
        qDebug() << "avformat_alloc_output_context2 Failed";
        return failOutput(false);
    }
    if (m_output == nullptr) {
        qDebug() << "Could not create output context";
        return failOutput(false);
    }
    // Output streams follow the input's order; packets are sent to the one
    // made from their own input stream, whatever else the input holds.
    for (unsigned i = 0; i < m_input->nb_streams; ++i) {
        const bool video = int(i) == m_videoStreamIndex;
        if (!video && int(i) != m_audioStreamIndex)
            continue;
        AVStream *stream = avformat_new_stream(m_output, nullptr);
        if (stream == nullptr) {
            qDebug() << "Failed allocating output stream";
            return failOutput(false);
        }
        const AVCodecParameters *parameters = video ? m_videoParameters : m_audioParameters;
        if (parameters == nullptr || avcodec_parameters_copy(stream->codecpar, parameters) < 0) {
            qDebug() << "Failed to copy context from input to output stream codec context";
            return failOutput(false);
        }
        stream->codecpar->codec_tag = 0;
        m_outputStreamOf[i] = stream->index;
    }
    m_writtenDigests = PacketStreamDigests(int(m_output->nb_streams));
    av_dump_format(m_output, 0, path.constData(), 1);

    const bool needsFile = !(m_output->oformat->flags & AVFMT_NOFILE);
    if (needsFile && avio_open(&m_output->pb, path.constData(), AVIO_FLAG_WRITE) < 0) {
        qDebug().noquote() << "Could not open output file '" + m_outputPath + "'";
        return failOutput(false);
    }
    const int header = avformat_write_header(m_output, nullptr);
    if (header < 0) {
        qDebug() << "Error occurred when opening output file : " << header;
        return failOutput(needsFile);
    }
    m_recordState = RecordWriting;
    return 0;
}

int QFFmpeg::failOutput(bool fileOpened)
{
    m_recordState = RecordIdle;
    if (fileOpened) {
        avio_closep(&m_output->pb);
        // Nothing of this file is written: no header-only stub stays behind.
        QFile::remove(m_outputPath);
    }
    avformat_free_context(m_output);
    m_output = nullptr;
    std::fill(m_outputStreamOf.begin(), m_outputStreamOf.end(), -1);
    return -1;
}

int QFFmpeg::writePacket(AVPacket *packet)
{
    const int inputStream = packet->stream_index;
    const int output = m_outputStreamOf[inputStream];
    av_packet_rescale_ts(packet, m_input->streams[packet->stream_index]->time_base,
                         m_output->streams[output]->time_base);
    packet->pos = -1;
    packet->stream_index = output;
    if (m_scramble && !scramblePacket(packet, inputStream))
        return -1;
    // A picture without a time of its own: its container times only some of them (an MPEG
    // program stream's H.264), and no writer takes it.
    const bool timeless = packet->pts == AV_NOPTS_VALUE && packet->dts == AV_NOPTS_VALUE;
    const int written = av_interleaved_write_frame(m_output, packet);
    if (written < 0) {
        printf("Error muxing packet\n");
        if (timeless)
            refuse(inputContainer() +
                       QStringLiteral("中的%1没有各自的时间,无法复制").arg(streamDescription(inputStream)),
                   wayOutOfInputContainer());
        // Some writers check what a packet starts with (MPEG-TS wants H.264 start codes there).
        else if (m_scramble && written == AVERROR_INVALIDDATA)
            refuseContainer();
        return -1;
    }
    return 0;
}

bool QFFmpeg::scramblePacket(AVPacket *packet, int inputStream)
{
    // The player restores with a fixed rule that cannot give back every first two bytes. Sound in
    // AAC can put an element its decoder skips in front (FFmpeg's encoder starts a packet with
    // its name in an element that no stored form gives back); anything else that cannot be given
    // back would play damaged or silent, so no lesson is written at all.
    const bool restores =
        lessonPayloadRestores(packet->data, packet->size, m_scrambleAmount) ||
        (inputStream == m_audioStreamIndex && m_soundTakesDataElement && prependEmptyAacDataElement(packet) == 0 &&
         lessonPayloadRestores(packet->data, packet->size, m_scrambleAmount));
    if (!restores) {
        refuse(streamDescription(inputStream) + QStringLiteral("无法加密后还原"), kWhatToChange);
        return false;
    }
    m_writtenDigests.add(packet->stream_index, packet->data, packet->size);
    if (scrambleLessonPacket(packet, m_scrambleAmount) < 0) {
        printf("Error muxing packet\n");
        return false;
    }
    return true;
}

QString QFFmpeg::streamDescription(int inputStream) const
{
    const AVCodecParameters *parameters = m_input->streams[inputStream]->codecpar;
    const AVCodecDescriptor *descriptor = avcodec_descriptor_get(parameters->codec_id);
    const QString codec = descriptor != nullptr ? QString::fromLatin1(descriptor->name).toUpper() : QString();
    if (parameters->codec_type != AVMEDIA_TYPE_AUDIO)
        return QStringLiteral("画面(%1)").arg(codec);
    const int channels = parameters->ch_layout.nb_channels;
    const QString layout = channels == 1   ? QStringLiteral("单声道")
                           : channels == 2 ? QStringLiteral("双声道")
                                           : QStringLiteral("%1声道").arg(channels);
    return QStringLiteral("声音(%1%2)").arg(layout, codec);
}

int QFFmpeg::close()
{
    if (m_sound)
        SDLsound::instance()->stopAudio(this);
    const int result = m_trailerResult;
    m_trailerResult = 0;
    // Half a copy is no lesson: a run that failed leaves no output behind.
    if (m_runFailed && !m_outputPath.isEmpty())
        QFile::remove(m_outputPath);
    m_runFailed = false;
    releaseInput();
    m_opened = false;
    return result;
}

int QFFmpeg::writeTrailer()
{
    const int trailer = av_write_trailer(m_output);
    qDebug() << "ret:" << trailer;
    int closed = 0;
    if (!(m_output->oformat->flags & AVFMT_NOFILE))
        closed = avio_closep(&m_output->pb);
    avformat_free_context(m_output);
    m_output = nullptr;
    m_recordState = RecordIdle;
    qDebug() << "写文件尾（Write file trailer）";
    return trailer < 0 || closed < 0 ? -1 : 0;
}

void QFFmpeg::releaseInput()
{
    avcodec_free_context(&m_videoDecoder);
    avcodec_parameters_free(&m_videoParameters);
    avcodec_parameters_free(&m_audioParameters);
    avformat_close_input(&m_input);
    m_videoStreamIndex = -1;
    m_audioStreamIndex = -1;
    m_outputStreamOf.clear();
}

void QFFmpeg::connectTimeoutSlot()
{
    if (m_connectionState != 2) {
        m_connectionState = 2;
        emit connectAbortSignal(2);
    }
}
