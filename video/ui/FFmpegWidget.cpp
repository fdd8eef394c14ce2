/*
 * Drives the scrambling tool. initData or the open button starts a FilesThread scan, and each file
 * it finds becomes a table row carrying its absolute path. The start buttons hand the current row
 * to a QFFmpeg worker, which reports pictures, progress and its end back through signals.
 * startOrStopEncry both starts and stops a run. receiveOver closes the finished worker and writes
 * the row's state; in batch mode it selects the next row and starts it, so a batch is a chain of
 * single runs. m_running, m_stopped and m_runningRow carry a run's state between these calls.
 */
#include "FFmpegWidget.h"
#include "ui_FFmpegWidget.h"

#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QMouseEvent>
#include <QUrl>

#include "FilesThread.h"
#include "core/PublicData.h"
#include "dialogs/OutsideLink.h"
#include "video/QFFmpeg.h"

namespace
{
// Item data role under which each name cell keeps the absolute path of its file.
const int kPathRole = Qt::UserRole;
// Config key under which the chosen input folder is kept between starts.
const QString kEncryVideoDir = QStringLiteral("EncryVideoDir");
} // namespace

FFmpegWidget::FFmpegWidget(QWidget *parent)
    : QWidget(parent)
    , m_ui(new Ui::FFmpegWidget)
    , m_inputDirName(QStringLiteral("需要加密的视频文件"))
    , m_outputDirName(QStringLiteral("加密后的视频文件"))
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_StyledBackground);
    m_ui->setupUi(this);
    // Both working folders are relative to the current folder and are made at construction if
    // absent; mkdir makes only the last level.
    for (const QString &folder : {m_inputDirName, m_outputDirName}) {
        if (!QDir(folder).exists())
            QDir().mkdir(folder);
    }
}

FFmpegWidget::~FFmpegWidget()
{
    // The scan is interrupted and waited for before it is deleted, since a QThread must not be
    // deleted while it runs; stopWorker then ends the worker.
    if (m_filesThread != nullptr) {
        m_filesThread->requestInterruption();
        m_filesThread->wait();
        delete m_filesThread;
    }
    stopWorker();
}

void FFmpegWidget::initData()
{
    m_inputDir = PublicData::readConfig(kEncryVideoDir);
    if (!m_inputDir.isEmpty()) {
        m_ui->lineEdit_in_videofile->setText(m_inputDir);
        scanVideoDir(m_inputDir);
    } else {
        m_inputDir = QStringLiteral(".");
    }
    m_ui->tableWidget->setFocusPolicy(Qt::NoFocus);
    // The names take what the state texts leave (see fitStateColumn).
    QHeaderView *header = m_ui->tableWidget->horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    m_ui->tableWidget->setWordWrap(true);
    m_ui->lineEdit_out_videofile->setText(QStringLiteral("./") + m_outputDirName);
}

void FFmpegWidget::scanVideoDir(const QString &folder)
{
    if (m_filesThread == nullptr) {
        m_filesThread = new FilesThread;
        connect(m_filesThread, &FilesThread::sendFindFiles, this, &FFmpegWidget::receiveFindFiles);
        connect(m_filesThread, &FilesThread::sendThread, this, &FFmpegWidget::receiveThread);
    } else if (m_filesThread->isRunning()) {
        qDebug().noquote() << QStringLiteral("线程还未结束.");
        return;
    }
    // setTask is reached only while the thread is idle, as FilesThread requires. The table is
    // emptied because the new scan numbers its rows from 0 again.
    m_filesThread->setTask(FilesThread::ScanFolder, folder, 0);
    m_ui->tableWidget->clearContents();
    m_ui->tableWidget->setRowCount(0);
    m_ui->tableWidget->setColumnCount(2);
    m_filesThread->start();
}

void FFmpegWidget::on_pushButton_open_clicked()
{
    // A cancelled dialog returns an empty string, which also replaces m_inputDir, so the next
    // dialog opens at the current folder.
    m_inputDir = QFileDialog::getExistingDirectory(this, QStringLiteral("选择视频目录"), m_inputDir,
                                                   QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    if (m_inputDir.isEmpty()) {
        m_ui->label->setText(QStringLiteral("请添加需要加密的视频文件"));
        return;
    }
    m_ui->label->setText(QStringLiteral("准备就绪"));
    m_ui->lineEdit_in_videofile->setText(m_inputDir);
    PublicData::writeConfig(kEncryVideoDir, m_inputDir);
    scanVideoDir(m_inputDir);
}

void FFmpegWidget::receiveFindFiles(const QFileInfo &info, int index)
{
    QTableWidget *table = m_ui->tableWidget;
    // The scan's running index is the row to insert at; rows arrive in index order from 0, so each
    // one goes at the end.
    table->insertRow(index);
    auto *name = new QTableWidgetItem(info.fileName());
    name->setToolTip(info.fileName());
    // Files of sub-folders are written from where the scan found them.
    name->setData(kPathRole, info.absoluteFilePath());
    table->setItem(index, 0, name);
    auto *state = new QTableWidgetItem(QStringLiteral("未加密"));
    state->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    table->setItem(index, 1, state);
    fitStateColumn();
}

void FFmpegWidget::receiveThread(int ret, const QString &debug)
{
    // sendThread is the last thing run emits, so this wait is short, and it lets the same thread
    // object start the next scan.
    m_filesThread->wait();
    if (ret == -1)
        qDebug().noquote() << QStringLiteral("[Error]:") + debug;
}

void FFmpegWidget::setRowState(int row, const QString &state)
{
    if (QTableWidgetItem *item = m_ui->tableWidget->item(row, 1)) {
        item->setText(state);
        item->setToolTip(state);
    }
    fitStateColumn();
}

void FFmpegWidget::fitStateColumn()
{
    // A state is never cut: the column takes its widest text, up to half the list, and a longer
    // one (a refusal that names its stream) goes on in a second line.
    QTableWidget *table = m_ui->tableWidget;
    table->resizeColumnToContents(1);
    // Example: with a 600-pixel viewport, a 400-pixel state text gets a 300-pixel column and
    // wraps; row heights are then refit to the wrapped text.
    table->setColumnWidth(1, qMin(table->columnWidth(1), table->viewport()->width() / 2));
    table->resizeRowsToContents();
}

void FFmpegWidget::startOrStopEncry()
{
    QTableWidget *table = m_ui->tableWidget;
    // currentRow is -1 when nothing is selected; an empty table is refused the same way, in batch
    // mode too.
    if (table->rowCount() == 0 || table->currentRow() == -1) {
        m_ui->label->setText(QStringLiteral("请选择需要加密的视频文件."));
        return;
    }
    m_currentRow = table->currentRow();
    // A press while running is a stop. The row goes back to "未加密" now, and m_stopped keeps
    // receiveOver from overwriting it. The worker is only told to stop; its end arrives later
    // through receiveOver.
    if (m_running) {
        m_ui->pushButton_startorpause->setText(QStringLiteral("开始加密"));
        setRowState(m_runningRow, QStringLiteral("未加密"));
        m_running = false;
        m_stopped = true;
        m_worker->setOpened(false);
        return;
    }
    // A stopped file is still ending; its end comes through receiveOver.
    if (m_worker != nullptr && m_worker->isRunning())
        return;
    m_ui->pushButton_startorpause->setText(QStringLiteral("停止加密"));
    if (m_worker == nullptr) {
        // A child only so that it can be found by name; stopWorker deletes it.
        m_worker = new QFFmpeg(true, this);
        m_worker->setObjectName(QStringLiteral("scramblingWorker"));
        connect(m_worker, &QFFmpeg::getImage, this, &FFmpegWidget::getImageSlot);
        connect(m_worker, &QFFmpeg::sendProgress, this, &FFmpegWidget::receiveProgress);
        connect(m_worker, &QFFmpeg::sendOver, this, &FFmpegWidget::receiveOver);
    }
    // The path stored on the name cell is used because listed files can come from sub-folders; the
    // output takes only the file name, so a/b/x.mp4 is written as 加密后的视频文件/x.mp4.
    m_inputFile = table->item(m_currentRow, 0)->data(kPathRole).toString();
    const QString output = m_outputDirName + QLatin1Char('/') + QFileInfo(m_inputFile).fileName();
    m_worker->setInputPath(m_inputFile);
    m_worker->setRecord(output, m_ui->checkBox_encry->isChecked());
    m_runningRow = m_currentRow;
    m_stopped = false;
    setRowState(m_runningRow, QStringLiteral("正在加密"));
    // openInput runs on the GUI thread before start, so the thread begins with its input already
    // opened.
    m_worker->openInput();
    m_worker->start();
    m_running = true;
}

void FFmpegWidget::getImageSlot(const QImage &image, int value, int max)
{
    m_ui->widget_draw->setImage(image);
    receiveProgress(value, max);
}

void FFmpegWidget::receiveProgress(int value, int max)
{
    // When value exceeds max, e.g. 1200 of 1000, the label shows just 1200 and the bar keeps its
    // last state.
    if (max < value) {
        m_ui->label->setText(QStringLiteral("%1").arg(value));
        return;
    }
    m_ui->progressBar->setMaximum(max);
    m_ui->progressBar->setValue(value);
    m_ui->label->setText(QStringLiteral("%1/%2帧").arg(value).arg(max));
}

void FFmpegWidget::receiveOver(int result)
{
    m_running = false;
    // The worker emitted its end from its thread; wait makes sure that thread has finished before
    // close is called on it.
    m_worker->wait();
    const int closed = m_worker->close();
    m_ui->pushButton_startorpause->setText(QStringLiteral("开始加密"));
    // A lesson the player could not restore is refused: the row says which stream it was.
    const QString refusal = m_worker->refusal();
    // A file counts as made only if the run and close both returned 0 and it was not stopped; a
    // non-empty refusal replaces the finished or failed text.
    const bool made = result == 0 && closed == 0 && !m_stopped;
    if (!m_stopped && !refusal.isEmpty())
        setRowState(m_runningRow, refusal);
    else if (!m_stopped)
        setRowState(m_runningRow, made ? QStringLiteral("加密完成") : QStringLiteral("加密失败"));
    m_stopped = false;
    if (m_mode == Batch) {
        // Increments whichever counter the outcome selects: three rows with one failure end as 2
        // made and 1 not made.
        ++(made ? m_batchMade : m_batchNotMade);
        ++m_currentRow;
        if (m_currentRow < m_rowCount) {
            m_ui->tableWidget->setCurrentCell(m_currentRow, 0);
            // m_running is false and the worker has been waited for, so startOrStopEncry starts
            // this row instead of stopping or returning early.
            startOrStopEncry();
        } else {
            // A batch whose every row failed must not read as done.
            m_ui->label->setText(
                QStringLiteral("批量加密结束:%1个加密完成,%2个未能加密.").arg(m_batchMade).arg(m_batchNotMade));
        }
    } else {
        m_ui->label->setText(QStringLiteral("单个视频加密完成."));
    }
}

void FFmpegWidget::on_pushButton_allencry_clicked()
{
    // The row count is fixed when the batch starts, so rows a later scan adds are not part of this
    // batch.
    m_rowCount = m_ui->tableWidget->rowCount();
    m_batchMade = 0;
    m_batchNotMade = 0;
    m_currentRow = 0;
    m_ui->tableWidget->setCurrentCell(0, 0);
    m_mode = Batch;
    startOrStopEncry();
}

void FFmpegWidget::on_pushButton_startorpause_clicked()
{
    m_mode = Single;
    startOrStopEncry();
}

void FFmpegWidget::on_pushButton_openoutdir_clicked()
{
    const QString folder = QDir::cleanPath(QDir::current().absoluteFilePath(m_ui->lineEdit_out_videofile->text()));
    // Only a folder goes to the file browser: the line can be edited, and the
    // desktop's opener would run or open whatever else it named.
    if (!QFileInfo(folder).isDir()) {
        qDebug().noquote() << QStringLiteral("[Error]:no output folder %1").arg(folder);
        return;
    }
    OutsideLink::open(QUrl::fromLocalFile(folder), this);
}

void FFmpegWidget::stopWorker()
{
    if (m_worker == nullptr)
        return;
    // The worker is told to stop and waited for before close and delete, so a file in progress is
    // finished and the thread is not deleted while running.
    if (m_worker->isRunning()) {
        m_worker->setOpened(false);
        m_worker->wait();
    }
    m_worker->close();
    delete m_worker;
    m_worker = nullptr;
}

void FFmpegWidget::toggleMaximized()
{
    if (isMaximized())
        showNormal();
    else
        showMaximized();
}

void FFmpegWidget::on_pushButton_max_clicked()
{
    toggleMaximized();
}

void FFmpegWidget::on_pushButton_min_clicked()
{
    if (isMinimized())
        showNormal();
    else
        showMinimized();
}

void FFmpegWidget::on_pushButton_exit_clicked()
{
    close();
}

void FFmpegWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // A drag starts only when the press falls inside the title strip, which spans the full
        // window width at the title widget's position; other left presses are swallowed.
        const QRect strip(m_ui->widget_title->pos(), QSize(width(), m_ui->widget_title->height()));
        if (strip.contains(event->pos()))
            m_drag.press(this, event);
        return;
    }
    if (event->button() == Qt::RightButton)
        return;
    QWidget::mousePressEvent(event);
}

void FFmpegWidget::mouseMoveEvent(QMouseEvent *event)
{
    m_drag.move(this, event);
    event->accept();
    QWidget::mouseMoveEvent(event);
}

void FFmpegWidget::mouseReleaseEvent(QMouseEvent *event)
{
    m_drag.release(event);
    if (event->button() == Qt::LeftButton)
        releaseMouse();
    QWidget::mouseReleaseEvent(event);
}

void FFmpegWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && QRect(QPoint(0, 0), m_ui->widget_title->size()).contains(event->pos()))
        toggleMaximized();
}
