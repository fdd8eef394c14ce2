#include "SelectSubjectsDialog.h"
#include "ui_SelectSubjectsDialog.h"

#include "core/LogHandler.h"
#include "core/PublicData.h"
#include "core/PublicIniData.h"
#include "db/SqliteClass.h"
#include "dialogs/ChoiceDialog.h"
#include "dialogs/MyMessageBox.h"
#include "dialogs/TranslucentLook.h"
#include "dialogs/WindowPlacement.h"
#include "online/DownLoadQThread.h"
#include "online/LeftoverCleanup.h"
#include "online/PackageInstallTask.h"
#include "online/PackageUnpacker.h"
#include "online/ui/SelectSubjectCell.h"
#include "widgets/ItemViewKeys.h"
#include "widgets/SlicedBuilder.h"
#include "widgets/TabStop.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QTreeWidgetItem>
#include <QUrl>

namespace
{
const char kWorkFolder[] = "IniFilePath";
const char kDataFolder[] = "data";
const char kBankFile[] = "/MedicalDB.db";
const char kCataloguePath[] = "mobi/verData.php?type=android";
const char kPartnerCataloguePath[] = "mobi/verData_Soru.php";
const int kPartnerLogoType = 1125;
const char kOldPackagePrefix[] = "install_";
const char kNewPackagePrefix[] = "installnew_";
// The package name that would unpack over the bank's own file name.
const char kBankFolder[] = "data/MedicalDB";
const char kBusy[] = "操作还未完成,请等待.";
const char kCatalogueUnreadable[] = "科目目录读取失败,请稍后重试.";
const char kCatalogueLoading[] = "<b>正在加载科目目录...</b>";
const char kInstallFailed[] = "科目安装失败:%1";
// A failed request, with its cause in the learner's words.
const char kCatalogueNotLoaded[] = "科目目录没有下载:%1.";
const char kPackageNotLoaded[] = "科目没有下载:%1.";
const char kDownloading[] = "正在下载";
// The tab that holds the keyboard is underlined, beside the skin's frame of the chosen tab.
const char kTabFocusMark[] = "QTabBar::tab:focus{text-decoration:underline;}";
const int kProgressSteps = 1000;
// The least height of a line of the tree and of the search table, as their item style says.
const int kLineMinHeight = 30;
// The cellid of a subject's tree item.
const int kCellRole = Qt::UserRole;

QString rewrittenLink(QString link)
{
    return link.replace(QLatin1String(kOldPackagePrefix), QLatin1String(kNewPackagePrefix), Qt::CaseSensitive);
}

QString text(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toVariant().toString();
}

// The row's local state: 0 not installed, 1 installed, 2 the current subject (folder `current`).
int localStateOf(const QString &folder, const QString &current)
{
    if (!QFileInfo::exists(folder + QString::fromLatin1(kBankFile)))
        return SelectSubjectCell::NotInstalled;
    return QDir::cleanPath(folder) == QDir::cleanPath(current) ? SelectSubjectCell::Current
                                                               : SelectSubjectCell::Installed;
}
} // namespace

SelectSubjectsDialog::SelectSubjectsDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::SelectSubjectsDialog)
    , m_treeRowsBuilder(new SlicedBuilder(this))
    , m_searchRowsBuilder(new SlicedBuilder(this))
{
    ui->setupUi(this);
    QDir().mkpath(QString::fromLatin1(kWorkFolder));
    setWindowFlags(Qt::FramelessWindowHint);
    setWindowModality(Qt::ApplicationModal);
    TranslucentLook::applyTo(this);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(820, 572);
    ui->treeWidget->setHeaderHidden(true);
    // Every line as tall as a row (buildTree): the tree then finds a line by its position rather
    // than by adding up the heights of the lines above it, so a paint or a look-up costs the same
    // however many areas are open.
    ui->treeWidget->setUniformRowHeights(true);
    // Enter or Space opens and closes a group as a click does; Tab goes on to the rows' buttons.
    ItemViewKeys::attach(ui->treeWidget);
    // The search table only frames its rows, whose buttons Tab reaches: it neither takes the
    // keyboard nor keeps Tab to step from cell to cell.
    ui->tableWidget->setFocusPolicy(Qt::NoFocus);
    ui->tableWidget->setTabKeyNavigation(false);
    ui->tabWidget->setStyleSheet(QString::fromLatin1(kTabFocusMark));
    // The keyboard starts on the tabs, not on the close button, which Space would press.
    ui->tabWidget->setFocus(Qt::OtherFocusReason);
    ui->tableWidget->horizontalHeader()->hide();
    ui->tableWidget->verticalHeader()->hide();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { showRowWithKeyboard(now); });
    connect(ui->lineEdit_subject, &Search_QLineEdit::sendSearch, this,
            &SelectSubjectsDialog::on_pushButton_searchsubject_clicked);
    // What the learner sees of the tree changes: its rows follow.
    connect(ui->treeWidget, &QTreeWidget::itemExpanded, this, &SelectSubjectsDialog::followTheView);
    connect(ui->treeWidget, &QTreeWidget::itemCollapsed, this, &SelectSubjectsDialog::followTheView);
    connect(ui->treeWidget->verticalScrollBar(), &QScrollBar::valueChanged, this, &SelectSubjectsDialog::followTheView);
    connect(ui->treeWidget->verticalScrollBar(), &QScrollBar::rangeChanged, this, &SelectSubjectsDialog::followTheView);
    connect(ui->tableWidget->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &SelectSubjectsDialog::followTheSearchView);
    connect(ui->tableWidget->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            &SelectSubjectsDialog::followTheSearchView);
    // A list first laid out when its tab is shown, or made larger, may show more rows without
    // a scroll.
    ui->treeWidget->viewport()->installEventFilter(this);
    ui->tableWidget->viewport()->installEventFilter(this);
}

SelectSubjectsDialog::~SelectSubjectsDialog()
{
    // QDialog's destructor hides the dialog, which moves the keyboard: by then this is no
    // longer a SelectSubjectsDialog and its form is gone.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // An install still under way ends on its own and leaves the subjects as they were.
    if (m_install)
        m_install->stop();
    // The helper ends a running transfer and removes its partial file without signals.
    delete m_network;
    ui->treeWidget->clear();
    ui->tableWidget->clear();
    delete m_exitDialog;
    delete m_notice;
    delete ui;
}

DownLoadQThread *SelectSubjectsDialog::network()
{
    if (!m_network) {
        m_network = new DownLoadQThread;
        connect(m_network, &DownLoadQThread::sendGetJsonFinish, this, &SelectSubjectsDialog::httpJsonFinished);
        connect(m_network, &DownLoadQThread::sendDownFileFinish, this, &SelectSubjectsDialog::receiveDownFileFinish);
        connect(m_network, &DownLoadQThread::sendUpdateDataProgress, this,
                &SelectSubjectsDialog::updateDataReadProgress);
        connect(m_network, &DownLoadQThread::sendNetworkError, this, &SelectSubjectsDialog::receiveerror);
    }
    return m_network;
}

void SelectSubjectsDialog::setSkinColor(const QString &color)
{
    m_skinColor = color;
    ui->pushButton_searchsubject->setStyleSheet(
        QStringLiteral("QPushButton{  background-color: rgb(%1);  border-top-right-radius:5px;   "
                       "border-bottom-right-radius:5px;  }QPushButton:hover{ background-color: rgb(%2);};")
            .arg(color, PublicData::getHoverColor(color)));
    ui->progressBar->setStyleSheet(PublicData::getProgressBarStyle(color));
    ui->tabWidget->setStyleSheet(PublicData::getTabWidgetStyle(color) + QString::fromLatin1(kTabFocusMark));
}

void SelectSubjectsDialog::start(const QString &url, int mode)
{
    m_mode = mode;
    // What an earlier, interrupted download left behind, unless another copy of the program
    // is downloading or installing there now.
    LeftoverCleanup::removeUnusedDownloads(QString::fromLatin1(kWorkFolder));
    QDir().mkpath(QString::fromLatin1(kWorkFolder));
    const int logoType = PublicData::getPublicData()->LogoType;
    qDebug().noquote() << QStringLiteral("PublicData::getPublicData()->LogoType%1").arg(logoType);
    if (mode == CatalogueMode) {
        const QString path = QString::fromLatin1(logoType == kPartnerLogoType ? kPartnerCataloguePath : kCataloguePath);
        if (network()->getJson(PublicData::apiHost() + path) != 0) {
            qDebug().noquote() << QStringLiteral("科目目录请求未发出:%1").arg(m_network->getErrorString());
            showNotice(QString::fromUtf8(kCatalogueUnreadable));
        } else {
            // Until the catalogue or its failure arrives the learner sees that it is on its way.
            m_title = ui->label_title->text();
            ui->label_title->setText(QString::fromUtf8(kCatalogueLoading));
            ui->progressBar->setRange(0, 0);
        }
    } else if (mode == PackageMode) {
        ui->label_title->setText(QStringLiteral("正在下载科目请稍候..."));
        ui->widget_4->hide();
        setWindowTitle(QStringLiteral("正在下载科目"));
        // The minimum size still counts the hidden tabs until the layout is redone.
        layout()->activate();
        // The smaller window keeps the middle the catalogue was placed on.
        const QPoint middle = geometry().center();
        resize(740, 100);
        move(pos() + middle - geometry().center());
        downloadFile(url);
    }
}

QString SelectSubjectsDialog::subjectFolderOf(const QString &link)
{
    const QString stem = PackageUnpacker::packageStem(DownLoadQThread::fileNameOf(QUrl(link, QUrl::TolerantMode)));
    return stem.isEmpty() ? QString() : QString::fromLatin1(kDataFolder) + '/' + stem;
}

int SelectSubjectsDialog::stateOf(int cellid)
{
    if (const SelectSubjectCell *row = m_rows.at(cellid))
        return row->localStatus();
    Subject &subject = m_subjects[cellid];
    if (subject.state < 0)
        subject.state = localStateOf(subject.folder, m_currentFolder);
    return subject.state;
}

SelectSubjectCell *SelectSubjectsDialog::makeRow(int cellid)
{
    const int state = stateOf(cellid);
    const Subject &subject = m_subjects.at(cellid);
    auto *row = new SelectSubjectCell;
    connect(row, &SelectSubjectCell::sendDeleteSubject, this, &SelectSubjectsDialog::receiveDeleteSubject);
    connect(row, &SelectSubjectCell::sendLocalSubject, this, &SelectSubjectsDialog::receiveLocalSubject);
    row->setSkinColor(m_skinColor);
    row->areaName = subject.area;
    row->groupName = subject.group;
    row->setCellData(cellid, subject.folder, subject.name, subject.link, state);
    // A row made while its subject downloads shows so, as if it had been there before.
    if (cellid == m_downloadingCell)
        row->setButtonText(QString::fromUtf8(kDownloading));
    return row;
}

void SelectSubjectsDialog::followTheView()
{
    if (!m_treeRowsBuilder->isRunning())
        m_treeRowsBuilder->startSoon([this] { return makeNextTreeRow(); });
}

QList<QTreeWidgetItem *> SelectSubjectsDialog::subjectItemsNearView() const
{
    QList<QTreeWidgetItem *> items;
    const QTreeWidget *tree = ui->treeWidget;
    QTreeWidgetItem *item = tree->itemAt(0, 0);
    if (!item)
        return items;
    // A page above the view and a page below it: a short scroll finds its rows made.
    const int page = tree->viewport()->height();
    while (QTreeWidgetItem *above = tree->itemAbove(item)) {
        if (tree->visualItemRect(above).bottom() < -page)
            break;
        item = above;
    }
    for (; item && tree->visualItemRect(item).top() < 2 * page; item = tree->itemBelow(item)) {
        if (item->data(0, kCellRole).isValid())
            items << item;
    }
    return items;
}

bool SelectSubjectsDialog::makeNextTreeRow()
{
    const QList<QTreeWidgetItem *> near = subjectItemsNearView();
    for (QTreeWidgetItem *item : near) {
        if (!m_rows.at(item->data(0, kCellRole).toInt())) {
            makeTreeRow(item);
            return true;
        }
    }
    releaseTreeRowsBesides(near);
    return false;
}

SelectSubjectCell *SelectSubjectsDialog::makeTreeRow(QTreeWidgetItem *item)
{
    const int cellid = item->data(0, kCellRole).toInt();
    SelectSubjectCell *row = makeRow(cellid);
    m_rows[cellid] = row;
    m_treeRowCells.insert(cellid);
    ui->treeWidget->setItemWidget(item, 0, row);
    // setItemWidget asks the tree to lay out every open line again, though a row changes no
    // line's height: the base layout places the row widgets and the bars alone.
    ui->treeWidget->QAbstractItemView::doItemsLayout();
    return row;
}

bool SelectSubjectsDialog::holdsKeyboard(const SelectSubjectCell *row) const
{
    return row->isAncestorOf(focusWidget());
}

void SelectSubjectsDialog::releaseTreeRowsBesides(const QList<QTreeWidgetItem *> &near)
{
    QSet<int> kept;
    for (const QTreeWidgetItem *item : near)
        kept.insert(item->data(0, kCellRole).toInt());
    for (auto cell = m_treeRowCells.begin(); cell != m_treeRowCells.end();) {
        const int cellid = *cell;
        if (kept.contains(cellid) || holdsKeyboard(m_rows.at(cellid))) {
            ++cell;
            continue;
        }
        // The row's state outlives it: a row made again shows what this one showed.
        m_subjects[cellid].state = m_rows.at(cellid)->localStatus();
        m_rows[cellid] = nullptr;
        ui->treeWidget->removeItemWidget(m_subjects.at(cellid).item, 0);
        cell = m_treeRowCells.erase(cell);
    }
}

void SelectSubjectsDialog::followTheSearchView()
{
    if (!m_searchRowsBuilder->isRunning())
        m_searchRowsBuilder->startSoon([this] { return makeNextSearchRow(); });
}

QPair<int, int> SelectSubjectsDialog::searchRowsNearView() const
{
    const QTableWidget *table = ui->tableWidget;
    const int rowHeight = qMax(1, table->verticalHeader()->defaultSectionSize());
    const int page = table->viewport()->height() / rowHeight + 1;
    const int top = qMax(0, table->rowAt(0));
    return {qMax(0, top - page), qMin(table->rowCount() - 1, top + 2 * page)};
}

bool SelectSubjectsDialog::makeNextSearchRow()
{
    const QPair<int, int> near = searchRowsNearView();
    for (int hit = near.first; hit <= near.second; ++hit) {
        if (!m_searchRows.contains(hit)) {
            makeSearchRow(hit);
            return true;
        }
    }
    for (auto row = m_searchRows.begin(); row != m_searchRows.end();) {
        if ((row.key() >= near.first && row.key() <= near.second) || holdsKeyboard(row.value())) {
            ++row;
            continue;
        }
        // Kept for the rows made again, unless the tree's row of the subject holds it.
        const int cellid = row.value()->cellId();
        if (!m_rows.at(cellid))
            m_subjects[cellid].state = row.value()->localStatus();
        ui->tableWidget->removeCellWidget(row.key(), 0);
        row = m_searchRows.erase(row);
    }
    return false;
}

SelectSubjectCell *SelectSubjectsDialog::makeSearchRow(int hit)
{
    const int cellid = m_searchHits.at(hit);
    const Subject &subject = m_subjects.at(cellid);
    SelectSubjectCell *row = makeRow(cellid);
    row->setSubjectText(subject.group + "->" + subject.area + "->" + subject.name);
    ui->tableWidget->setCellWidget(hit, 0, row);
    m_searchRows.insert(hit, row);
    return row;
}

void SelectSubjectsDialog::httpJsonFinished(QByteArray body)
{
    ui->label_title->setText(m_title);
    // A failed request is reported by receiveerror, which follows.
    if (m_network->requestError() != QNetworkReply::NoError)
        return;
    stopProgressBar(100);
    buildTree(body);
}

void SelectSubjectsDialog::buildTree(const QByteArray &body)
{
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (!document.isArray()) {
        qDebug().noquote() << QStringLiteral("科目目录不是JSON数组:%1").arg(parseError.errorString());
        stopProgressBar(0);
        ui->lineEdit_subject->setWordList({});
        showNotice(QString::fromUtf8(kCatalogueUnreadable));
        return;
    }
    m_currentFolder = PublicData::readConfigGb2312(PublicIniData::instance()->dataDBPath);
    SelectSubjectCell probe;
    probe.setSkinColor(m_skinColor);
    // The widest row: an installed subject's, with both buttons.
    probe.setCellData(0, QString(), QString(), QString(), SelectSubjectCell::Installed);
    // One height for every line: a row's, and no less than the form's item style asks of a line.
    const int rowHeight = qMax(probe.sizeHint().height(), kLineMinHeight);
    // However small the catalogue is made, a subject's row keeps the room it asks for: a subject
    // line is indented by its group's, its area's and the branch marks' steps.
    QTreeWidget *tree = ui->treeWidget;
    tree->setMinimumWidth(3 * tree->indentation() + probe.minimumSizeHint().width() + 2 * tree->frameWidth() +
                          tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tree->verticalScrollBar()));
    QStringList words;
    // The items are made outside the tree and go in together: every item added to a tree that
    // holds row widgets would make the model look through all of them.
    QList<QTreeWidgetItem *> groupItems;
    const QJsonArray groups = document.array();
    for (const QJsonValue &groupValue : groups) {
        const QJsonObject group = groupValue.toObject();
        auto *groupItem = new QTreeWidgetItem({text(group, "name")});
        groupItem->setSizeHint(0, QSize(0, rowHeight));
        groupItems << groupItem;
        const QJsonArray areas = group.value(QLatin1String("address")).toArray();
        for (const QJsonValue &areaValue : areas) {
            const QJsonObject area = areaValue.toObject();
            auto *areaItem = new QTreeWidgetItem(groupItem, {text(area, "DQname")});
            areaItem->setSizeHint(0, QSize(0, rowHeight));
            const QJsonArray subjects = area.value(QLatin1String("subject")).toArray();
            for (const QJsonValue &subjectValue : subjects) {
                const QJsonObject subject = subjectValue.toObject();
                const QString name = text(subject, "Subname");
                words << name;
                const QString link = rewrittenLink(text(subject, "downlink"));
                const QString folder = subjectFolderOf(link);
                if (folder.isEmpty() || folder == QLatin1String(kBankFolder))
                    continue;
                auto *item = new QTreeWidgetItem(areaItem);
                item->setData(0, kCellRole, m_subjects.size());
                // Every line as tall as its row, made or not, so the rows stay put as they come and go.
                item->setSizeHint(0, QSize(0, rowHeight));
                m_subjects << Subject{groupItem->text(0), areaItem->text(0), name, folder, link, -1, item};
            }
        }
    }
    ui->treeWidget->addTopLevelItems(groupItems);
    ui->tableWidget->verticalHeader()->setDefaultSectionSize(rowHeight);
    ui->lineEdit_subject->setWordList(words);
    m_rows.fill(nullptr, m_subjects.size());
}

void SelectSubjectsDialog::on_pushButton_searchsubject_clicked()
{
    m_searchRowsBuilder->stop();
    m_searchRows.clear();
    ui->tableWidget->clear();
    ui->tableWidget->setColumnCount(1);
    ui->tableWidget->setRowCount(0);
    ui->tableWidget->horizontalHeader()->setStretchLastSection(true);
    const QString term = ui->lineEdit_subject->text().simplified();
    m_searchHits.clear();
    for (int cellid = 0; cellid < m_subjects.size(); ++cellid) {
        if (m_subjects.at(cellid).name.contains(term, Qt::CaseSensitive))
            m_searchHits << cellid;
    }
    // All rows at once: a table that holds row widgets looks through them for every row added.
    ui->tableWidget->setRowCount(m_searchHits.size());
    ui->tableWidget->scrollToTop();
    m_searchRowsBuilder->start([this] { return makeNextSearchRow(); });
}

void SelectSubjectsDialog::showRowWithKeyboard(QWidget *focus)
{
    auto *row = focus ? qobject_cast<SelectSubjectCell *>(focus->parentWidget()) : nullptr;
    if (!row)
        return;
    if (m_rows.value(row->cellId()) == row) {
        ui->treeWidget->scrollToItem(m_subjects.at(row->cellId()).item);
        return;
    }
    const int hit = m_searchRows.key(row, -1);
    if (hit >= 0)
        ui->tableWidget->scrollTo(ui->tableWidget->model()->index(hit, 0));
}

bool SelectSubjectsDialog::focusNextPrevChild(bool next)
{
    QWidget *target = tabTarget(next);
    if (!target)
        return QDialog::focusNextPrevChild(next);
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

QWidget *SelectSubjectsDialog::tabTarget(bool next)
{
    QWidget *from = focusWidget() ? focusWidget() : this;
    auto *row = qobject_cast<SelectSubjectCell *>(from->parentWidget());
    QAbstractItemView *list = row ? listOf(row) : nullptr;
    const auto edgeStop = [next](SelectSubjectCell *edge) -> QWidget * {
        const QList<QWidget *> stops = edge->tabStops();
        return stops.isEmpty() ? nullptr : next ? stops.first() : stops.last();
    };
    if (row && !from->isVisible()) {
        // Qt asks when the row with the keyboard is hidden, its area closed: the keyboard stays
        // in the tree.
        return TabStop::takes(ui->treeWidget, this) && ui->treeWidget->isAncestorOf(row) ? ui->treeWidget : nullptr;
    }
    if (list) {
        const QList<QWidget *> stops = row->tabStops();
        const int step = stops.indexOf(from) + (next ? 1 : -1);
        if (step >= 0 && step < stops.size())
            return stops.at(step);
        if (SelectSubjectCell *beside = rowBeside(row, next))
            return edgeStop(beside);
        // Past the list's last row the keyboard goes on from the list, past its first to it.
        if (!next && TabStop::takes(list, this))
            return list;
        from = list;
    } else if (next && from == ui->treeWidget) {
        if (SelectSubjectCell *first = endRow(ui->treeWidget, true))
            return edgeStop(first);
    }
    // Qt's order, with every list's rows right after the list wherever Qt keeps them.
    for (QWidget *widget = from;;) {
        widget = next ? widget->nextInFocusChain() : widget->previousInFocusChain();
        if (widget == from)
            return nullptr;
        if (qobject_cast<SelectSubjectCell *>(widget->parentWidget()))
            continue;
        if (next && TabStop::takes(widget, this))
            return widget;
        if (widget == ui->treeWidget || widget == ui->tableWidget) {
            if (SelectSubjectCell *edge = endRow(static_cast<QAbstractItemView *>(widget), next))
                return edgeStop(edge);
        }
        if (!next && TabStop::takes(widget, this))
            return widget;
    }
}

QAbstractItemView *SelectSubjectsDialog::listOf(SelectSubjectCell *row) const
{
    if (m_rows.value(row->cellId()) == row)
        return ui->treeWidget;
    if (m_searchRows.key(row, -1) >= 0)
        return ui->tableWidget;
    return nullptr;
}

SelectSubjectCell *SelectSubjectsDialog::rowBeside(SelectSubjectCell *row, bool next)
{
    if (m_rows.value(row->cellId()) == row) {
        // The next subject line the tree shows, past the group and area lines between.
        QTreeWidgetItem *item = m_subjects.at(row->cellId()).item;
        do
            item = next ? ui->treeWidget->itemBelow(item) : ui->treeWidget->itemAbove(item);
        while (item && !item->data(0, kCellRole).isValid());
        return item ? treeRowOf(item) : nullptr;
    }
    const int hit = m_searchRows.key(row, -1) + (next ? 1 : -1);
    return hit >= 0 && hit < ui->tableWidget->rowCount() ? searchRowOf(hit) : nullptr;
}

SelectSubjectCell *SelectSubjectsDialog::endRow(QAbstractItemView *list, bool first)
{
    if (!list->isVisibleTo(this))
        return nullptr;
    if (list == ui->tableWidget) {
        const int rows = ui->tableWidget->rowCount();
        return rows > 0 ? searchRowOf(first ? 0 : rows - 1) : nullptr;
    }
    QTreeWidget *tree = ui->treeWidget;
    const int groups = tree->topLevelItemCount();
    QTreeWidgetItem *item = groups > 0 ? tree->topLevelItem(first ? 0 : groups - 1) : nullptr;
    // The last line shown: down the last child of every open line.
    while (!first && item && item->isExpanded() && item->childCount() > 0)
        item = item->child(item->childCount() - 1);
    while (item && !item->data(0, kCellRole).isValid())
        item = first ? tree->itemBelow(item) : tree->itemAbove(item);
    return item ? treeRowOf(item) : nullptr;
}

SelectSubjectCell *SelectSubjectsDialog::treeRowOf(QTreeWidgetItem *item)
{
    // The scroll looks the line up first, as makeTreeRow needs.
    ui->treeWidget->scrollToItem(item);
    SelectSubjectCell *row = m_rows.at(item->data(0, kCellRole).toInt());
    return row ? row : makeTreeRow(item);
}

SelectSubjectCell *SelectSubjectsDialog::searchRowOf(int hit)
{
    ui->tableWidget->scrollTo(ui->tableWidget->model()->index(hit, 0));
    SelectSubjectCell *row = m_searchRows.value(hit);
    return row ? row : makeSearchRow(hit);
}

void SelectSubjectsDialog::setRowButtonText(int cellid, const QString &buttonText)
{
    if (cellid >= 0 && cellid < m_rows.size() && m_rows.at(cellid))
        m_rows.at(cellid)->setButtonText(buttonText);
    for (SelectSubjectCell *row : qAsConst(m_searchRows)) {
        if (row->cellId() == cellid) {
            row->setButtonText(buttonText);
            break;
        }
    }
}

void SelectSubjectsDialog::receiveLocalSubject(int cellid, int LocalStatus, QString str)
{
    if (m_downloading) {
        showNotice(QString::fromUtf8(kBusy));
        return;
    }
    if (LocalStatus == SelectSubjectCell::NotInstalled) {
        if (cellid < 0 || cellid >= m_rows.size())
            return;
        ui->progressBar->setValue(0);
        m_downloadingCell = cellid;
        setRowButtonText(cellid, QString::fromUtf8(kDownloading));
        downloadFile(str);
    } else if (LocalStatus == SelectSubjectCell::Installed) {
        emit sendCurrentDBPath(str);
    }
}

void SelectSubjectsDialog::downloadFile(QString urlpath)
{
    m_downloading = true;
    // A link without a host of its own comes from the package host.
    const QUrl link(rewrittenLink(urlpath), QUrl::TolerantMode);
    const QString url = link.isRelative() ? PublicData::packageHost() + link.toString() : link.toString();
    qDebug().noquote() << QStringLiteral("downloadFile:%1").arg(logText(DownLoadQThread::fileNameOf(QUrl(url))));
    if (network()->downloadFile(url, QString::fromLatin1(kWorkFolder)) != 0) {
        qDebug().noquote() << m_network->getErrorString();
        showNotice(QString::fromUtf8(kInstallFailed).arg(m_network->getErrorString()));
        endDownload();
    }
}

void SelectSubjectsDialog::updateDataReadProgress(qlonglong current, qlonglong total)
{
    if (total > 0) {
        ui->progressBar->setRange(0, kProgressSteps);
        ui->progressBar->setValue(int(qBound<qlonglong>(0, current * kProgressSteps / total, kProgressSteps)));
    } else {
        ui->progressBar->setRange(0, 0);
    }
    if (m_mode == PackageMode)
        ui->label_title->setText(QStringLiteral("正在下载科目请稍候:%1...").arg(ui->progressBar->text()));
}

void SelectSubjectsDialog::receiveDownFileFinish(QString path)
{
    // Only a complete download arrives here; a failed one ends in receiveerror alone.
    install(path);
}

void SelectSubjectsDialog::install(const QString &packagePath)
{
    const QString stem = PackageUnpacker::packageStem(QFileInfo(packagePath).fileName());
    if (m_mode != PackageMode && stem.isEmpty()) {
        QFile::remove(packagePath);
        installEnded(QString(), false, QStringLiteral("科目包的文件名不可用"));
        return;
    }
    const QString folder =
        m_mode == PackageMode ? QString::fromLatin1(kDataFolder) : QString::fromLatin1(kDataFolder) + '/' + stem;
    ui->progressBar->setRange(0, kProgressSteps);
    ui->progressBar->setValue(0);
    m_install = PackageInstallTask::start(packagePath, folder);
    connect(m_install, &PackageInstallTask::progress, ui->progressBar, &QProgressBar::setValue);
    connect(m_install, &PackageInstallTask::finished, this,
            [this, folder](bool installed, const QString &errorText) { installEnded(folder, installed, errorText); });
}

void SelectSubjectsDialog::installEnded(const QString &folder, bool installed, const QString &errorText)
{
    // Another copy of the program that downloaded the same subject put it in place first: this
    // install left it alone, and the learner has the subject all the same.
    if (!installed && m_mode != PackageMode && localStateOf(folder, QString()) != SelectSubjectCell::NotInstalled) {
        qDebug().noquote() << QStringLiteral("科目已由另一个运行中的程序安装到[%1]").arg(folder);
        installed = true;
    }
    if (!installed) {
        showNotice(QString::fromUtf8(kInstallFailed).arg(errorText));
        endDownload();
        return;
    }
    PublicData::writeConfig(PublicIniData::instance()->dataDBPath, folder);
    ui->progressBar->setValue(kProgressSteps);
    leaveDownloading();
    qDebug().noquote() << QStringLiteral("科目已安装到[%1]").arg(folder);
    emit sendCurrentDBPath(folder);
}

void SelectSubjectsDialog::stopProgressBar(int percent)
{
    ui->progressBar->setRange(0, 100);
    ui->progressBar->setValue(percent);
}

void SelectSubjectsDialog::leaveDownloading()
{
    m_downloading = false;
    // The question asks about a download that is over: its 确定 would now give up nothing, or
    // leave the learner thinking the subject was given up when it is installed.
    if (m_exitDialog)
        m_exitDialog->close();
}

void SelectSubjectsDialog::endDownload()
{
    leaveDownloading();
    stopProgressBar(0);
    if (m_downloadingCell < 0)
        return;
    // Every row of that subject offers the download again; a search row keeps its label with
    // the group and area.
    QList<SelectSubjectCell *> rows = m_searchRows.values();
    if (m_rows.at(m_downloadingCell))
        rows << m_rows.at(m_downloadingCell);
    for (SelectSubjectCell *row : qAsConst(rows)) {
        if (row->cellId() == m_downloadingCell)
            row->resetToDownload();
    }
    m_downloadingCell = -1;
}

void SelectSubjectsDialog::receiveerror(QNetworkReply::NetworkError error)
{
    // The failure ends this transfer only: the helper removed the partial file, and the next
    // press downloads afresh.
    qDebug().noquote()
        << QStringLiteral("SelectSubjectsDialog::receiveerror(QNetworkReply::NetworkError error):%1").arg(int(error));
    ui->pushButton_searchsubject->setEnabled(false);
    const bool package = m_downloading;
    // A failed catalogue request leaves the bar as busy as a failed download.
    if (package)
        endDownload();
    else
        stopProgressBar(0);
    showNotice(QString::fromUtf8(package ? kPackageNotLoaded : kCatalogueNotLoaded).arg(m_network->failureWords()));
}

void SelectSubjectsDialog::receiveDeleteSubject(QString datapaht)
{
    const QFileInfo folder(datapaht);
    const QString data = QDir(QString::fromLatin1(kDataFolder)).canonicalPath();
    // Only a subject folder directly below "data", and never the one whose bank is open.
    const QString parent = QFileInfo(folder.absolutePath()).canonicalFilePath();
    const QString open = QDir(SqliteClass::instance()->getDatabaseDir()).canonicalPath();
    const QString name = folder.fileName();
    if (data.isEmpty() || parent != data || name.isEmpty() || name.startsWith('.') ||
        (!folder.isSymLink() && folder.canonicalFilePath() == open) ||
        QDir::cleanPath(datapaht) ==
            QDir::cleanPath(PublicData::readConfigGb2312(PublicIniData::instance()->dataDBPath))) {
        qDebug().noquote() << QStringLiteral("不删除[%1]:不是可删除的科目文件夹").arg(datapaht);
        return;
    }
    // A subject may hold a large tree: it leaves its place at once and goes off the window's thread.
    if (DownLoadQThread::removeDirInBackground(datapaht) != 0)
        qDebug().noquote() << QStringLiteral("删除科目[%1]未完成").arg(datapaht);
}

void SelectSubjectsDialog::on_pushButton_exit_clicked()
{
    if (!m_downloading) {
        close();
        return;
    }
    if (!m_exitDialog) {
        m_exitDialog = new ChoiceDialog;
        m_exitDialog->setObjectName(QStringLiteral("exitConfirmation"));
        connect(m_exitDialog, &ChoiceDialog::sendOk, this, &SelectSubjectsDialog::receiveChoiceDialogExitOk);
        // Its 确定 gives the download up: Esc and then a stray Enter must leave it running.
        m_exitDialog->setCancelAsDefault();
    }
    m_exitDialog->setMessage(QStringLiteral("正在下载科目...您确定退出吗？"));
    m_exitDialog->setSkinColor(m_skinColor);
    WindowPlacement::centreOn(m_exitDialog, this);
    m_exitDialog->show();
}

void SelectSubjectsDialog::receiveChoiceDialogExitOk()
{
    // The learner gave up the subject: an install under way stops now, not when the dialog goes.
    if (m_install)
        m_install->stop();
    close();
}

void SelectSubjectsDialog::on_treeWidget_clicked(QModelIndex index)
{
    if (index.isValid())
        ui->treeWidget->setExpanded(index, !ui->treeWidget->isExpanded(index));
}

void SelectSubjectsDialog::showNotice(const QString &message)
{
    if (!m_notice) {
        m_notice = new MyMessageBox;
        m_notice->setObjectName(QStringLiteral("subjectNotice"));
    }
    m_notice->setTitle(QStringLiteral("提示"));
    m_notice->setSkinColor(m_skinColor);
    m_notice->setMessage(message);
    WindowPlacement::centreOn(m_notice, this);
    m_notice->show();
    m_notice->raise();
}

void SelectSubjectsDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Esc closes the innermost thing open: the search box's word list, else the dialog,
        // asking first while a subject downloads.
        event->ignore();
        ui->lineEdit_subject->handleKeyPress(event);
        if (!event->isAccepted())
            on_pushButton_exit_clicked();
        event->accept();
        return;
    }
    ui->lineEdit_subject->handleKeyPress(event);
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && ui->lineEdit_subject->isCompleted())
        on_pushButton_searchsubject_clicked();
}

bool SelectSubjectsDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == ui->treeWidget->viewport())
            followTheView();
        else if (watched == ui->tableWidget->viewport())
            followTheSearchView();
    }
    return QDialog::eventFilter(watched, event);
}

void SelectSubjectsDialog::mousePressEvent(QMouseEvent *event)
{
    m_drag.press(this, event);
}

void SelectSubjectsDialog::mouseMoveEvent(QMouseEvent *event)
{
    m_drag.move(this, event);
    ui->lineEdit_subject->movePopup();
}

void SelectSubjectsDialog::mouseReleaseEvent(QMouseEvent *event)
{
    m_drag.release(event);
}
