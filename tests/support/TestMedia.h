#ifndef TESTMEDIA_H
#define TESTMEDIA_H

#include <QHash>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Small media clips made at test time with Debian's ffmpeg, in a temporary
// folder that goes with the object, and the reference answers of Debian's
// ffmpeg and ffprobe about any file. Every clip is H.264 (yuv420p) and/or
// AAC in MP4, made with -fflags +bitexact, unless its recipe names another
// container.
class TestMedia
{
public:
    enum Recipe {
        // 160x120 testsrc and a 440 Hz sine in stereo, 3 seconds.
        StandardClip,
        AudioOnly,
        VideoOnly,
        HalfSecond,
        // A solid red 320x180 picture.
        SolidRed,
        // A solid red 4:3 picture (320x240) with the sine, 20 seconds: long
        // enough to look at while it plays.
        RedFourThirds,
        SixChannels,
        // The standard clip with the audio as stream 0 and the video as 1.
        AudioFirst,
        // The standard clip behind two audio streams (a second sine at 880 Hz):
        // audio, audio, video.
        TwoAudioFirst,
        // The standard clip with its index at the front, cut after 60% of
        // its bytes, as an interrupted download leaves it.
        Truncated,
        // A 600-second 64x48 testsrc picture at 5 fps without sound, a key
        // picture every second, for positions far into a lesson.
        TenMinutesVideo,
        // The standard clip's streams in Matroska, whole and cut after 60% of
        // its bytes (its header still declares the whole duration).
        Matroska,
        TruncatedMatroska,
        // The standard pictures and sound as MPEG-2 video and MP2 in an MPEG
        // program stream, whole and cut at the pack boundary nearest 60% of its
        // bytes (no packet is cut, only the end is missing).
        ProgramStream,
        TruncatedProgramStream,
        // The standard pictures with the sine in one channel, as lecture recordings often are.
        MonoSound,
        // The standard pictures with the sine as MP3.
        Mp3Sound,
        // The standard pictures and sound as VP8 and Vorbis in WebM.
        WebM,
        // The standard pictures and sound as MPEG-4 part 2 and MP3 in AVI, as ffmpeg writes it with
        // the eleventh picture left out: an empty "skipped frame" chunk stands in its place, which
        // the header counts and the reader drops.
        AviSkippedFrame,
        // The standard pictures with a tone that starts at full strength after a second of
        // silence, in one channel and in two: the encoder codes the start in short windows.
        SuddenToneMono,
        SuddenToneStereo,
        // The standard clip's streams as FFmpeg's AAC encoder writes them by default: it names
        // itself in an element at the start of its first sound packet.
        EncoderNamedSound,
        // The standard pictures alone as MPEG-2 video in an MPEG program stream.
        ProgramStreamVideoOnly,
        // The standard pictures with the sine as AC-3 in an MPEG transport stream (.mts), as
        // camcorders write them, and the pictures alone in one.
        Ac3TransportStream,
        TransportStreamVideoOnly,
        // The standard pictures with the sine as E-AC-3, and as ALAC.
        Eac3Sound,
        AlacSound,
        // The standard clip's streams, H.264 and AAC, in an MPEG transport stream (.ts), and the same
        // file as it is named when an MP4 was wanted (.mp4).
        TransportStream,
        TransportStreamNamedMp4,
        // The standard pictures alone as H.264 in an MPEG program stream, which times only some of them.
        H264ProgramStream
    };

    TestMedia() = default;
    TestMedia(const TestMedia &) = delete;
    TestMedia &operator=(const TestMedia &) = delete;

    // The clip made by the recipe (made on first call); empty when ffmpeg
    // failed, with its message in error().
    QString clip(Recipe recipe);
    QString error() const { return m_error; }
    // A path in the temporary folder, for outputs.
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // The lines of `ffmpeg -i file -map 0:v -f framemd5 -` (comments left out).
    static QStringList frameMd5Lines(const QString &file);
    // Their last column: one MD5 per decoded picture.
    static QStringList frameMd5Digests(const QString &file);
    // The same MD5s by the picture's time in milliseconds (rounded).
    static QHash<qint64, QString> frameMd5ByMillisecond(const QString &file);
    // The codec type of every stream in order ("video", "audio"), as ffprobe
    // reads them; empty when ffprobe cannot read the file.
    static QStringList streamTypes(const QString &file);
    // The frame count the container declares for stream `index`, as ffprobe reads it.
    static qint64 declaredFrames(const QString &file, int index);

private:
    static QByteArray frameMd5Output(const QString &file);

    QTemporaryDir m_dir;
    QHash<int, QString> m_made;
    QString m_error;
};

#endif // TESTMEDIA_H
