/*
 * Maps pointer x positions linearly onto the slider range and sets the value on a press and on
 * each move while the left button is held, emitting its own press, move and release signals. Mouse
 * events are forwarded to QWidget, not QSlider, so none of QSlider's mouse handling runs.
 */
#include "CusSlider.h"

#include <QDebug>
#include <QMouseEvent>

#include <limits>

CusSlider::CusSlider(QWidget *parent)
    : QSlider(parent)
{
    setOrientation(Qt::Horizontal);
}

int CusSlider::valueAt(int x) const
{
    if (width() <= 0)
        return sliderPosition();
    // In floating point throughout: the span of a full int range and a pointer
    // far past an end would overflow int before the truncation.
    const double value = minimum() + double(x) / width() * (double(maximum()) - minimum());
    const double lowest = std::numeric_limits<int>::min();
    const double highest = std::numeric_limits<int>::max();
    return int(qBound(lowest, value, highest));
}

void CusSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        QWidget::mousePressEvent(event);
        return;
    }
    pressed = true;
    const int value = valueAt(event->x());
    // A press on the current value emits nothing; setValue keeps the slider inside its range,
    // while the signal carries the value as computed.
    if (value != sliderPosition()) {
        setValue(value);
        emit sendCusSliderPress(value);
        qDebug() << "mousePressEvent ev.x():" << event->x() << "ev.y():" << event->y();
    }
    QWidget::mousePressEvent(event);
}

void CusSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (pressed && isEnabled()) {
        dragValue = valueAt(event->x());
        if (dragValue != sliderPosition()) {
            setValue(dragValue);
            emit sendCusSliderMove(dragValue);
            qDebug() << "mouseMoveEvent1 ev.x():" << event->x() << "ev.y():" << event->y();
        }
        qDebug() << "mouseMoveEvent2 ev.x():" << event->x() << "ev.y():" << event->y();
    }
    qDebug() << "mouseMoveEvent3 ev.x():" << event->x() << "ev.y():" << event->y();
    QWidget::mouseMoveEvent(event);
}

void CusSlider::mouseReleaseEvent(QMouseEvent *event)
{
    pressed = false;
    qDebug() << "ev" << event->x();
    // Release clears the drag flag for any button.
    releaseMouse();
    emit sendCusSliderRelease(dragValue);
    QWidget::mouseReleaseEvent(event);
}
