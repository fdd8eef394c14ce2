/*
 * One question row of a matching group: its text, a combo box of the group's option letters, and
 * favourite, note, show-answer and error buttons whose storage work goes to a QuestionCellActions
 * helper. setOptions is called first, then setQuestion, which hands the stored favourite, note and
 * answer to the helper and restores the pick last. Each change of pick is judged against the right
 * answer, stored in StoringMode unless it comes from a restore, and reported through
 * sendAnswerState.
 */
#include "B1CellOptionForm.h"

#include "ui_B1CellOptionForm.h"

#include <QDebug>

#include "core/PublicData.h"
#include "db/SqliteClass.h"
#include "practice/AnswerJudge.h"
#include "practice/NoteDialog.h"
#include "practice/QuestionCellActions.h"

B1CellOptionForm::B1CellOptionForm(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::B1CellOptionForm)
{
    ui->setupUi(this);
    actions =
        new QuestionCellActions(ui->pushButton_mark, ui->pushButton_note, QuestionCellActions::HoverWhiteFirst, this);
    // The right answer, the explanation and the answer panel stay hidden until showAnswer.
    ui->label_rigthanswer->hide();
    ui->label_prompt->hide();
    ui->widget_answer->hide();
    ui->label_title->setWordWrap(true);
    ui->label_prompt->setWordWrap(true);
    connect(ui->pushButton_note, &QPushButton::clicked, this, &B1CellOptionForm::receiveNoteButton);
    // The bank did not keep the pick given last: the one it holds instead.
    connect(actions, &QuestionCellActions::storedAnswerToShow, this, &B1CellOptionForm::restorePick);
}

B1CellOptionForm::~B1CellOptionForm()
{
    delete ui;
}

void B1CellOptionForm::setOptions(const QStringList &letters, bool autoShow)
{
    ui->comboBox_answer->addItems(letters);
    autoShowAnswer = autoShow;
    // The connection is made after addItems, so filling the combo, which moves it to its first
    // item, reports no pick.
    connect(ui->comboBox_answer, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { receiveIndexChange(ui->comboBox_answer->itemText(index)); });
}

void B1CellOptionForm::setSkinColor(const QString &colour)
{
    actions->setSkinColor(colour,
                          {ui->pushButton_mark, ui->pushButton_note, ui->pushButton_showanswer, ui->pushButton_error});
    ui->comboBox_answer->setStyleSheet(PublicData::getComboBoxStyle(colour));
}

QString B1CellOptionForm::buttonStyle(bool filled, const QString &colour) const
{
    return QuestionCellActions::buttonStyle(filled, colour, QuestionCellActions::HoverWhiteFirst);
}

void B1CellOptionForm::setQuestion(int paperType, const QString &label, int number, SubQuestion *sub, int mode)
{
    this->mode = mode;
    this->number = number;
    if (!sub) {
        qDebug().noquote() << QStringLiteral("B1CellOptionForm: no question for row %1").arg(number);
        hide();
        return;
    }
    if (mode == ExamMode) {
        for (QPushButton *button :
             {ui->pushButton_error, ui->pushButton_mark, ui->pushButton_note, ui->pushButton_showanswer})
            button->hide();
    }
    // Only paper type 2 shows the error button and reports errors as kind 1; every other type
    // gives kind 0.
    errorKind = paperType == 2 ? 1 : 0;
    ui->pushButton_error->setVisible(errorKind == 1);

    questionText = sub->queText;
    QString shown =
        mode == ExamMode || mode == SearchMode ? QStringLiteral("(%1) %2").arg(label, sub->queText) : sub->queText;
    shown.remove(QLatin1Char('\r'));
    shown.remove(QLatin1Char('\n'));
    SqliteClass *db = SqliteClass::instance();
    shown = db->toQuestionHtml(shown);
    if (mode == SearchMode)
        shown = db->highlightKeyword(shown, keyword.simplified());
    ui->label_title->setText(shown);

    answer = sub->answer;
    prompt = db->toQuestionHtml(sub->prompt);
    ui->label_prompt->setText(QStringLiteral("解析:%1").arg(prompt));
    ui->label_rigthanswer->setText(QStringLiteral("正确答案: %1").arg(answer));
    actions->setQuestion(sub->queId, sub->userFav, sub->userNote, sub->userAnswer, sub->heldInBank);
    // Last, so that a panel opened by the restored pick shows complete texts.
    restorePick(sub->userAnswer);
}

void B1CellOptionForm::showAnswer()
{
    ui->widget_answer->show();
    ui->label_rigthanswer->show();
    if (!prompt.isEmpty())
        ui->label_prompt->show();
}

void B1CellOptionForm::receiveNoteButton(bool)
{
    // Each press opens an editor through the helper and links its save to receiveSaveNote, which
    // passes the text back to the helper.
    connect(actions->openNoteEditor(), &NoteDialog::sendSaveNote, this, &B1CellOptionForm::receiveSaveNote);
}

void B1CellOptionForm::receiveSaveNote(QString str)
{
    actions->saveNote(str);
}

void B1CellOptionForm::receiveIndexChange(QString picked)
{
    // Going back to the placeholder withdraws the answer rather than answering with the placeholder.
    const bool cleared = picked == ui->comboBox_answer->itemText(0);
    // The pick is compared as a plain string, not as a letter set: a pick of "c" against a stored
    // "C " is Right once both are normalized.
    answerState = cleared ? AnswerJudge::Unanswered : AnswerJudge::judge(picked, answer, false);
    userAnswer = cleared ? QString() : picked;
    // Only StoringMode shows the answer and stores it; other modes just report the state. A
    // restored pick is reported but not stored again.
    if (mode == StoringMode) {
        if (autoShowAnswer && !cleared)
            showAnswer();
        if (!restoring)
            actions->storeAnswer(userAnswer, answerState);
    }
    emit sendAnswerState(number, answerState, userAnswer);
}

void B1CellOptionForm::on_pushButton_showanswer_clicked()
{
    showAnswer();
}

void B1CellOptionForm::on_pushButton_mark_clicked()
{
    actions->toggleFavourite();
}

void B1CellOptionForm::on_pushButton_error_clicked()
{
    // The report is logged and also sent up, with the kind set in setQuestion and the unconverted
    // question text.
    QuestionCellActions::logErrorReport(actions->queId());
    emit sendChangeError(errorKind, actions->queId(), questionText);
}

void B1CellOptionForm::restorePick(const QString &storedAnswer)
{
    // The placeholder stands for no answer, and for one that names none of the options.
    QComboBox *combo = ui->comboBox_answer;
    const QString wanted = AnswerJudge::normalized(storedAnswer);
    int pick = 0;
    // Item 0 is the placeholder, so the search starts at 1 and stops at the first match. A stored
    // " b" selects item "B"; an empty or unknown answer leaves 0.
    for (int i = 1; i < combo->count() && pick == 0 && !wanted.isEmpty(); ++i) {
        if (AnswerJudge::normalized(combo->itemText(i)) == wanted)
            pick = i;
    }
    // The flag wraps setCurrentIndex so that receiveIndexChange, which it may call at once, skips
    // storing. If the index is already the pick, no signal follows and nothing is reported.
    restoring = true;
    combo->setCurrentIndex(pick);
    restoring = false;
}
