/*
 * Keeps the playlist tree, the folder records in m_dirs and the playlist file in step, and slides
 * the panel in and out. Each folder row carries its DirAndFiles pointer in kRecordRole, and each
 * file row holds a TreeCell. File rows and a record's files are appended and removed together, so
 * a row's child index is its file's index. A folder scan runs on FilesThread and fills
 * m_pendingRow and m_pendingRecord, which join m_dirs only when the scan ends well.
 */
#include "VideoFilesNavigationForm.h"
#include "ui_VideoFilesNavigationForm.h"

#include <QAction>
#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QTimeLine>
#include <QUrl>

#include "FFmpegWidget.h"
#include "FilesThread.h"
#include "SlideTimeLine.h"
#include "TreeCell.h"
#include "core/PublicData.h"
#include "dialogs/OutsideLink.h"

namespace
{
const QString kPlaylistFile = QStringLiteral("config.xml");
const int kRecordRole = Qt::UserRole;
// What stays in view of a collapsed panel: its hover button.
const int kVisibleWidth = 15;
enum MenuEntry { AddFiles = 0, AddFolder = 1, OpenFolder = 2 };
} // namespace

VideoFilesNavigationForm::VideoFilesNavigationForm(QWidget *parent)
    : QWidget(parent)
    , m_ui(new Ui::VideoFilesNavigationForm)
{
    m_ui->setupUi(this);
    // Lets eventFilter see the pointer entering the hover button.
    m_ui->pushButton_hover->installEventFilter(this);
    // Left to the platform, a chosen row's mark beside its name would be the platform's blue in every skin.
    m_ui->treeWidget->setStyleSheet(m_ui->treeWidget->styleSheet() +
                                    QStringLiteral("QTreeWidget::branch:selected{background-color: rgb(%1);}")
                                        .arg(PublicData::getPublicData()->skinColor));
}

VideoFilesNavigationForm::~VideoFilesNavigationForm()
{
    // The time lines have no parent, so the panel deletes them. The scan thread is asked to stop
    // and waited for, so it is no longer running when it is deleted.
    delete m_timeLineIn;
    delete m_timeLineOut;
    if (m_filesThread != nullptr) {
        m_filesThread->requestInterruption();
        m_filesThread->wait();
        delete m_filesThread;
    }
    // The rows are cleared before the records they point to are deleted. m_pendingRecord is
    // deleted separately, because it joins m_dirs only when its scan succeeds.
    m_ui->treeWidget->clear();
    qDeleteAll(m_dirs);
    delete m_pendingRecord;
}

int VideoFilesNavigationForm::initData()
{
    if (m_xml.readXml(kPlaylistFile, &m_dirs) == -1) {
        qDebug().noquote() << m_xml.lastError();
        return -1;
    }
    m_ui->treeWidget->setColumnCount(1);
    for (DirAndFiles *record : qAsConst(m_dirs)) {
        QTreeWidgetItem *dirItem = addDirItem(record->dirName, record);
        // A stored name may hold sub-folders: dirPath "/v" with "sub/a.mp4" gives "/v/sub/a.mp4".
        // j numbers the row within its folder.
        for (int j = 0; j < record->files.size(); ++j)
            addFileItem(dirItem, QFileInfo(record->dirPath + QLatin1Char('/') + record->files.at(j)->fileName), j);
    }
    return 0;
}

QTreeWidgetItem *VideoFilesNavigationForm::addDirItem(const QString &name, DirAndFiles *record)
{
    auto *item = new QTreeWidgetItem(m_ui->treeWidget, QStringList{name});
    // The pointer is stored through the metatype declared for DirAndFiles *. recordOf reads it
    // back, and a cleared value reads back as null.
    item->setData(0, kRecordRole, QVariant::fromValue(record));
    return item;
}

TreeCell *VideoFilesNavigationForm::addFileItem(QTreeWidgetItem *dirItem, const QFileInfo &info, int index)
{
    auto *cell = new TreeCell;
    connect(cell, &TreeCell::sendDeleteCell, this, &VideoFilesNavigationForm::receiveDeleteCell);
    auto *item = new QTreeWidgetItem;
    // The item must be in the tree before setItemWidget, which has no effect for an item the view
    // cannot find. The cell's delete signal carries this item back.
    dirItem->addChild(item);
    m_ui->treeWidget->setItemWidget(item, 0, cell);
    cell->setFileInfo(info, index, item);
    return cell;
}

DirAndFiles *VideoFilesNavigationForm::recordOf(const QTreeWidgetItem *dirItem)
{
    return dirItem->data(0, kRecordRole).value<DirAndFiles *>();
}

void VideoFilesNavigationForm::save()
{
    if (m_xml.writeXml(kPlaylistFile, &m_dirs) == -1)
        qDebug().noquote() << m_xml.lastError();
}

void VideoFilesNavigationForm::setHoverMax()
{
    // A 300-pixel panel gives 285, moved in three steps of 95.
    m_hoverMax = width() - kVisibleWidth;
}

int VideoFilesNavigationForm::collapsedX() const
{
    return parentWidget() != nullptr ? parentWidget()->width() - kVisibleWidth : x();
}

int VideoFilesNavigationForm::expandedX() const
{
    // This uses the same rounded step as the slide: with m_hoverMax at 235, steps of 78 put the
    // expanded place 234 pixels left of the collapsed one.
    return collapsedX() - m_frameCount * (m_hoverMax / m_frameCount);
}

// Only hoverIn calls this, and it is the only place m_expanded becomes true, so hoverOut always
// finds m_timeLineOut built.
void VideoFilesNavigationForm::initTimeLine()
{
    m_frameCount = 3;
    delete m_timeLineIn;
    delete m_timeLineOut;
    m_timeLineIn = newSlideTimeLine(m_frameCount);
    m_timeLineOut = newSlideTimeLine(m_frameCount);
    connect(m_timeLineIn, &QTimeLine::frameChanged, this, &VideoFilesNavigationForm::SLOTTimerHoverIn);
    connect(m_timeLineOut, &QTimeLine::frameChanged, this, &VideoFilesNavigationForm::SLOTTimerHoverOut);
}

void VideoFilesNavigationForm::hoverIn()
{
    // The flag is cleared even when the call is ignored, so the hover button's next enter does not
    // expand the panel until a leave or hoverOut sets it again.
    m_hoverExpand = false;
    // Unlike the title bar, a running slide is never cut short: both calls are ignored until it
    // ends.
    if (m_expanded || m_animating)
        return;
    initTimeLine();
    m_expanded = true;
    m_animating = true;
    m_stepsDone = 0;
    m_timeLineIn->start();
}

void VideoFilesNavigationForm::hoverOut()
{
    m_hoverExpand = true;
    if (!m_expanded || m_animating)
        return;
    m_expanded = false;
    m_animating = true;
    m_stepsDone = 0;
    m_timeLineOut->start();
}

// A late timer may skip a frame; the steps catch up, the last frame places the panel.
void VideoFilesNavigationForm::stepTo(int frame, int direction)
{
    // This makes at most m_frameCount - 1 steps: frames 1 and 2 step, and frame 3 is left to
    // endSlide's snap.
    for (; m_stepsDone < frame && m_stepsDone < m_frameCount - 1; ++m_stepsDone)
        move(x() + direction * (m_hoverMax / m_frameCount), y());
}

void VideoFilesNavigationForm::endSlide(int x, const char *what)
{
    // m_animating clears only here, at a slide's last frame.
    m_animating = false;
    qDebug().noquote() << QLatin1String(what) << x;
    move(x, y());
}

void VideoFilesNavigationForm::SLOTTimerHoverIn(int value)
{
    stepTo(value, -1);
    if (value < m_frameCount)
        return;
    const int x = expandedX();
    endSlide(x, "Hover In max:");
    emit sendButtonHover(false);
}

void VideoFilesNavigationForm::SLOTTimerHoverOut(int value)
{
    stepTo(value, 1);
    if (value < m_frameCount)
        return;
    const int x = collapsedX();
    endSlide(x, "Hover Out max:");
    emit sendButtonHover(true);
    // A play request waits for the slide out to end. The QPointer reads null if the cell's row was
    // deleted in the meantime, and then nothing plays.
    if (m_playPending) {
        m_playPending = false;
        if (m_currentCell != nullptr)
            emit sendPlayVideo(m_currentCell->fileInfo(), m_startPos);
    }
}

bool VideoFilesNavigationForm::eventFilter(QObject *watched, QEvent *event)
{
    // Only an enter acts, only when m_hoverExpand allows it and no slide runs; the event still
    // goes on to the button.
    if (watched == m_ui->pushButton_hover && event->type() == QEvent::Enter && m_hoverExpand && !m_animating) {
        hoverIn();
        m_hoverExpand = false;
    }
    return QWidget::eventFilter(watched, event);
}

void VideoFilesNavigationForm::leaveEvent(QEvent *event)
{
    m_hoverExpand = true;
    hoverOut();
    QWidget::leaveEvent(event);
}

// Over the player's picture the panel is a window of its own. Its look is
// half transparent, and what lies under it in that window is the panel's
// own last picture (one slide step earlier): without an opaque ground each
// repaint blends over the last.
void VideoFilesNavigationForm::paintEvent(QPaintEvent *event)
{
    QPainter(this).fillRect(event->rect(), Qt::black);
}

void VideoFilesNavigationForm::on_pushButton_hover_clicked()
{
    if (m_expanded)
        hoverOut();
    else
        hoverIn();
}

void VideoFilesNavigationForm::on_pushButton_openvideofiles_clicked()
{
    const QString folder = QFileDialog::getExistingDirectory(
        this, tr("Open Directory"), QStringLiteral("."), QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    if (folder.isEmpty()) {
        qDebug().noquote() << QStringLiteral("FilePath is Empty");
        return;
    }
    addFolder(folder);
}

void VideoFilesNavigationForm::addFolder(const QString &folder)
{
    // Refused before anything is made: the running scan's files belong to its own row.
    if (m_scanning) {
        qDebug().noquote() << QStringLiteral("FilesThread is running");
        return;
    }
    m_chosenFolder = folder;
    // The row and the record exist before the scan starts, so each found file has a place at once.
    m_pendingRecord = new DirAndFiles;
    // cleanPath drops a trailing slash, so "/videos/math/" is named "math" rather than empty.
    m_pendingRecord->dirName = QFileInfo(QDir::cleanPath(folder)).fileName();
    m_pendingRecord->dirPath = folder;
    m_pendingRow = addDirItem(m_pendingRecord->dirName, m_pendingRecord);
    if (m_filesThread == nullptr) {
        m_filesThread = new FilesThread;
        connect(m_filesThread, &FilesThread::sendThread, this, &VideoFilesNavigationForm::receiveThread);
        connect(m_filesThread, &FilesThread::sendFindFiles, this, &VideoFilesNavigationForm::receiveFiles);
    }
    m_filesThread->setTask(FilesThread::ScanFolder, m_chosenFolder, 0);
    m_scanning = true;
    m_filesThread->start();
}

void VideoFilesNavigationForm::receiveFiles(const QFileInfo &fileinfo, int index)
{
    // The folder's row was deleted while its scan ran.
    if (m_pendingRow == nullptr)
        return;
    addFileItem(m_pendingRow, fileinfo, index);
    // Files of sub-folders keep their way from the folder, so they are found after a reload.
    m_pendingRecord->files.append(
        new FileAndPlayTime{QDir(m_pendingRecord->dirPath).relativeFilePath(fileinfo.filePath()), QStringLiteral("0")});
}

void VideoFilesNavigationForm::receiveThread(int ret, const QString &debug)
{
    // Waits for run to return, because QThread::start does nothing on a thread that is still
    // running, and the next addFolder reuses this one.
    m_filesThread->wait();
    m_scanning = false;
    // The pending pointers are cleared whatever happened. A null record means the folder's row was
    // deleted during the scan and its record went with it.
    DirAndFiles *record = m_pendingRecord;
    QTreeWidgetItem *row = m_pendingRow;
    m_pendingRecord = nullptr;
    m_pendingRow = nullptr;
    if (record == nullptr)
        return;
    if (ret == -1) {
        qDebug().noquote() << debug;
        // The failed folder keeps its row, now without a record. recordOf gives null for it, and
        // deleting that row deletes nothing more.
        row->setData(0, kRecordRole, QVariant());
        delete record;
        return;
    }
    m_dirs.append(record);
    save();
}

void VideoFilesNavigationForm::on_treeWidget_clicked(const QModelIndex &)
{
    QTreeWidgetItem *item = m_ui->treeWidget->currentItem();
    if (item != nullptr && item->childCount() > 0)
        item->setExpanded(!item->isExpanded());
}

void VideoFilesNavigationForm::on_treeWidget_doubleClicked(const QModelIndex &index)
{
    if (!index.parent().isValid())
        return;
    auto *cell = qobject_cast<TreeCell *>(m_ui->treeWidget->itemWidget(m_ui->treeWidget->currentItem(), 0));
    // setPlaying(false) must come before setNormalStyle, which leaves a playing row as it is.
    if (cell != nullptr && cell != m_currentCell && m_currentCell != nullptr) {
        m_currentCell->setPlaying(false);
        m_currentCell->setNormalStyle();
    }
    // The cell is kept even for a missing file, which then gets no play request.
    m_currentCell = cell;
    if (cell != nullptr && cell->isValid()) {
        cell->setPlaying(true);
        cell->setHoverStyle();
        // The play request follows at the end of the next slide out, so if this hoverOut is
        // ignored, the request waits for a later one.
        hoverOut();
        m_playPending = true;
    }
}

void VideoFilesNavigationForm::receiveDeleteCell(QTreeWidgetItem *currentItem)
{
    if (currentItem == nullptr)
        return;
    QTreeWidgetItem *dirItem = currentItem->parent();
    if (dirItem == nullptr) {
        // For the scanning folder, its record is m_pendingRecord. Clearing the pending pointers
        // makes receiveFiles drop later files and leaves receiveThread nothing to keep.
        DirAndFiles *record = recordOf(currentItem);
        if (currentItem == m_pendingRow) {
            m_pendingRow = nullptr;
            m_pendingRecord = nullptr;
        }
        // removeOne finds nothing for a scanning or failed folder's record, and deleting a null
        // record does nothing.
        m_dirs.removeOne(record);
        delete record;
    } else if (dirItem->parent() == nullptr) {
        DirAndFiles *record = recordOf(dirItem);
        // Rows and files share their order: deleting row 1 of a, b, c removes b's record and
        // leaves a, c in both.
        const int j = dirItem->indexOfChild(currentItem);
        if (record != nullptr && j < record->files.size())
            delete record->files.takeAt(j);
    } else {
        return;
    }
    delete currentItem;
    save();
}

void VideoFilesNavigationForm::on_pushButton_deletevideofile_clicked()
{
    receiveDeleteCell(m_ui->treeWidget->currentItem());
}

void VideoFilesNavigationForm::on_treeWidget_customContextMenuRequested(const QPoint &)
{
    // Each request builds a new menu and deletes the last one; m_menu reads null if that one is
    // already gone.
    delete m_menu;
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("treeMenu"));
    m_menu->setStyleSheet(QStringLiteral("font: 10pt \"微软雅黑\";"));
    const QList<QPair<int, QString>> entries{{AddFiles, QStringLiteral("添加文件")},
                                             {AddFolder, QStringLiteral("添加文件夹")},
                                             {OpenFolder, QStringLiteral("打开所在文件夹")}};
    for (const auto &entry : entries) {
        auto *action = new QAction(entry.second, m_menu);
        action->setData(entry.first);
        connect(action, &QAction::triggered, this, &VideoFilesNavigationForm::receiveTreeMenuAction);
        m_menu->addAction(action);
    }
    m_menu->popup(QCursor::pos());
}

void VideoFilesNavigationForm::receiveTreeMenuAction()
{
    auto *action = qobject_cast<QAction *>(sender());
    if (action == nullptr)
        return;
    switch (action->data().toInt()) {
    case AddFiles: {
        // The filter lists the media patterns separated by spaces. A cancelled dialog gives an
        // empty list, which addFiles ignores.
        const QString patterns = FilesThread::mediaFilters().join(QLatin1Char(' '));
        addFiles(QFileDialog::getOpenFileNames(this, tr("Open Files"), QStringLiteral("."),
                                               tr("Media files (%1)").arg(patterns)));
        break;
    }
    case AddFolder:
        on_pushButton_openvideofiles_clicked();
        break;
    case OpenFolder:
        openFolderOf(m_ui->treeWidget->currentItem());
        break;
    }
}

void VideoFilesNavigationForm::openFolderOf(QTreeWidgetItem *item)
{
    QString folder = QDir::currentPath();
    if (item != nullptr && item->parent() == nullptr) {
        const DirAndFiles *record = recordOf(item);
        if (record == nullptr) {
            qDebug().noquote() << QStringLiteral("no folder stored for %1").arg(item->text(0));
            return;
        }
        folder = record->dirPath;
    } else if (item != nullptr) {
        auto *cell = qobject_cast<TreeCell *>(m_ui->treeWidget->itemWidget(item, 0));
        if (cell == nullptr)
            return;
        // The file browser opens the file's folder; it cannot be told to select the file.
        folder = cell->fileInfo().absolutePath();
    }
    OutsideLink::open(QUrl::fromLocalFile(QDir(folder).absolutePath()), this);
}

void VideoFilesNavigationForm::addFiles(const QStringList &files)
{
    if (files.isEmpty())
        return;
    for (const QString &file : files) {
        const QFileInfo info(file);
        QTreeWidgetItem *dirItem = nullptr;
        DirAndFiles *record = nullptr;
        // Looks for the folder row whose record's path is the file's folder, skipping the record
        // of a running scan.
        for (int i = 0; i < m_ui->treeWidget->topLevelItemCount() && record == nullptr; ++i) {
            DirAndFiles *candidate = recordOf(m_ui->treeWidget->topLevelItem(i));
            if (candidate != nullptr && candidate != m_pendingRecord &&
                QDir(candidate->dirPath) == QDir(info.absolutePath())) {
                dirItem = m_ui->treeWidget->topLevelItem(i);
                record = candidate;
            }
        }
        if (record == nullptr) {
            record = new DirAndFiles;
            record->dirName = info.dir().dirName();
            record->dirPath = info.absolutePath();
            m_dirs.append(record);
            dirItem = addDirItem(record->dirName, record);
        }
        // The row's index is the record's count before the append. A file that is already listed
        // gets a second row and a second entry.
        addFileItem(dirItem, info, record->files.size());
        // Only the bare name is stored, because the file lies directly in the record's folder.
        record->files.append(new FileAndPlayTime{info.fileName(), QStringLiteral("0")});
    }
    save();
}

void VideoFilesNavigationForm::on_pushButton_VideoEncrypt_clicked()
{
    // Each click opens another tool window with no parent. m_tool follows the newest one and reads
    // null once it is destroyed.
    m_tool = new FFmpegWidget;
    m_tool->show();
    m_tool->initData();
}
