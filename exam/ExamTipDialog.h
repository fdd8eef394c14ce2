#ifndef EXAMTIPDIALOG_H
#define EXAMTIPDIALOG_H

#include <QDialog>

class QAbstractButton;
class QKeyEvent;

// What the exam's tip dialogs share: frameless, application-modal while
// shown, and destroyed when closed, since the exam window makes a new one for
// every tip. The subclass gives the further window hints it needs.
//
// Most of them only tell: their buttons take no focus, so the keys reach the
// dialog itself, and Enter presses the confirming button. The questions whose
// answer cannot be taken back (a part change, the hand-in) start on 取消
// instead (CancelFirst), and Tab moves between their buttons. Esc closes any
// of them as 取消 does.
class ExamTipDialog : public QDialog
{
    Q_OBJECT
protected:
    ExamTipDialog(Qt::WindowFlags hints, QWidget *parent);
    void setEnterButton(QAbstractButton *button) { m_enterButton = button; }
    void keyPressEvent(QKeyEvent *event) override;

private:
    QAbstractButton *m_enterButton = nullptr;
};

#endif // EXAMTIPDIALOG_H
