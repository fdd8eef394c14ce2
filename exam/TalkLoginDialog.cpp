/*
 * Leads from the log-in screen to the paper. Editions without a title choice emit kind 2 at once;
 * the others open a RadioExamForm whose answer returns to receiveRadioExam, which passes a
 * confirmed index on as the paper kind. The back button closes the dialog and then asks for the
 * welcome screen.
 */
#include "TalkLoginDialog.h"

#include "ui_TalkLoginDialog.h"

#include "dialogs/WindowPlacement.h"
#include "exam/RadioExamForm.h"
#include "exam/TalkEdition.h"

namespace
{
const int kConfirmed = 0;
const int kCancelled = 1;
const int kPaperWithoutTitleChoice = 2;
} // namespace

TalkLoginDialog::TalkLoginDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::TalkLoginDialog)
{
    ui->setupUi(this);
}

TalkLoginDialog::~TalkLoginDialog() = default;

void TalkLoginDialog::closeEvent(QCloseEvent *)
{
}

void TalkLoginDialog::on_btn_beginmachine_clicked()
{
    // The code is read from the bank on every click, not kept from an earlier one.
    if (!TalkEdition::offersTitleChoice(TalkEdition::code())) {
        // The page that receives the kind closes this dialog.
        emit sendExam(kPaperWithoutTitleChoice);
        return;
    }
    // Top-level and self-deleting; a chooser still open when this dialog goes would answer nobody.
    auto *radioForm = new RadioExamForm(nullptr);
    connect(radioForm, &RadioExamForm::sendRadioExam, this, &TalkLoginDialog::receiveRadioExam);
    // RadioExamForm deletes itself on close, so this also frees a chooser left open.
    connect(this, &QObject::destroyed, radioForm, &QWidget::close);
    WindowPlacement::centreOn(radioForm, this);
    radioForm->show();
}

void TalkLoginDialog::on_btn_relogin_clicked()
{
    // Closing first means the welcome screen shown in answer never appears beside this dialog.
    close();
    emit sendTalkWelcome();
}

void TalkLoginDialog::receiveRadioExam(int buttontype, int index)
{
    if (buttontype == kConfirmed) {
        // Only 0 or 1 arrive here, so kind 2 comes solely from the edition branch above.
        emit sendExam(index);
        close();
    } else if (buttontype == kCancelled) {
        close();
    }
}
