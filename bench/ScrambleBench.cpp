// How fast lesson files are made: the scrambling worker (its preview
// included, as the tool runs it) beside a plain file copy of the same file,
// each after one warm-up read of the input, in MB/s and as the ratio
// scrambler/copy.
//
//     scramblebench [file]
//
// Without a file, a 60-second 1280x720 H.264/AAC clip is made with ffmpeg.

#include "LessonClip.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace
{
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
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QString input = app.arguments().value(1);
    if (input.isEmpty()) {
        input = dir.filePath(QStringLiteral("bench.mp4"));
        printf("making a 60 s 1280x720 clip...\n");
        if (!makeLessonClip(input, 60)) {
            fprintf(stderr, "scramblebench: ffmpeg could not make the clip\n");
            return 1;
        }
    }
    const double megabytes = QFileInfo(input).size() / 1e6;
    const double copySeconds = timed(input, plainCopy, dir.filePath(QStringLiteral("copy.mp4")));
    const double scrambleSeconds = timed(input, makeScrambledCopy, dir.filePath(QStringLiteral("scrambled.mp4")));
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
