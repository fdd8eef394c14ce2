#ifndef ANSWERCELL_QLABEL_H
#define ANSWERCELL_QLABEL_H

#include <QLabel>

// A label that reports a completed click (press and release on it, any button).
// Leaving the label between press and release cancels the click. The mouse
// events stay unaccepted so that the parent sees them too.
class AnswerCell_QLabel : public QLabel
{
    Q_OBJECT
public:
    explicit AnswerCell_QLabel(QWidget *parent = nullptr);

signals:
    // Declared for the hover-aware users of the label; this label emits neither.
    void sendHoverOut();
    void sendHoverIn();
    void sendclick();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool pressed = false;
};

#endif // ANSWERCELL_QLABEL_H
