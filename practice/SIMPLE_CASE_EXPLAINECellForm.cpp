/*
 * Free-text question cell built on SingleQuestionCell. The constructor hands the base the form and
 * the answer box. setQuestion fills the common parts through fillQuestion, then the reference
 * answer and any earlier answer. showAnswer, which chooseOption also reaches, stores the typed
 * text.
 */
#include "SIMPLE_CASE_EXPLAINECellForm.h"

#include "ui_SIMPLE_CASE_EXPLAINECellForm.h"

#include "db/SqliteClass.h"
#include "practice/AnswerJudge.h"
#include "practice/QuestionCellActions.h"

SIMPLE_CASE_EXPLAINECellForm::SIMPLE_CASE_EXPLAINECellForm(QWidget *parent)
    : SingleQuestionCell(parent)
    , ui(new Ui::SIMPLE_CASE_EXPLAINECellForm)
{
    ui->setupUi(this);
    setUpCell(ui);
    ui->textEdit_questiontypename->setWordWrap(true);
    ui->label_rigthanswer->setWordWrap(true);
    ui->pushButton_error->hide();
    answersByShowing = true;
    takeTypedAnswers(ui->textEdit_answer);
}

SIMPLE_CASE_EXPLAINECellForm::~SIMPLE_CASE_EXPLAINECellForm()
{
    delete ui;
}

void SIMPLE_CASE_EXPLAINECellForm::setSkinColor(const QString &colour)
{
    SingleQuestionCell::setSkinColor(colour);
    ui->textEdit_answer->setStyleSheet(QStringLiteral("border:1px solid rgb(%1);").arg(colour));
}

void SIMPLE_CASE_EXPLAINECellForm::setQuestion(int number, MainQuestion *question, int mode)
{
    const SubQuestion *sub = fillQuestion(number, question, mode, QStringLiteral("SIMPLE_CASE_EXPLAINECellForm"), true);
    // fillQuestion returns null for a group that cannot be shown, and the cell is then left
    // unfilled.
    if (!sub)
        return;
    ui->label_rigthanswer->setText(
        QStringLiteral("正确答案: %1").arg(SqliteClass::instance()->toQuestionHtml(rightAnswer)));
    // Plain text: an answer that looks like HTML must come back unchanged when it is stored again.
    if (!userAnswer.isEmpty())
        ui->textEdit_answer->setPlainText(userAnswer);
    actions->setQuestion(sub->queId, sub->userFav, sub->userNote, sub->userAnswer, sub->heldInBank);
}

void SIMPLE_CASE_EXPLAINECellForm::showAnswer()
{
    SingleQuestionCell::showAnswer();
    // Outside practice only the reference answer is revealed.
    if (mode != PracticeMode)
        return;
    const QString text = ui->textEdit_answer->toPlainText();
    // An empty box stores and reports nothing, so only a written answer counts as answered.
    if (text.isEmpty())
        return;
    userAnswer = text;
    // Always marked wrong: the text is never compared with the reference answer.
    answerState = AnswerJudge::Wrong;
    actions->storeAnswer(text, answerState);
    emit sendAnswerState(index, answerState, QString());
}

void SIMPLE_CASE_EXPLAINECellForm::chooseOption(int)
{
    showAnswer();
}
