/*
 * Builds a matching group's cell: the number and stem heading, one table of options shared by the
 * group, and a B1CellOptionForm row per question below it. Call setKeyword and setAutoShowAnswer
 * before setQuestion, because setQuestion passes their values to every row it makes. The options
 * table is filled before the rows are made, so optionLetters holds the letters the rows offer.
 * Rows report back through receiveAnswerState and receiveChangeError, and the cell sends these on
 * as its own signals.
 */
#include "B1CellForm.h"

#include "ui_B1CellForm.h"

#include <QHeaderView>

#include "db/SqliteClass.h"
#include "practice/B1CellOptionForm.h"
#include "practice/QuestionCellActions.h"
#include "practice/QuestionGroupCheck.h"

namespace
{
const int kExamMode = 1;
const int kSearchMode = 2;
// Option rows with a picture are at least this tall, so that small pictures stay readable.
const int kPictureRowHeight = 100;
} // namespace

B1CellForm::B1CellForm(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::B1CellForm)
{
    ui->setupUi(this);
    QuestionCellActions::setUpOptionTable(ui->tableWidget_questions);
    ui->tableWidget_questions->verticalHeader()->setStretchLastSection(true);
    ui->textEdit_questiontypename->setWordWrap(true);
}

B1CellForm::~B1CellForm()
{
    delete ui;
}

void B1CellForm::setSkinColor(const QString &colour)
{
    skinColor = colour;
    ui->label_id->setStyleSheet(QuestionCellActions::headingStyle(28, colour));
    ui->label_typename->setStyleSheet(QuestionCellActions::headingStyle(14, colour));
}

void B1CellForm::setQuestion(int paperType, const QString &label, int number, MainQuestion *question, int mode)
{
    this->mode = mode;
    // A group that fails the check is hidden and gets no rows.
    if (!QuestionGroupCheck::canShow(question, QStringLiteral("B1CellForm"))) {
        hide();
        return;
    }

    ui->label_id->setText(label);
    // Exam mode hides the number and the stem; the search page also highlights the keyword in the
    // stem.
    const bool showStem = mode != kExamMode;
    ui->label_id->setVisible(showStem);
    ui->textEdit_questiontypename->setVisible(showStem);
    ui->label_typename->setText(QStringLiteral("[%1]").arg(question->queType->queTypeName));
    if (showStem) {
        SqliteClass *db = SqliteClass::instance();
        QString stem = db->toQuestionHtml(question->publicQueText);
        if (mode == kSearchMode)
            stem = db->highlightKeyword(stem, keyword);
        ui->textEdit_questiontypename->setText(stem);
    }

    // The table takes the first question's options for the whole group, so queList must not be
    // empty here.
    fillOptionTable(question->queList.first()->options);

    for (SubQuestion *sub : qAsConst(question->queList)) {
        auto *row = new B1CellOptionForm(nullptr);
        connect(row, &B1CellOptionForm::sendAnswerState, this, &B1CellForm::receiveAnswerState);
        connect(row, &B1CellOptionForm::sendChangeError, this, &B1CellForm::receiveChangeError);
        // Signals are connected and setOptions is called before the row's setQuestion, because
        // setQuestion restores the stored pick from the combo's letters and may report a state at
        // once.
        row->setOptions(optionLetters, autoShowAnswer);
        row->setSkinColor(skinColor);
        row->setKeyword(keyword);
        row->setQuestion(paperType, label, number, sub, mode);
        ui->verticalLayout_questiontile->addWidget(row);
    }
}

void B1CellForm::showAnswer()
{
    for (int i = 0; i < ui->verticalLayout_questiontile->count(); ++i) {
        if (auto *row = qobject_cast<B1CellOptionForm *>(ui->verticalLayout_questiontile->itemAt(i)->widget()))
            row->showAnswer();
    }
}

void B1CellForm::receiveAnswerState(int id, int state, QString answer)
{
    // The group's state is that of the row that reported last, not a summary of all rows.
    answerState = state;
    emit sendB1State(id, state, answer);
}

void B1CellForm::receiveChangeError(int titletype, int queid, QString quetext)
{
    emit sendChangeError(titletype, queid, quetext);
}

void B1CellForm::fillOptionTable(const QList<QuestionOption *> &options)
{
    SqliteClass *db = SqliteClass::instance();
    QTableWidget *table = ui->tableWidget_questions;
    table->setColumnCount(1);
    table->setRowCount(options.size());
    optionLetters.clear();
    for (int i = 0; i < options.size(); ++i) {
        const QuestionOption *option = options.at(i);
        // A null option leaves its table row empty and adds no letter, so the letters in the rows'
        // combo boxes no longer match the table rows one to one.
        if (!option)
            continue;
        auto *label = new QLabel(db->toQuestionHtml(QStringLiteral("%1. %2").arg(option->optName, option->optText)));
        label->setWordWrap(true);
        table->setCellWidget(i, 0, label);
        // The height is read after this option's text is converted. When it is positive, the row
        // and the label grow to at least kPictureRowHeight: 60 gives 100, and 140 stays 140.
        const int pictureHeight = db->getImageHeight();
        if (pictureHeight > 0) {
            const int height = qMax(pictureHeight, kPictureRowHeight);
            label->setMinimumHeight(height);
            table->setRowHeight(i, height);
        }
        optionLetters.append(option->optName);
    }
}
