#ifndef RETRIEVEPASSWORDDIALOG_H
#define RETRIEVEPASSWORDDIALOG_H

#include "dialogs/FramelessDrag.h"

#include <QDialog>
#include <QScopedPointer>

class QTimer;

namespace Ui
{
class RetrievePasswordDialog;
}

// A password-retrieval form without any exchange: "验证" starts a 90-second countdown
// on its own button, and submitting or leaving only closes the form; nothing typed is
// examined, stored or sent. The count is set once, when the form is built: a later
// press restarts the tick, never the count. Modal, frameless, dragged by its title bar,
// deleted on close together with its timer. GUI thread only.
class RetrievePasswordDialog : public QDialog
{
    Q_OBJECT
public:
    explicit RetrievePasswordDialog(QWidget *parent = nullptr);
    ~RetrievePasswordDialog() override;

public slots:
    // One second of the countdown.
    void receiveRegisterTimer();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private slots:
    void on_pushButton_RegisterPhoneNumber_clicked();
    void on_pushButton_SubmitVerificationCode_clicked();
    void on_pushButton_exit_clicked();

private:
    const QScopedPointer<Ui::RetrievePasswordDialog> m_ui;
    // Made at the first press of "验证".
    QScopedPointer<QTimer> m_timer;
    int m_remaining = 90;
    FramelessDrag m_drag;
};

#endif // RETRIEVEPASSWORDDIALOG_H
