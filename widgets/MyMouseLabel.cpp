/*
 * Turns drags on a switch's knob handle into knob moves: the first move with a button held records
 * the start, each later move measures the horizontal distance from it, and the release snaps the
 * knob to its state's end and arms the next drag.
 */
#include "MyMouseLabel.h"

#include <QMouseEvent>

#include "MyOnOffSlider.h"

namespace
{
// A drag this long only nudges the knob; beyond the switch length it switches.
const int kNudgeLength = 10;
const int kSwitchLength = 80;
} // namespace

QPoint MyMouseLabel::dragStart;
QPoint MyMouseLabel::dragPoint;

MyMouseLabel::MyMouseLabel(QWidget *parent, MyOnOffSlider *slider)
    : QLabel(parent)
    , slider(slider)
{
}

void MyMouseLabel::mousePressEvent(QMouseEvent *)
{
}

void MyMouseLabel::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() == Qt::NoButton)
        return;
    if (firstMove) {
        dragStart = event->globalPos();
        firstMove = false;
    }
    dragPoint = event->globalPos();
    // Example: a start at x=100 and the pointer at 185 give dx=85, so an Off switch first shows
    // the nudge and then switches On; later moves see On and change nothing.
    const int dx = dragPoint.x() - dragStart.x();
    if (dx > kNudgeLength && slider->getState() == MyOnOffSlider::Off)
        slider->showDragStep(MyOnOffSlider::On);
    if (-dx > kNudgeLength && slider->getState() == MyOnOffSlider::On)
        slider->showDragStep(MyOnOffSlider::Off);
    if (dx > kSwitchLength && slider->getState() == MyOnOffSlider::Off)
        slider->setState(MyOnOffSlider::On);
    if (-dx > kSwitchLength && slider->getState() == MyOnOffSlider::On)
        slider->setState(MyOnOffSlider::Off);
}

void MyMouseLabel::mouseReleaseEvent(QMouseEvent *)
{
    firstMove = true;
    slider->setState(slider->getState());
}
