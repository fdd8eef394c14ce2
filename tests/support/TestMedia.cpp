/*
 * Makes test video and sound files with the ffmpeg command and inspects files with ffmpeg and
 * ffprobe. clip() picks a container by file extension and takes either a generator recipe from
 * recipeArguments() or a stream copy of another clip, then cuts the truncated kinds short; each
 * finished path is cached per recipe in m_made for the object's life. The frame helpers all parse
 * one framemd5 listing of the video stream. Every tool goes through runTool(), whose null result
 * marks failure and whose error text lands in m_error.
 */
#include "TestMedia.h"

#include <QFile>
#include <QProcess>

namespace
{
// FFmpeg's built-in test pattern at 160x120 and 25 frames a second; %1 is the duration in seconds,
// filled in per recipe.
const QString kTestSource = QStringLiteral("testsrc=size=160x120:rate=25:duration=%1");
const QString kSine = QStringLiteral("sine=frequency=440:sample_rate=44100:duration=%1");

// Arguments that open a filter graph as an input through the lavfi device; each call adds one
// input, numbered in the order the calls appear, as the "-map" options of some recipes rely on.
QStringList lavfi(const QString &graph)
{
    return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), graph};
}

QStringList videoCodec()
{
    // H.264 in the 4:2:0 pixel layout, which ordinary players and decoders accept.
    return {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")};
}

// FFmpeg's AAC encoder in `channels` channels, by default naming itself in its first packet.
QStringList aacEncoder(int channels)
{
    return {QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-ac"), QString::number(channels)};
}

// The same without the encoder's name, and with the tone faded in: the clips' packets stay as
// the encoder made them when the scrambling tool writes them.
QStringList audioCodec(int channels)
{
    return aacEncoder(channels) + QStringList{QStringLiteral("-flags:a"), QStringLiteral("+bitexact"),
                                              QStringLiteral("-af"), QStringLiteral("afade=t=in:d=0.2")};
}

QStringList suddenTone(int channels)
{
    // Silence for the first second, then a 440 Hz tone at 0.9 amplitude until the third second;
    // the commas inside if() and gt() are escaped so the filter parser keeps them as one
    // expression.
    return lavfi(kTestSource.arg(QStringLiteral("3"))) +
           lavfi(QStringLiteral("aevalsrc=if(gt(t\\,1)\\,0.9*sin(2*PI*440*t)\\,0):s=44100:d=3")) + videoCodec() +
           aacEncoder(channels) + QStringList{QStringLiteral("-flags:a"), QStringLiteral("+bitexact")};
}

// The inputs, stream maps and codecs for one recipe, without the output file or the common flags
// that clip() adds around them.
QStringList recipeArguments(TestMedia::Recipe recipe)
{
    const QString threeSeconds = QStringLiteral("3");
    switch (recipe) {
    case TestMedia::StandardClip:
        return lavfi(kTestSource.arg(threeSeconds)) + lavfi(kSine.arg(threeSeconds)) + videoCodec() + audioCodec(2);
    case TestMedia::AudioOnly:
        return lavfi(kSine.arg(threeSeconds)) + audioCodec(2);
    case TestMedia::VideoOnly:
        return lavfi(kTestSource.arg(threeSeconds)) + videoCodec();
    case TestMedia::HalfSecond:
        return lavfi(kTestSource.arg(QStringLiteral("0.5"))) + lavfi(kSine.arg(QStringLiteral("0.5"))) + videoCodec() +
               audioCodec(2);
    case TestMedia::SolidRed:
        return lavfi(QStringLiteral("color=c=red:size=320x180:rate=25:duration=3")) + lavfi(kSine.arg(threeSeconds)) +
               videoCodec() + audioCodec(2);
    case TestMedia::RedFourThirds:
        return lavfi(QStringLiteral("color=c=red:size=320x240:rate=25:duration=20")) +
               lavfi(kSine.arg(QStringLiteral("20"))) + videoCodec() + audioCodec(2);
    case TestMedia::SixChannels:
        return lavfi(kTestSource.arg(threeSeconds)) + lavfi(kSine.arg(threeSeconds)) + videoCodec() + audioCodec(6);
    case TestMedia::TwoAudioFirst:
        return lavfi(kSine.arg(threeSeconds)) +
               lavfi(QStringLiteral("sine=frequency=880:sample_rate=44100:duration=3")) +
               lavfi(kTestSource.arg(threeSeconds)) +
               QStringList{QStringLiteral("-map"), QStringLiteral("0:a"),  QStringLiteral("-map"),
                           QStringLiteral("1:a"),  QStringLiteral("-map"), QStringLiteral("2:v")} +
               videoCodec() + audioCodec(2);
    // These recipes are copies of another clip, made in clip() before this function would be
    // asked, so they have no generator arguments.
    case TestMedia::Truncated:
    case TestMedia::Matroska:
    case TestMedia::TruncatedMatroska:
    case TestMedia::TruncatedProgramStream:
        break;
    case TestMedia::ProgramStream:
        return lavfi(kTestSource.arg(threeSeconds)) + lavfi(kSine.arg(threeSeconds)) +
               QStringList{QStringLiteral("-c:v"), QStringLiteral("mpeg2video"), QStringLiteral("-c:a"),
                           QStringLiteral("mp2")};
    case TestMedia::MonoSound:
        return lavfi(kTestSource.arg(threeSeconds)) + lavfi(kSine.arg(threeSeconds)) + videoCodec() + audioCodec(1);
    case TestMedia::Mp3Sound:
        return lavfi(kTestSource.arg(threeSeconds)) + lavfi(kSine.arg(threeSeconds)) + videoCodec() +
               QStringList{QStringLiteral("-c:a"), QStringLiteral("libmp3lame")};
    case TestMedia::WebM:
        return lavfi(kTestSource.arg(threeSeconds)) + lavfi(kSine.arg(threeSeconds)) +
               QStringList{QStringLiteral("-c:v"), QStringLiteral("libvpx"), QStringLiteral("-c:a"),
                           QStringLiteral("libvorbis")};
    case TestMedia::AviSkippedFrame:
        return lavfi(kTestSource.arg(threeSeconds)) + lavfi(kSine.arg(threeSeconds)) +
               QStringList{QStringLiteral("-vf"),       QStringLiteral("select='not(eq(n\\,10))'"),
                           QStringLiteral("-fps_mode"), QStringLiteral("passthrough"),
                           QStringLiteral("-c:v"),      QStringLiteral("mpeg4"),
                           QStringLiteral("-c:a"),      QStringLiteral("libmp3lame")};
    case TestMedia::TenMinutesVideo:
        return lavfi(QStringLiteral("testsrc=size=64x48:rate=5:duration=600")) + videoCodec() +
               QStringList{QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-g"),
                           QStringLiteral("5")};
    case TestMedia::SuddenToneMono:
        return suddenTone(1);
    case TestMedia::SuddenToneStereo:
        return suddenTone(2);
    case TestMedia::EncoderNamedSound:
        return lavfi(kTestSource.arg(threeSeconds)) + lavfi(kSine.arg(threeSeconds)) + videoCodec() + aacEncoder(2);
    case TestMedia::ProgramStreamVideoOnly:
        return lavfi(kTestSource.arg(threeSeconds)) + QStringList{QStringLiteral("-c:v"), QStringLiteral("mpeg2video")};
    case TestMedia::Ac3TransportStream:
        return lavfi(kTestSource.arg(threeSeconds)) + lavfi(kSine.arg(threeSeconds)) + videoCodec() +
               QStringList{QStringLiteral("-c:a"), QStringLiteral("ac3")};
    case TestMedia::TransportStreamVideoOnly:
        return lavfi(kTestSource.arg(threeSeconds)) + videoCodec();
    case TestMedia::Eac3Sound:
        return lavfi(kTestSource.arg(threeSeconds)) + lavfi(kSine.arg(threeSeconds)) + videoCodec() +
               QStringList{QStringLiteral("-c:a"), QStringLiteral("eac3")};
    case TestMedia::AlacSound:
        return lavfi(kTestSource.arg(threeSeconds)) + lavfi(kSine.arg(threeSeconds)) + videoCodec() +
               QStringList{QStringLiteral("-c:a"), QStringLiteral("alac")};
    case TestMedia::TransportStream:
        return lavfi(kTestSource.arg(threeSeconds)) + lavfi(kSine.arg(threeSeconds)) + videoCodec() + audioCodec(2);
    case TestMedia::TransportStreamNamedMp4:
        // No branch of clip()'s extension choice names this recipe, so its file ends in ".mp4",
        // and "-f mpegts" makes the contents a transport stream anyway.
        return recipeArguments(TestMedia::TransportStream) +
               QStringList{QStringLiteral("-f"), QStringLiteral("mpegts")};
    case TestMedia::H264ProgramStream:
        return lavfi(kTestSource.arg(threeSeconds)) + videoCodec();
    case TestMedia::AudioFirst:
        return lavfi(kSine.arg(threeSeconds)) + lavfi(kTestSource.arg(threeSeconds)) +
               QStringList{QStringLiteral("-map"), QStringLiteral("0:a"), QStringLiteral("-map"),
                           QStringLiteral("1:v")} +
               videoCodec() + audioCodec(2);
    }
    // Reached only by the copied recipes above.
    return {};
}

// Standard output of a finished tool, or a null array when it failed.
QByteArray runTool(const QString &program, const QStringList &arguments, QString *error = nullptr)
{
    // waitForFinished(-1) waits with no time limit, since a recipe such as the ten-minute video
    // can take long to encode.
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        if (error != nullptr)
            *error = program + QStringLiteral(": ") + QString::fromLocal8Bit(process.readAllStandardError()) +
                     process.errorString();
        return QByteArray();
    }
    const QByteArray output = process.readAllStandardOutput();
    // A tool that succeeds but prints nothing still returns an empty, non-null array, so callers
    // can test isNull() for failure alone.
    return output.isNull() ? QByteArray("") : output;
}
} // namespace

QString TestMedia::clip(Recipe recipe)
{
    // A recipe is made once per object; only successful paths are stored, so a failed recipe is
    // tried again on the next call.
    if (m_made.contains(recipe))
        return m_made.value(recipe);
    const bool matroska = recipe == Matroska || recipe == TruncatedMatroska;
    const bool programStream = recipe == ProgramStream || recipe == TruncatedProgramStream ||
                               recipe == ProgramStreamVideoOnly || recipe == H264ProgramStream;
    const bool transportStream = recipe == Ac3TransportStream || recipe == TransportStreamVideoOnly;
    // The order of these tests matters only for readability, since the groups do not overlap; any
    // recipe not named falls through to "mp4".
    const QString extension = matroska                    ? QStringLiteral("mkv")
                              : programStream             ? QStringLiteral("mpg")
                              : transportStream           ? QStringLiteral("mts")
                              : recipe == TransportStream ? QStringLiteral("ts")
                              : recipe == WebM            ? QStringLiteral("webm")
                              : recipe == AviSkippedFrame ? QStringLiteral("avi")
                                                          : QStringLiteral("mp4");
    // The file name carries the recipe's enum value, so two recipes never share a path inside
    // m_dir.
    const QString path = m_dir.filePath(QStringLiteral("clip%1.%2").arg(int(recipe)).arg(extension));
    // "-y" overwrites a file of the same name and "-nostdin" keeps ffmpeg from waiting on the
    // terminal.
    QStringList arguments = {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
                             QStringLiteral("-y")};
    // Truncated and the Matroska recipes are built from StandardClip and TruncatedProgramStream
    // from ProgramStream, copying streams without re-encoding; the recursive call caches the
    // source clip too.
    if (recipe == Truncated || matroska || recipe == TruncatedProgramStream) {
        const QString whole = clip(recipe == TruncatedProgramStream ? ProgramStream : StandardClip);
        if (whole.isEmpty())
            return QString();
        arguments << QStringLiteral("-i") << whole << QStringLiteral("-c") << QStringLiteral("copy");
        // "+faststart" moves the MP4 index ahead of the media data, so the cut below removes media
        // while leaving the index whole.
        if (recipe == Truncated)
            arguments << QStringLiteral("-movflags") << QStringLiteral("+faststart");
    } else {
        arguments << recipeArguments(recipe);
    }
    // "+bitexact" keeps version-specific details out of the container, so the same recipe gives
    // the same bytes from run to run.
    arguments << QStringLiteral("-fflags") << QStringLiteral("+bitexact") << path;
    if (runTool(QStringLiteral("ffmpeg"), arguments, &m_error).isNull())
        return QString();
    // Only the truncated recipes are cut, after ffmpeg has written the whole file.
    if (recipe == Truncated || recipe == TruncatedMatroska || recipe == TruncatedProgramStream) {
        // A program stream is cut between its 2048-byte packs.
        const qint64 unit = recipe == TruncatedProgramStream ? 2048 : 1;
        QFile file(path);
        // The file keeps 60% of its length, rounded down to a whole unit: 10,000 bytes become
        // 6,000, and a 100,000-byte program stream becomes 60,000 / 2048 = 29 packs, so 59,392
        // bytes.
        if (!file.resize(file.size() * 6 / 10 / unit * unit)) {
            m_error = file.errorString();
            return QString();
        }
    }
    // Stored only here, after every step has succeeded.
    m_made.insert(recipe, path);
    return path;
}

QByteArray TestMedia::frameMd5Output(const QString &file)
{
    // Only the first file's video streams are hashed, and "-" sends the listing to standard
    // output, which runTool() returns.
    return runTool(QStringLiteral("ffmpeg"), {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
                                              QStringLiteral("-i"), file, QStringLiteral("-map"), QStringLiteral("0:v"),
                                              QStringLiteral("-f"), QStringLiteral("framemd5"), QStringLiteral("-")});
}

QStringList TestMedia::frameMd5Lines(const QString &file)
{
    QStringList lines;
    for (const QByteArray &line : frameMd5Output(file).split('\n')) {
        // Lines starting with '#' are the listing's header, which describes the streams and time
        // bases rather than frames.
        if (!line.isEmpty() && !line.startsWith('#'))
            lines << QString::fromLatin1(line);
    }
    return lines;
}

QStringList TestMedia::frameMd5Digests(const QString &file)
{
    QStringList digests;
    for (const QString &line : frameMd5Lines(file))
        digests << line.section(QLatin1Char(','), -1).trimmed();
    return digests;
}

QHash<qint64, QString> TestMedia::frameMd5ByMillisecond(const QString &file)
{
    // "#tb 0: 1/25" gives the time base of the pts column.
    qint64 numerator = 0;
    qint64 denominator = 1;
    QHash<qint64, QString> digests;
    for (const QByteArray &line : frameMd5Output(file).split('\n')) {
        if (line.startsWith("#tb 0:")) {
            const QList<QByteArray> parts = line.mid(6).trimmed().split('/');
            numerator = parts.value(0).toLongLong();
            // The denominator is at least 1, so a malformed time base cannot divide by zero.
            denominator = qMax<qint64>(1, parts.value(1).toLongLong());
        } else if (!line.isEmpty() && !line.startsWith('#')) {
            const QList<QByteArray> columns = line.split(',');
            // The third column is the frame's presentation time in time-base units.
            const qint64 pts = columns.value(2).trimmed().toLongLong();
            // With "#tb 0: 1/25", pts 10 gives 10 * 1 * 1000 / 25 = 400 ms; frames that round to
            // the same millisecond overwrite one another in the hash.
            digests.insert(qRound64(pts * numerator * 1000.0 / denominator),
                           QString::fromLatin1(columns.last().trimmed()));
        }
    }
    return digests;
}

QStringList TestMedia::streamTypes(const QString &file)
{
    const QByteArray output =
        runTool(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                 QStringLiteral("stream=codec_type"), QStringLiteral("-of"), QStringLiteral("csv=p=0"), file});
    // One codec type per stream in file order, such as "video" then "audio"; a failed probe yields
    // an empty list, since the null output splits into nothing.
    return QString::fromLatin1(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

qint64 TestMedia::declaredFrames(const QString &file, int index)
{
    const QByteArray output =
        runTool(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                 QString::number(index), QStringLiteral("-show_entries"), QStringLiteral("stream=nb_frames"),
                 QStringLiteral("-of"), QStringLiteral("csv=p=0"), file});
    bool ok = false;
    const qint64 frames = output.trimmed().toLongLong(&ok);
    // -1 when the probe failed or the container gives no frame count the number parser accepts,
    // such as "N/A".
    return ok ? frames : -1;
}
