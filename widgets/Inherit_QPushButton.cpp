/*
 * Replaces QPushButton's mouse handling with hand cursors and two flags: leaving arms a hover and
 * drops any press, the next move reports the hover once, and a release inside the button after a
 * press reports a click.
 */
#include "Inherit_QPushButton.h"

#include <QDebug>
#include <QMouseEvent>

Inherit_QPushButton::Inherit_QPushButton(QWidget *parent)
    : QPushButton(parent)
{
    setMouseTracking(true);
}

void Inherit_QPushButton::leaveEvent(QEvent *)
{
    left = true;
    pressed = false;
}

void Inherit_QPushButton::mouseMoveEvent(QMouseEvent *)
{
    setCursor(Qt::OpenHandCursor);
    if (left) {
        qDebug() << "Inherit_QPushButton  in";
        emit myhovered();
        left = false;
    }
}

void Inherit_QPushButton::mousePressEvent(QMouseEvent *)
{
    pressed = true;
    setCursor(Qt::ClosedHandCursor);
}

void Inherit_QPushButton::mouseReleaseEvent(QMouseEvent *event)
{
    setCursor(Qt::OpenHandCursor);
    // A press dragged outside the button and released there gives no click.
    if (pressed && rect().contains(event->pos())) {
        emit myclicked();
        qDebug() << "Inherit_QPushButton myclicked()";
    }
    pressed = false;
}
