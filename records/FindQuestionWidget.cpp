#include "FindQuestionWidget.h"
#include "ui_FindQuestionWidget.h"

#include <QDebug>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStandardItemModel>
#include <QStyleOption>

#include "core/PublicData.h"
#include "db/DataToUiThreadClass.h"
#include "db/SaveFailureCause.h"
#include "db/SqliteClass.h"
#include "dialogs/MyMessageBox.h"
#include "dialogs/ReadFailureNotice.h"
#include "dialogs/WindowPlacement.h"
#include "records/FindTextHistory.h"
#include "records/RecordDisposal.h"
#include "widgets/CRoundProcessBar.h"
#include "widgets/ItemViewKeys.h"
#include "widgets/TagDelegate.h"

namespace
{
const char kHistoryKey[] = "FindTextTagList";
const int kHitRowHeight = 40;
// The chapter column is as wide as its longest chapter name, up to this.
const int kChapterColumnWidth = 200;
// The two panes share the page's width; the search pane never gets narrower than a
// chapter name, the start of a hit and the result header need, and the question view
// no narrower than a question's answer buttons, so at the window's default size both
// fit without making the window wider.
const int kReadablePaneWidth = 380;
const int kNarrowestQuestionView = 430;
} // namespace

FindQuestionWidget::FindQuestionWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::FindQuestionWidget)
    , m_thread(new DataToUiThreadClass)
    , m_model(new QStandardItemModel(0, 2, this))
{
    ui->setupUi(this);
    connect(m_thread, &DataToUiThreadClass::sendFindQuestions, this, &FindQuestionWidget::receiveFindQuestions);
    connect(m_thread, &DataToUiThreadClass::sendFindQuestion, this, &FindQuestionWidget::recieveFindQuestion);
    ui->widget_cell->hide();

    QString stored;
    QString memo;
    if (SqliteClass::instance()->getSysConfig(QLatin1String(kHistoryKey), stored, memo) != 0)
        qDebug().noquote() << SqliteClass::instance()->lastError();
    m_history = FindTextHistory::fromStored(stored);
    if (!m_history.isEmpty())
        ui->lineEdit->setWordList(m_history);
    ui->lineEdit->setFilterMode(Search_QLineEdit::AllWords);
    connect(ui->lineEdit, &Search_QLineEdit::sendSearch, this, &FindQuestionWidget::on_btnSearch_clicked);

    ui->tableView->setModel(m_model);
    m_delegate = new TagDelegate(this);
    ui->tableView->setItemDelegate(m_delegate);
    ui->tableView->horizontalHeader()->setStretchLastSection(true);
    // A hit is a row: a click on a header would select a whole column and show no question.
    ui->tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    for (QHeaderView *header : {ui->tableView->horizontalHeader(), ui->tableView->verticalHeader()}) {
        header->setSectionsClickable(false);
        header->setHighlightSections(false);
    }
    // Hits are told apart by their chapter and text, not by a row number; and before the
    // first search there is nothing to head.
    ui->tableView->verticalHeader()->hide();
    ui->tableView->horizontalHeader()->hide();
    // The highlighted hit shows its question, and the keyboard stays on the list for the next
    // arrow; Enter, Return or Space takes it to the question, as a click does.
    ItemViewKeys::attach(ui->tableView, [this](const QModelIndex &row) { receiveClicked(row.row()); });

    ui->widget->setMinimumWidth(kReadablePaneWidth);
    ui->widget_cell->setMinimumViewWidth(kNarrowestQuestionView);
    ui->splitter->setChildrenCollapsible(false);
    ui->splitter->setStretchFactor(0, 1);
    ui->splitter->setStretchFactor(1, 1);
}

FindQuestionWidget::~FindQuestionWidget()
{
    if (!m_history.isEmpty())
        storeHistory();
    m_thread->cancel();
    delete m_thread;
    // The view goes first with the cell that shows the record.
    delete ui->widget_cell;
    delete m_shownQuestion;
    qDeleteAll(m_hits);
}

void FindQuestionWidget::storeHistory()
{
    if (SqliteClass::instance()->setSysConfig(QLatin1String(kHistoryKey), FindTextHistory::toStored(m_history)) != 0)
        qDebug().noquote() << SqliteClass::instance()->lastError();
}

void FindQuestionWidget::setSkinColor(const QString &colour)
{
    m_skinColour = colour;
    ui->btnSearch->setStyleSheet(QStringLiteral("QPushButton{background-color: rgb(%1);border-top-right-radius:5px;"
                                                "border-bottom-right-radius:5px;}QPushButton:hover{ background-color: "
                                                "rgb(%2);};")
                                     .arg(colour, PublicData::getHoverColor(colour)));
    ui->label->setStyleSheet(QStringLiteral("font: 75 12pt \"微软雅黑\";color: rgb(%1);").arg(colour));
    // Selected and hovered hits in the skin's light colour, as the rows of every other list.
    m_delegate->setHighlightColor(CRoundProcessBar::colorFromText(PublicData::getPublicData()->skinLightColor));
    ui->tableView->viewport()->update();
    ui->widget_cell->setSkinColor(colour, 1);
}

void FindQuestionWidget::hideSearchPopup()
{
    ui->lineEdit->hidePopup();
}

void FindQuestionWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // What the learner types goes to the search box from the moment the page shows.
    ui->lineEdit->setFocus();
}

void FindQuestionWidget::keyPressEvent(QKeyEvent *event)
{
    ui->lineEdit->handleKeyPress(event);
    if (ui->lineEdit->isCompleted() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter))
        on_btnSearch_clicked();
}

void FindQuestionWidget::on_btnSearch_clicked()
{
    ui->lineEdit->hidePopup();
    const QString typed = ui->lineEdit->text();
    const QString keyword = typed.simplified();
    if (keyword.isEmpty()) {
        if (!m_messageBox)
            m_messageBox.reset(new MyMessageBox(nullptr));
        m_messageBox->setSkinColor(m_skinColour);
        m_messageBox->setMessage(QStringLiteral("查找的关健字不能为空."));
        WindowPlacement::centreOn(m_messageBox.data(), this);
        m_messageBox->show();
        return;
    }
    if (m_searching)
        return;

    m_nextRow = 0;
    ui->widget_cell->hide();
    m_model->clear();
    qDeleteAll(m_hits);
    m_hits.clear();
    m_model->setColumnCount(2);
    m_model->setHorizontalHeaderLabels({QString(), QStringLiteral("正在查找...")});
    m_model->setRowCount(0);
    ui->tableView->horizontalHeader()->show();

    m_searchedText = typed;
    m_keyword = keyword;
    m_searching = true;
    m_thread->setSearchTask(m_task, keyword);
    ui->lineEdit->setWordList(m_history);
    m_thread->start(QThread::InheritPriority);
    // Ready for the next keyword, however this search was started.
    ui->lineEdit->setFocus();
}

void FindQuestionWidget::recieveFindQuestion(SqliteData *data)
{
    if (!data) {
        m_thread->wait();
        return;
    }
    m_hits.append(data);
    SqliteClass *sqlite = SqliteClass::instance();
    const QString text = sqlite->highlightKeyword(sqlite->removeImageTags(data->value2).simplified(), m_keyword);
    const int row = m_nextRow++;
    m_model->insertRow(row);
    m_model->setData(m_model->index(row, 0), QStringLiteral("【%1】").arg(data->value1), Qt::EditRole);
    m_model->setData(m_model->index(row, 1), text, Qt::EditRole);
    ui->tableView->setRowHeight(row, kHitRowHeight);
    fitChapterColumn(m_model->index(row, 0));
}

void FindQuestionWidget::fitChapterColumn(const QModelIndex &chapter)
{
    QStyleOptionViewItem option;
    option.initFrom(ui->tableView);
    option.font = ui->tableView->font();
    option.features |= QStyleOptionViewItem::HasDisplay;
    const int wanted = qMin(kChapterColumnWidth, m_delegate->sizeHint(option, chapter).width());
    // The first hit of a search sets the width; later ones only widen it.
    if (chapter.row() == 0 || wanted > ui->tableView->columnWidth(0))
        ui->tableView->setColumnWidth(0, wanted);
}

void FindQuestionWidget::receiveFindQuestions(int ret)
{
    m_thread->wait();
    m_searching = false;
    const int found = m_model->rowCount();
    QString outcome = QStringLiteral("搜索到[%1]个相关项").arg(found);
    if (ret == -1) {
        qDebug().noquote() << m_thread->lastError();
        // A search the bank kept out found nothing of what the bank holds: never a count of none.
        outcome = SaveFailureCause::isInUse(m_thread->lastError())
                      ? QStringLiteral("题库正被其他程序占用,没有查找完.请等它放开后再查找.")
                      : QStringLiteral("读取题库时出错,没有查找完.出错的原因已写入日志.");
    }
    if (m_model->columnCount() > 1) {
        m_model->setHeaderData(1, Qt::Horizontal, QStringLiteral("关键字【%1】:%2").arg(m_searchedText, outcome));
        m_model->setHeaderData(1, Qt::Horizontal, int(Qt::AlignLeft | Qt::AlignVCenter), Qt::TextAlignmentRole);
    }
    if (ret != -1 && found > 0 && FindTextHistory::add(m_history, m_searchedText)) {
        storeHistory();
        // Offered from the next keystroke on, not only after the next search.
        ui->lineEdit->setWordList(m_history);
    }
}

void FindQuestionWidget::on_tableView_clicked(const QModelIndex &index)
{
    receiveClicked(index.row());
    // A letter typed now answers the question shown; it must not go into the search box.
    if (ui->widget_cell->isVisible())
        ui->widget_cell->setFocus(Qt::OtherFocusReason);
}

void FindQuestionWidget::receiveClicked(int row)
{
    if (m_busy || row < 0 || row >= m_hits.size())
        return;
    m_busy = true;
    const SqliteData *hit = m_hits.at(row);
    SqliteClass *sqlite = SqliteClass::instance();
    SubQuestion *question = nullptr;
    if (sqlite->getQuestionState(question, hit->value6.toInt()) != 0) {
        ReadFailureNotice::failed(sqlite->lastError(), this);
        m_busy = false;
        return;
    }
    if (!question) {
        m_busy = false;
        return;
    }
    auto *record = new MainQuestion;
    record->publicQueText = hit->value5;
    question->queText = hit->value2;
    question->prompt = hit->value8;
    sqlite->getQuestionType(record->queType, hit->value7.toInt());
    // Without its type record the question gets no cell: nothing may read a missing type.
    record->queTypeId = record->queType ? record->queType->queTypeId : 0;
    record->setTypeKind(record->queTypeId);
    record->queList.append(question);

    ui->widget_cell->setFindText(m_keyword);
    ui->widget_cell->addQuestion(record, row, 1);
    if (ui->widget_cell->isHidden()) {
        ui->widget_cell->show();
        // The view comes back beside the results: half the page each, or what the
        // narrowest widths leave.
        const int half = ui->splitter->width() / 2;
        ui->splitter->setSizes({half, half});
    }
    // The cell that showed the previous record is down now.
    if (m_shownQuestion)
        RecordDisposal::disposeLater(this, {m_shownQuestion});
    m_shownQuestion = record;
    m_busy = false;
}

void FindQuestionWidget::clearData()
{
    // No hit or end report of the search given up can reach the emptied model.
    m_thread->cancel();
    m_searching = false;
    ui->widget_cell->clearCells();
    qDeleteAll(m_hits);
    m_hits.clear();
    if (m_shownQuestion)
        RecordDisposal::disposeLater(this, {m_shownQuestion});
    m_shownQuestion = nullptr;
    ui->widget_cell->hide();
    m_model->clear();
    ui->tableView->horizontalHeader()->hide();
    m_nextRow = 0;
}
