// What playing a lesson costs: the player window plays a scrambled clip to
// its end at normal speed, then ffmpeg decodes the unscrambled clip on one
// thread as fast as it can. Prints both CPU times (user + system), their ratio
// player/ffmpeg and the pictures the player dropped early (before showing, in
// the decoder) and late (in the refresh).
//
//     playerbench [--seconds N] [clip]
//
// Without a clip, an N-second (default 20) 1280x720 25 fps H.264/AAC clip is
// made with ffmpeg. Without a display the picture goes to SDL's dummy driver
// (32 bpp); under X (e.g. xvfb-run) SDL draws into the window. Sound goes to
// SDL's dummy driver, which keeps real time, unless SDL_AUDIODRIVER says
// otherwise.

#include "LessonClip.h"
#include "tests/support/OffscreenWithoutDisplay.h"
#include "video/PlaybackEngine.h"
#include "video/VideoState.h"
#include "video/ui/VideoWidget.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

#include <cstdio>

extern "C" {
#include <libavutil/log.h>
}

namespace
{
double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The end is reached when the whole file was read and every picture shown,
// for half a second in a row (a picture may still be on its way from the
// decoder at the first look).
bool playedToTheEnd()
{
    static QElapsedTimer quiet;
    VideoState *state = PlaybackEngine::instance()->currentVideoState;
    const bool atEnd = state != nullptr && state->eof.load() != 0 && state->pictureQueue.remaining() == 0;
    if (!atEnd) {
        quiet.invalidate();
        return false;
    }
    if (!quiet.isValid())
        quiet.start();
    return quiet.elapsed() >= 500;
}

struct Playback
{
    double cpu = -1;
    int early = 0;
    int late = 0;
    int seconds = 0;
};

Playback play(const QString &lesson, int seconds)
{
    Playback result;
    VideoWidget window;
    window.setFilePath(lesson);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return result;
    window.setSdlWindowId();
    const double before = cpuSeconds(RUSAGE_SELF);
    window.initControlBar(0);
    if (!QTest::qWaitFor(playedToTheEnd, (2 * seconds + 30) * 1000))
        return result;
    result.cpu = cpuSeconds(RUSAGE_SELF) - before;
    VideoState *state = PlaybackEngine::instance()->currentVideoState;
    result.early = state->frameDropsEarly.load();
    result.late = state->frameDropsLate.load();
    result.seconds = window.getCurrentSeconds();
    window.close();
    return result;
}

// CPU seconds of `ffmpeg -threads 1 -i clip -f null -`; negative when it failed.
double ffmpegDecode(const QString &clip)
{
    const double before = cpuSeconds(RUSAGE_CHILDREN);
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {"-nostdin", "-v", "error", "-threads", "1", "-i", clip, "-f", "null", "-"});
    if (!ffmpeg.waitForFinished(-1) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0)
        return -1;
    return cpuSeconds(RUSAGE_CHILDREN) - before;
}
} // namespace

int main(int argc, char *argv[])
{
    useOffscreenWithoutDisplay();
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("SDL_VIDEODRIVER"))
        qputenv("SDL_VIDEODRIVER", "dummy");
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication app(argc, argv);
    // The decoders' complaints about scrambled packets (seen before the
    // restoring step) would bury the figures.
    av_log_set_level(AV_LOG_FATAL);

    QStringList arguments = app.arguments().mid(1);
    int seconds = 20;
    if (arguments.size() >= 2 && arguments.first() == QLatin1String("--seconds")) {
        bool ok = false;
        seconds = arguments.at(1).toInt(&ok);
        if (!ok || seconds < 2) {
            fprintf(stderr, "playerbench: --seconds takes a whole number of at least 2\n");
            return 2;
        }
        arguments = arguments.mid(2);
    }
    if (arguments.size() > 1 || (arguments.size() == 1 && arguments.first().startsWith(QLatin1Char('-')))) {
        fprintf(stderr, "usage: playerbench [--seconds N] [clip]\n");
        return 2;
    }

    // The scramble amount is the current folder's: the worker and the
    // player read the same settings in the temporary folder.
    QTemporaryDir dir;
    QString clip = arguments.isEmpty() ? QString() : QFileInfo(arguments.first()).absoluteFilePath();
    QDir::setCurrent(dir.path());
    if (clip.isEmpty()) {
        clip = dir.filePath(QStringLiteral("bench.mp4"));
        printf("making a %d s 1280x720 clip...\n", seconds);
        if (!makeLessonClip(clip, seconds)) {
            fprintf(stderr, "playerbench: ffmpeg could not make the clip\n");
            return 1;
        }
    }
    const QString lesson = dir.filePath(QStringLiteral("lesson.mp4"));
    if (!makeScrambledCopy(clip, lesson)) {
        fprintf(stderr, "playerbench: %s could not be scrambled\n", qPrintable(clip));
        return 1;
    }

    printf("playing %s...\n", qPrintable(clip));
    const Playback played = play(lesson, seconds);
    if (played.cpu < 0) {
        fprintf(stderr, "playerbench: the player did not play the lesson to its end\n");
        return 1;
    }
    const double ffmpegCpu = ffmpegDecode(clip);
    if (ffmpegCpu <= 0) {
        fprintf(stderr, "playerbench: ffmpeg could not decode %s\n", qPrintable(clip));
        return 1;
    }
    printf("video driver: %s, played to %d s\n", qgetenv("SDL_VIDEODRIVER").constData(), played.seconds);
    printf("player CPU:   %.2f s\n", played.cpu);
    printf("ffmpeg CPU:   %.2f s\n", ffmpegCpu);
    printf("ratio player/ffmpeg: %.2f\n", played.cpu / ffmpegCpu);
    printf("drops early: %d, late: %d\n", played.early, played.late);
    return 0;
}
