/*
 * Runs the lesson list page. initData reads the categories into the tree, and showLessons fills
 * the right-hand layout with one row per lesson of a category. Each category's rows are cached in
 * cellCache by category row, so a later visit reuses the same row widgets. A row's sendPlayVideo
 * reaches receivePlayVideo, which opens a single LessonPlayer and records the cache entry and row
 * that started it. closeVideoWidget later uses that entry and row to hand the player's times back.
 * A failed read leaves categoriesRead false or unreadLessonsRow set, and hideEvent and showEvent
 * turn that into a new read the next time the page is shown.
 */
#include "VideoFilesUi.h"
#include "ui_VideoFilesUi.h"

#include <QLabel>
#include <QMessageBox>
#include <QShowEvent>
#include <QTreeWidgetItem>

#include "core/PublicData.h"
#include "core/QuestionRecords.h"
#include "db/SqliteClass.h"
#include "dialogs/WindowPlacement.h"
#include "video/ui/LessonPlayer.h"
#include "video/ui/VideoLessonData.h"
#include "video/ui/VideoTableWidgetCell.h"
#include "widgets/ListReadFailure.h"

namespace
{
// Width of the category name column; the second column only carries the category key and is given
// width 0.
constexpr int kNameColumnWidth = 240;
} // namespace

VideoFilesUi::VideoFilesUi(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::VideoFilesUi)
{
    ui->setupUi(this);
    ui->treeWidget->setFocusPolicy(Qt::NoFocus);
    ui->treeWidget->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->treeWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->checkBox_all->hide();
    ui->pushButton_batchdownload->hide();
}

VideoFilesUi::~VideoFilesUi()
{
    // closePlayer runs before the cached rows of every category are deleted, so the played time
    // reaches a row that still exists.
    clearData();
}

void VideoFilesUi::initData()
{
    ui->treeWidget->clear();
    ui->treeWidget->setColumnCount(2);
    ui->treeWidget->setColumnWidth(0, kNameColumnWidth);
    // Column 1 holds the category key that showLessons reads back with text(1).toInt(); width 0
    // keeps it out of sight.
    ui->treeWidget->setColumnWidth(1, 0);
    QList<SqliteData *> categories;
    // The catalogue call returns -1 on failure; the flag kept here is what makes the next show or
    // a readAgainIfUnread call run initData again.
    categoriesRead =
        ListReadFailure::afterRead(ui->treeWidget, SqliteClass::instance()->getVideoCategories(categories) != -1);
    if (!categoriesRead) {
        // The records belong to this method and are deleted on the failure path as well as after
        // the rows are built.
        qDeleteAll(categories);
        return;
    }
    for (const SqliteData *category : qAsConst(categories)) {
        auto *item = new QTreeWidgetItem(ui->treeWidget);
        item->setText(0, category->value2);
        item->setTextAlignment(0, Qt::AlignCenter);
        item->setText(1, category->value1);
    }
    if (!categories.isEmpty()) {
        // The first category is selected so that the tree marks whose lessons fill the right-hand
        // side.
        ui->treeWidget->setCurrentItem(ui->treeWidget->topLevelItem(0));
        showLessons(0);
    }
    qDeleteAll(categories);
}

void VideoFilesUi::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Shows that the system makes, such as restoring a minimised window, never trigger a read;
    // only a show made by the program does.
    if (event->spontaneous() || !readAgainAtShow)
        return;
    readAgainAtShow = false;
    readAgainIfUnread();
}

void VideoFilesUi::readAgainIfUnread()
{
    // An unread tree comes first, because initData rebuilds the tree and shows category 0 anyway;
    // otherwise only the failed category is asked again.
    if (!categoriesRead)
        initData();
    else if (unreadLessonsRow >= 0)
        showLessons(unreadLessonsRow);
}

void VideoFilesUi::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The learner saw that the list was not read: showing it again reads it again.
    if (!event->spontaneous())
        readAgainAtShow = !categoriesRead || unreadLessonsRow >= 0;
}

void VideoFilesUi::setSkinColor(const QString &color)
{
    const PublicData *shared = PublicData::getPublicData();
    // The mark beside the chosen category is the platform's highlight unless it is given the skin's colour.
    ui->treeWidget->setStyleSheet(shared->getTreeWidgetStyle(color, 1) +
                                  QStringLiteral("QTreeWidget::branch:selected{background:rgb(%1);}").arg(color));
    for (QLabel *accent : {ui->label_10, ui->label_11})
        accent->setStyleSheet(QStringLiteral("border:0px;background-color: rgb(%1);").arg(color));
    // The hover uses the skin's light colour, not the colour passed in.
    ui->pushButton_batchdownload->setStyleSheet(
        QStringLiteral("QPushButton{border:1px solid rgb(132,132,132,255);background-color:transparent;}"
                       "QPushButton:hover{background-color: rgb(%1);}")
            .arg(shared->skinLightColor));
    // Kept so that rows put back by showLessons later take the current colour.
    skinColor = color;
    // Only rows now in the layout are recoloured here; cached rows of other categories are
    // recoloured when showLessons shows them again.
    for (VideoTableWidgetCell *cell : shownCells())
        cell->setSkinColor(color);
}

void VideoFilesUi::closePlayer()
{
    // isClosed stops a second close when the window's own close signal has already run
    // closeVideoWidget.
    if (isPlaying && !isClosed)
        closeVideoWidget(false);
}

void VideoFilesUi::on_treeWidget_clicked(const QModelIndex &index)
{
    showLessons(index.row());
}

void VideoFilesUi::showLessons(int row)
{
    ui->checkBox_all->setChecked(false);
    // Rows leave the layout closed, not deleted: cellCache still owns them and they are shown
    // again on the next visit.
    while (QLayoutItem *item = ui->verticalLayout_cell->takeAt(0)) {
        if (QWidget *shown = item->widget())
            shown->close();
        delete item;
    }
    ListReadFailure::clear(ui->scrollArea);
    // Cleared on every call; it is set again only if this category's read fails below.
    unreadLessonsRow = -1;
    // A linear search by category row. For example, if rows 0 and 2 were visited, clicking row 2
    // finds entry 1 and sets cacheIndex to 1.
    for (int i = 0; i < cellCache.size(); ++i) {
        if (cellCache.at(i).categoryRow != row)
            continue;
        cacheIndex = i;
        for (VideoTableWidgetCell *cell : cellCache.at(i).cells) {
            ui->verticalLayout_cell->addWidget(cell);
            // The colour may have changed while this category was hidden.
            cell->setSkinColor(skinColor);
            cell->show();
        }
        return;
    }

    const QTreeWidgetItem *category = ui->treeWidget->topLevelItem(row);
    // A row with no tree item, such as -1 from an invalid index, ends here with an empty lesson
    // area.
    if (!category)
        return;
    SqliteClass *sqlite = SqliteClass::instance();
    QList<SqliteData *> records;
    // Unread lessons are kept as no category's rows: the category reads them again when
    // it is chosen or the list is shown next.
    if (!ListReadFailure::afterRead(ui->scrollArea,
                                    sqlite->getVideoLessons(category->text(1).toInt(), records) != -1)) {
        qDeleteAll(records);
        unreadLessonsRow = row;
        // With -1, cellCache.value() yields an empty entry, so a play request finds no row.
        cacheIndex = -1;
        return;
    }
    VideoCategoryCells entry;
    entry.categoryRow = row;
    // position is the row's index in entry.cells, and it comes back as the index argument of
    // sendPlayVideo.
    for (int position = 0; position < records.size(); ++position) {
        const SqliteData *record = records.at(position);
        auto *lesson = new VideoLessonData;
        lesson->url = record->value3;
        lesson->folder = record->value2;
        lesson->title = record->value2 + QStringLiteral(".mp4");
        lesson->categoryRow = row;
        lesson->cateListId = record->value1.toInt();
        lesson->choose = record->value4.toInt();
        lesson->videoSize = record->value5.toLongLong();
        lesson->playbackProgress = record->value6.toLongLong();
        auto *cell = new VideoTableWidgetCell;
        connect(cell, &VideoTableWidgetCell::sendPlayVideo, this, &VideoFilesUi::receivePlayVideo);
        // The row takes ownership of the lesson record.
        cell->setData(position, lesson);
        cell->setSkinColor(skinColor);
        ui->verticalLayout_cell->addWidget(cell);
        cell->show();
        entry.cells.append(cell);
    }
    qDeleteAll(records);
    cellCache.append(entry);
    // The entry is appended only after all its rows exist, so cacheIndex always names a complete
    // entry.
    cacheIndex = cellCache.size() - 1;
}

void VideoFilesUi::receivePlayVideo(int index, int type, QString fileName)
{
    if (type == 0) {
        if (isPlaying) {
            QMessageBox::information(nullptr, QStringLiteral("提示"), QStringLiteral("正在播放视频,请先关闭."));
            return;
        }
        // value() returns a default for an out-of-range cacheIndex or index, which gives a null
        // cell instead of a crash.
        VideoTableWidgetCell *cell = cellCache.value(cacheIndex).cells.value(index);
        if (!cell)
            return;
        QString error;
        LessonPlayer *player = LessonPlayer::create(error);
        if (!player) {
            QMessageBox::information(nullptr, QStringLiteral("提示"),
                                     QStringLiteral("视频播放组件缺失或无法加载,不能播放视频.请重新安装本程序."));
            return;
        }
        isPlaying = true;
        isClosed = false;
        playRow = index;
        // Kept apart from cacheIndex so that the close finds the starting row even after another
        // category is shown.
        playCacheIndex = cacheIndex;
        // Read before setPlaying(true), which zeroes the sizes of a lesson never played before.
        const int startSeconds = cell->getPlaybackPosition();
        cell->setPlaying(true);
        // videoWidget is a QPointer, so it becomes null if the window is deleted elsewhere.
        videoWidget = player;
        connect(player, &LessonPlayer::sendVideoWidgetClose, this, &VideoFilesUi::receiveVideoWidgetClose);
        videoWidget->setFilePath(fileName);
        WindowPlacement::centreOn(videoWidget, this);
        videoWidget->show();
        videoWidget->setSdlWindowId();
        // The player begins at the second stored with the row, or 0 for a lesson played to its
        // end.
        videoWidget->initControlBar(startSeconds);
    } else if (type == 1) {
        // Type 1 comes from the row's stop button while its lesson plays.
        closePlayer();
    }
}

void VideoFilesUi::receiveVideoWidgetClose(int tag)
{
    Q_UNUSED(tag)
    if (!isClosed)
        closeVideoWidget(true);
}

void VideoFilesUi::closeVideoWidget(bool windowClosing)
{
    // The flags are set first, so a close request that arrives while this runs finds isClosed set
    // and does nothing.
    isClosed = true;
    isPlaying = false;
    // Uses the row that started playback, not the category shown now.
    VideoTableWidgetCell *cell = cellCache.value(playCacheIndex).cells.value(playRow);
    LessonPlayer *window = videoWidget;
    // Cleared before the window is released or deleted, so the member never points at a dying
    // window.
    videoWidget = nullptr;
    // A file that never opened returns the row to its state before play instead of storing zero
    // times.
    if (cell && window && window->openFailed()) {
        cell->playFailed();
    } else if (cell) {
        if (window)
            cell->setPlayTimes(window->getDurationSeconds(), window->getLastPerMille(), window->getCurrentSeconds());
        cell->setPlaying(false);
    }
    if (!window)
        return;
    // Disconnected so that the close below cannot call receiveVideoWidgetClose again.
    window->disconnect(this);
    window->releasePlayer();
    if (windowClosing) {
        // The call came from the window's own close signal, so deletion waits until that handling
        // has returned.
        window->deleteLater();
    } else {
        window->close();
        delete window;
    }
}

void VideoFilesUi::clearData()
{
    // The played time is stored before the rows write their state.
    closePlayer();
    for (const VideoCategoryCells &entry : qAsConst(cellCache))
        qDeleteAll(entry.cells);
    cellCache.clear();
}

QList<VideoTableWidgetCell *> VideoFilesUi::shownCells() const
{
    QList<VideoTableWidgetCell *> cells;
    // Layout items that are not lesson rows, including spacers with no widget, give null from
    // qobject_cast and are skipped.
    for (int i = 0; i < ui->verticalLayout_cell->count(); ++i) {
        if (auto *cell = qobject_cast<VideoTableWidgetCell *>(ui->verticalLayout_cell->itemAt(i)->widget()))
            cells.append(cell);
    }
    return cells;
}

void VideoFilesUi::on_pushButton_batchdownload_clicked()
{
    // Acts like pressing each shown row's button: start, pause or play, depending on that row's
    // state.
    for (VideoTableWidgetCell *cell : shownCells())
        cell->playOrDownload();
}

void VideoFilesUi::on_checkBox_all_clicked()
{
    const Qt::CheckState checked = ui->checkBox_all->checkState();
    // The partly checked state leaves the rows as they are.
    if (checked == Qt::PartiallyChecked)
        return;
    for (VideoTableWidgetCell *cell : shownCells())
        cell->setChecked(checked == Qt::Checked && cell->isCheckable());
}
