#ifndef MYONOFFSLIDER_H
#define MYONOFFSLIDER_H

#include <QLabel>
#include <QPixmap>
#include <QPointer>

class MyMouseLabel;

// An on/off switch drawn from a track picture and a knob picture at a fixed
// origin of its parent. A press on the switch toggles it; dragging the knob
// more than 80 pixels switches it, a shorter drag only nudges the knob. Users
// read the state; there are no signals.
// The track, the knob picture and the knob handle are children of the
// switch's parent, beside the switch; the switch deletes them with itself so
// that no handle outlives the switch it drives.
class MyOnOffSlider : public QLabel
{
    Q_OBJECT
public:
    enum State { Off = 0, On = 1 };

    MyOnOffSlider(QWidget *parent, int x, int y, const QString &trackImage, const QString &knobImage, int id);
    ~MyOnOffSlider() override;

    // 0 or 1 moves the knob to that end and keeps the state; other values are ignored.
    void setState(int state);
    // Shows the knob 10 pixels away from an end without changing the state:
    // 1 just past the off end, 0 just short of the on end.
    void showDragStep(int state);
    int getState() const { return state; }
    int getId() const { return id; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void moveKnob(int x, int y);

    QPixmap trackPicture;
    QPixmap knobPicture;
    QPointer<QLabel> trackLabel;
    QPointer<QLabel> knobLabel;
    QPointer<MyMouseLabel> knobHandle;
    int id;
    int originX;
    int originY;
    int state = Off;
};

#endif // MYONOFFSLIDER_H
