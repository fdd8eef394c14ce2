#include "QuestionsForm.h"

#include "ui_QuestionsForm.h"

#include <QCloseEvent>
#include <QDebug>
#include <QHeaderView>
#include <QTimer>

#include "db/DataToUiThreadClass.h"
#include "dialogs/MyMessageBox.h"
#include "dialogs/WindowPlacement.h"
#include "practice/BLANKCellForm.h"
#include "practice/CellRowHeights.h"
#include "practice/MarkForm.h"
#include "practice/QuestionCellForm.h"
#include "practice/QuestionCells.h"
#include "practice/SIMPLE_CASE_EXPLAINECellForm.h"
#include "practice/YNCellForm.h"

namespace
{
// Task of the background query thread: every question group of one category.
const int kChapterQuestionsTask = 1;
// The fill mode of the blank, yes/no and free-text cells in which answers are stored.
const int kStoringFill = 0;
} // namespace

QuestionsForm::QuestionsForm(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::QuestionsForm)
    , messageBox(new MyMessageBox(nullptr))
{
    ui->setupUi(this);
    rowHeights = new CellRowHeights(ui->tableWidget_questions);
    registerQuestionRecordTypes();
    messageBox->setTitle(QStringLiteral("提示"));
    ui->tableWidget_button->hide();
}

QuestionsForm::~QuestionsForm()
{
    // Deleting the thread stops a running load and drops what it had not handed over.
    delete worker;
    ui->tableWidget_questions->setRowCount(0);
    ui->tableWidget_button->setRowCount(0);
    qDeleteAll(questions);
    delete timer;
    delete messageBox;
    delete ui;
}

void QuestionsForm::setSkinColor(const QString &colour)
{
    skinColor = colour;
    messageBox->setSkinColor(colour);
}

void QuestionsForm::initData(SqliteData *chapter)
{
    if (!chapter)
        return;
    if (!worker) {
        worker = new DataToUiThreadClass;
        connect(worker, &DataToUiThreadClass::sendQuestion, this, &QuestionsForm::receiveQuestion);
    } else if (worker->isRunning()) {
        worker->wait();
    }
    const int chapterId = chapter->value1.toInt();

    QTableWidget *cells = ui->tableWidget_questions;
    cells->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    cells->setSelectionBehavior(QAbstractItemView::SelectRows);
    cells->setColumnCount(1);
    cells->setHorizontalHeaderLabels({chapter->value2});
    cells->setShowGrid(false);
    ui->tableWidget_button->setShowGrid(false);

    worker->setTask(kChapterQuestionsTask, chapterId);
    progressBase = 10;
    emit sendPressValue(progressBase);
    worker->start(QThread::InheritPriority);

    if (!timer) {
        timer = new QTimer;
        connect(timer, &QTimer::timeout, this, &QuestionsForm::receiveTimeOut);
    }
    timer->start(1000);
}

void QuestionsForm::receiveQuestion(int ret, QList<MainQuestion *> received)
{
    // The shown rows copied what they show, so the previous groups can go now.
    qDeleteAll(questions);
    questions.clear();
    if (worker)
        worker->wait();
    if (ret != 0) {
        qDeleteAll(received);
        qDebug() << "receiveQuestion:" << (worker ? worker->lastError() : QString());
        return;
    }
    questions = received;
    buildRows();
}

void QuestionsForm::buildRows()
{
    QTableWidget *cells = ui->tableWidget_questions;
    QTableWidget *list = ui->tableWidget_button;
    cells->clearContents();
    list->clear();
    list->setColumnCount(1);
    list->setHorizontalHeaderLabels({QStringLiteral("题目列表")});
    list->setRowCount(0);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The list is at most 300 px wide with its header and scroll bar: the column takes what is
    // visible, so that a long title is cut with its ellipsis and not by the view's edge.
    list->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    cells->setColumnCount(1);
    cells->setRowCount(0);
    cells->setContentsMargins(0, 0, 0, 0);

    int row = 0;
    int lastAnswered = 0;
    for (MainQuestion *group : qAsConst(questions)) {
        for (SubQuestion *sub : qAsConst(group->queList)) {
            cells->insertRow(row);
            rowHeights->setCell(row, makeCell(row, group, sub));

            const QString title = QStringLiteral("【%1】.%2").arg(QString::number(row + 1), sub->queText);
            list->insertRow(row);
            auto *mark = new MarkForm(nullptr);
            mark->setMark(sub->userFav);
            mark->setNote(!sub->userNote.isEmpty());
            if (sub->userStatus != 0)
                lastAnswered = row;
            mark->setQuestionState(sub->userStatus);
            mark->setTitle(title);
            list->setCellWidget(row, 0, mark);

            emit sendPressValue(progressBase + row);
            ++row;
        }
    }

    // Resume after the last answered question. The first row is also where a
    // chapter starts whose only answer is on it; after an answered last row no
    // row is selected and the cells show the top.
    goToRow(lastAnswered > 0 && lastAnswered < row ? lastAnswered + 1 : 0);
}

template <typename Cell> QWidget *QuestionsForm::answerCell(int row, MainQuestion *group)
{
    // These cells show their group's one question.
    auto *cell = new Cell(nullptr);
    cell->setSkinColor(skinColor);
    connect(cell, &SingleQuestionCell::sendAnswerState, this, &QuestionsForm::receiveState);
    connect(cell, &SingleQuestionCell::sendClicked, this, &QuestionsForm::receiveQuestionCellClicked);
    cell->setListMode(true);
    cell->setQuestion(row + 1, group, kStoringFill);
    return cell;
}

QWidget *QuestionsForm::makeCell(int row, MainQuestion *group, SubQuestion *sub)
{
    switch (QuestionCells::kindOf(group->queTypeId)) {
    case QuestionCells::Blank:
        return answerCell<BLANKCellForm>(row, group);
    case QuestionCells::YesNo:
        return answerCell<YNCellForm>(row, group);
    case QuestionCells::FreeText:
        return answerCell<SIMPLE_CASE_EXPLAINECellForm>(row, group);
    case QuestionCells::Choice:
    case QuestionCells::Matching:
    case QuestionCells::NoCell:
        break;
    }
    // Every other question is a choice among its own options; a matching question's are its group's.
    auto *cell = new QuestionCellForm(nullptr);
    cell->setSkinColor(skinColor);
    connect(cell, &QuestionCellForm::sendMark, this, &QuestionsForm::receiveMark);
    connect(cell, &QuestionCellForm::sendNote, this, &QuestionsForm::receiveNote);
    connect(cell, &QuestionCellForm::sendState, this, &QuestionsForm::receiveState);
    connect(cell, &QuestionCellForm::sendUpQuestion, this, &QuestionsForm::receiveUpQestion);
    connect(cell, &QuestionCellForm::sendDownQuestion, this, &QuestionsForm::receiveDownQestion);
    connect(cell, &QuestionCellForm::sendClicked, this, &QuestionsForm::receiveQuestionCellClicked);
    cell->setListMode(1);
    cell->setIndex(row);
    cell->setQuestion(row + 1, group, sub, sub->options, QuestionCellForm::PracticeMode);
    return cell;
}

void QuestionsForm::goToRow(int row)
{
    ui->tableWidget_button->selectRow(row);
    on_tableWidget_button_clicked(ui->tableWidget_button->currentIndex());
}

void QuestionsForm::on_tableWidget_button_clicked(const QModelIndex &index)
{
    // The cells scroll by pixels (a cell taller than the view is read to its end), so the row is
    // brought to the top by position. Row heights set a moment ago reach the scroll range only
    // with the view's next layout.
    QTableWidget *cells = ui->tableWidget_questions;
    cells->doItemsLayout();
    if (index.row() < 0 || index.row() >= cells->rowCount())
        cells->scrollToTop();
    else
        cells->scrollTo(cells->model()->index(index.row(), 0), QAbstractItemView::PositionAtTop);
}

void QuestionsForm::on_pushButton_showbutton_clicked(bool)
{
    const bool show = ui->tableWidget_button->isHidden();
    ui->tableWidget_button->setVisible(show);
    ui->pushButton_showbutton->setText(show ? QStringLiteral("<<") : QStringLiteral(">>"));
}

MarkForm *QuestionsForm::markAt(int row) const
{
    return qobject_cast<MarkForm *>(ui->tableWidget_button->cellWidget(row, 0));
}

void QuestionsForm::showRule(const QString &message)
{
    messageBox->setMessage(message);
    WindowPlacement::centreOn(messageBox, this);
    messageBox->show();
}

void QuestionsForm::receiveMark(int id, bool state)
{
    if (MarkForm *mark = markAt(id))
        mark->setMark(state);
}

void QuestionsForm::receiveNote(int id, bool state)
{
    if (MarkForm *mark = markAt(id))
        mark->setNote(state);
}

void QuestionsForm::receiveState(int id, int state)
{
    ui->tableWidget_button->setCurrentCell(id, 0);
    if (MarkForm *mark = markAt(id))
        mark->setQuestionState(state);
}

void QuestionsForm::receiveUpQestion()
{
    const int current = ui->tableWidget_button->currentRow();
    if (current > 0)
        goToRow(current - 1);
}

void QuestionsForm::receiveDownQestion()
{
    const int current = ui->tableWidget_button->currentRow();
    if (current < 0)
        return;
    MarkForm *mark = markAt(current);
    if (!mark || mark->questionState() == 0) {
        showRule(QStringLiteral("请选择答案."));
        return;
    }
    // On the last row the selection stays and the cells scroll to it again.
    goToRow(current + 1);
}

void QuestionsForm::receiveQuestionCellClicked(int id, int clickedid)
{
    // The list row follows every answer of its cell, whatever the cell's type.
    MarkForm *before = id > 0 ? markAt(id - 1) : nullptr;
    if (before && before->questionState() == 0) {
        showRule(QStringLiteral("上有未做的题,请按顺序答题."));
        return;
    }
    QWidget *cell = ui->tableWidget_questions->cellWidget(qMax(id, 0), 0);
    if (auto *choice = qobject_cast<QuestionCellForm *>(cell))
        choice->chooseOption(clickedid);
    else if (auto *single = qobject_cast<SingleQuestionCell *>(cell))
        single->chooseOption(clickedid);
}

void QuestionsForm::receiveTimeOut()
{
    clock.tick();
    ui->label_time->setText(clock.text());
}

void QuestionsForm::closeEvent(QCloseEvent *event)
{
    emit sendQuestionsFormCloseEvent();
    event->accept();
}
