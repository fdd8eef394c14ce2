#ifndef MYMOUSELABEL_H
#define MYMOUSELABEL_H

#include <QLabel>
#include <QPoint>

class MyOnOffSlider;

// The drag handle over the knob of a MyOnOffSlider. A drag of more than 10
// pixels away from the knob's end nudges the knob, more than 80 switches the
// state; the release puts the knob back at the end of the current state.
class MyMouseLabel : public QLabel
{
    Q_OBJECT
public:
    MyMouseLabel(QWidget *parent, MyOnOffSlider *slider);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    MyOnOffSlider *slider;
    bool firstMove = true;
    // One drag at a time: every handle shares the start and the current point.
    static QPoint dragStart;
    static QPoint dragPoint;
};

#endif // MYMOUSELABEL_H
