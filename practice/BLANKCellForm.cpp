#include "BLANKCellForm.h"

#include "ui_BLANKCellForm.h"

#include "db/SqliteClass.h"
#include "practice/AnswerJudge.h"
#include "practice/NoteDialog.h"
#include "practice/QuestionCellActions.h"
#include "practice/QuestionGroupCheck.h"

namespace
{
const int kSearchMode = 2;
} // namespace

BLANKCellForm::BLANKCellForm(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::BLANKCellForm)
{
    ui->setupUi(this);
    actions =
        new QuestionCellActions(ui->pushButton_mark, ui->pushButton_note, QuestionCellActions::HoverGreyOutline, this);
    ui->label_rigthanswer->hide();
    ui->textEdit_prompt->hide();
    for (QLabel *label : {ui->textEdit_title, ui->textEdit_prompt, ui->label_rigthanswer})
        label->setWordWrap(true);
    connect(ui->pushButton_note, &QPushButton::clicked, this, &BLANKCellForm::receiveNoteButton);
}

BLANKCellForm::~BLANKCellForm()
{
    delete ui;
}

void BLANKCellForm::setSkinColor(const QString &colour)
{
    actions->setSkinColor(colour);
    const QString outline = buttonStyle(false, colour);
    for (QPushButton *button :
         {ui->pushButton_mark, ui->pushButton_note, ui->pushButton_showanswer, ui->pushButton_error})
        button->setStyleSheet(outline);
    ui->label_id->setStyleSheet(QStringLiteral("font: 75 28pt \"微软雅黑\";color: rgb(%1);").arg(colour));
}

QString BLANKCellForm::buttonStyle(bool filled, const QString &colour) const
{
    return QuestionCellActions::buttonStyle(filled, colour, QuestionCellActions::HoverGreyOutline);
}

void BLANKCellForm::setQuestion(int number, MainQuestion *question, int mode)
{
    if (!QuestionGroupCheck::canShow(question, QStringLiteral("BLANKCellForm"))) {
        hide();
        return;
    }
    const SubQuestion *sub = question->queList.first();
    this->mode = mode == 1 ? kSearchMode : 0;
    index = number - 1;

    SqliteClass *db = SqliteClass::instance();
    ui->textEdit_questiontypename->setText(
        db->toQuestionHtml(QStringLiteral("%1\n%2").arg(question->queType->memo, question->publicQueText)));
    ui->label_id->setText(QString::number(number));
    QString title = db->toQuestionHtml(sub->queText);
    if (this->mode == kSearchMode)
        title = db->highlightKeyword(title, keyword);
    ui->textEdit_title->setText(title);

    answer = sub->answer;
    userAnswer = sub->userAnswer;
    // Plain text: an answer that looks like HTML must come back unchanged when it is stored again.
    if (!userAnswer.isEmpty())
        ui->textEdit_answer->setPlainText(userAnswer);
    prompt = sub->prompt;
    ui->textEdit_prompt->setText(QStringLiteral("解析:%1").arg(db->toQuestionHtml(prompt)));
    ui->label_rigthanswer->setText(
        QStringLiteral("正确答案: %1").arg(answer.split(QStringLiteral("||")).join(QLatin1Char(','))));
    actions->setQuestion(sub->queId, sub->userFav, sub->userNote);
}

void BLANKCellForm::showAnswer()
{
    ui->label_rigthanswer->show();
    if (!prompt.isEmpty())
        ui->textEdit_prompt->show();
}

void BLANKCellForm::receiveNoteButton(bool)
{
    connect(actions->openNoteEditor(), &NoteDialog::sendSaveNote, this, &BLANKCellForm::receiveSaveNote);
}

void BLANKCellForm::receiveSaveNote(QString str)
{
    actions->saveNote(str);
}

void BLANKCellForm::on_pushButton_showanswer_clicked()
{
    showAnswer();
    const QString text = ui->textEdit_answer->toPlainText();
    // A search hit is only looked at, as in the other cells: it must not change the learner's records.
    if (mode == 0)
        actions->storeAnswer(text, AnswerJudge::Wrong);
    emit sendAnswerState(index, AnswerJudge::Wrong, text);
}

void BLANKCellForm::on_pushButton_mark_clicked()
{
    actions->toggleFavourite();
}

void BLANKCellForm::on_pushButton_error_clicked()
{
    QuestionCellActions::logErrorReport(actions->queId());
}
