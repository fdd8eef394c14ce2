/*
 * Shows a frameless modal progress dialog that deletes itself when closed, with a bar, a message
 * and a percentage computed from the stored maximum.
 */
#include "ProgressDialog.h"

#include "ui_ProgressDialog.h"

ProgressDialog::ProgressDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::ProgressDialog)
{
    ui->setupUi(this);
    setModal(true);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint);
}

ProgressDialog::~ProgressDialog() = default;

void ProgressDialog::setRange(int minimum, int maximum)
{
    ui->progressBar->setRange(minimum, maximum);
    // The maximum is stored apart from the bar, to compute the percentage.
    this->maximum = maximum;
}

void ProgressDialog::setValue(int value)
{
    ui->progressBar->setValue(value);
    if (maximum == 0)
        return;
    // A value of 30 over a maximum of 120 shows "25%", rounded to whole numbers.
    const double percent = double(value) / maximum * 100;
    ui->label_progressbar->setText(QStringLiteral("%1%").arg(QString::number(percent, 'f', 0)));
}

void ProgressDialog::setText(const QString &text)
{
    ui->label_text->setText(text);
}
