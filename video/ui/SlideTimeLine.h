#ifndef SLIDETIMELINE_H
#define SLIDETIMELINE_H

#include <QEasingCurve>
#include <QTimeLine>

// The player's bars slide in `frames` even steps over 300 ms. The caller owns the time line.
inline QTimeLine *newSlideTimeLine(int frames)
{
    auto *timeLine = new QTimeLine(300);
    timeLine->setEasingCurve(QEasingCurve::Linear);
    timeLine->setFrameRange(0, frames);
    return timeLine;
}

#endif // SLIDETIMELINE_H
