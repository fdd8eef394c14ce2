#include "YNCellForm.h"

#include "ui_YNCellForm.h"

#include <QLabel>

#include "practice/AnswerJudge.h"
#include "practice/QuestionCellActions.h"

namespace
{
// Where the exam's choice cell puts its title, the marks of its options and its answer,
// and how tall its option rows are: in an exam the yes/no cell looks the same.
constexpr int kExamTitleIndent = 70;
constexpr int kExamOptionIndent = 97;
constexpr int kExamOptionRowHeight = 60;
constexpr int kExamRightMargin = 9;
constexpr int kExamAnswerMargin = 6;
// The room between the edges of the choice cell's shaded answer box and its lines.
constexpr int kAnswerPaddingSide = 9;
constexpr int kAnswerPaddingEnd = 6;
// Above its title the exam's choice cell keeps the empty line of its type heading, in
// this size, and the margin below its stem.
constexpr int kExamHeadingPoints = 14;
constexpr int kExamStemMargin = 6;
} // namespace

YNCellForm::YNCellForm(QWidget *parent)
    : SingleQuestionCell(parent)
    , ui(new Ui::YNCellForm)
{
    ui->setupUi(this);
    setUpCell(ui);
    ui->pushButton_error->hide();
    connect(actions, &QuestionCellActions::storedAnswerToShow, this, &YNCellForm::showStoredAnswer);
}

YNCellForm::~YNCellForm()
{
    delete ui;
}

void YNCellForm::setQuestion(int number, MainQuestion *question, int mode)
{
    const SubQuestion *sub = fillQuestion(number, question, mode, QStringLiteral("YNCellForm"), false, 2);
    if (!sub)
        return;
    if (this->mode == ExamMode)
        layOutAsExamChoice();
    ui->label_rigthanswer->setText(QStringLiteral("正确答案: %1").arg(rightAnswer));

    const QuestionOption *optionA = sub->options.at(0);
    const QuestionOption *optionB = sub->options.at(1);
    ui->radioButton->setText(QStringLiteral("A.") + (optionA ? optionA->optText : QString()));
    ui->radioButton_2->setText(QStringLiteral("B.") + (optionB ? optionB->optText : QString()));
    optionALetter = optionA ? optionA->optName : QString();
    optionBLetter = optionB ? optionB->optName : QString();

    showChosen();
    actions->setQuestion(sub->queId, sub->userFav, sub->userNote, sub->userAnswer, sub->heldInBank);
}

void YNCellForm::layOutAsExamChoice()
{
    // The empty heading measured as the choice cell's label of that style measures it; once,
    // not for each cell of a paper.
    static const int headingHeight = [] {
        QLabel emptyHeading;
        emptyHeading.setStyleSheet(QuestionCellActions::headingStyle(kExamHeadingPoints, QStringLiteral("0,0,0")));
        return emptyHeading.sizeHint().height();
    }();
    const int titleTop = headingHeight + kExamStemMargin;
    ui->verticalLayout_2->setContentsMargins(kExamTitleIndent, titleTop, kExamRightMargin, 0);
    // The choice cell's title takes the question view's text colour, not this form's grey.
    ui->textEdit_title->setStyleSheet(QString());
    ui->verticalLayout_3->setContentsMargins(kExamOptionIndent, 0, kExamRightMargin, 0);
    ui->verticalLayout_3->setSpacing(0);
    for (QRadioButton *button : {ui->radioButton, ui->radioButton_2})
        button->setMinimumHeight(kExamOptionRowHeight);
    ui->verticalLayout_4->setContentsMargins(kExamTitleIndent, kExamAnswerMargin, kExamRightMargin, kExamAnswerMargin);
    // Each line shades itself: together they make the choice cell's box, padded as it is.
    ui->verticalLayout_4->setSpacing(0);
    ui->label_rigthanswer->setContentsMargins(kAnswerPaddingSide, kAnswerPaddingEnd, kAnswerPaddingSide,
                                              kAnswerPaddingEnd);
    ui->textEdit_prompt->setContentsMargins(kAnswerPaddingSide, 0, kAnswerPaddingSide, kAnswerPaddingEnd);
}

void YNCellForm::showChosen()
{
    const bool answered = !userAnswer.isEmpty();
    const bool isA = AnswerJudge::normalized(userAnswer) == AnswerJudge::normalized(optionALetter);
    // Exclusive buttons cannot be unchecked one by one.
    for (QRadioButton *button : {ui->radioButton, ui->radioButton_2})
        button->setAutoExclusive(false);
    ui->radioButton->setChecked(answered && isA);
    ui->radioButton_2->setChecked(answered && !isA);
    for (QRadioButton *button : {ui->radioButton, ui->radioButton_2})
        button->setAutoExclusive(true);
}

void YNCellForm::showStoredAnswer(const QString &answer)
{
    userAnswer = answer;
    answerState = stateOf(answer);
    showChosen();
    emit sendAnswerState(index, answerState, userAnswer);
}

void YNCellForm::on_radioButton_clicked(bool)
{
    // The click checked the button before anyone decided; what is taken is shown by chooseOption.
    showChosen();
    answerWith(0);
}

void YNCellForm::on_radioButton_2_clicked(bool)
{
    showChosen();
    answerWith(1);
}

void YNCellForm::chooseOption(int row)
{
    if (row == 0)
        choose(optionALetter);
    else if (row == 1)
        choose(optionBLetter);
    else
        return;
    showChosen();
}

void YNCellForm::choose(const QString &letter)
{
    userAnswer = letter;
    // Every choice counts as an answer, so even an option without a letter is wrong rather than unanswered.
    answerState = letter.isEmpty() ? AnswerJudge::Wrong : stateOf(letter);
    if (mode == PracticeMode) {
        if (autoShowAnswer)
            showAnswer();
        actions->storeAnswer(userAnswer, answerState);
    }
    emit sendAnswerState(index, answerState, userAnswer);
}

int YNCellForm::stateOf(const QString &answer) const
{
    return AnswerJudge::judge(answer, rightAnswer, false);
}
