/*
 * A login form whose buttons only close it; forgetting the password swaps it for a retrieval form
 * centred in its place. It is dragged by its title bar and painted by FormFrame.
 */
#include "LoginDialog.h"
#include "dialogs/WindowPlacement.h"
#include "ui_LoginDialog.h"

#include "online/ui/FormFrame.h"
#include "online/ui/RetrievePasswordDialog.h"

#include <QMouseEvent>

LoginDialog::LoginDialog(QWidget *parent, const QString &titleColour)
    : QDialog(parent)
    , m_ui(new Ui::LoginDialog)
{
    m_ui->setupUi(this);
    setModal(true);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint);
    // titleColour goes straight into rgb(), so it must be comma-separated components.
    m_ui->widget_title->setStyleSheet(QStringLiteral("background-color: rgb(%1);").arg(titleColour));
}

LoginDialog::~LoginDialog() = default;

void LoginDialog::mousePressEvent(QMouseEvent *event)
{
    // Only a press inside the title bar starts a drag; releases and moves always go to the drag
    // helper, which follows only a drag begun here.
    if (QRect(QPoint(0, 0), m_ui->widget_title->size()).contains(event->pos()))
        m_drag.press(this, event);
}

void LoginDialog::mouseReleaseEvent(QMouseEvent *event)
{
    m_drag.release(event);
}

void LoginDialog::mouseMoveEvent(QMouseEvent *event)
{
    m_drag.move(this, event);
}

void LoginDialog::paintEvent(QPaintEvent *)
{
    FormFrame::paint(this);
}

void LoginDialog::on_pushButton_ForgetPassword_clicked()
{
    // The retrieval form deletes itself when closed.
    auto *retrieval = new RetrievePasswordDialog(nullptr);
    WindowPlacement::centreOn(retrieval, this);
    close();
    retrieval->show();
}

void LoginDialog::on_pushButton_exit_clicked()
{
    close();
}

void LoginDialog::on_pushButton_Login_clicked()
{
    close();
}
