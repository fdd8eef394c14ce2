#ifndef LOGINDIALOG_H
#define LOGINDIALOG_H

#include "dialogs/FramelessDrag.h"

#include <QDialog>
#include <QScopedPointer>
#include <QString>

namespace Ui
{
class LoginDialog;
}

// A user-login form without any exchange: logging in and leaving only hide it, and
// nothing typed is examined, stored, sent or logged; the password is shown masked.
// "忘记密码？" opens a new password-retrieval form, which deletes itself when closed.
// Modal, frameless, dragged by its title bar. GUI thread only.
class LoginDialog : public QDialog
{
    Q_OBJECT
public:
    // titleColour: "r,g,b,a" for the title bar.
    LoginDialog(QWidget *parent, const QString &titleColour);
    ~LoginDialog() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private slots:
    void on_pushButton_ForgetPassword_clicked();
    void on_pushButton_exit_clicked();
    void on_pushButton_Login_clicked();

private:
    const QScopedPointer<Ui::LoginDialog> m_ui;
    FramelessDrag m_drag;
};

#endif // LOGINDIALOG_H
