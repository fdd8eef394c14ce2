/*
 * One button closes the dialog and then asks the host for the log-in screen.
 */
#include "TalkWelcomeDialog.h"

#include "ui_TalkWelcomeDialog.h"

TalkWelcomeDialog::TalkWelcomeDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::TalkWelcomeDialog)
{
    ui->setupUi(this);
    // Set after setupUi, so this modality holds over whatever the form file says.
    setWindowModality(Qt::ApplicationModal);
    ui->lineEdit->clearFocus();
}

TalkWelcomeDialog::~TalkWelcomeDialog() = default;

void TalkWelcomeDialog::closeEvent(QCloseEvent *)
{
}

void TalkWelcomeDialog::on_btn_login_clicked()
{
    close();
    emit sendTalkLogin();
}
