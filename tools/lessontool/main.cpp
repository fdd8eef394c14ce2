// Makes and checks lesson files without a window.
//   lessontool scramble <in> <out> [--plain]   copies <in> to <out> as the
//       scrambling tool does, scrambled unless --plain; exit 0 only when the
//       worker reports that every packet was written and the file closed.
//   lessontool framemd5 <file> [--restore]     one MD5 per picture of the
//       first video stream, as the last column of ffmpeg's framemd5;
//       --restore first restores every packet as the lesson player does.
//   lessontool packetmd5 <file> [--restore]    one "video <md5>" or "audio <md5>"
//       line per packet of the first video and audio stream, sound included;
//       --restore as above.
//   lessontool soundmd5 <file> [--restore]     one MD5 over every sample decoded
//       from the first audio stream; --restore as above.
//   lessontool probe <file> [--scrambled]      plays the start of <file>
//       through the lesson engine and describes its sound and first picture
//       (see LessonProbe.h); --scrambled restores the packets as lessons are.
// The scramble amount is the installation's (Config.ini in the current folder).
// The terminal shows the tool's own results and errors and FFmpeg's errors; the
// scrambling worker's log lines go to logs.txt in the current folder, as the
// program's do.
#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QTextStream>

#include "FrameDigest.h"
#include "LessonProbe.h"
#include "core/LogHandler.h"
#include "core/SecretSettings.h"
#include "video/QFFmpeg.h"

extern "C" {
#include <libavutil/log.h>
}

namespace
{
QTextStream &err()
{
    static QTextStream stream(stderr);
    // A refusal names the stream in Chinese, whatever the shell's locale.
    stream.setCodec("UTF-8");
    return stream;
}

int usage()
{
    err() << "usage: lessontool scramble <in> <out> [--plain]\n"
             "       lessontool framemd5 <file> [--restore]\n"
             "       lessontool packetmd5 <file> [--restore]\n"
             "       lessontool soundmd5 <file> [--restore]\n"
             "       lessontool probe <file> [--scrambled]\n";
    return 2;
}

int scramble(const QString &input, const QString &output, bool plain)
{
    if (!QFileInfo(input).isFile()) {
        err() << "lessontool: no such file: " << input << "\n";
        return 1;
    }
    QFFmpeg worker(false);
    int over = -1;
    QObject::connect(&worker, &QFFmpeg::sendOver, [&over](int result) { over = result; });
    worker.setInputPath(input);
    worker.setRecord(output, !plain);
    if (worker.openInput() != 0) {
        err() << "lessontool: " << input << " is not a media file with a video stream\n";
        return 1;
    }
    worker.start();
    worker.wait();
    const int closed = worker.close();
    if (!worker.refusal().isEmpty()) {
        err() << "lessontool: " << worker.refusal() << ": " << input << " (nothing written)\n";
        return 1;
    }
    if (over != 0 || closed != 0) {
        err() << "lessontool: could not write " << output << " from " << input << "\n";
        return 1;
    }
    return 0;
}

using DigestFunction = bool (*)(const QString &, bool, quint8, QStringList *, QString *);

int printDigests(DigestFunction digestsOf, const QString &file, bool restore)
{
    QStringList digests;
    QString error;
    if (!digestsOf(file, restore, SecretSettings::lessonScrambleAmount(), &digests, &error)) {
        err() << "lessontool: " << error << "\n";
        return 1;
    }
    QTextStream out(stdout);
    for (const QString &digest : digests)
        out << digest << "\n";
    return 0;
}

int probe(const QString &file, bool scrambled)
{
    QStringList lines;
    QString error;
    if (!probeLesson(file, scrambled, &lines, &error)) {
        err() << "lessontool: " << error << "\n";
        return 1;
    }
    QTextStream out(stdout);
    for (const QString &line : lines)
        out << line << "\n";
    return 0;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(logMessageHandler);
    // Format descriptions and notes are not for the maker.
    av_log_set_level(AV_LOG_ERROR);
    const QStringList arguments = app.arguments().mid(1);
    const QString command = arguments.value(0);
    if (command == QLatin1String("scramble") && arguments.size() >= 3 && arguments.size() <= 4) {
        const bool plain = arguments.size() == 4;
        if (plain && arguments.at(3) != QLatin1String("--plain"))
            return usage();
        return scramble(arguments.at(1), arguments.at(2), plain);
    }
    const QHash<QString, DigestFunction> digests = {{QStringLiteral("framemd5"), frameDigests},
                                                    {QStringLiteral("packetmd5"), packetDigests},
                                                    {QStringLiteral("soundmd5"), soundDigest}};
    if (digests.contains(command) && arguments.size() >= 2 && arguments.size() <= 3) {
        const bool restore = arguments.size() == 3;
        if (restore && arguments.at(2) != QLatin1String("--restore"))
            return usage();
        return printDigests(digests.value(command), arguments.at(1), restore);
    }
    if (command == QLatin1String("probe") && arguments.size() >= 2 && arguments.size() <= 3) {
        const bool scrambled = arguments.size() == 3;
        if (scrambled && arguments.at(2) != QLatin1String("--scrambled"))
            return usage();
        return probe(arguments.at(1), scrambled);
    }
    return usage();
}
