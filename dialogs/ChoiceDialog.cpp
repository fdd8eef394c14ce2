/*
 * Builds the shared confirm-or-cancel dialog: the form is set up once, and its owner fills in the
 * title, message and colour before each showing. The confirm button emits sendOk and then closes.
 * The other two buttons close without a signal.
 */
#include "ChoiceDialog.h"
#include "ui_ChoiceDialog.h"

#include "core/PublicData.h"
#include "dialogs/CancelFirst.h"
#include "dialogs/FramelessDrag.h"
#include "dialogs/TranslucentLook.h"

ChoiceDialog::ChoiceDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::ChoiceDialog)
{
    ui->setupUi(this);
    FramelessDrag::attach(this);
    TranslucentLook::applyTo(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setModal(true);
    ui->label_message->setWordWrap(true);
}

ChoiceDialog::~ChoiceDialog()
{
    delete ui;
}

void ChoiceDialog::setSkinColor(const QString &color)
{
    if (color.isEmpty())
        return;
    const QString style = PublicData::getConfirmButtonStyle(color);
    ui->pushButton_save->setStyleSheet(style);
    ui->pushButton_save_2->setStyleSheet(style);
}

void ChoiceDialog::setTitle(const QString &title)
{
    // Plain text, so a title with angle brackets shows as typed.
    ui->label_title->setTextFormat(Qt::PlainText);
    ui->label_title->setText(title);
}

void ChoiceDialog::setMessage(const QString &message)
{
    ui->label_message->setText(message);
}

void ChoiceDialog::setCancelAsDefault()
{
    // pushButton_save_2 is the cancel button here; its click closes without sendOk.
    CancelFirst::applyTo(ui->pushButton_save_2);
}

void ChoiceDialog::on_pushButton_exit_clicked()
{
    close();
}

void ChoiceDialog::on_pushButton_save_clicked()
{
    emit sendOk();
    close();
}

void ChoiceDialog::on_pushButton_save_2_clicked()
{
    close();
}
