#include "RecordListPage.h"
#include "ui_RecordListPage.h"

#include <QHeaderView>

#include "core/PublicData.h"
#include "db/DataToUiThreadClass.h"
#include "db/SqliteClass.h"
#include "dialogs/ReadFailureNotice.h"
#include "records/RecordDisposal.h"
#include "widgets/ItemViewKeys.h"
#include "widgets/ListReadFailure.h"

RecordListPage::RecordListPage(int task, const QString &emptyMessage, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::RecordListPage)
    , m_thread(new DataToUiThreadClass)
    , m_task(task)
    , m_emptyMessage(emptyMessage)
{
    ui->setupUi(this);
    // The highlighted category shows its questions, as a click on it does.
    ItemViewKeys::attach(ui->tableWidget, ItemViewKeys::clickOn(ui->tableWidget));
    ui->tableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->tableWidget->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    ui->tableWidget->setShowGrid(false);
    ui->splitter->setStretchFactor(1, 3);
}

RecordListPage::~RecordListPage()
{
    m_thread->cancel();
    delete m_thread;
    // The view goes first, with every cell it still holds; then nothing points to the records.
    delete ui->widget_cell;
    qDeleteAll(m_records);
}

void RecordListPage::setSkinColor(const QString &colour)
{
    ui->tableWidget->setStyleSheet(PublicData::getPublicData()->getTableWidgetStyle(colour));
    ui->widget_cell->setSkinColor(colour, 1);
}

void RecordListPage::initData()
{
    // Ending the running load first: cancel() drops what it had not handed out yet, so
    // none of its rows reaches the new list.
    m_thread->cancel();
    ui->tableWidget->horizontalHeader()->hide();
    ui->tableWidget->verticalHeader()->hide();
    ui->tableWidget->clear();
    ui->tableWidget->setColumnCount(1);
    ui->tableWidget->setRowCount(0);
    dropRecords();
    // While the read waits (for another program's lock, say) nothing is told: "none yet" is
    // the words of a read that ended without rows.
    ui->label_message->clear();
    m_loading = true;
    m_thread->setTask(m_task, -1);
    m_thread->start(QThread::InheritPriority);
}

void RecordListPage::clearData()
{
    m_thread->cancel();
    m_loading = false;
    dropRecords();
    ui->tableWidget->clear();
    ui->tableWidget->setRowCount(0);
}

void RecordListPage::dropRecords()
{
    ui->widget_cell->clearCells();
    RecordDisposal::disposeLater(this, m_records);
    m_records.clear();
}

void RecordListPage::takeRow(MainQuestion *record)
{
    // The row's place is its place in this list: a cancelled load's indexes never count.
    const int row = m_records.size();
    m_records.append(record);
    addQuestionRow(row, record);
    if (row == 0)
        showListing();
}

void RecordListPage::addQuestionRow(int row, const MainQuestion *record)
{
    const QString text = record->queList.isEmpty() ? QString() : record->queList.first()->queText;
    ui->tableWidget->insertRow(row);
    ui->tableWidget->setItem(row, 0,
                             new QTableWidgetItem(SqliteClass::instance()->removeImageTags(
                                 QStringLiteral("[%1]%2").arg(row + 1).arg(text))));
}

void RecordListPage::endLoad(int result)
{
    m_thread->wait();
    m_loading = false;
    if (!m_records.isEmpty())
        return;
    // An unread list must not pass for an empty one: the message says why instead.
    if (result == -1) {
        showMessage(ListReadFailure::logged(m_thread->lastError()));
    } else {
        showMessage(m_emptyMessage);
    }
}

void RecordListPage::showListing()
{
    ui->splitter->show();
    ui->widget_cell->show();
    ui->tableWidget->selectRow(0);
    emit ui->tableWidget->clicked(ui->tableWidget->currentIndex());
    ui->label_message->hide();
    ui->widget->show();
}

void RecordListPage::showMessage(const QString &text)
{
    ui->label_message->setText(text);
    ui->widget->hide();
    ui->widget_cell->hide();
    // With both panes gone the empty splitter would still take half the page from the message.
    ui->splitter->hide();
    ui->label_message->show();
}

void RecordListPage::on_tableWidget_clicked(const QModelIndex &index)
{
    const int row = index.row();
    if (row < 0 || row >= m_records.size())
        return;
    MainQuestion *record = m_records.at(row);
    if (record->queList.isEmpty())
        return;
    SubQuestion *question = record->queList.first();
    QList<QuestionOption *> options;
    if (SqliteClass::instance()->getOptions(options, question->queId) != 0)
        ReadFailureNotice::failed(SqliteClass::instance()->lastError(), this);
    const QList<QuestionOption *> replaced = question->options;
    question->options = options;
    // The new cell takes the place of the one that may still show the replaced options.
    ui->widget_cell->addQuestion(record, row, 0);
    RecordDisposal::disposeLater(this, {}, replaced);
}
