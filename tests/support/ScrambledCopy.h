#ifndef SCRAMBLEDCOPY_H
#define SCRAMBLEDCOPY_H

#include <QString>

#include "video/QFFmpeg.h"

// A scrambled copy of a clip, made by the program's own scrambling worker with
// the scramble amount that the current folder's Config.ini gives (the lesson
// player reads the same). Header only: it serves the tests that link the
// lesson engine.
inline bool makeScrambledCopy(const QString &input, const QString &output)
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

#endif // SCRAMBLEDCOPY_H
