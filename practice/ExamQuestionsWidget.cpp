/*
 * Runs the chapter-practice page: the chapter tree on the left and the sections of the chosen
 * sub-chapter on the right. A sub-chapter choice in the tree model arrives through
 * sendChildrenSignals, and indexTreeWidget reads that sub-chapter's sections into the right list.
 * Either read may fail, and initData, which runs at each showing, retries it in order: the tree
 * first, then the sections. A start action, a double click or Enter emits the section with its
 * last-row flag and records openedRow and actionRow. Clearing a section opens the record-clearing
 * dialog, and its report refreshes actionRow.
 */
#include "ExamQuestionsWidget.h"
#include "dialogs/WindowPlacement.h"

#include "ui_ExamQuestionsWidget.h"

#include <QDebug>

#include "core/PublicData.h"
#include "core/QuestionRecords.h"
#include "practice/ClearQuestionsRecord.h"
#include "widgets/CRoundProcessBar.h"
#include "widgets/DelegateCellModel.h"
#include "widgets/ItemPointer.h"
#include "widgets/ItemViewKeys.h"
#include "widgets/ListReadFailure.h"
#include "widgets/NavDelegate.h"
#include "widgets/NavModel.h"
#include "widgets/QuestionCellDelegate.h"

ExamQuestionsWidget::ExamQuestionsWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::ExamQuestionsWidget)
{
    ui->setupUi(this);
    // The row delegate highlights its buttons under the pointer, so it needs every move.
    ui->listView_cell->setAttribute(Qt::WA_MouseTracking);

    chapterModel = new NavModel(this);
    // A failed read leaves chaptersRead false, and initData reads the tree again at the next
    // showing.
    chaptersRead = ListReadFailure::afterRead(ui->listView, chapterModel->loadData());
    chapterDelegate = new NavDelegate(this);
    ui->listView->setModel(chapterModel);
    ui->listView->setItemDelegate(chapterDelegate);
    connect(ui->listView, &QListView::clicked, this, &ExamQuestionsWidget::receiveModelCollapse);
    // The highlight moved onto a sub-chapter lists its sections as a click does; a chapter
    // folds only when clicked, or by Enter or Space.
    ItemViewKeys::attach(ui->listView, [this](const QModelIndex &row) {
        if (NavModel::isSubChapter(row))
            receiveModelCollapse(row);
    });
    // The tree model reports the chosen sub-chapter's category id and name, and the right list is
    // read for them.
    connect(chapterModel, &NavModel::sendChildrenSignals, this, &ExamQuestionsWidget::indexTreeWidget);

    sectionModel = new DelegateCellModel(this);
    ui->listView_cell->setModel(sectionModel);
    sectionDelegate = new QuestionCellDelegate(this);
    connect(sectionDelegate, &QuestionCellDelegate::open, this, &ExamQuestionsWidget::receiveStartLearn);
    connect(sectionDelegate, &QuestionCellDelegate::deleteData, this, &ExamQuestionsWidget::receivedeleteData);
    ui->listView_cell->setItemDelegate(sectionDelegate);
    // Enter or Space starts the highlighted section, as a double click does.
    ItemViewKeys::attach(ui->listView_cell, {}, [this](const QModelIndex &row) { startSection(row); });
}

ExamQuestionsWidget::~ExamQuestionsWidget()
{
    delete ui;
}

// The sections are only looked at once the tree is read, since the sub-chapter to list comes from
// the tree.
void ExamQuestionsWidget::initData()
{
    // What another program's lock kept unread is read again at each showing.
    if (!chaptersRead)
        chaptersRead = ListReadFailure::afterRead(ui->listView, chapterModel->loadData());
    if (!chaptersRead)
        return;
    if (!sectionsRead) {
        // The stored id and name retry the last asked-for sub-chapter, and the return keeps a list
        // whose read failed from being refreshed or selected.
        indexTreeWidget(sectionsCateId, subChapterName);
        return;
    }
    if (sectionModel->count() == 0 && !shownOnce) {
        // The first show selects row 1: the first chapter's first sub-chapter, as every chapter starts expanded.
        if (chapterModel->rowCount() < 2)
            return;
        chapterModel->expandCollapseRow(1);
        // Setting chapterRow sends every later showing into the refresh branch.
        chapterRow = 1;
        ui->listView->setCurrentIndex(chapterModel->index(1, 0));
        shownOnce = true;
    } else if (chapterRow != -1) {
        // "Next section" in the practice form opens rows without a start action; they were practised too.
        if (openedRow != actionRow)
            sectionModel->updateRow(openedRow);
        refreshSection(actionRow);
    }
}

void ExamQuestionsWidget::setSkinColor(const QString &colour)
{
    skinColor = colour;
    // The chapter list's background and both delegates' hover colour use the skin's light colour;
    // the main colour is the one given here.
    const QString lightColour = PublicData::getPublicData()->skinLightColor;
    ui->listView->setBackgroundColor(lightColour);
    const QColor main = CRoundProcessBar::colorFromText(colour);
    const QColor light = CRoundProcessBar::colorFromText(lightColour);
    chapterDelegate->setHoverColor(light);
    chapterDelegate->setColor(main);
    sectionDelegate->setColor(main);
    sectionDelegate->setHoverColor(light);
    // The repaints let the delegates draw with the new colours straight away.
    ui->listView->viewport()->update();
    ui->listView_cell->viewport()->update();
}

// Only openedRow changes here, not actionRow, so initData refreshes both rows.
void ExamQuestionsWidget::openSection(int row)
{
    SqliteData *section = sectionModel->getData(row);
    if (!section) {
        qDebug() << "下一节：index:" << row << "错误";
        return;
    }
    openedRow = row;
    emitSection(section, row);
}

void ExamQuestionsWidget::emitSection(SqliteData *section, int row)
{
    // With 5 rows, row 4 gives isLast 1 and row 3 gives 0. In an empty list count() - 1 is -1, so
    // any row counts as last.
    const int isLast = row >= sectionModel->count() - 1 ? 1 : 0;
    emit sendDataToSingleQuestionForm(section, isLast, subChapterName);
}

void ExamQuestionsWidget::indexTreeWidget(int cateId, QString name)
{
    // The name and id are stored before the read, so initData can retry it if it fails.
    subChapterName = name;
    sectionsCateId = cateId;
    sectionsRead = ListReadFailure::afterRead(ui->listView_cell, sectionModel->loadData(cateId));
}

void ExamQuestionsWidget::receiveModelCollapse(const QModelIndex &index)
{
    // The clicked row is remembered, so later showings refresh the practised section.
    chapterRow = index.row();
    chapterModel->expandCollapse(index);
}

void ExamQuestionsWidget::receiveStartLearn(const QModelIndex &index)
{
    startSection(index);
}

void ExamQuestionsWidget::on_listView_cell_doubleClicked(const QModelIndex &index)
{
    startSection(index);
}

void ExamQuestionsWidget::startSection(const QModelIndex &index)
{
    // The section record travels in Qt::UserRole; a row without one starts nothing.
    SqliteData *section = ItemPointer::fromVariant<SqliteData>(index.data(Qt::UserRole));
    if (!section)
        return;
    // Both rows point at the started section: openedRow follows later "next section" moves, and
    // actionRow stays put.
    openedRow = index.row();
    actionRow = index.row();
    emitSection(section, index.row());
}

void ExamQuestionsWidget::receivedeleteData(const QModelIndex &index)
{
    const SqliteData *section = ItemPointer::fromVariant<SqliteData>(index.data(Qt::UserRole));
    if (!section)
        return;
    // The row is kept for receiveUpdateClear, which refreshes it once the dialog reports.
    actionRow = index.row();
    auto *dialog = new ClearQuestionsRecord();
    connect(dialog, &ClearQuestionsRecord::sendUpdateClear, this, &ExamQuestionsWidget::receiveUpdateClear);
    dialog->setSkinColor(skinColor);
    // value1 of the section record is passed to the dialog as its category id.
    dialog->setCateId(section->value1.toInt());
    dialog->setModal(true);
    // The dialog is modal and shown centred on this page.
    WindowPlacement::centreOn(dialog, this);
    dialog->show();
}

void ExamQuestionsWidget::receiveUpdateClear()
{
    refreshSection(actionRow);
}

void ExamQuestionsWidget::refreshSection(int row)
{
    // The row is read again, then selected so it stays highlighted.
    sectionModel->updateRow(row);
    ui->listView_cell->setCurrentIndex(sectionModel->index(row, 0));
}
