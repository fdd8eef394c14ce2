#include "BLANKCellForm.h"

#include "ui_BLANKCellForm.h"

#include "practice/AnswerJudge.h"
#include "practice/QuestionCellActions.h"

BLANKCellForm::BLANKCellForm(QWidget *parent)
    : SingleQuestionCell(parent)
    , ui(new Ui::BLANKCellForm)
{
    ui->setupUi(this);
    setUpCell(ui);
    ui->label_rigthanswer->setWordWrap(true);
    answersByShowing = true;
    takeTypedAnswers(ui->textEdit_answer);
}

BLANKCellForm::~BLANKCellForm()
{
    delete ui;
}

void BLANKCellForm::setQuestion(int number, MainQuestion *question, int mode)
{
    const SubQuestion *sub = fillQuestion(number, question, mode, QStringLiteral("BLANKCellForm"), true);
    if (!sub)
        return;
    // Plain text: an answer that looks like HTML must come back unchanged when it is stored again.
    if (!userAnswer.isEmpty())
        ui->textEdit_answer->setPlainText(userAnswer);
    ui->label_rigthanswer->setText(
        QStringLiteral("正确答案: %1").arg(rightAnswer.split(QStringLiteral("||")).join(QLatin1Char(','))));
    actions->setQuestion(sub->queId, sub->userFav, sub->userNote, sub->userAnswer, sub->heldInBank);
}

void BLANKCellForm::chooseOption(int)
{
    showAnswer();
    const QString text = ui->textEdit_answer->toPlainText();
    userAnswer = text;
    answerState = AnswerJudge::Wrong;
    // A search hit is only looked at, as in the other cells: it must not change the learner's records.
    if (mode == PracticeMode)
        actions->storeAnswer(text, answerState);
    emit sendAnswerState(index, answerState, text);
}
