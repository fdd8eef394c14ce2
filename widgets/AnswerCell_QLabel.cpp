/*
 * Emits sendclick on a release that follows a press without the cursor leaving in between. Each
 * mouse event is ignored, so it also goes on to the parent.
 */
#include "AnswerCell_QLabel.h"

#include <QMouseEvent>

AnswerCell_QLabel::AnswerCell_QLabel(QWidget *parent)
    : QLabel(parent)
{
}

void AnswerCell_QLabel::mousePressEvent(QMouseEvent *event)
{
    pressed = true;
    event->ignore();
}

void AnswerCell_QLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (pressed)
        emit sendclick();
    pressed = false;
    event->ignore();
}

void AnswerCell_QLabel::mouseMoveEvent(QMouseEvent *event)
{
    event->ignore();
}

void AnswerCell_QLabel::leaveEvent(QEvent *event)
{
    pressed = false;
    QLabel::leaveEvent(event);
}
