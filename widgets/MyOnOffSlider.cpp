/*
 * Builds an on/off switch from sibling labels in the parent: a track picture, this label over it
 * as the press target, then a knob picture and a drag handle on top. setState moves knob and
 * handle together to the off end at the origin or to the track's middle for on; showDragStep shows
 * the in-between position that MyMouseLabel uses while dragging.
 */
#include "MyOnOffSlider.h"

#include <QPalette>

#include "MyMouseLabel.h"

namespace
{
QPalette whiteText(QPalette palette)
{
    palette.setColor(QPalette::WindowText, Qt::white);
    return palette;
}
} // namespace

MyOnOffSlider::MyOnOffSlider(QWidget *parent, int x, int y, const QString &trackImage, const QString &knobImage, int id)
    : QLabel(parent)
    , trackPicture(trackImage)
    , knobPicture(knobImage)
    , id(id)
    , originX(x)
    , originY(y)
{
    // Stacking: track, switch, knob picture, knob handle.
    trackLabel = new QLabel(parent);
    // raise() comes after the track and before the knob labels, so the switch sits above the track
    // but below the labels created after it.
    raise();
    knobLabel = new QLabel(parent);
    knobHandle = new MyMouseLabel(parent, this);

    const QRect trackRect(x, y, trackPicture.width(), trackPicture.height());
    trackLabel->setPixmap(trackPicture);
    trackLabel->setGeometry(trackRect);
    setGeometry(trackRect);
    setPalette(whiteText(palette()));
    setText(QStringLiteral("          "));

    knobLabel->setPixmap(knobPicture);
    knobLabel->setGeometry(x - 1, y - 1, knobPicture.width(), knobPicture.height());
    knobHandle->setGeometry(knobLabel->geometry());
    knobHandle->setText(QString());
    knobHandle->setAlignment(Qt::AlignCenter);
    knobHandle->setPalette(whiteText(knobHandle->palette()));
}

MyOnOffSlider::~MyOnOffSlider()
{
    delete knobHandle;
    delete knobLabel;
    delete trackLabel;
}

void MyOnOffSlider::moveKnob(int x, int y)
{
    knobLabel->move(x, y);
    knobHandle->move(x, y);
}

void MyOnOffSlider::setState(int newState)
{
    if (newState == Off) {
        moveKnob(originX - 1, originY - 1);
        state = Off;
    } else if (newState == On) {
        // On puts the knob's left edge at half the track width: a 60-pixel track puts it at
        // originX + 30.
        moveKnob(originX + trackPicture.width() / 2, originY - 1);
        state = On;
    }
}

void MyOnOffSlider::showDragStep(int towards)
{
    if (towards == On)
        moveKnob(originX + 9, originY - 1);
    else if (towards == Off)
        moveKnob(originX + trackPicture.width() / 2 - 10, originY - 1);
}

void MyOnOffSlider::mousePressEvent(QMouseEvent *)
{
    setState(state == On ? Off : On);
}

void MyOnOffSlider::mouseReleaseEvent(QMouseEvent *)
{
}

void MyOnOffSlider::mouseMoveEvent(QMouseEvent *)
{
}
