#ifndef LESSONCLIP_H
#define LESSONCLIP_H

#include "tests/support/ScrambledCopy.h"

#include <QProcess>
#include <QString>

// The lesson clips the video benches work on: a 1280x720 25 fps H.264
// picture with a 440 Hz AAC tone, made by ffmpeg as the scrambling tool takes
// it (see TestMedia: no encoder name, the tone faded in); its scrambled copy
// comes from makeScrambledCopy.
inline bool makeLessonClip(const QString &path, int seconds)
{
    const QString duration = QString::number(seconds);
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-nostdin", "-v",      "error",   "-y",
                  "-f",       "lavfi",   "-i",      "testsrc2=size=1280x720:rate=25:duration=" + duration,
                  "-f",       "lavfi",   "-i",      "sine=frequency=440:sample_rate=48000:duration=" + duration,
                  "-c:v",     "libx264", "-preset", "veryfast",
                  "-pix_fmt", "yuv420p", "-c:a",    "aac",
                  "-ac",      "2",       "-flags:a", "+bitexact",
                  "-af",      "afade=t=in:d=0.2", path});
    return ffmpeg.waitForFinished(-1) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}

#endif // LESSONCLIP_H
