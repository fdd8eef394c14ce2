#include "SimulatedExaminatinWidget.h"

#include "ui_SimulatedExaminatinWidget.h"

#include <QDebug>
#include <QHeaderView>
#include <QIcon>
#include <QIntValidator>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTreeWidgetItemIterator>

#include "core/FailureLog.h"
#include "core/PublicData.h"
#include "db/DataToUiThreadClass.h"
#include "db/SaveFailureCause.h"
#include "db/SqliteClass.h"
#include "dialogs/MyMessageBox.h"
#include "dialogs/SaveFailureNotice.h"
#include "dialogs/WindowPlacement.h"
#include "exam/NewTalkExamForm.h"
#include "exam/WaitingForm.h"
#include "widgets/ItemViewKeys.h"
#include "widgets/ListReadFailure.h"

namespace
{
constexpr int kNameColumn = 0;
constexpr int kIdColumn = 1;
// Tops and their children: the number of children; chapters: the tick state.
constexpr int kStateColumn = 2;
constexpr int kCountColumn = 1;
constexpr int kTotalColumn = 2;
constexpr int kCategoryTreeTask = 15;
// A box whose type has no exam count of its own starts with this many.
constexpr int kDefaultExamCount = 5;

const QString kUnticked = QStringLiteral("0");
const QString kTicked = QStringLiteral("1");

// The count rows' titles; the other types take no part in a simulated exam.
QString typeTitle(int queTypeId)
{
    switch (queTypeId) {
    case 1:
        return QStringLiteral("单项选择题(A1型题)");
    case 2:
        return QStringLiteral("单项选择题(A2型题)");
    case 3:
        return QStringLiteral("共用题干单选题(A3型题)");
    case 4:
        return QStringLiteral("案例分析题(A4型题)");
    case 6:
        return QStringLiteral("多项选择题(X型题)");
    case 7:
        return QStringLiteral("配伍题(B1型题)");
    default:
        return QString();
    }
}

QString totalText(int total)
{
    return QStringLiteral("%1 题").arg(total);
}

QTableWidgetItem *centredItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}
} // namespace

SimulatedExaminatinWidget::SimulatedExaminatinWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::SimulatedExaminatinWidget)
    , tickedImage(QStringLiteral(":/QuestionCell/images/QuestionCell/checkboxon.png"))
    , untickedImage(QStringLiteral(":/QuestionCell/images/QuestionCell/checkbox.png"))
{
    ui->setupUi(this);
    connect(ui->treeWidget, &QTreeWidget::itemClicked, this, &SimulatedExaminatinWidget::receiveItemClicked);
    // The count rows must exist before the first chapter row adds to their totals.
    initTypeTable();
    initData();
}

SimulatedExaminatinWidget::~SimulatedExaminatinWidget()
{
    // Cancelling waits for the task and drops what it has not handed over; ending the
    // thread by force could leave the database engine locked.
    worker.reset();
    qDeleteAll(receivedRows);
    qDeleteAll(parts);
}

void SimulatedExaminatinWidget::setSkinColor(const QString &colour)
{
    skinColor = colour;
    PublicData *publicData = PublicData::getPublicData();
    // The row's own colour marks the clicked chapter; the style's highlight would
    // also fill the indentation left of it.
    ui->treeWidget->setStyleSheet(publicData->getTreeWidgetStyle(colour, 0) +
                                  QStringLiteral("QTreeWidget{show-decoration-selected:0;}"));
    ui->tableWidget->setStyleSheet(publicData->getTableWidgetStyle(colour));
    ui->pushButton_startExam->setStyleSheet(
        QStringLiteral("QPushButton{background-color: rgb(%1);border-radius:5px;color: rgb(255, 255, "
                       "255);font: 16pt \"微软雅黑\";}QPushButton:hover{background-color: rgb(%2)}")
            .arg(colour, PublicData::getHoverColor(colour)));
}

void SimulatedExaminatinWidget::initTypeTable()
{
    QTableWidget *table = ui->tableWidget;
    table->setFocusPolicy(Qt::NoFocus);
    // Tab goes on from a count box to the next control, not to the table's next cell.
    table->setTabKeyNavigation(false);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setShowGrid(false);
    // A row is named by its type; numbers beside it (and their corner cell) say nothing.
    table->verticalHeader()->hide();

    // Without the bank's types there are no rows to count: the table says why instead.
    SqliteClass *sqlite = SqliteClass::instance();
    bankTypes.clear();
    typesRead = ListReadFailure::afterRead(table, sqlite->getBankQuestionTypes(bankTypes) == 0);
    if (!typesRead)
        bankTypes.clear();
    for (int code : qAsConst(bankTypes)) {
        const QString title = typeTitle(code);
        if (title.isEmpty())
            continue;
        auto *part = new ExamPartData;
        part->queTypeId = code;
        part->title = title;
        if (sqlite->getQuestionTypeMemo(part->memo, code) != 0)
            qDebug() << sqlite->lastError();
        parts.append(part);
    }

    table->setColumnCount(3);
    table->setColumnWidth(0, 200);
    table->setColumnWidth(1, 100);
    table->setRowCount(parts.size());
    const QRegularExpression digits(QStringLiteral("[0-9]+$"));
    for (int row = 0; row < parts.size(); ++row) {
        const ExamPartData *part = parts.at(row);
        table->setItem(row, 0, new QTableWidgetItem(part->title));
        // A stored 0, and a type the bank has no record of, start at the default.
        const int stored = getTypeExamCount(part->queTypeId);
        auto *box = new QLineEdit(QString::number(stored > 0 ? stored : kDefaultExamCount));
        box->setValidator(new QRegularExpressionValidator(digits, box));
        box->setAlignment(Qt::AlignCenter);
        table->setCellWidget(row, kCountColumn, box);
        countBoxes.append(box);
        table->setItem(row, kTotalColumn, centredItem(totalText(0)));
        totals.append(0);
    }
}

int SimulatedExaminatinWidget::getTypeExamCount(int queTypeId) const
{
    QuestionTypeData *type = nullptr;
    SqliteClass::instance()->getQuestionType(type, queTypeId);
    if (!type) {
        qDebug() << "no record of question type" << queTypeId;
        return -1;
    }
    return type->examCount;
}

void SimulatedExaminatinWidget::readAgainIfUnread()
{
    if ((typesRead && treeFailure.isEmpty()) || (worker && worker->isRunning()))
        return;
    // The totals are those of the chapters the tree ticks: both are read anew.
    qDeleteAll(parts);
    parts.clear();
    countBoxes.clear();
    totals.clear();
    ui->tableWidget->setRowCount(0);
    initTypeTable();
    initData();
}

void SimulatedExaminatinWidget::initData()
{
    if (!overlay)
        overlay = new WaitingForm(this);
    overlay->setGeometry(rect());
    overlay->show();

    treeFailure.clear();
    worker.reset(new DataToUiThreadClass);
    connect(worker.data(), &DataToUiThreadClass::sendAlltCate, this, &SimulatedExaminatinWidget::receiveAlltCate);
    connect(worker.data(), &DataToUiThreadClass::sendTaskError, this,
            [this](int, const QString &error) { treeFailure = error; });

    QTreeWidget *tree = ui->treeWidget;
    tree->clear();
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Enter or Space ticks or folds the highlighted chapter, as a click does.
    ItemViewKeys::attach(tree);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setHeaderHidden(true);
    // Columns 1 to 3 carry the id and the state for the page alone.
    tree->setColumnCount(4);
    tree->setColumnWidth(0, 350);
    for (int column = 1; column < 4; ++column)
        tree->hideColumn(column);

    worker->setTask(kCategoryTreeTask, 0);
    worker->start(QThread::InheritPriority);
}

void SimulatedExaminatinWidget::receiveAlltCate(int index, int towindex, int threeindex, QList<SqliteData *> datalist)
{
    receivedRows.append(datalist);
    QTreeWidget *tree = ui->treeWidget;
    switch (index) {
    case 1:
        for (const SqliteData *row : qAsConst(datalist)) {
            auto *item = new QTreeWidgetItem(tree);
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
            item->setText(kNameColumn, row->value2);
            item->setText(kIdColumn, row->value1);
            item->setText(kStateColumn, row->value3);
        }
        break;
    case 2: {
        QTreeWidgetItem *top = tree->topLevelItem(towindex);
        if (!top)
            break;
        for (const SqliteData *row : qAsConst(datalist)) {
            auto *item = new QTreeWidgetItem(top);
            item->setText(kNameColumn, row->value2);
            item->setToolTip(kNameColumn, row->value2);
            item->setText(kIdColumn, row->value1);
            item->setText(kStateColumn, row->value3);
        }
        top->setExpanded(true);
        break;
    }
    case 3: {
        QTreeWidgetItem *top = tree->topLevelItem(towindex);
        QTreeWidgetItem *parent = top ? top->child(threeindex) : nullptr;
        if (!parent)
            break;
        for (const SqliteData *row : qAsConst(datalist))
            addChapter(parent, row);
        parent->setExpanded(true);
        break;
    }
    case 4:
        qDeleteAll(receivedRows);
        receivedRows.clear();
        worker->wait();
        overlay->close();
        // A tree read in part would pass for the whole one; unread, it says why.
        if (!treeFailure.isEmpty()) {
            tree->clear();
            for (int row = 0; row < totals.size(); ++row) {
                totals[row] = 0;
                ui->tableWidget->item(row, kTotalColumn)->setText(totalText(0));
            }
            ListReadFailure::show(tree, treeFailure);
        } else {
            ListReadFailure::clear(tree);
        }
        break;
    default:
        break;
    }
}

void SimulatedExaminatinWidget::addChapter(QTreeWidgetItem *parent, const SqliteData *row)
{
    auto *item = new QTreeWidgetItem(parent);
    item->setText(kNameColumn, row->value2);
    item->setText(kIdColumn, row->value1);
    item->setToolTip(kNameColumn,
                     QStringLiteral("%1 共<font color=\"#00aaff\">%2</font>题").arg(row->value2, row->value3));
    // Text that is no number counts as not chosen.
    const int choose = row->value8.toInt();
    item->setIcon(kNameColumn, QIcon(choose == 0 ? untickedImage : tickedImage));
    // A 2 is shown ticked but stays inert; other unknown numbers read as unticked.
    item->setText(kStateColumn, choose == 1 || choose == 2 ? QString::number(choose) : kUnticked);
    if (choose == 1)
        changeTotals(row->value1.toInt(), +1);
}

void SimulatedExaminatinWidget::receiveItemClicked(QTreeWidgetItem *item, int)
{
    if (!item)
        return;
    if (item->childCount() > 0) {
        item->setExpanded(!item->isExpanded());
        return;
    }
    const int cateId = item->text(kIdColumn).toInt();
    const QString state = item->text(kStateColumn);
    // An inert chapter keeps what is stored; so does an upper row whose children did
    // not load, whose column holds their number and no tick.
    if (state != kUnticked && state != kTicked)
        return;
    const bool tick = state == kUnticked;
    // The tick changes on screen only once it is stored.
    SqliteClass *sqlite = SqliteClass::instance();
    if (sqlite->setCategoryChoose(cateId, tick ? 1 : 0) != 0) {
        SaveFailureNotice::failed(SaveFailureNotice::ExamSetting, sqlite->lastError(), this);
        return;
    }
    SaveFailureNotice::succeeded(SaveFailureNotice::ExamSetting);
    item->setIcon(kNameColumn, QIcon(tick ? tickedImage : untickedImage));
    item->setText(kStateColumn, tick ? kTicked : kUnticked);
    changeTotals(cateId, tick ? +1 : -1);
}

QList<int> SimulatedExaminatinWidget::chapterCounts(int cateId) const
{
    SqliteClass *sqlite = SqliteClass::instance();
    QList<int> counts;
    if (sqlite->getCategoryCountsPerType(counts, cateId) != 0)
        qDebug() << sqlite->lastError();
    return counts;
}

void SimulatedExaminatinWidget::changeTotals(int cateId, int sign)
{
    const QList<int> counts = chapterCounts(cateId);
    for (int row = 0; row < parts.size(); ++row) {
        const int typeIndex = bankTypes.indexOf(parts.at(row)->queTypeId);
        // A type the failed read did not reach counts 0.
        totals[row] += sign * counts.value(typeIndex);
        ui->tableWidget->item(row, kTotalColumn)->setText(totalText(totals.at(row)));
        QLineEdit *box = countBoxes.at(row);
        // The box's text stays as it is: a count above the total is still sent, and the
        // exam then draws what there is.
        box->setValidator(new QIntValidator(0, totals.at(row), box));
    }
}

bool SimulatedExaminatinWidget::hasTickedChapter() const
{
    for (QTreeWidgetItemIterator it(ui->treeWidget); *it; ++it) {
        if ((*it)->childCount() == 0 && (*it)->text(kStateColumn) == kTicked)
            return true;
    }
    return false;
}

void SimulatedExaminatinWidget::on_pushButton_startExam_clicked()
{
    SqliteClass *sqlite = SqliteClass::instance();
    if (sqlite->isExamWindowOpen()) {
        showMessage(QStringLiteral("不能同时打开两个考试窗口."));
        return;
    }
    bool anyCount = false;
    for (int row = 0; row < parts.size(); ++row) {
        ExamPartData *part = parts.at(row);
        part->count = countBoxes.at(row)->text().toInt();
        anyCount = anyCount || part->count > 0;
        if (sqlite->setTypeExamCount(part->queTypeId, part->count) == 0) {
            SaveFailureNotice::succeeded(SaveFailureNotice::ExamSetting);
            continue;
        }
        // The paper could not be read either: nothing starts, and the counts stay in their boxes.
        if (SaveFailureCause::isInUse(sqlite->lastError())) {
            FailureLog::write(sqlite->lastError());
            showMessage(QStringLiteral("题库正被其他程序占用,考试没有开始.请等它放开后再开始考试."));
            return;
        }
        SaveFailureNotice::failed(SaveFailureNotice::ExamSetting, sqlite->lastError(), this);
    }
    if (!anyCount) {
        showMessage(QStringLiteral("题目数量不能全为0."));
        return;
    }
    if (!hasTickedChapter()) {
        showMessage(QStringLiteral("请勾选章节."));
        return;
    }
    sqlite->setExamWindowOpen(true);
    auto *examWindow = new NewTalkExamForm(nullptr);
    examWindow->setSkinColor(skinColor);
    WindowPlacement::centreOn(examWindow, this);
    examWindow->show();
    examWindow->setSimulatedExam(parts);
}

void SimulatedExaminatinWidget::showMessage(const QString &text)
{
    if (!messageBox)
        messageBox.reset(new MyMessageBox(nullptr));
    messageBox->setSkinColor(skinColor);
    messageBox->setMessage(text);
    WindowPlacement::centreOn(messageBox.data(), this);
    messageBox->show();
}

void SimulatedExaminatinWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (overlay)
        overlay->setGeometry(rect());
}
