/*
 * Builds the review page. One background query thread loads the answered questions one row at a
 * time; each record is filed under today, the last week and the last month by the date of its
 * first sub-question's answer. A load's end signal shows "all", hands earlier loads' records to
 * deferred deletion and then settles on today. Picking a period restyles the four segment buttons,
 * feeds the chart and refills the one-column table. Clicking a row reads its options afresh and
 * puts the question in the view.
 */
#include "NewKnowWidget.h"
#include "ui_NewKnowWidget.h"

#include <QDebug>
#include <QHeaderView>
#include <QPixmap>

#include "core/PublicData.h"
#include "db/DataToUiThreadClass.h"
#include "db/SqliteClass.h"
#include "dialogs/ReadFailureNotice.h"
#include "records/DrawCurveForm.h"
#include "records/RecordDisposal.h"
#include "widgets/ItemViewKeys.h"
#include "widgets/ListReadFailure.h"

namespace
{
// The legend buttons and the chart take the same three colours, so each total's text matches its
// curve.
const QColor kAnsweredColour(107, 107, 107, 255);
const QColor kRightColour(119, 183, 51, 255);
const QColor kWrongColour(255, 0, 0, 255);

// Segment order from left to right; getPeriodButtonStyle gives the two ends rounded corners.
enum ButtonPosition { AllButton = 1, DayButton = 2, WeekButton = 3, MonthButton = 4 };

// Gives the legend button a 16×16 swatch of the colour and draws its borderless text in that
// colour.
void styleLegend(QPushButton *button, const QColor &colour)
{
    QPixmap icon(16, 16);
    icon.fill(colour);
    button->setIcon(QIcon(icon));
    button->setIconSize(QSize(16, 16));
    button->setStyleSheet(QStringLiteral("border:0px;font: 75 12pt \"微软雅黑\";color: rgba(%1,%2,%3,%4);")
                              .arg(colour.red())
                              .arg(colour.green())
                              .arg(colour.blue())
                              .arg(colour.alpha()));
}
} // namespace

NewKnowWidget::NewKnowWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::NewKnowWidget)
    , m_thread(new DataToUiThreadClass)
{
    ui->setupUi(this);
    // The one-argument signal ends a load.
    connect(m_thread, QOverload<int>::of(&DataToUiThreadClass::sendNewKnowQuestion), this,
            &NewKnowWidget::receiveThreadNewKnowQuestion);
    // The two-argument signal carries one row.
    connect(m_thread, QOverload<int, MainQuestion *>::of(&DataToUiThreadClass::sendNewKnowQuestion), this,
            &NewKnowWidget::receiveNewKnowQuestion);
    // The highlighted question shows, as a click on it does.
    ItemViewKeys::attach(ui->tableWidget, ItemViewKeys::clickOn(ui->tableWidget));
    ui->tableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->tableWidget->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    ui->tableWidget->setShowGrid(false);
    styleLegend(ui->pushButton, kAnsweredColour);
    styleLegend(ui->pushButton_2, kRightColour);
    styleLegend(ui->pushButton_3, kWrongColour);
    ui->widget_2->setCurveColors(kAnsweredColour, kRightColour, kWrongColour);
}

NewKnowWidget::~NewKnowWidget()
{
    // Cancels before deleting, so no row reaches a half-destroyed page.
    m_thread->cancel();
    delete m_thread;
    // The view goes first with every cell it holds; then nothing points to the records.
    delete ui->widget_cell;
    qDeleteAll(m_answered);
    qDeleteAll(m_retired);
}

void NewKnowWidget::setSkinColor(const QString &colour)
{
    m_skinColour = colour;
    ui->widget_2->setSkinColor(colour);
    ui->tableWidget->setStyleSheet(PublicData::getPublicData()->getTableWidgetStyle(colour));
    ui->widget_cell->setSkinColor(colour, 1);
    ui->tabWidget->setStyleSheet(PublicData::getTabWidgetStyle(colour));
}

// Each call starts a fresh load of task m_task. Earlier records are not freed here; they stay in
// m_retired until a later load ends with rows.
void NewKnowWidget::initData()
{
    // A load still running is given up: its late rows would carry indexes of the old list.
    m_thread->cancel();
    emptyLists();
    m_loading = true;
    m_thread->setTask(m_task, -1);
    m_thread->start(QThread::InheritPriority);
}

// Deletes the table's items but keeps the records, which the view may still show.
void NewKnowWidget::clearData()
{
    emptyLists();
    for (int row = 0; row < ui->tableWidget->rowCount(); ++row) {
        for (int column = 0; column < ui->tableWidget->columnCount(); ++column)
            delete ui->tableWidget->takeItem(row, column);
    }
}

void NewKnowWidget::emptyLists()
{
    m_today.clear();
    m_week.clear();
    m_month.clear();
    retireAnswered();
}

// m_retired grows with each load until receiveThreadNewKnowQuestion disposes of it.
void NewKnowWidget::retireAnswered()
{
    m_retired += m_answered;
    m_answered.clear();
}

int NewKnowWidget::getDaysAgo(const QDate &answered)
{
    return getDaysAgo(answered, QDate::currentDate());
}

// Counts whole calendar days, so the time of day does not matter: an answer three days before
// today gives 3.
int NewKnowWidget::getDaysAgo(const QDate &answered, const QDate &today)
{
    return static_cast<int>(answered.daysTo(today));
}

void NewKnowWidget::receiveNewKnowQuestion(int, MainQuestion *question)
{
    // Its position is its place in this load's list: a cancelled load's rows never arrive.
    const int position = m_answered.size();
    m_answered.append(question);
    classifyQuestion(position, question);
}

// A question can land in several periods at once. 0 days goes into today, week and month; 5 into
// week and month; 30 into month only; 31 into none, though it stays under "all". A later date
// gives a negative count, which lands in week and month but not today.
void NewKnowWidget::classifyQuestion(int index, MainQuestion *question)
{
    if (question->queList.isEmpty())
        return;
    const StoredTime answered = question->queList.first()->userTime;
    // An answer time that is no date and time belongs to no period, only to "all".
    if (!answered.isValid())
        return;
    const int daysAgo = getDaysAgo(answered.date());
    if (daysAgo == 0)
        m_today.append(index);
    if (daysAgo <= 7)
        m_week.append(index);
    if (daysAgo <= 30)
        m_month.append(index);
}

void NewKnowWidget::receiveThreadNewKnowQuestion(int ret)
{
    // Waits for the thread to finish so that the next initData can start it again.
    m_thread->wait();
    m_loading = false;
    // An unread list says why in place of its rows rather than pass for one without answers.
    ListReadFailure::clear(ui->tableWidget);
    // A failed read that still delivered rows shows those rows and only logs the error.
    if (ret == -1 && m_answered.isEmpty()) {
        ui->tableWidget->setRowCount(0);
        ListReadFailure::show(ui->tableWidget, m_thread->lastError());
    } else if (ret == -1) {
        qDebug().noquote() << m_thread->lastError();
    }
    if (m_answered.isEmpty()) {
        ui->widget_cell->hide();
        return;
    }
    on_pushButton_all_clicked(false);
    // "All" put up a cell of this load: earlier loads' records are pointed to no more.
    RecordDisposal::disposeLater(this, m_retired);
    m_retired.clear();
    on_pushButton_day_clicked(false);
}

// Every %1 in the style becomes the skin colour text, inside rgb().
QString NewKnowWidget::getPeriodButtonStyle(bool selected, int position) const
{
    QString border;
    switch (position) {
    case AllButton:
        border = QStringLiteral("border-top-left-radius:5px;border-bottom-left-radius:5px;border:1px solid rgb(%1);");
        break;
    case DayButton:
        border = QStringLiteral("border-top:1px solid rgb(%1);border-bottom:1px solid rgb(%1);");
        break;
    case WeekButton:
        border = QStringLiteral(
            "border-left:1px solid rgb(%1);border-top:1px solid rgb(%1);border-bottom:1px solid rgb(%1);");
        break;
    case MonthButton:
        border = QStringLiteral("border-top-right-radius:5px;border-bottom-right-radius:5px;border:1px solid rgb(%1);");
        break;
    default:
        return QString();
    }
    const QString look = selected ? QStringLiteral("color:rgb(255,255,255);background-color: rgb(%1);")
                                  : QStringLiteral("color:rgb(%1);");
    const QString style = QStringLiteral("QPushButton{width:65px;height:23px;") + border + look +
                          QStringLiteral("}QPushButton:hover{color:rgb(255,255,255);background-color: rgb(%1);}");
    return QString(style).replace(QStringLiteral("%1"), m_skinColour);
}

void NewKnowWidget::choosePeriod(int position, int period)
{
    ui->pushButton_all->setStyleSheet(getPeriodButtonStyle(position == AllButton, AllButton));
    ui->pushButton_day->setStyleSheet(getPeriodButtonStyle(position == DayButton, DayButton));
    ui->pushButton_week->setStyleSheet(getPeriodButtonStyle(position == WeekButton, WeekButton));
    ui->pushButton_month->setStyleSheet(getPeriodButtonStyle(position == MonthButton, MonthButton));
    showPeriod(period);
}

void NewKnowWidget::on_pushButton_all_clicked(bool)
{
    choosePeriod(AllButton, PeriodAll);
}

void NewKnowWidget::on_pushButton_day_clicked(bool)
{
    choosePeriod(DayButton, PeriodToday);
}

void NewKnowWidget::on_pushButton_week_clicked(bool)
{
    choosePeriod(WeekButton, PeriodWeek);
}

void NewKnowWidget::on_pushButton_month_clicked(bool)
{
    choosePeriod(MonthButton, PeriodMonth);
}

// With no records the table and chart keep what they had. m_shown holds pointers into m_answered,
// and the m_today, m_week and m_month lists hold positions in m_answered.
void NewKnowWidget::showPeriod(int period)
{
    if (m_answered.isEmpty())
        return;
    const auto pick = [this](const QList<int> &positions) {
        QList<MainQuestion *> picked;
        for (const int position : positions)
            picked.append(m_answered.at(position));
        return picked;
    };
    switch (period) {
    case PeriodToday:
        m_shown = pick(m_today);
        break;
    case PeriodWeek:
        m_shown = pick(m_week);
        break;
    case PeriodMonth:
        m_shown = pick(m_month);
        break;
    case PeriodAll:
        m_shown = m_answered;
        break;
    default:
        m_shown.clear();
        break;
    }

    // The chart returns "answered,right,wrong" as text; a missing part reads as empty.
    const QStringList totals = ui->widget_2->setCurveData(period, m_shown).split(QLatin1Char(','));
    ui->pushButton->setText(QStringLiteral("已做总题数:%1").arg(totals.value(0)));
    ui->pushButton_2->setText(QStringLiteral("正确题数:%1").arg(totals.value(1)));
    ui->pushButton_3->setText(QStringLiteral("错误题数:%1").arg(totals.value(2)));

    ui->tableWidget->horizontalHeader()->hide();
    ui->tableWidget->verticalHeader()->hide();
    // clear() deletes the old items before the rows are rebuilt.
    ui->tableWidget->clear();
    ui->tableWidget->setRowCount(m_shown.size());
    ui->tableWidget->setColumnCount(1);
    // An empty period hides the view rather than leave an old question in it.
    if (m_shown.isEmpty()) {
        ui->widget_cell->hide();
        return;
    }
    for (int row = 0; row < m_shown.size(); ++row) {
        const MainQuestion *question = m_shown.at(row);
        // A list row is plain text: a picture tag would show as its raw file name.
        const QString stem = question->queList.isEmpty() ? QString() : question->queList.first()->queText;
        const QString text =
            QStringLiteral("  [%1]%2").arg(row + 1).arg(SqliteClass::instance()->removeImageTags(stem));
        auto *item = new QTableWidgetItem(text);
        item->setToolTip(text);
        ui->tableWidget->setItem(row, 0, item);
    }
    ui->widget_cell->show();
    // Selecting row 0 and sending a click opens the first question in the view.
    ui->tableWidget->selectRow(0);
    emit ui->tableWidget->clicked(ui->tableWidget->currentIndex());
}

void NewKnowWidget::on_tableWidget_clicked(const QModelIndex &index)
{
    const int row = index.row();
    // Ignores rows outside m_shown and questions without sub-questions.
    if (row < 0 || row >= m_shown.size() || m_shown.at(row)->queList.isEmpty())
        return;
    MainQuestion *question = m_shown.at(row);
    SubQuestion *first = question->queList.first();
    QList<QuestionOption *> options;
    // When the read fails the learner is told, and the view still gets whatever list came back.
    if (SqliteClass::instance()->getOptions(options, first->queId) != 0)
        ReadFailureNotice::failed(SqliteClass::instance()->lastError(), this);
    const QList<QuestionOption *> replaced = first->options;
    first->options = options;
    ui->widget_cell->addQuestion(question, row, 0);
    // The old option list goes only after addQuestion has taken the old cell down, because that
    // cell may still point to it.
    RecordDisposal::disposeLater(this, {}, replaced);
}

void NewKnowWidget::receiveUpQestion()
{
    const int row = ui->tableWidget->currentRow();
    // No current row gives -1, which also stops here.
    if (row <= 0)
        return;
    ui->tableWidget->selectRow(row - 1);
    emit ui->tableWidget->clicked(ui->tableWidget->currentIndex());
}

void NewKnowWidget::receiveDownQestion()
{
    const int row = ui->tableWidget->currentRow();
    // With no current row, -1 + 1 moves the selection to row 0.
    if (row + 1 >= ui->tableWidget->rowCount())
        return;
    ui->tableWidget->selectRow(row + 1);
    emit ui->tableWidget->clicked(ui->tableWidget->currentIndex());
}
