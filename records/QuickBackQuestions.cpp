#include "QuickBackQuestions.h"

#include "ui_QuickBackQuestions.h"

#include "core/PublicData.h"
#include "db/SqliteClass.h"
#include "dialogs/WindowPlacement.h"
#include "exam/ViewReport.h"
#include "widgets/ButtonCellDelegate.h"
#include "widgets/ItemViewKeys.h"
#include "widgets/ListReadFailure.h"
#include "widgets/NavDelegate.h"
#include "widgets/NavModel.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QStringList>

namespace
{
const int kResultRowHeight = 40;
// The first sub-chapter of the first chapter, when the first chapter has one.
const int kFirstSubChapterRow = 1;

// An "r,g,b,a" text as a colour; opaque black when it holds fewer than four parts.
QColor colourOf(const QString &text)
{
    const QStringList parts = text.split(',');
    if (parts.size() < 4)
        return QColor(0, 0, 0, 255);
    return QColor(parts.at(0).trimmed().toInt(), parts.at(1).trimmed().toInt(), parts.at(2).trimmed().toInt(),
                  parts.at(3).trimmed().toInt());
}
} // namespace

QuickBackQuestions::QuickBackQuestions(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::QuickBackQuestions)
{
    ui->setupUi(this);
    ui->tableView->setMouseTracking(true);
    // Enter or Space opens the highlighted chapter's review, as a double click does.
    ItemViewKeys::attach(ui->tableView, {}, [this](const QModelIndex &row) { openRow(row.row()); });
    ui->tableView->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    ui->tableView->horizontalHeader()->hide();
    // The rows are the chapters by name; a number column would only count them.
    ui->tableView->verticalHeader()->hide();
}

QuickBackQuestions::~QuickBackQuestions()
{
    delete reportWindow;
    deleteRows();
}

int QuickBackQuestions::initData()
{
    if (chapterModel) {
        // What another program's lock kept unread is read again at each showing.
        if (!chaptersRead && readChapters())
            selectFirstChapter();
        else if (chaptersRead && !rowsRead)
            indexTreeWidget(rowsCateId, QString());
        return 0;
    }
    chapterModel = new NavModel(this);
    readChapters();
    chapterDelegate = new NavDelegate(this);
    ui->listView->setModel(chapterModel);
    ui->listView->setItemDelegate(chapterDelegate);
    connect(ui->listView, &QAbstractItemView::clicked, this, &QuickBackQuestions::receiveViewClicked);
    ItemViewKeys::attach(ui->listView, [this](const QModelIndex &row) {
        if (NavModel::isSubChapter(row))
            receiveViewClicked(row);
    });
    connect(chapterModel, &NavModel::sendChildrenSignals, this, &QuickBackQuestions::indexTreeWidget);
    selectFirstChapter();
    return 1;
}

bool QuickBackQuestions::readChapters()
{
    chaptersRead = ListReadFailure::afterRead(ui->listView, chapterModel->loadData());
    return chaptersRead;
}

void QuickBackQuestions::selectFirstChapter()
{
    QAbstractItemModel *model = ui->listView->model();
    if (!model || model->rowCount() < 2)
        return;
    chapterModel->expandCollapseRow(kFirstSubChapterRow);
    ui->listView->setCurrentIndex(model->index(kFirstSubChapterRow, 0));
}

int QuickBackQuestions::indexTreeWidget(int cateId, QString)
{
    if (!rowModel) {
        rowModel = new QStandardItemModel(this);
        ui->tableView->setModel(rowModel);
        rowDelegate = new ButtonCellDelegate(this);
        rowDelegate->setHoverColor(hoverQColor);
        rowDelegate->setColor(skinQColor);
        connect(rowDelegate, &ButtonCellDelegate::open, this, &QuickBackQuestions::receiveOpen);
        ui->tableView->setItemDelegate(rowDelegate);
    }
    rowModel->clear();
    deleteRows();
    rowsCateId = cateId;
    rowsRead =
        ListReadFailure::afterRead(ui->tableView, SqliteClass::instance()->getChildCategories(cateId, rows) == 0);
    if (!rowsRead) {
        // Categories read in part would pass for all of them.
        deleteRows();
        return -1;
    }

    rowModel->setColumnCount(1);
    rowModel->setRowCount(rows.size());
    for (int row = 0; row < rows.size(); ++row) {
        rowModel->setItem(row, 0, new QStandardItem(rows.at(row)->value2));
        ui->tableView->setRowHeight(row, kResultRowHeight);
    }
    return 0;
}

void QuickBackQuestions::receiveViewClicked(const QModelIndex &index)
{
    chapterModel->expandCollapse(index);
}

void QuickBackQuestions::receiveOpen(const QModelIndex &index)
{
    openRow(index.row());
}

void QuickBackQuestions::on_tableView_doubleClicked(const QModelIndex &index)
{
    openRow(index.row());
}

void QuickBackQuestions::openRow(int row)
{
    if (row < 0 || row >= rows.size())
        return;
    const SqliteData *category = rows.at(row);
    openReview(category->value2, category->value1.toInt());
}

void QuickBackQuestions::openReview(const QString &name, int cateId)
{
    if (!reportWindow) {
        reportWindow = new ViewReport;
        reportWindow->setObjectName(QStringLiteral("quickReviewWindow"));
        // A review left open must not keep the program running once its main window closed.
        reportWindow->setAttribute(Qt::WA_QuitOnClose, false);
    }
    reportWindow->setTitle(name);
    reportWindow->setSkinColor(skinColor);
    // Where the learner is looking, unless it is open already where they left it.
    if (!reportWindow->isVisible())
        WindowPlacement::centreOn(reportWindow, this);
    // Left minimised, it comes back: the click then shows what it loads.
    WindowPlacement::bringToFront(reportWindow);
    reportWindow->initData(cateId);
}

void QuickBackQuestions::setSkinColor(const QString &colour)
{
    skinColor = colour;
    if (!chapterModel)
        return;
    PublicData *shared = PublicData::getPublicData();
    ui->tableView->setStyleSheet(shared->getTableViewStyle(colour));
    ui->listView->setBackgroundColor(shared->skinLightColor);
    skinQColor = colourOf(colour);
    lightColor = shared->skinLightColor;
    hoverQColor = colourOf(lightColor);
    colourDelegates();
}

void QuickBackQuestions::colourDelegates()
{
    chapterDelegate->setHoverColor(hoverQColor);
    chapterDelegate->setColor(skinQColor);
    if (rowModel) {
        rowDelegate->setHoverColor(hoverQColor);
        rowDelegate->setColor(skinQColor);
    }
    ui->listView->viewport()->update();
    ui->tableView->viewport()->update();
}

void QuickBackQuestions::deleteRows()
{
    qDeleteAll(rows);
    rows.clear();
}
