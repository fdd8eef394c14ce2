/*
 * Slides the title bar down into view and back up, and reports its buttons and double-click to its
 * owner while m_drag handles dragging. hoverIn and hoverOut flip m_shown and start one three-frame
 * time line each. The frame slots step the bar until m_stepsDone reaches the frame. finishSlide
 * runs the missing steps of a slide that is cut short.
 */
#include "TitleWidget.h"
#include "ui_TitleWidget.h"

#include <QMouseEvent>
#include <QTimeLine>

#include "SlideTimeLine.h"

TitleWidget::TitleWidget(QWidget *parent)
    : QWidget(parent)
    , m_ui(new Ui::TitleWidget)
{
    m_ui->setupUi(this);
}

// The time lines have no parent, so the bar deletes them itself.
TitleWidget::~TitleWidget()
{
    delete m_timeLineIn;
    delete m_timeLineOut;
}

void TitleWidget::setHoverMax()
{
    // Each of the three steps moves by m_hoverMax / 3 with integer division: a 40-pixel bar gives
    // 35, steps of 11, and 33 pixels in all.
    m_hoverMax = height() - 5;
}

void TitleWidget::initTimeLine()
{
    m_frameCount = 3;
    delete m_timeLineIn;
    delete m_timeLineOut;
    m_timeLineIn = newSlideTimeLine(m_frameCount);
    m_timeLineOut = newSlideTimeLine(m_frameCount);
    connect(m_timeLineIn, &QTimeLine::frameChanged, this, &TitleWidget::SLOTTimerHoverIn);
    connect(m_timeLineOut, &QTimeLine::frameChanged, this, &TitleWidget::SLOTTimerHoverOut);
}

void TitleWidget::finishSlide(QTimeLine *timeLine, int direction)
{
    if (timeLine == nullptr || timeLine->state() != QTimeLine::Running)
        return;
    timeLine->stop();
    while (m_stepsDone < m_frameCount)
        step(direction);
}

void TitleWidget::step(int direction)
{
    ++m_stepsDone;
    move(x(), y() + direction * (m_hoverMax / m_frameCount));
}

void TitleWidget::hoverIn()
{
    if (m_shown)
        return;
    // This must run before initTimeLine, which deletes the out time line that it finishes.
    // m_stepsDone is reset only afterwards, because finishSlide counts the old slide's steps.
    finishSlide(m_timeLineOut, -1);
    initTimeLine();
    m_shown = true;
    m_stepsDone = 0;
    m_timeLineIn->start();
}

void TitleWidget::hoverOut()
{
    if (!m_shown)
        return;
    finishSlide(m_timeLineIn, 1);
    m_shown = false;
    m_stepsDone = 0;
    m_timeLineOut->start();
}

// A late timer may skip a frame; the steps catch up, so a slide always makes all of them.
void TitleWidget::SLOTTimerHoverIn(int value)
{
    while (m_stepsDone < value)
        step(1);
    emit sendHoverIn(x(), value);
}

void TitleWidget::SLOTTimerHoverOut(int value)
{
    while (m_stepsDone < value)
        step(-1);
    emit sendHoverOut(x(), value);
}

void TitleWidget::on_pushButton_min_clicked()
{
    emit sendTitleWidget(0);
}

void TitleWidget::on_pushButton_max_clicked()
{
    emit sendTitleWidget(1);
}

void TitleWidget::on_pushButton_exit_clicked()
{
    emit sendTitleWidget(2);
}

void TitleWidget::mousePressEvent(QMouseEvent *event)
{
    m_drag.press(this, event);
}

void TitleWidget::mouseMoveEvent(QMouseEvent *event)
{
    m_drag.move(this, event);
}

void TitleWidget::mouseReleaseEvent(QMouseEvent *event)
{
    m_drag.release(event);
}

void TitleWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit sendTitleWidget(1);
}

void TitleWidget::enterEvent(QEvent *event)
{
    hoverIn();
    QWidget::enterEvent(event);
}

void TitleWidget::leaveEvent(QEvent *event)
{
    hoverOut();
    QWidget::leaveEvent(event);
}
