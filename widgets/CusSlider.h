#ifndef CUSSLIDER_H
#define CUSSLIDER_H

#include <QSlider>

// A seek bar whose value jumps to the pressed point and follows the pointer
// while the left button is held. The mouse never reaches QSlider's own
// handling (no paging, no handle grab, none of its slider signals); the
// events stay unaccepted so the parent sees them too. Keyboard and wheel keep
// the standard behaviour.
class CusSlider : public QSlider
{
    Q_OBJECT
public:
    explicit CusSlider(QWidget *parent = nullptr);

signals:
    void sendCusSliderPress(int value);
    void sendCusSliderMove(int value);
    // Carries the value of the last drag, not the released point.
    void sendCusSliderRelease(int value);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // The value under a horizontal position, not clamped to the range (a pointer
    // dragged past an end gives values beyond it). A slider without width has no
    // point to map, so it keeps its current position.
    int valueAt(int x) const;

    bool pressed = false;
    int dragValue = 0;
};

#endif // CUSSLIDER_H
