/*
 * Computes MD5 digests of a media file through FFmpeg so that two files can be compared: one per
 * packet of the first video and audio streams, one per decoded picture, or one over all decoded
 * sound. Each public function fills a DecodeSession, which owns the demuxer, decoder, packet and
 * frame and frees them whenever the function returns. Packets are read in file order. With
 * restore, each one goes through restoreLessonPacket before it is hashed or decoded, and opening
 * and reading run under ScrambledPacketsQuiet. Decoders are drained with a null packet at the end
 * so that held-back frames count.
 */
#include "FrameDigest.h"

#include <QByteArray>
#include <QCryptographicHash>

#include "video/LessonPacketScramble.h"
#include "video/ScrambledPacketsQuiet.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/md5.h>
}

namespace
{
// Owns what one digest run opens.
struct DecodeSession
{
    AVFormatContext *input = nullptr;
    AVCodecContext *decoder = nullptr;
    // Allocation may fail; openSession refuses to go on if either this or the frame is null.
    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    // One buffer reused for every picture, so each frame does not need its own allocation.
    QByteArray pixels;
    // The packets are restored after they are read.
    bool scrambled = false;

    // The FFmpeg free calls take the pointer's address and do nothing on null, so a session that
    // failed part-way is still torn down completely.
    ~DecodeSession()
    {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&decoder);
        avformat_close_input(&input);
    }
};

// 16 raw bytes become 32 lower-case hex digits.
QString md5Hex(const quint8 *data, int size)
{
    quint8 md5[16];
    av_md5_sum(md5, data, size);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(md5), sizeof md5).toHex());
}

// Alignment 1 packs every plane with no row padding, so the digest depends only on the picture. A
// 4×2 yuv420p frame is 8 + 2 + 2 = 12 bytes. A format whose size cannot be computed adds an empty
// string instead of a digest.
QString digestOf(const AVFrame *frame, QByteArray *pixels)
{
    const AVPixelFormat format = AVPixelFormat(frame->format);
    const int size = av_image_get_buffer_size(format, frame->width, frame->height, 1);
    if (size < 0)
        return QString();
    pixels->resize(size);
    av_image_copy_to_buffer(reinterpret_cast<quint8 *>(pixels->data()), size, frame->data, frame->linesize, format,
                            frame->width, frame->height, 1);
    return md5Hex(reinterpret_cast<const quint8 *>(pixels->constData()), size);
}

// Sends one packet (null: drain) and collects the pictures that come out.
void decodeInto(DecodeSession &session, const AVPacket *packet, QStringList *digests)
{
    // If the decoder refuses the packet, nothing is added for it.
    if (avcodec_send_packet(session.decoder, packet) < 0)
        return;
    // Collects frames until the decoder needs more input or has ended. Each frame is unreferenced
    // so the same AVFrame can be reused.
    while (avcodec_receive_frame(session.decoder, session.frame) == 0) {
        *digests << digestOf(session.frame, &session.pixels);
        av_frame_unref(session.frame);
    }
}

bool openSession(DecodeSession &session, const QString &file, bool restore, QString *error)
{
    // Recorded before opening, so both stream probing and every later readPacket run under
    // ScrambledPacketsQuiet when restore is set.
    session.scrambled = restore;
    const QByteArray path = file.toUtf8();
    // Short-circuits: a failed packet or frame allocation reports the same "not a media file"
    // message as a file that will not open.
    bool opened = session.packet != nullptr && session.frame != nullptr &&
                  avformat_open_input(&session.input, path.constData(), nullptr, nullptr) == 0;
    if (opened) {
        const ScrambledPacketsQuiet quiet(session.scrambled);
        opened = avformat_find_stream_info(session.input, nullptr) >= 0;
    }
    if (!opened)
        *error = QStringLiteral("%1 is not a media file").arg(file);
    return opened;
}

// False at end of file or on a read error; callers treat both as the end of the packets.
bool readPacket(DecodeSession &session)
{
    const ScrambledPacketsQuiet quiet(session.scrambled);
    return av_read_frame(session.input, session.packet) >= 0;
}

// Returns the lowest-numbered stream of the type, or -1 if there is none.
int firstStream(const DecodeSession &session, AVMediaType type)
{
    for (unsigned i = 0; i < session.input->nb_streams; ++i) {
        if (session.input->streams[i]->codecpar->codec_type == type)
            return int(i);
    }
    return -1;
}

// Opens a decoder for the first stream of `type`; its index, or -1 with a message.
int openFirstDecoder(DecodeSession &session, const QString &file, AVMediaType type, QString *error)
{
    const int first = firstStream(session, type);
    // Any type other than video is called "sound" in messages.
    const QString kind = type == AVMEDIA_TYPE_VIDEO ? QStringLiteral("video") : QStringLiteral("sound");
    if (first < 0) {
        *error = QStringLiteral("%1 has no %2 stream").arg(file, kind);
        return -1;
    }
    const AVCodecParameters *parameters = session.input->streams[first]->codecpar;
    const AVCodec *codec = avcodec_find_decoder(parameters->codec_id);
    // The context is stored in the session before it is configured, so a failure in the parameter
    // copy or in avcodec_open2 still frees it.
    session.decoder = codec != nullptr ? avcodec_alloc_context3(codec) : nullptr;
    if (session.decoder == nullptr || avcodec_parameters_to_context(session.decoder, parameters) < 0 ||
        avcodec_open2(session.decoder, codec, nullptr) < 0) {
        *error = QStringLiteral("%1: its %2 cannot be decoded").arg(file, kind);
        return -1;
    }
    return first;
}

// Sends one packet (null: drain) and adds the samples that come out.
void decodeSoundInto(DecodeSession &session, const AVPacket *packet, QCryptographicHash *hash)
{
    if (avcodec_send_packet(session.decoder, packet) < 0)
        return;
    while (avcodec_receive_frame(session.decoder, session.frame) == 0) {
        const AVSampleFormat format = AVSampleFormat(session.frame->format);
        const int channels = session.frame->ch_layout.nb_channels;
        const bool planar = av_sample_fmt_is_planar(format);
        // Planar audio gives one plane per channel, each nb_samples × sample size. Interleaved
        // audio gives a single plane holding all channels. For 1024 samples of s16 stereo that is
        // one block of 4096 bytes; for fltp stereo it is two planes of 4096 bytes each.
        const int planeBytes = session.frame->nb_samples * av_get_bytes_per_sample(format) * (planar ? 1 : channels);
        for (int plane = 0; plane < (planar ? channels : 1); ++plane)
            hash->addData(reinterpret_cast<const char *>(session.frame->extended_data[plane]), planeBytes);
        av_frame_unref(session.frame);
    }
}
} // namespace

// No decoder is opened, so codecs FFmpeg cannot decode still digest. Packets of other streams are
// skipped. A missing audio stream leaves audio at -1, which no stream index matches.
bool packetDigests(const QString &file, bool restore, quint8 amount, QStringList *digests, QString *error)
{
    DecodeSession session;
    if (!openSession(session, file, restore, error))
        return false;
    const int video = firstStream(session, AVMEDIA_TYPE_VIDEO);
    const int audio = firstStream(session, AVMEDIA_TYPE_AUDIO);
    // Cleared only after the file opens, so on failure the caller's list is left as it was.
    digests->clear();
    while (readPacket(session)) {
        const int stream = session.packet->stream_index;
        if (stream == video || stream == audio) {
            if (restore)
                restoreLessonPacket(session.packet, amount);
            *digests << QLatin1String(stream == video ? "video " : "audio ") +
                            md5Hex(session.packet->data, session.packet->size);
        }
        av_packet_unref(session.packet);
    }
    return true;
}

bool frameDigests(const QString &file, bool restore, quint8 amount, QStringList *digests, QString *error)
{
    DecodeSession session;
    if (!openSession(session, file, restore, error))
        return false;
    // The first video stream, as ffmpeg's -map 0:v takes it.
    const int first = openFirstDecoder(session, file, AVMEDIA_TYPE_VIDEO, error);
    if (first < 0)
        return false;

    digests->clear();
    while (readPacket(session)) {
        if (session.packet->stream_index == first) {
            if (restore)
                restoreLessonPacket(session.packet, amount);
            decodeInto(session, session.packet, digests);
        }
        av_packet_unref(session.packet);
    }
    // The null packet drains pictures the decoder still holds, such as reordered frames, so that
    // the last ones are counted too.
    decodeInto(session, nullptr, digests);
    return true;
}

bool soundDigest(const QString &file, bool restore, quint8 amount, QStringList *digests, QString *error)
{
    DecodeSession session;
    if (!openSession(session, file, restore, error))
        return false;
    const int first = openFirstDecoder(session, file, AVMEDIA_TYPE_AUDIO, error);
    if (first < 0)
        return false;
    QCryptographicHash hash(QCryptographicHash::Md5);
    while (readPacket(session)) {
        if (session.packet->stream_index == first) {
            if (restore)
                restoreLessonPacket(session.packet, amount);
            decodeSoundInto(session, session.packet, &hash);
        }
        av_packet_unref(session.packet);
    }
    decodeSoundInto(session, nullptr, &hash);
    *digests = QStringList{QString::fromLatin1(hash.result().toHex())};
    return true;
}
