/*
 * Shows a modal, frameless password-retrieval form whose only live part is a once-a-second
 * countdown on the verification button, driven by a timer made on the first press. Submit and exit
 * just close it, the mouse handlers feed m_drag, and painting goes to FormFrame.
 */
#include "RetrievePasswordDialog.h"
#include "ui_RetrievePasswordDialog.h"

#include "online/ui/FormFrame.h"

#include <QMouseEvent>
#include <QTimer>

namespace
{
const int kTickMs = 1000;
const char kVerify[] = "验证";
} // namespace

RetrievePasswordDialog::RetrievePasswordDialog(QWidget *parent)
    : QDialog(parent)
    , m_ui(new Ui::RetrievePasswordDialog)
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint);
}

RetrievePasswordDialog::~RetrievePasswordDialog() = default;

void RetrievePasswordDialog::receiveRegisterTimer()
{
    // The count drops before it is checked. With 90 left, the first tick shows 验证(89). The tick
    // that takes 0 to -1 stops the timer and puts back the bare label, so the last number shown is
    // 0.
    --m_remaining;
    if (m_remaining < 0) {
        m_timer->stop();
        m_ui->pushButton_RegisterPhoneNumber->setText(QString::fromUtf8(kVerify));
        return;
    }
    m_ui->pushButton_RegisterPhoneNumber->setText(
        QStringLiteral("%1(%2)").arg(QString::fromUtf8(kVerify)).arg(m_remaining));
}

void RetrievePasswordDialog::on_pushButton_RegisterPhoneNumber_clicked()
{
    if (!m_timer) {
        m_timer.reset(new QTimer);
        m_timer->setObjectName(QStringLiteral("registerTimer"));
        connect(m_timer.data(), &QTimer::timeout, this, &RetrievePasswordDialog::receiveRegisterTimer);
    }
    // Starting a running timer again pushes its next tick a full second away and leaves the count
    // untouched.
    m_timer->start(kTickMs);
}

void RetrievePasswordDialog::on_pushButton_SubmitVerificationCode_clicked()
{
    close();
}

void RetrievePasswordDialog::on_pushButton_exit_clicked()
{
    close();
}

void RetrievePasswordDialog::mousePressEvent(QMouseEvent *event)
{
    // The rectangle has the title widget's size but is placed at the dialog's top-left, in the
    // same coordinates as event->pos().
    if (QRect(QPoint(0, 0), m_ui->widget_title->size()).contains(event->pos()))
        m_drag.press(this, event);
}

void RetrievePasswordDialog::mouseReleaseEvent(QMouseEvent *event)
{
    m_drag.release(event);
}

void RetrievePasswordDialog::mouseMoveEvent(QMouseEvent *event)
{
    m_drag.move(this, event);
}

void RetrievePasswordDialog::paintEvent(QPaintEvent *)
{
    FormFrame::paint(this);
}
