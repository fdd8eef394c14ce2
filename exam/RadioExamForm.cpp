/*
 * Each button emits one answer and closes the form, and the close also deletes it; closing by the
 * title bar runs neither slot, so nothing is sent.
 */
#include "RadioExamForm.h"

#include "ui_RadioExamForm.h"

namespace
{
const int kConfirmed = 0;
const int kCancelled = 1;
const int kSeniorTitle = 0;
const int kDeputySeniorTitle = 1;
} // namespace

RadioExamForm::RadioExamForm(QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
    , ui(new Ui::RadioExamForm)
{
    ui->setupUi(this);
    // Closing by a button or by the title bar also schedules the form's deletion.
    setAttribute(Qt::WA_DeleteOnClose);
}

RadioExamForm::~RadioExamForm() = default;

void RadioExamForm::on_pushButton_ok_clicked()
{
    // Only a checked radioButton_2 sends 1; with the first button checked, or none at all, 0 is
    // sent.
    emit sendRadioExam(kConfirmed, ui->radioButton_2->isChecked() ? kDeputySeniorTitle : kSeniorTitle);
    close();
}

void RadioExamForm::on_pushButton_cancel_clicked()
{
    emit sendRadioExam(kCancelled, kSeniorTitle);
    close();
}
