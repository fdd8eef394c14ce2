/*
 * Builds the dialog from its generated form. setTypeDescription writes into the form's text label,
 * and the confirm slot, connected by name, only calls close.
 */
#include "HelpDialog.h"

#include "ui_HelpDialog.h"

HelpDialog::HelpDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::HelpDialog)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setModal(true);
}

HelpDialog::~HelpDialog() = default;

void HelpDialog::setTypeDescription(const QString &text)
{
    ui->label_text->setText(text);
}

void HelpDialog::on_btn_confirm_clicked()
{
    close();
}
