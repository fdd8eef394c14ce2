#ifndef INHERIT_QPUSHBUTTON_H
#define INHERIT_QPUSHBUTTON_H

#include <QPushButton>

// A push button with hand cursors that reports clicks and hovers through its
// own signals. The mouse never reaches QPushButton, so neither its pressed look
// nor its clicked signal comes from the mouse. A hover is reported only when
// the pointer comes back after it has left the button once.
class Inherit_QPushButton : public QPushButton
{
    Q_OBJECT
public:
    explicit Inherit_QPushButton(QWidget *parent = nullptr);

signals:
    void myclicked();
    void myhovered();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool pressed = false;
    bool left = false;
};

#endif // INHERIT_QPUSHBUTTON_H
