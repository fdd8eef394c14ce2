/*
 * Fills the choice-question widget in one of three ways: practice or review, the exam window, or
 * the simulated exam. Each fill clears the old rows, hides the cell if the group cannot be shown,
 * copies the sub-question's data and builds one option row per option. A click or letter key goes
 * through takeChoice, which applies the exam and list-mode gates. chooseOption then selects the
 * rows and, outside exams, marks them right or wrong. checkAndStoreAnswer rebuilds the letter
 * answer from the selected rows, judges it and stores it in practice only. The favourite, note and
 * error buttons go through QuestionCellActions and are passed on with this cell's index.
 */
#include "QuestionCellForm.h"

#include "ui_QuestionCellForm.h"

#include <QHeaderView>
#include <QKeySequence>
#include <QShortcut>

#include "db/SqliteClass.h"
#include "practice/AnswerJudge.h"
#include "practice/NoteDialog.h"
#include "practice/QuestionAnswerCellForm.h"
#include "practice/QuestionCellActions.h"
#include "practice/QuestionGroupCheck.h"

namespace
{
const QString kCellName = QStringLiteral("QuestionCellForm");
// Letter keys reach the 13th option (M); later rows share M.
const int kLastLetterRow = 12;
} // namespace

QuestionCellForm::QuestionCellForm(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::QuestionCellForm)
{
    ui->setupUi(this);
    // The favourite and note buttons are driven by the actions object, which this cell owns as its
    // parent.
    actions = new QuestionCellActions(ui->pushButton_mark, ui->pushButton_note,
                                      QuestionCellActions::HoverWhiteBackground, this);

    QuestionCellActions::setUpOptionTable(ui->tableWidget_questions);

    ui->textEdit_questiontypename->setWordWrap(true);
    ui->textEdit_title->setWordWrap(true);
    ui->textEdit_prompt->setWordWrap(true);
    // The analysis, the up/down buttons, the right-answer line and the answer area stay hidden
    // until a fill or showAnswer opens them.
    ui->textEdit_prompt->hide();
    ui->pushButton_upquestion->hide();
    ui->pushButton_downquestion->hide();
    ui->label_rigthanswer->hide();
    ui->widget_answer->hide();

    connect(ui->pushButton_note, &QPushButton::clicked, this, &QuestionCellForm::receiveNoteButton);
    // When the bank keeps another answer than the one shown, the cell redraws its rows from that
    // answer.
    connect(actions, &QuestionCellActions::storedAnswerToShow, this, &QuestionCellForm::showStoredAnswer);
}

QuestionCellForm::~QuestionCellForm()
{
    delete ui;
}

void QuestionCellForm::setSkinColor(const QString &colour)
{
    ui->label_id->setStyleSheet(QuestionCellActions::headingStyle(28, colour));
    ui->label_typename->setStyleSheet(QuestionCellActions::headingStyle(14, colour));
    // All six buttons get the outline look here; setQuestion later restyles favourite and note by
    // the question's own state.
    actions->setSkinColor(colour, {ui->pushButton_upquestion, ui->pushButton_downquestion, ui->pushButton_showanswer,
                                   ui->pushButton_mark, ui->pushButton_note, ui->pushButton_error});
}

QString QuestionCellForm::buttonStyle(bool on, const QString &colour) const
{
    return QuestionCellActions::buttonStyle(on, colour, QuestionCellActions::HoverWhiteBackground);
}

bool QuestionCellForm::setQuestion(int number, MainQuestion *question, SubQuestion *sub,
                                   QList<QuestionOption *> options, int mode)
{
    // Outside the exam window the error button reports kind 0.
    errorKind = 0;
    index = number - 1;
    // Any mode other than 1 is practice, so the answer is stored on each choice.
    displayMode = mode == 1 ? ReviewMode : PracticeMode;
    // Rows are cleared before the check, so a rejected question leaves no options of the previous
    // one behind.
    clearRows();
    if (!QuestionGroupCheck::canShowQuestion(question, sub, kCellName)) {
        hide();
        return false;
    }

    ui->label_id->setText(QString::number(number));
    ui->label_typename->setText(QStringLiteral("[%1]").arg(question->queType->queTypeName));
    // A question without a shared stem gets no blank band for one: on a short window that
    // band pushed the last options and the buttons under them out of view.
    ui->textEdit_questiontypename->setVisible(!question->publicQueText.isEmpty());
    ui->textEdit_questiontypename->setText(questionHtml(question->publicQueText));
    ui->textEdit_title->setText(questionHtml(sub->queText));
    ui->label_rigthanswer->hide();
    takeQuestionData(question, sub);
    fillRows(options, PracticeRows, true);
    // restoreAnswer sets answerState and selects the stored choice before the area is opened.
    restoreAnswer();

    if (!userAnswer.isEmpty()) {
        showAnswer();
        return true;
    }
    // With no stored answer the analysis stays hidden, even if an earlier fill of this cell had
    // shown it.
    ui->textEdit_prompt->hide();
    return false;
}

void QuestionCellForm::setTalkExamQuestion(int paperType, QString label, int number, MainQuestion *question,
                                           SubQuestion *sub, QList<QuestionOption *> options)
{
    setActionsHidden(true);
    ui->label_id->hide();
    // Only paper type 2 gives error kind 1 and keeps the error button visible after all actions
    // were hidden.
    errorKind = paperType == 2 ? 1 : 0;
    ui->pushButton_error->setVisible(errorKind == 1);
    // A label that is not a number yields 0 here, so getNumber returns 0.
    numberValue = label.toFloat();
    displayMode = ExamMode;
    // The index is the number as given, not number - 1 as in the other fills.
    index = number;
    clearRows();
    if (!QuestionGroupCheck::canShowQuestion(question, sub, kCellName)) {
        hide();
        return;
    }

    ui->textEdit_questiontypename->setVisible(!question->publicQueText.isEmpty());
    if (!question->publicQueText.isEmpty())
        ui->textEdit_questiontypename->setText(questionHtml(question->publicQueText));
    // The label leads the question text: label "3" with text "Which…" shows "(3) Which…".
    ui->textEdit_title->setText(questionHtml(QStringLiteral("(%1) %2").arg(label, sub->queText)));
    takeQuestionData(question, sub);
    fillRows(options, TalkExamRows, true);
    // answerShown persists across fills, so a cell whose answer was opened before shows it again
    // at once.
    if (answerShown)
        showAnswer();
    restoreAnswer();
}

void QuestionCellForm::setExamQuestion(int number, int position, MainQuestion *question, SubQuestion *sub,
                                       QList<QuestionOption *> options)
{
    // The error button is not in this list, so it keeps whatever visibility it had.
    for (QWidget *widget :
         std::initializer_list<QWidget *>{ui->pushButton_mark, ui->pushButton_note, ui->pushButton_downquestion,
                                          ui->pushButton_upquestion, ui->pushButton_showanswer, ui->label_rigthanswer})
        widget->hide();
    displayMode = ExamMode;
    numberValue = number;
    index = position - 1;
    clearRows();
    if (!QuestionGroupCheck::canShowQuestion(question, sub, kCellName)) {
        hide();
        return;
    }

    // The 'g' format drops a zero fraction, so 12 shows as "12".
    ui->label_id->setText(QString::number(double(numberValue), 'g'));
    ui->label_typename->clear();
    // The stem is the type's memo, then a line break, then the shared stem text.
    ui->textEdit_questiontypename->setText(
        questionHtml(QStringLiteral("%1\n%2").arg(question->queType->memo, question->publicQueText)));
    ui->textEdit_title->setText(questionHtml(sub->queText));
    takeQuestionData(question, sub);
    // No letter shortcuts are made for the simulated exam.
    fillRows(options, SimulatedExamRows, false);
    if (answerShown)
        showAnswer();
    restoreAnswer();
}

void QuestionCellForm::showAnswer()
{
    ui->widget_answer->show();
    ui->label_rigthanswer->show();
    answerShown = true;
    ui->label_rigthanswer->setText(QStringLiteral("正确答案: %1").arg(rightAnswer));
    // The analysis line is shown only when there is an analysis; the right-answer line always is.
    if (!analysis.isEmpty()) {
        ui->textEdit_prompt->setText(
            QStringLiteral("题目解析:%1").arg(SqliteClass::instance()->toQuestionHtml(analysis)));
        ui->textEdit_prompt->show();
    }
}

void QuestionCellForm::chooseOption(int row)
{
    // An out-of-range row is still judged and reported, but selects nothing.
    const bool validRow = row >= 0 && row < rows.size();
    if (choiceKind == 1) {
        if (validRow) {
            // Multiple choice toggles the row: 1 means selected, so clicking a selected row clears
            // it.
            rows.at(row)->setSelected(rows.at(row)->isSelected() == 1 ? 0 : 1);
            ui->tableWidget_questions->setCurrentCell(row, 0);
        }
    } else if (choiceKind == 0) {
        // Single choice selects only this row; an invalid row leaves every row cleared.
        for (int i = 0; i < rows.size(); ++i)
            rows.at(i)->setSelected(i == row ? 1 : 0);
        if (displayMode != ExamMode) {
            // Old marks are wiped first, so only the latest choice and the right row carry a mark.
            for (QuestionAnswerCellForm *each : qAsConst(rows))
                each->setMark(0, true);
            // A wrong choice marks it 2 and the right row 1; if the right answer names no row,
            // only the wrong row is marked.
            const int rightRow = AnswerJudge::firstLetterRow(rightAnswer, rows.size());
            if (validRow) {
                if (row == rightRow) {
                    rows.at(row)->setMark(1, autoShowAnswer);
                } else {
                    rows.at(row)->setMark(2, autoShowAnswer);
                    if (rightRow >= 0)
                        rows.at(rightRow)->setMark(1, autoShowAnswer);
                }
            }
            if (autoShowAnswer)
                showAnswer();
            else
                answerShown = true;
        }
    }
    // Every choice, including one for choice kind 3 that selects nothing, is judged and reported
    // by sendState.
    checkAndStoreAnswer();
    emit sendState(index, answerState, userAnswer);
}

int QuestionCellForm::getQueId() const
{
    return actions->queId();
}

QString QuestionCellForm::getRightAnswer() const
{
    QString answer = rightAnswer;
    // Spaces are removed: "A C" becomes "AC".
    answer.remove(QLatin1Char(' '));
    return answer;
}

void QuestionCellForm::setActionsHidden(bool hide)
{
    for (QWidget *widget : std::initializer_list<QWidget *>{
             ui->pushButton_mark, ui->pushButton_note, ui->pushButton_downquestion, ui->pushButton_upquestion,
             ui->pushButton_showanswer, ui->pushButton_error, ui->label_rigthanswer})
        widget->setHidden(hide);
}

void QuestionCellForm::receiveclicked(int row)
{
    takeChoice(row);
}

void QuestionCellForm::slt_KeyGoods()
{
    auto *shortcut = qobject_cast<QShortcut *>(sender());
    if (!shortcut)
        return;
    const QString letter = shortcut->key().toString(QKeySequence::PortableText);
    if (letter.isEmpty())
        return;
    // The key's first letter gives the row: "C" minus 'A' is row 2; rows from the 13th on share
    // key M, so M reaches row 12 only.
    takeChoice(letter.at(0).unicode() - letterBase);
}

void QuestionCellForm::receiveNoteButton(bool)
{
    // The editor deletes itself when closed, so the connection lives only as long as it does.
    NoteDialog *editor = actions->openNoteEditor();
    connect(editor, &NoteDialog::sendSaveNote, this, &QuestionCellForm::receiveSaveNote);
}

void QuestionCellForm::receiveSaveNote(QString text)
{
    // The owner is told only after a successful write; an empty text means no note.
    if (actions->saveNote(text))
        emit sendNote(index, !text.isEmpty());
}

void QuestionCellForm::receiveUpButton(bool)
{
    emit sendUpQuestion();
}

void QuestionCellForm::receiveDownButton(bool)
{
    emit sendDownQuestion();
}

void QuestionCellForm::on_pushButton_showanswer_clicked()
{
    showAnswer();
}

void QuestionCellForm::on_pushButton_mark_clicked(bool)
{
    // sendMark is emitted only when the flag was written; a failed write leaves the button and the
    // owner unchanged.
    if (actions->toggleFavourite())
        emit sendMark(index, actions->isFavourite());
}

void QuestionCellForm::on_pushButton_error_clicked()
{
    QuestionCellActions::logErrorReport(actions->queId());
    // The kind is the one set by the last fill: 1 only for an exam-window question of paper type
    // 2.
    emit sendChangeError(errorKind, actions->queId(), questionText);
}

int QuestionCellForm::choiceKindForType(int typeCode)
{
    // The question records own the table from type code to kind (0 single, 1 multiple, 3 no selection).
    MainQuestion probe;
    probe.setTypeKind(typeCode);
    return probe.typeKind;
}

int QuestionCellForm::rowHeight(RowHeightRule rule, int pictureHeight, int textLength)
{
    // A picture taller than 100 pixels fixes the height outright: 120 gives 220.
    if (pictureHeight > 100)
        return pictureHeight + 100;
    int height = 60;
    // Practice rows without a picture over 24 pixels stay 60 whatever the text length; other rows
    // grow to 100 when the text is long.
    if (rule != PracticeRows || pictureHeight > 24) {
        // The limit is 44 characters for the simulated exam and 29 otherwise: a 50-character
        // simulated-exam option gets 100.
        const int longText = rule == SimulatedExamRows ? 44 : 29;
        height = textLength > longText ? 100 : 60;
    }
    // The text rule alone would clip a picture of up to 100 pixels and the line it stands in.
    const int pictureMargin = 30;
    if (pictureHeight > 24)
        height = qMax(height, pictureHeight + pictureMargin);
    return height;
}

QString QuestionCellForm::questionHtml(const QString &text) const
{
    SqliteClass *db = SqliteClass::instance();
    const QString html = db->toQuestionHtml(text);
    // Only review mode highlights the search keyword in the converted HTML.
    return displayMode == ReviewMode ? db->highlightKeyword(html, keyword) : html;
}

void QuestionCellForm::takeChoice(int row)
{
    // Once the answer is shown in an exam, further choices are ignored.
    if (displayMode == ExamMode && answerShown)
        return;
    if (listMode) {
        // In list mode the owner gets the row and decides; nothing is selected here.
        emit sendClicked(index, row);
        return;
    }
    chooseOption(row);
}

void QuestionCellForm::clearRows()
{
    // Removing the table rows releases their row widgets.
    ui->tableWidget_questions->clear();
    ui->tableWidget_questions->setRowCount(0);
    rows.clear();
    // The old letter shortcuts are deleted so their keys no longer choose rows of the new
    // question.
    qDeleteAll(letterShortcuts);
    letterShortcuts.clear();
}

void QuestionCellForm::fillRows(const QList<QuestionOption *> &options, RowHeightRule rule, bool withShortcuts)
{
    QTableWidget *table = ui->tableWidget_questions;
    table->setColumnCount(1);
    table->setRowCount(options.size());
    for (int i = 0; i < options.size(); ++i) {
        const QuestionOption *option = options.at(i);
        auto *row = new QuestionAnswerCellForm(this);
        connect(row, &QuestionAnswerCellForm::sendclick, this, &QuestionCellForm::receiveclicked);
        row->show();
        // A null option still gets a row, with empty text.
        const QString text = option ? QStringLiteral("%1.%2").arg(option->optName, option->optText) : QString();
        // setOptionText returns the height of the option's picture, which sets the row height
        // below.
        const int pictureHeight = row->setOptionText(text);
        if (withShortcuts) {
            // Row i gets the letter 'A' + i, capped at M from the 13th row on.
            const QChar letter(letterBase + qMin(i, kLastLetterRow));
            auto *shortcut = new QShortcut(QKeySequence(QString(letter)), this);
            connect(shortcut, &QShortcut::activated, this, &QuestionCellForm::slt_KeyGoods);
            letterShortcuts.append(shortcut);
        }
        row->setChoiceKind(choiceKind);
        row->setRow(i);
        row->setSelected(0);
        table->setCellWidget(i, 0, row);
        table->setRowHeight(i, rowHeight(rule, pictureHeight, text.length()));
        rows.append(row);
    }
    // Sized to its rows and never squeezed below them: a short page scrolls as a whole
    // instead of hiding options behind a scroll bar of the table's own.
    table->setMinimumHeight(table->verticalHeader()->length() + 2 * table->frameWidth());
}

void QuestionCellForm::takeQuestionData(MainQuestion *question, SubQuestion *sub)
{
    questionText = sub->queText;
    analysis = sub->prompt;
    // Choice kind comes from the type id: 0 single, 1 multiple, 3 no selection.
    choiceKind = choiceKindForType(question->queType->queTypeId);
    rightAnswer = sub->answer;
    userAnswer = sub->userAnswer;
    // The actions object gets the bank's held answer, over which a new answer is stored.
    actions->setQuestion(sub->queId, sub->userFav, sub->userNote, sub->userAnswer, sub->heldInBank);
}

void QuestionCellForm::restoreAnswer()
{
    // Only single and multiple choice restore a selection; other kinds keep their answerState.
    if (choiceKind != 0 && choiceKind != 1)
        return;
    if (userAnswer.isEmpty()) {
        answerState = AnswerJudge::Unanswered;
        return;
    }
    answerState = AnswerJudge::judge(userAnswer, rightAnswer, choiceKind == 1);
    if (choiceKind == 1) {
        // Each letter of the normalized answer selects its row; letters past the last row are
        // skipped, and no marks are set.
        for (const QChar letter : AnswerJudge::normalized(userAnswer)) {
            const int row = letter.unicode() - letterBase;
            if (row >= 0 && row < rows.size())
                rows.at(row)->setSelected(1);
        }
        return;
    }
    // Single choice uses only the first letter that names a row.
    const int row = AnswerJudge::firstLetterRow(userAnswer, rows.size());
    if (row >= 0)
        rows.at(row)->setSelected(1);
    // In an exam the choice is selected but neither marked nor explained.
    if (displayMode == ExamMode)
        return;
    if (row >= 0)
        rows.at(row)->setMark(answerState, true);
    if (!analysis.isEmpty())
        ui->textEdit_prompt->show();
}

void QuestionCellForm::showStoredAnswer(const QString &answer)
{
    // Every selection and mark is cleared first, so none of the unkept answer remains.
    for (QuestionAnswerCellForm *row : qAsConst(rows)) {
        row->setSelected(0);
        row->setMark(0, true);
    }
    userAnswer = answer;
    // restoreAnswer does not store, so showing the bank's answer does not write it back.
    restoreAnswer();
    emit sendState(index, answerState, userAnswer);
}

int QuestionCellForm::checkAndStoreAnswer()
{
    userAnswer.clear();
    // Letters follow row order: rows 0 and 2 selected give "AC", whatever order they were clicked
    // in.
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i)->isSelected() == 1)
            userAnswer.append(QChar(letterBase + i));
    }
    answerState = AnswerJudge::judge(userAnswer, rightAnswer, choiceKind == 1);
    // Review and exam choices are judged but never stored.
    if (displayMode == PracticeMode)
        actions->storeAnswer(userAnswer, answerState);
    return answerState;
}
