#include "SingleQuestionCell.h"

#include <QLabel>
#include <QPushButton>

#include "db/SqliteClass.h"
#include "practice/NoteDialog.h"
#include "practice/QuestionCellActions.h"
#include "practice/QuestionGroupCheck.h"

void SingleQuestionCell::setUpCell(const Widgets &widgets)
{
    this->widgets = widgets;
    actions = new QuestionCellActions(widgets.mark, widgets.note, QuestionCellActions::HoverGreyOutline, this);
    widgets.rightAnswer->hide();
    widgets.analysis->hide();
    widgets.title->setWordWrap(true);
    widgets.analysis->setWordWrap(true);
    connect(widgets.note, &QPushButton::clicked, this, &SingleQuestionCell::receiveNoteButton);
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

const SubQuestion *SingleQuestionCell::fillQuestion(int number, MainQuestion *question, int mode,
                                                    const QString &cellName, bool typeWithMemo, int minOptions)
{
    if (!QuestionGroupCheck::canShow(question, cellName, minOptions)) {
        hide();
        return nullptr;
    }
    const SubQuestion *sub = question->queList.first();
    viewMode = mode == 1 ? SearchView : NormalView;
    index = number - 1;

    SqliteClass *db = SqliteClass::instance();
    widgets.typeText->setText(
        db->toQuestionHtml(typeWithMemo ? QStringLiteral("%1\n%2").arg(question->queType->memo, question->publicQueText)
                                        : question->publicQueText));
    widgets.number->setText(QString::number(number));
    QString title = db->toQuestionHtml(sub->queText);
    if (viewMode == SearchView)
        title = db->highlightKeyword(title, keyword);
    widgets.title->setText(title);

    rightAnswer = sub->answer;
    userAnswer = sub->userAnswer;
    analysis = sub->prompt;
    widgets.analysis->setText(QStringLiteral("解析:%1").arg(db->toQuestionHtml(analysis)));
    return sub;
}

void SingleQuestionCell::answerWith(int row)
{
    if (listMode)
        emit sendClicked(index, row);
    else
        chooseOption(row);
}

void SingleQuestionCell::showAnswer()
{
    widgets.rightAnswer->show();
    if (!analysis.isEmpty())
        widgets.analysis->show();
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
