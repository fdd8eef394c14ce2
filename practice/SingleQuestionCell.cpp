/*
 * Implements the part the blank, yes/no and free-text cells share. setUpCell stores the form's
 * children and must run before anything else, because it creates the actions helper that
 * setSkinColor and the button slots use. fillQuestion then sets mode, index and the starting state
 * from the group's first question. A learner's answer goes through answerWith: it is dropped after
 * an exam's hand-in, passed to the owner by sendClicked in list mode, or taken at once by the
 * subclass's chooseOption. In exam mode, typed text is reported by sendAnswerState on every
 * change.
 */
#include "SingleQuestionCell.h"

#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

#include "db/SqliteClass.h"
#include "practice/AnswerJudge.h"
#include "practice/NoteDialog.h"
#include "practice/QuestionCellActions.h"
#include "practice/QuestionGroupCheck.h"

void SingleQuestionCell::setUpCell(const Widgets &widgets)
{
    this->widgets = widgets;
    // The helper handles favourite and note for this cell; it is parented to the cell, so it goes
    // when the cell goes.
    actions = new QuestionCellActions(widgets.mark, widgets.note, QuestionCellActions::HoverGreyOutline, this);
    widgets.rightAnswer->hide();
    widgets.analysis->hide();
    widgets.title->setWordWrap(true);
    widgets.analysis->setWordWrap(true);
    connect(widgets.note, &QPushButton::clicked, this, &SingleQuestionCell::receiveNoteButton);
}

void SingleQuestionCell::takeTypedAnswers(QTextEdit *edit)
{
    typedAnswer = edit;
    // Every edit of the text reaches typedAnswerChanged, but it only reports in exam mode.
    connect(edit, &QTextEdit::textChanged, this, &SingleQuestionCell::typedAnswerChanged);
}

void SingleQuestionCell::setSkinColor(const QString &colour)
{
    actions->setSkinColor(colour, {widgets.mark, widgets.note, widgets.showAnswer, widgets.error});
    widgets.number->setStyleSheet(QuestionCellActions::headingStyle(28, colour));
}

QString SingleQuestionCell::buttonStyle(bool filled, const QString &colour) const
{
    return QuestionCellActions::buttonStyle(filled, colour, QuestionCellActions::HoverGreyOutline);
}

void SingleQuestionCell::setTalkExamQuestion(const QString &label, int number, MainQuestion *question)
{
    examLabel = label;
    setQuestion(number, question, ExamMode);
}

const SubQuestion *SingleQuestionCell::fillQuestion(int number, MainQuestion *question, int mode,
                                                    const QString &cellName, bool typeWithMemo, int minOptions)
{
    // Any other value falls back to practice, so a mode of 5 fills the cell as practice.
    this->mode = mode == SearchMode || mode == ExamMode ? mode : PracticeMode;
    // The buttons are withdrawn before the group is checked, so an exam cell has no buttons even
    // when it ends up hidden.
    if (this->mode == ExamMode)
        withdrawButtons();
    // The caller must check for null, since nothing below runs for a group that cannot be shown.
    if (!QuestionGroupCheck::canShow(question, cellName, minOptions)) {
        hide();
        return nullptr;
    }
    const SubQuestion *sub = question->queList.first();
    // The exam's choice cells report the number they were given; these cells do the same there.
    index = this->mode == ExamMode ? number : number - 1;

    SqliteClass *db = SqliteClass::instance();
    QString title = db->toQuestionHtml(sub->queText);
    if (this->mode == ExamMode) {
        // As in the exam's choice cells: the answer card's label heads the question, and the
        // type is described once before its questions, so only the group's stem is shown.
        widgets.number->hide();
        widgets.typeText->setVisible(!question->publicQueText.isEmpty());
        widgets.typeText->setText(db->toQuestionHtml(question->publicQueText));
        // With no label, number 3 heads the title as "(3) text".
        const QString label = examLabel.isEmpty() ? QString::number(number) : examLabel;
        title = db->toQuestionHtml(QStringLiteral("(%1) %2").arg(label, sub->queText));
    } else {
        // With typeWithMemo, the type's memo comes on its own line above the group's stem.
        widgets.typeText->setText(db->toQuestionHtml(
            typeWithMemo ? QStringLiteral("%1\n%2").arg(question->queType->memo, question->publicQueText)
                         : question->publicQueText));
        widgets.number->setText(QString::number(number));
        if (this->mode == SearchMode)
            title = db->highlightKeyword(title, keyword);
    }
    widgets.title->setText(title);

    rightAnswer = sub->answer;
    userAnswer = sub->userAnswer;
    // This goes through the virtual stateOf, so a subclass judges the stored answer its own way;
    // the base gives Wrong for any non-empty answer.
    answerState = stateOf(userAnswer);
    analysis = sub->prompt;
    widgets.analysis->setText(QStringLiteral("解析:%1").arg(db->toQuestionHtml(analysis)));
    return sub;
}

void SingleQuestionCell::answerWith(int row)
{
    if (answerClosed())
        return;
    // In list mode the row is only reported; the owner decides whether chooseOption follows.
    if (listMode)
        emit sendClicked(index, row);
    else
        chooseOption(row);
}

int SingleQuestionCell::stateOf(const QString &answer) const
{
    return answer.isEmpty() ? AnswerJudge::Unanswered : AnswerJudge::Wrong;
}

void SingleQuestionCell::showAnswer()
{
    // In exam mode this flag also closes answering (answerClosed).
    answerShown = true;
    widgets.rightAnswer->show();
    if (!analysis.isEmpty())
        widgets.analysis->show();
    // The typed box locks only after an exam's hand-in; in practice it stays editable after a look
    // at the answer.
    if (typedAnswer && answerClosed())
        typedAnswer->setReadOnly(true);
}

void SingleQuestionCell::receiveNoteButton(bool)
{
    connect(actions->openNoteEditor(), &NoteDialog::sendSaveNote, this, &SingleQuestionCell::receiveSaveNote);
}

void SingleQuestionCell::receiveSaveNote(QString text)
{
    actions->saveNote(text);
}

void SingleQuestionCell::on_pushButton_showanswer_clicked()
{
    // For the blank and free-text cells, showing the answer counts as answering with row 0, so the
    // list-mode gate and the exam's closing both apply.
    if (answersByShowing)
        answerWith(0);
    else
        showAnswer();
}

void SingleQuestionCell::on_pushButton_mark_clicked()
{
    actions->toggleFavourite();
}

void SingleQuestionCell::on_pushButton_error_clicked()
{
    QuestionCellActions::logErrorReport(actions->queId());
}

void SingleQuestionCell::typedAnswerChanged()
{
    // Filling the box with the answer the cell was given changes nothing.
    const QString text = typedAnswer->toPlainText();
    // Outside exam mode, typing reports nothing here.
    if (mode != ExamMode || text == userAnswer)
        return;
    userAnswer = text;
    answerState = stateOf(text);
    emit sendAnswerState(index, answerState, text);
}

void SingleQuestionCell::withdrawButtons()
{
    for (QPushButton *button : {widgets.mark, widgets.note, widgets.showAnswer, widgets.error}) {
        // The buttons are disabled as well as hidden, so they stay inert even if something shows
        // them again.
        button->hide();
        button->setEnabled(false);
    }
}
