/*
 * Drives the road into the dialogue exam. startTalkExam checks for an open exam window and shows
 * the welcome dialog; its log-in signal shows the log-in dialog, whose paper kind reaches
 * receiveExam, which opens a NewTalkExamForm with that kind and the source set last. Each dialog
 * and the message box is made on first need, and its connections are made only then, so later
 * showings reuse it without connecting twice.
 */
#include "TalkWidget.h"

#include "ui_TalkWidget.h"

#include "core/PublicData.h"
#include "db/SqliteClass.h"
#include "dialogs/MyMessageBox.h"
#include "dialogs/WindowPlacement.h"
#include "exam/NewTalkExamForm.h"
#include "exam/TalkEdition.h"
#include "exam/TalkLoginDialog.h"
#include "exam/TalkWelcomeDialog.h"

namespace
{
const int kQuestionBankSource = 0;
const int kLastPaperKind = 2;
} // namespace

TalkWidget::TalkWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::TalkWidget)
{
    ui->setupUi(this);
    // The edition is read once, at construction; the hint does not follow a later change of bank.
    ui->label_dbtype->setVisible(TalkEdition::showsTrainingHint(TalkEdition::code()));
}

TalkWidget::~TalkWidget() = default;

void TalkWidget::setSkinColor(const QString &color)
{
    skinColor = color;
    ui->btn_machine->setStyleSheet(
        QStringLiteral("QPushButton{background-color: rgb(%1);border-radius:5px;color: rgb(255, 255, 255);font: "
                       "16pt \"微软雅黑\";}QPushButton:hover{background-color: rgb(%2)}")
            .arg(color, PublicData::getHoverColor(color)));
}

void TalkWidget::setExamSource(int source)
{
    examSource = source;
}

void TalkWidget::startTalkExam()
{
    if (refuseSecondExamWindow())
        return;
    receiveWelcome();
}

void TalkWidget::on_btn_machine_clicked()
{
    // The page's own button always means the question bank, even after the
    // video-lesson page has used this page for a video-bank exam.
    setExamSource(kQuestionBankSource);
    startTalkExam();
}

void TalkWidget::receiveWelcome()
{
    if (!welcomeDialog) {
        // No parent makes it a top-level window; the scoped pointer still deletes it with the
        // page.
        welcomeDialog.reset(new TalkWelcomeDialog(nullptr));
        connect(welcomeDialog.data(), &TalkWelcomeDialog::sendTalkLogin, this, &TalkWidget::receiveTalkLogin);
    }
    WindowPlacement::centreOn(welcomeDialog.data(), this);
    welcomeDialog->show();
}

void TalkWidget::receiveTalkLogin()
{
    if (!loginDialog) {
        loginDialog.reset(new TalkLoginDialog(nullptr));
        connect(loginDialog.data(), &TalkLoginDialog::sendExam, this, &TalkWidget::receiveExam);
        connect(loginDialog.data(), &TalkLoginDialog::sendTalkWelcome, this, &TalkWidget::receiveWelcome);
    }
    WindowPlacement::centreOn(loginDialog.data(), this);
    loginDialog->show();
}

void TalkWidget::receiveExam(int index)
{
    // A kind outside 0 to 2 is dropped before anything closes, so the log-in screen stays up.
    if (index < 0 || index > kLastPaperKind)
        return;
    if (loginDialog)
        loginDialog->close();
    // Another page may have opened an exam window while the log-in screens were up.
    if (refuseSecondExamWindow())
        return;
    // It deletes itself when it closes.
    auto *examForm = new NewTalkExamForm(nullptr);
    WindowPlacement::centreOn(examForm, this);
    examForm->show();
    examForm->setSkinColor(skinColor);
    // examSource is 0 after the page's own button, otherwise the value of the last setExamSource
    // call.
    examForm->setTalkExam(index, examSource);
}

bool TalkWidget::refuseSecondExamWindow()
{
    // The open-window flag is kept by SqliteClass and only read here; the simulated-exam page sets
    // it before opening its own exam window.
    if (!SqliteClass::instance()->isExamWindowOpen())
        return false;
    if (!messageBox)
        messageBox.reset(new MyMessageBox(nullptr));
    messageBox->setSkinColor(skinColor);
    messageBox->setMessage(QStringLiteral("不能同时打开两个考试窗口."));
    WindowPlacement::centreOn(messageBox.data(), this);
    messageBox->show();
    return true;
}
