#include "YNCellForm.h"

#include "ui_YNCellForm.h"

#include "db/SqliteClass.h"
#include "practice/AnswerJudge.h"
#include "practice/NoteDialog.h"
#include "practice/QuestionCellActions.h"
#include "practice/QuestionGroupCheck.h"

namespace
{
const int kSearchMode = 2;
} // namespace

YNCellForm::YNCellForm(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::YNCellForm)
{
    ui->setupUi(this);
    actions =
        new QuestionCellActions(ui->pushButton_mark, ui->pushButton_note, QuestionCellActions::HoverGreyOutline, this);
    ui->label_rigthanswer->hide();
    ui->pushButton_error->hide();
    ui->textEdit_prompt->hide();
    ui->textEdit_title->setWordWrap(true);
    ui->textEdit_prompt->setWordWrap(true);
    connect(ui->pushButton_note, &QPushButton::clicked, this, &YNCellForm::receiveNoteButton);
}

YNCellForm::~YNCellForm()
{
    delete ui;
}

void YNCellForm::setSkinColor(const QString &colour)
{
    actions->setSkinColor(colour);
    const QString outline = buttonStyle(false, colour);
    for (QPushButton *button :
         {ui->pushButton_mark, ui->pushButton_note, ui->pushButton_showanswer, ui->pushButton_error})
        button->setStyleSheet(outline);
    ui->label_id->setStyleSheet(QStringLiteral("font: 75 28pt \"微软雅黑\";color: rgb(%1);").arg(colour));
}

QString YNCellForm::buttonStyle(bool filled, const QString &colour) const
{
    return QuestionCellActions::buttonStyle(filled, colour, QuestionCellActions::HoverGreyOutline);
}

void YNCellForm::setQuestion(int number, MainQuestion *question, int mode)
{
    if (!QuestionGroupCheck::canShow(question, QStringLiteral("YNCellForm"), 2)) {
        hide();
        return;
    }
    const SubQuestion *sub = question->queList.first();
    viewMode = mode == 1 ? kSearchMode : 0;
    index = number - 1;

    SqliteClass *db = SqliteClass::instance();
    ui->textEdit_questiontypename->setText(db->toQuestionHtml(question->publicQueText));
    ui->label_id->setText(QString::number(number));
    QString title = db->toQuestionHtml(sub->queText);
    if (viewMode == kSearchMode)
        title = db->highlightKeyword(title, keyword);
    ui->textEdit_title->setText(title);

    rightAnswer = sub->answer;
    analysis = sub->prompt;
    ui->textEdit_prompt->setText(QStringLiteral("解析:%1").arg(db->toQuestionHtml(analysis)));
    ui->label_rigthanswer->setText(QStringLiteral("正确答案: %1").arg(rightAnswer));

    const QuestionOption *optionA = sub->options.at(0);
    const QuestionOption *optionB = sub->options.at(1);
    ui->radioButton->setText(QStringLiteral("A.") + (optionA ? optionA->optText : QString()));
    ui->radioButton_2->setText(QStringLiteral("B.") + (optionB ? optionB->optText : QString()));
    optionALetter = optionA ? optionA->optName : QString();
    optionBLetter = optionB ? optionB->optName : QString();

    userAnswer = sub->userAnswer;
    if (!userAnswer.isEmpty()) {
        if (AnswerJudge::normalized(userAnswer) == AnswerJudge::normalized(optionALetter))
            ui->radioButton->setChecked(true);
        else
            ui->radioButton_2->setChecked(true);
    }
    actions->setQuestion(sub->queId, sub->userFav, sub->userNote);
}

void YNCellForm::showAnswer()
{
    ui->label_rigthanswer->show();
    if (!analysis.isEmpty())
        ui->textEdit_prompt->show();
}

void YNCellForm::receiveNoteButton(bool)
{
    connect(actions->openNoteEditor(), &NoteDialog::sendSaveNote, this, &YNCellForm::receiveSaveNote);
}

void YNCellForm::receiveSaveNote(QString text)
{
    actions->saveNote(text);
}

void YNCellForm::on_pushButton_showanswer_clicked()
{
    showAnswer();
}

void YNCellForm::on_pushButton_mark_clicked()
{
    actions->toggleFavourite();
}

void YNCellForm::on_radioButton_clicked(bool)
{
    choose(optionALetter);
}

void YNCellForm::on_radioButton_2_clicked(bool)
{
    choose(optionBLetter);
}

void YNCellForm::on_pushButton_error_clicked()
{
    QuestionCellActions::logErrorReport(actions->queId());
}

void YNCellForm::choose(const QString &letter)
{
    userAnswer = letter;
    // Every choice counts as an answer, so a letter that matches nothing is wrong rather than unanswered.
    const int state =
        AnswerJudge::judge(letter, rightAnswer, false) == AnswerJudge::Right ? AnswerJudge::Right : AnswerJudge::Wrong;
    if (viewMode == 0) {
        if (autoShowAnswer)
            showAnswer();
        actions->storeAnswer(userAnswer, state);
    }
    emit sendAnswerState(index, state, userAnswer);
}
