// How fast lesson files are made: the scrambling worker (its preview
// included, as the tool runs it) beside a plain file copy of the same file,
// each after one warm-up read of the input, in MB/s and as the ratio
// scrambler/copy.
//
//     scramblebench [file]
//
// Without a file, a 60-second 1280x720 H.264/AAC clip is made with ffmpeg.

#include "video/QFFmpeg.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace
{
bool makeClip(const QString &path)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-nostdin", "-v",      "error",   "-y",
                  "-f",       "lavfi",   "-i",      "testsrc2=size=1280x720:rate=25:duration=60",
                  "-f",       "lavfi",   "-i",      "sine=frequency=440:sample_rate=48000:duration=60",
                  "-c:v",     "libx264", "-preset", "veryfast",
                  "-pix_fmt", "yuv420p", "-c:a",    "aac",
                  "-ac",      "2",       path});
    return ffmpeg.waitForFinished(-1) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}

void warmUp(const QString &path)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        while (!file.read(1 << 20).isEmpty()) {
        }
    }
}

// Seconds taken, or a negative value when the work failed.
double timed(const QString &input, bool (*work)(const QString &, const QString &), const QString &output)
{
    warmUp(input);
    QFile::remove(output);
    QElapsedTimer timer;
    timer.start();
    return work(input, output) ? timer.nsecsElapsed() / 1e9 : -1;
}

bool plainCopy(const QString &input, const QString &output)
{
    return QFile::copy(input, output);
}

bool scramble(const QString &input, const QString &output)
{
    QFFmpeg worker(false);
    int over = -1;
    QObject::connect(&worker, &QFFmpeg::sendOver, [&over](int result) { over = result; });
    worker.setInputPath(input);
    worker.setRecord(output, true);
    if (worker.openInput() != 0)
        return false;
    worker.start();
    worker.wait();
    return worker.close() == 0 && over == 0;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QString input = app.arguments().value(1);
    if (input.isEmpty()) {
        input = dir.filePath(QStringLiteral("bench.mp4"));
        printf("making a 60 s 1280x720 clip...\n");
        if (!makeClip(input)) {
            fprintf(stderr, "scramblebench: ffmpeg could not make the clip\n");
            return 1;
        }
    }
    const double megabytes = QFileInfo(input).size() / 1e6;
    const double copySeconds = timed(input, plainCopy, dir.filePath(QStringLiteral("copy.mp4")));
    const double scrambleSeconds = timed(input, scramble, dir.filePath(QStringLiteral("scrambled.mp4")));
    if (copySeconds <= 0 || scrambleSeconds <= 0) {
        fprintf(stderr, "scramblebench: %s could not be copied or scrambled\n", qPrintable(input));
        return 1;
    }
    printf("file:      %s (%.1f MB)\n", qPrintable(input), megabytes);
    printf("copy:      %.1f MB/s\n", megabytes / copySeconds);
    printf("scrambler: %.1f MB/s\n", megabytes / scrambleSeconds);
    printf("ratio scrambler/copy: %.4f\n", copySeconds / scrambleSeconds);
    return 0;
}
