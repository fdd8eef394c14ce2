#include "SIMPLE_CASE_EXPLAINECellForm.h"

#include "ui_SIMPLE_CASE_EXPLAINECellForm.h"

#include "db/SqliteClass.h"
#include "practice/AnswerJudge.h"
#include "practice/NoteDialog.h"
#include "practice/QuestionCellActions.h"
#include "practice/QuestionGroupCheck.h"

namespace
{
const int kSearchMode = 2;
} // namespace

SIMPLE_CASE_EXPLAINECellForm::SIMPLE_CASE_EXPLAINECellForm(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::SIMPLE_CASE_EXPLAINECellForm)
{
    ui->setupUi(this);
    actions =
        new QuestionCellActions(ui->pushButton_mark, ui->pushButton_note, QuestionCellActions::HoverGreyOutline, this);
    ui->label_rigthanswer->hide();
    ui->textEdit_prompt->hide();
    for (QLabel *label :
         {ui->textEdit_questiontypename, ui->textEdit_title, ui->textEdit_prompt, ui->label_rigthanswer})
        label->setWordWrap(true);
    connect(ui->pushButton_note, &QPushButton::clicked, this, &SIMPLE_CASE_EXPLAINECellForm::receiveNoteButton);
    ui->pushButton_error->hide();
}

SIMPLE_CASE_EXPLAINECellForm::~SIMPLE_CASE_EXPLAINECellForm()
{
    delete ui;
}

void SIMPLE_CASE_EXPLAINECellForm::setSkinColor(const QString &colour)
{
    actions->setSkinColor(colour);
    const QString outline = buttonStyle(false, colour);
    for (QPushButton *button :
         {ui->pushButton_mark, ui->pushButton_note, ui->pushButton_showanswer, ui->pushButton_error})
        button->setStyleSheet(outline);
    ui->label_id->setStyleSheet(QStringLiteral("font: 75 28pt \"微软雅黑\";color: rgb(%1);").arg(colour));
    ui->textEdit_answer->setStyleSheet(QStringLiteral("border:1px solid rgb(%1);").arg(colour));
}

QString SIMPLE_CASE_EXPLAINECellForm::buttonStyle(bool filled, const QString &colour) const
{
    return QuestionCellActions::buttonStyle(filled, colour, QuestionCellActions::HoverGreyOutline);
}

void SIMPLE_CASE_EXPLAINECellForm::setQuestion(int number, MainQuestion *question, int mode)
{
    if (!QuestionGroupCheck::canShow(question, QStringLiteral("SIMPLE_CASE_EXPLAINECellForm"))) {
        hide();
        return;
    }
    const SubQuestion *sub = question->queList.first();
    viewMode = mode == 1 ? kSearchMode : 0;
    index = number - 1;

    SqliteClass *db = SqliteClass::instance();
    ui->textEdit_questiontypename->setText(
        db->toQuestionHtml(QStringLiteral("%1\n%2").arg(question->queType->memo, question->publicQueText)));
    ui->label_id->setText(QString::number(number));
    QString title = db->toQuestionHtml(sub->queText);
    if (viewMode == kSearchMode)
        title = db->highlightKeyword(title, keyword);
    ui->textEdit_title->setText(title);

    rightAnswer = sub->answer;
    analysis = sub->prompt;
    ui->textEdit_prompt->setText(QStringLiteral("解析:%1").arg(db->toQuestionHtml(analysis)));
    ui->label_rigthanswer->setText(QStringLiteral("正确答案: %1").arg(db->toQuestionHtml(rightAnswer)));

    userAnswer = sub->userAnswer;
    // Plain text: an answer that looks like HTML must come back unchanged when it is stored again.
    if (!userAnswer.isEmpty())
        ui->textEdit_answer->setPlainText(userAnswer);
    actions->setQuestion(sub->queId, sub->userFav, sub->userNote);
}

void SIMPLE_CASE_EXPLAINECellForm::showAnswer()
{
    ui->label_rigthanswer->show();
    if (!analysis.isEmpty())
        ui->textEdit_prompt->show();
    if (viewMode != 0)
        return;
    const QString text = ui->textEdit_answer->toPlainText();
    if (text.isEmpty())
        return;
    actions->storeAnswer(text, AnswerJudge::Wrong);
    emit sendAnswerState(index, AnswerJudge::Wrong, QString());
}

void SIMPLE_CASE_EXPLAINECellForm::receiveNoteButton(bool)
{
    connect(actions->openNoteEditor(), &NoteDialog::sendSaveNote, this, &SIMPLE_CASE_EXPLAINECellForm::receiveSaveNote);
}

void SIMPLE_CASE_EXPLAINECellForm::receiveSaveNote(QString text)
{
    actions->saveNote(text);
}

void SIMPLE_CASE_EXPLAINECellForm::on_pushButton_showanswer_clicked()
{
    showAnswer();
}

void SIMPLE_CASE_EXPLAINECellForm::on_pushButton_mark_clicked()
{
    actions->toggleFavourite();
}

void SIMPLE_CASE_EXPLAINECellForm::on_pushButton_error_clicked()
{
    QuestionCellActions::logErrorReport(actions->queId());
}
