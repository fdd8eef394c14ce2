#include "VideoTableWidgetCell.h"
#include "ui_VideoTableWidgetCell.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSet>

#include <limits>
#include <optional>

#include "core/FailureLog.h"
#include "core/Platform.h"
#include "core/PublicData.h"
#include "db/LessonStatesWaiting.h"
#include "db/SaveFailureCause.h"
#include "db/SqliteClass.h"
#include "db/VSQLiteCipherDriver.h"
#include "dialogs/SaveFailureNotice.h"
#include "video/DownLoadVideoFilesQThread.h"
#include "video/LessonFilePaths.h"

namespace
{
const char kRowStyle[] = "#widget_2{background-color:none;border-bottom:1px solid rgb(230,230,230,255);}"
                         "QPushButton{border:0px;}QLabel{border:0px;}";
const char kHoverStyle[] =
    "#widget_2{background-color: rgb(230, 230, 230,50);border-bottom:1px solid rgb(230,230,230,255);}"
    "QPushButton{border-bottom:0px;background-color:transparent;border:0px;}"
    "QPushButton:hover{border:1px solid rgb(132,132,132,255);background-color: rgb(%1);}"
    "QLabel{border-bottom:0px;background-color:transparent;border:0px;}";
const char kImages[] = ":/VideoImages/images/VideoImages/";
const char kHeldElsewhere[] = "另一个窗口正在下载该视频.";
// How soon a write that waits for another program's lock is tried again.
const int kStoreRetryMs = 200;
constexpr double kBytesPerMegabyte = 1048576.0;

// Lesson files an earlier version stored in a folder shared by every lesson of that name, each
// taken by the first live row that finds it, so that no second row resumes into or removes it.
QSet<QString> &claimedSharedFiles()
{
    static QSet<QString> claimed;
    return claimed;
}

QString image(const char *name)
{
    return QLatin1String(kImages) + QLatin1String(name);
}

QString megabytes(qint64 bytes)
{
    return bytes < 0 ? QStringLiteral("--") : QString::number(bytes / kBytesPerMegabyte, 'f', 2);
}

// Whole minutes and the seconds left over, truncated.
QString minutesText(double seconds)
{
    const qint64 whole = seconds > 0 ? qint64(seconds) : 0;
    return QStringLiteral("%1分%2秒").arg(whole / 60).arg(whole % 60);
}

// The status of a transfer that has `received` of `fileTotal` bytes (-1: unknown) on disk,
// `transferred` of them in the `elapsedMs` since it started: the average speed so far, and the
// time the bytes still to come take at that speed.
QString transferText(qint64 received, qint64 fileTotal, qint64 transferred, qint64 elapsedMs)
{
    QString speed = QStringLiteral("0.00");
    QString remaining = QStringLiteral("--");
    if (fileTotal >= 0 && received >= fileTotal)
        remaining = minutesText(0);
    // No time or no byte yet gives no speed to divide by.
    if (elapsedMs > 0 && transferred > 0) {
        const double bytesPerMs = double(transferred) / double(elapsedMs);
        speed = QString::number(bytesPerMs * 1000.0 / 1024.0, 'f', 2);
        if (fileTotal >= 0)
            remaining = minutesText(double(fileTotal - received) / bytesPerMs / 1000.0);
    }
    return QStringLiteral("%1MB/%2MB 速度:%3KB/s 已用时:%4 剩余:%5")
        .arg(megabytes(received), megabytes(fileTotal), speed, minutesText(elapsedMs / 1000.0), remaining);
}
} // namespace

VideoTableWidgetCell::VideoTableWidgetCell(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::VideoTableWidgetCell)
    , m_storeRetry(new QTimer(this))
{
    ui->setupUi(this);
    ui->widget_2->setStyleSheet(QLatin1String(kRowStyle));
    ui->pushButton_download->setText(QStringLiteral("下载"));
    ui->widget_add->setMinimumHeight(60);
    ui->widget_add->hide();
    ui->label_progressgif->hide();
    ui->checkBox_cellchecked->hide();
    m_storeRetry->setObjectName(QStringLiteral("storeRetryTimer"));
    m_storeRetry->setSingleShot(true);
    m_storeRetry->setInterval(kStoreRetryMs);
    connect(m_storeRetry, &QTimer::timeout, this, &VideoTableWidgetCell::storeWaiting);
}

VideoTableWidgetCell::~VideoTableWidgetCell()
{
    m_going = true;
    {
        // Once the learner has quit without what waited for another program's lock, the end
        // waits for that lock no more: each row's last write is tried once, at once.
        std::optional<VSQLiteCipherDriver::NoLockWait> atOnce;
        if (LessonStatesWaiting::instance()->endGaveUp())
            atOnce.emplace();
        storeState();
    }
    releaseSharedFile();
}

void VideoTableWidgetCell::setData(int index, VideoLessonData *lesson)
{
    m_index = index;
    m_lesson.reset(lesson);
    // The list page builds the record from the bank.
    m_banked = {lesson->choose, lesson->videoSize, lesson->playbackProgress};
    releaseSharedFile();
    // The name comes from the catalogue: it becomes one folder under VideoData or none at all,
    // and the row's key a folder in it that is this row's alone.
    const QString titleFolder = LessonFilePaths::lessonFolder(PublicData::getPublicData()->dbPath, lesson->folder);
    lesson->folder = LessonFilePaths::rowFolder(titleFolder, lesson->cateListId);
    m_state = lesson->choose;
    ui->label_text->setText(lesson->title);
    // A file where earlier versions kept it belongs to the row that stored it; one that never
    // downloaded gets a file of its own.
    const QFileInfo earlier(LessonFilePaths::storedLessonFile(titleFolder, lesson->url, lesson->title));
    if (!QFileInfo(localFilePath()).isFile() && hadFileOfSize(earlier.size()))
        claimSharedFile(earlier.filePath());
    settleOnDisk();
}

void VideoTableWidgetCell::settleOnDisk()
{
    const QFileInfo onDisk(localFilePath());
    if (!onDisk.isFile() && m_state > 0) {
        m_lesson->choose = 0;
        m_state = 0;
    }
    if (m_state == 0) {
        m_lesson->playbackProgress = 0;
        if (!m_lesson->folder.isEmpty())
            QDir().mkpath(m_lesson->folder);
    } else if (m_state == 1) {
        m_lesson->playbackProgress = onDisk.size();
    }
    showState();
}

bool VideoTableWidgetCell::takeOtherCopysState()
{
    // A write that waits for the bank is newer than what the bank holds.
    if (!m_lesson || m_playing || (m_downloader && m_downloader->isDownload()) || m_storeWaiting)
        return false;
    StoredRow held;
    // A bank that cannot be read now leaves the row as it is.
    if (SqliteClass::instance()->getVideoState(m_lesson->cateListId, held) != 0 || held == m_banked)
        return false;
    m_banked = held;
    m_lesson->choose = held.choose;
    m_lesson->videoSize = held.videoSize;
    m_lesson->playbackProgress = held.playbackProgress;
    m_state = held.choose;
    m_startNext = true;
    showDownloadLook();
    settleOnDisk();
    return true;
}

void VideoTableWidgetCell::showState()
{
    switch (m_state) {
    case 0:
        setProgress(0, 100);
        ui->label_loadtext->setText(QStringLiteral("您还未下载该视频"));
        break;
    case 1:
        setProgress(m_lesson->playbackProgress, m_lesson->videoSize);
        // A download killed before its first report stored no total: it comes with the resumed reply.
        ui->label_loadtext->setText(QStringLiteral("已接收:%1MB  文件总大小:%2MB")
                                        .arg(megabytes(m_lesson->playbackProgress),
                                             megabytes(m_lesson->videoSize > 0 ? m_lesson->videoSize : -1)));
        break;
    case 2:
        setProgress(m_lesson->playbackProgress, m_lesson->videoSize);
        ui->label_loadtext->setText(QStringLiteral("下载已完成"));
        showPlayLook();
        break;
    case 3:
        showPlayedTimes();
        showPlayLook();
        break;
    default:
        return;
    }
    // The icon tells whether the lesson is on disk, the same before and after a restart; a
    // running transfer keeps its animation.
    if (!m_downloader || !m_downloader->isDownload())
        setDownloadIcon(m_state >= 2 ? 2 : 0);
}

QString VideoTableWidgetCell::localFilePath() const
{
    if (!m_sharedFile.isEmpty())
        return m_sharedFile;
    return m_lesson ? LessonFilePaths::storedLessonFile(m_lesson->folder, m_lesson->url, m_lesson->title) : QString();
}

bool VideoTableWidgetCell::hadFileOfSize(qint64 bytes) const
{
    // Only a row that stored a download had a file; a played lesson keeps times, not bytes.
    switch (m_state) {
    case 1:
        return m_lesson->videoSize <= 0 || bytes <= m_lesson->videoSize;
    case 2:
        return m_lesson->videoSize <= 0 || bytes == m_lesson->videoSize;
    case 3:
        return true;
    default:
        return false;
    }
}

void VideoTableWidgetCell::claimSharedFile(const QString &path)
{
    if (!QFileInfo(path).isFile() || claimedSharedFiles().contains(path))
        return;
    claimedSharedFiles().insert(path);
    m_sharedFile = path;
}

void VideoTableWidgetCell::releaseSharedFile()
{
    if (m_sharedFile.isEmpty())
        return;
    claimedSharedFiles().remove(m_sharedFile);
    m_sharedFile.clear();
}

bool VideoTableWidgetCell::forgetVanishedFile()
{
    // The player's stop button and a running download are left alone.
    if (m_state < 1 || m_state > 3 || m_playing || (m_downloader && m_downloader->isDownload()) ||
        QFileInfo(localFilePath()).isFile())
        return false;
    m_state = 0;
    m_lesson->playbackProgress = 0;
    m_playing = false;
    m_startNext = true;
    showDownloadLook();
    setDownloadIcon(0);
    showState();
    storeState();
    return true;
}

void VideoTableWidgetCell::setSkinColor(const QString &color)
{
    m_skinColor = color;
    ui->progressBar->setStyleSheet(
        QStringLiteral("QProgressBar{ border:none; background-color: none; "
                       "border-image:url(:/VideoImages/images/VideoImages/videoprogressbk.png);} "
                       "QProgressBar::chunk {border-image:none; background-color: rgb(%1);}")
            .arg(color));
    ui->pushButton_downloadagain->setText(QStringLiteral("重新下载"));
}

void VideoTableWidgetCell::setChecked(bool checked)
{
    ui->checkBox_cellchecked->setChecked(checked);
}

bool VideoTableWidgetCell::isCheckable()
{
    if (m_state > 1) {
        m_startNext = true;
        return true;
    }
    return m_startNext;
}

QString VideoTableWidgetCell::getTimeText(int seconds)
{
    if (seconds <= 0)
        return QStringLiteral("no time");
    const QLatin1Char zero('0');
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, zero)
        .arg(seconds % 3600 / 60, 2, 10, zero)
        .arg(seconds % 60, 2, 10, zero);
}

void VideoTableWidgetCell::setPlayTimes(int durationSeconds, int perMille, int positionSeconds)
{
    Q_UNUSED(perMille)
    // A lesson downloaded again while it played holds byte counts, not times.
    if (!m_lesson || m_state != 3)
        return;
    m_lesson->videoSize = durationSeconds;
    // The player's clock runs on past the last picture; a lesson is never played further than its length.
    m_lesson->playbackProgress = durationSeconds > 0 ? qBound(0, positionSeconds, durationSeconds) : positionSeconds;
}

int VideoTableWidgetCell::getPlaybackPosition()
{
    if (m_state > 2 && m_lesson) {
        m_state = 3;
        return playStart();
    }
    return 0;
}

int VideoTableWidgetCell::playStart() const
{
    if (m_state < 2)
        return -1;
    // Played to its end (into its last second: the position counts whole seconds), the lesson
    // starts again from the beginning.
    if (m_state == 2 || (m_lesson->videoSize > 0 && m_lesson->playbackProgress + 1 >= m_lesson->videoSize))
        return 0;
    return int(m_lesson->playbackProgress);
}

void VideoTableWidgetCell::setPlaying(bool playing)
{
    // Downloaded again while it played: the closing player leaves the download as it goes.
    if (!playing && m_state != 3) {
        m_playing = false;
        if (!m_downloader || !m_downloader->isDownload())
            showState();
        storeState();
        return;
    }
    if (playing && m_lesson)
        m_beforePlaying = currentRow();
    // Until the player has reported, a lesson never played before has no times: its sizes are bytes.
    if (m_state != 3 && m_lesson) {
        m_lesson->videoSize = 0;
        m_lesson->playbackProgress = 0;
    }
    m_state = 3;
    if (playing) {
        ui->pushButton_download->setIcon(QIcon(image("cell_stop.png")));
        ui->pushButton_download->setText(QStringLiteral("停止"));
    } else {
        showPlayLook();
    }
    m_playing = playing;
    showPlayedTimes();
    // The played time is in the bank from the moment the player closes.
    if (!playing)
        storeState();
}

void VideoTableWidgetCell::playFailed()
{
    if (!m_lesson)
        return;
    m_playing = false;
    restoreRow(m_beforePlaying);
}

void VideoTableWidgetCell::restoreRow(const StoredRow &row)
{
    m_state = row.choose;
    m_lesson->videoSize = row.videoSize;
    m_lesson->playbackProgress = row.playbackProgress;
    showState();
}

void VideoTableWidgetCell::playOrDownload()
{
    if (m_state < 0 || m_state > 3 || !m_lesson)
        return;
    // A press that finds the lesson stored by another copy does what the row said, or only shows
    // the lesson as it is now when that has changed: downloading or playing, or where play starts.
    const int said = playStart();
    if (takeOtherCopysState() && playStart() != said)
        return;
    if (forgetVanishedFile())
        return;
    if (m_state <= 1) {
        if (m_startNext) {
            m_startNext = false;
            startDownload();
        } else {
            m_startNext = true;
            stopDownload();
        }
        return;
    }
    const QString file = localFilePath();
    if (file.isEmpty()) {
        QMessageBox::about(nullptr, QStringLiteral("提示"), QStringLiteral("没有视频文件"));
        return;
    }
    emit sendPlayVideo(m_index, m_playing ? 1 : 0, file);
}

void VideoTableWidgetCell::startDownload()
{
    if (!m_lesson)
        return;
    if (!m_downloader) {
        m_downloader.reset(new DownLoadVideoFilesQThread);
        connect(m_downloader.get(), &DownLoadVideoFilesQThread::sendUpdateDataProgress, this,
                &VideoTableWidgetCell::receiveUpdateDataProgress);
        connect(m_downloader.get(), &DownLoadVideoFilesQThread::sendDownloadCompleted, this,
                &VideoTableWidgetCell::completeDownload);
        connect(m_downloader.get(), &DownLoadVideoFilesQThread::sendDownloadFailed, this,
                &VideoTableWidgetCell::receiveDownloadFailed);
        connect(m_downloader.get(), &DownLoadVideoFilesQThread::sendFileNotWritable, this,
                [this] { failDownload(QStringLiteral("无法保存视频文件,请检查磁盘空间.")); });
        connect(m_downloader.get(), &DownLoadVideoFilesQThread::sendOtherPartSent, this, [this] {
            // Asked again for the whole file, the server still sent only a part: nothing of it was kept.
            const bool partKept = QFileInfo(m_downloader->localFilePath()).size() > 0;
            failDownload(partKept ? QStringLiteral("服务器发来的不是所请求的那部分视频,已下载的部分已保留,请稍后再试.")
                                  : QStringLiteral("服务器只发来了视频的一部分,请稍后再试."));
        });
        connect(m_downloader.get(), &DownLoadVideoFilesQThread::sendMoreSentThanAsked, this, [this] {
            // Nothing of the answer was kept: the row is as it was before this start.
            restoreRow(m_beforeDownload);
            failDownload(QStringLiteral("服务器多发了数据,未予保存,下次将从头下载."));
        });
        connect(m_downloader.get(), &DownLoadVideoFilesQThread::sendLessSentThanAsked, this, [this] {
            // The row tells what lies on disk, which the next start continues.
            m_lesson->playbackProgress = QFileInfo(m_downloader->localFilePath()).size();
            showState();
            failDownload(QStringLiteral("服务器只发来了一部分,已保存,请再次下载继续."));
        });
        connect(m_downloader.get(), &DownLoadVideoFilesQThread::sendNotTheLesson, this, [this](bool loginPage) {
            // Nothing of the answer was kept: the row is as it was before this start.
            restoreRow(m_beforeDownload);
            // Only a part that lies on disk can be said to be kept.
            const bool partKept = QFileInfo(m_downloader->localFilePath()).size() > 0;
            failDownload(loginPage ? QStringLiteral("当前网络需要先登录,请在浏览器中登录网络后再下载.")
                         : partKept ? QStringLiteral("服务器发来的不是该视频,已下载的部分已保留,请稍后再试.")
                                    : QStringLiteral("服务器发来的不是该视频,请稍后再试."));
        });
    }
    if (m_downloader->isDownload()) {
        QMessageBox::about(nullptr, QStringLiteral("提示"), QStringLiteral("正在下载"));
        return;
    }
    m_beforeDownload = currentRow();
    if (!m_elapsed)
        m_elapsed.reset(new QElapsedTimer);
    m_elapsed->start();
    m_transferred = 0;
    ui->pushButton_download->setIcon(QIcon(image("cell_pause.png")));
    ui->pushButton_download->setText(QStringLiteral("暂停"));
    setDownloadIcon(1);
    qDebug().noquote() << QStringLiteral("download url:") + m_lesson->url;
    // A lesson name that leaves no folder gets no download at all.
    const QString folder = m_sharedFile.isEmpty() ? m_lesson->folder : QFileInfo(m_sharedFile).path();
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    // A part on disk continues only the file of the length stored with it.
    m_downloader->setStoredLength(m_state == 1 ? m_lesson->videoSize : 0);
    const int started = folder.isEmpty() ? DownLoadVideoFilesQThread::UnusableAddress
                                         : m_downloader->downloadFile(m_lesson->url, folder, m_lesson->title);
    if (started == DownLoadVideoFilesQThread::UnusableAddress) {
        refuseDownload(QStringLiteral("视频地址无效,无法下载."));
    } else if (started == DownLoadVideoFilesQThread::NameTooLong) {
        refuseDownload(QStringLiteral("视频名称过长,超出了磁盘允许的文件名长度,无法保存."));
    } else if (started == DownLoadVideoFilesQThread::HeldElsewhere) {
        refuseDownload(QString::fromUtf8(kHeldElsewhere));
    } else if (started != DownLoadVideoFilesQThread::Started) {
        refuseDownload(QStringLiteral("无法保存视频文件,请检查磁盘空间."));
    }
}

void VideoTableWidgetCell::stopDownload()
{
    showDownloadLook();
    // Paused, the lesson is not downloaded: the resting icon, as after a restart.
    setDownloadIcon(0);
    const bool transferring = m_downloader && m_downloader->isDownload();
    if (m_downloader)
        m_downloader->stop();
    // Paused, the row tells what is on disk rather than how fast it was coming.
    if (m_state == 1) {
        m_lesson->playbackProgress = QFileInfo(localFilePath()).size();
        showState();
    }
    if (transferring)
        storeOwnDownload();
}

void VideoTableWidgetCell::downloadAgain()
{
    if (!m_lesson)
        return;
    // The transfer lets go of the file before it is removed.
    if (m_downloader && m_downloader->isDownload())
        m_downloader->stop();
    const QString file = localFilePath();
    if (!file.isEmpty()) {
        // Another copy's transfer writes the file, or its finished download is not stored yet: the
        // file is neither taken from under it nor stored as gone. This row's own finished download
        // may still hold the folder.
        const QString folder = QFileInfo(file).path();
        const std::unique_ptr<Platform::FolderLock> hold =
            m_finishingHold ? std::move(m_finishingHold)
                            : std::make_unique<Platform::FolderLock>(folder, Platform::FolderLock::Exclusive);
        if (!hold->isHeld() && QFileInfo(folder).isDir()) {
            if (m_state <= 1)
                refuseDownload(QString::fromUtf8(kHeldElsewhere));
            else
                tell(QString::fromUtf8(kHeldElsewhere));
            return;
        }
        if (QFileInfo(file).isFile())
            QFile::remove(file);
    }
    m_state = 0;
    // Downloaded again, the lesson goes to the row's own folder.
    releaseSharedFile();
    setProgress(0, 100);
    ui->label_loadtext->setText(QStringLiteral("您还未下载该视频"));
    if (m_startNext) {
        m_startNext = false;
        startDownload();
    } else {
        m_startNext = true;
        stopDownload();
    }
    storeOwnDownload();
}

void VideoTableWidgetCell::setDownloadIcon(int kind)
{
    if (m_iconMovie) {
        m_moviesStopped = true;
        m_iconMovie->stop();
        m_progressMovie->stop();
    }
    ui->label_downloadicon->clear();
    switch (kind) {
    case 0:
        ui->label_downloadicon->setStyleSheet(
            QStringLiteral("border-image:url(:/VideoImages/images/VideoImages/videodownload_noraml.png);"));
        break;
    case 1:
        if (!m_iconMovie) {
            m_iconMovie.reset(new QMovie(image("videodownloading.gif")));
            m_iconMovie->setCacheMode(QMovie::CacheAll);
            connect(m_iconMovie.get(), &QMovie::frameChanged, this, &VideoTableWidgetCell::receiveFramChanged);
            connect(m_iconMovie.get(), &QMovie::stateChanged, this, &VideoTableWidgetCell::receivestateChanged);
            m_progressMovie.reset(new QMovie(image("downloadingprogress.gif")));
            m_progressMovie->setCacheMode(QMovie::CacheAll);
            connect(m_progressMovie.get(), &QMovie::frameChanged, this, &VideoTableWidgetCell::receiveFramChangedGif);
            connect(m_progressMovie.get(), &QMovie::stateChanged, this, &VideoTableWidgetCell::receivestateChangedGif);
        }
        ui->label_progressgif->setMovie(m_progressMovie.get());
        m_progressMovie->start();
        m_iconMovie->start();
        m_moviesStopped = false;
        ui->label_downloadicon->setMovie(m_iconMovie.get());
        break;
    case 2:
        ui->label_downloadicon->setStyleSheet(
            QStringLiteral("border-image:url(:/VideoImages/images/VideoImages/videodownloadover.png);"));
        break;
    default:
        break;
    }
}

void VideoTableWidgetCell::receiveFramChanged(int framenumber)
{
    Q_UNUSED(framenumber)
}

void VideoTableWidgetCell::receivestateChanged(QMovie::MovieState state)
{
    if (state == QMovie::NotRunning && !m_moviesStopped)
        m_iconMovie->start();
}

void VideoTableWidgetCell::receiveFramChangedGif(int framenumber)
{
    Q_UNUSED(framenumber)
}

void VideoTableWidgetCell::receivestateChangedGif(QMovie::MovieState state)
{
    if (state == QMovie::NotRunning && !m_moviesStopped)
        m_progressMovie->start();
}

void VideoTableWidgetCell::on_pushButton_download_clicked()
{
    playOrDownload();
}

void VideoTableWidgetCell::receiveUpdateDataProgress(qlonglong current, qlonglong total, qlonglong filesize)
{
    // A report after the completion brings nothing new: the row keeps the download's own figures.
    if (!m_lesson || !m_elapsed)
        return;
    // The whole file's length, when the transfer knows it.
    const qint64 known = total >= 0 ? filesize + total : -1;
    setProgress(filesize + current, known);
    qint64 received = 0;
    qint64 fileTotal = 0;
    if (filesize == 0) {
        if (known >= 0)
            m_lesson->videoSize = known;
        m_lesson->playbackProgress = current;
        received = current;
        fileTotal = known;
    } else {
        // A size stored from an earlier transfer is kept; a lesson stored without one takes the transfer's.
        if (m_lesson->videoSize <= 0 && known >= 0)
            m_lesson->videoSize = known;
        fileTotal = m_lesson->videoSize > 0 ? m_lesson->videoSize : known;
        received = filesize + current;
        m_lesson->playbackProgress = received;
    }
    m_transferred = current;
    if (m_state == 0) {
        m_state = 1;
        // Stored at once: a program killed mid-way still finds the part on disk when it starts again.
        storeOwnDownload();
    }
    // Only the downloader's own end completes the lesson: it knows what is on disk.
    ui->label_loadtext->setText(transferText(received, fileTotal, current, m_elapsed->elapsed()));
}

void VideoTableWidgetCell::on_pushButton_downloadagain_clicked()
{
    downloadAgain();
}

void VideoTableWidgetCell::showEvent(QShowEvent *event)
{
    takeOtherCopysState();
    forgetVanishedFile();
    QWidget::showEvent(event);
}

void VideoTableWidgetCell::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
}

void VideoTableWidgetCell::enterEvent(QEvent *event)
{
    ui->widget_2->setStyleSheet(QString::fromUtf8(kHoverStyle).arg(PublicData::getPublicData()->skinLightColor));
    QWidget::enterEvent(event);
}

void VideoTableWidgetCell::leaveEvent(QEvent *event)
{
    ui->widget_2->setStyleSheet(QLatin1String(kRowStyle));
    QWidget::leaveEvent(event);
}

void VideoTableWidgetCell::showPlayedTimes()
{
    setProgress(m_lesson->playbackProgress, m_lesson->videoSize);
    ui->label_loadtext->setText(
        QStringLiteral("已播放:%1  总时长:%2")
            .arg(getTimeText(int(m_lesson->playbackProgress)), getTimeText(int(m_lesson->videoSize))));
}

void VideoTableWidgetCell::showPlayLook()
{
    ui->pushButton_download->setIcon(QIcon(image("cell_play.png")));
    ui->pushButton_download->setText(QStringLiteral("播放"));
}

void VideoTableWidgetCell::showDownloadLook()
{
    ui->pushButton_download->setIcon(QIcon(image("cell_download.png")));
    ui->pushButton_download->setText(QStringLiteral("下载"));
}

void VideoTableWidgetCell::setProgress(qint64 value, qint64 maximum)
{
    if (maximum <= 0) {
        ui->progressBar->setRange(0, 100);
        ui->progressBar->setValue(0);
        return;
    }
    // Files beyond the bar's int range are shown at a coarser scale.
    while (maximum > std::numeric_limits<int>::max()) {
        maximum /= 2;
        value /= 2;
    }
    ui->progressBar->setRange(0, int(maximum));
    ui->progressBar->setValue(int(qBound<qint64>(0, value, maximum)));
}

void VideoTableWidgetCell::completeDownload()
{
    // Only a download this row started completes it, and only once.
    if (!m_elapsed || !m_lesson)
        return;
    // The downloader has checked the file against the length the server announced.
    m_lesson->playbackProgress = QFileInfo(localFilePath()).size();
    m_lesson->videoSize = m_lesson->playbackProgress;
    ui->label_loadtext->setText(
        transferText(m_lesson->playbackProgress, m_lesson->videoSize, m_transferred, m_elapsed->elapsed()));
    m_elapsed.reset();
    setProgress(m_lesson->playbackProgress, m_lesson->videoSize);
    showPlayLook();
    setDownloadIcon(2);
    m_state = 2;
    m_finishingHold = m_downloader->takeCompletedHold();
    storeOwnDownload();
}

void VideoTableWidgetCell::tell(const QString &text)
{
    // What the learner reads, with the downloader's account of it (the file, the bytes) where it gave one.
    const QString behind = m_downloader ? m_downloader->errorString() : QString();
    FailureLog::write(behind.isEmpty() ? text : text + QLatin1Char(' ') + behind);
    ui->label_loadtext->setText(text);
}

void VideoTableWidgetCell::refuseDownload(const QString &text)
{
    tell(text);
    showDownloadLook();
    setDownloadIcon(0);
    m_startNext = true;
}

void VideoTableWidgetCell::failDownload(const QString &text)
{
    refuseDownload(text);
    storeOwnDownload();
}

void VideoTableWidgetCell::receiveDownloadFailed(const QString &reason)
{
    failDownload(QStringLiteral("网络连接错误(%1),请检查您是否联网.").arg(reason));
}

VideoTableWidgetCell::StoredRow VideoTableWidgetCell::currentRow() const
{
    return {m_state, m_lesson->videoSize, m_lesson->playbackProgress};
}

void VideoTableWidgetCell::storeOwnDownload()
{
    storeOver([](const StoredRow &) { return true; }, true);
}

bool VideoTableWidgetCell::fileAsLeft() const
{
    const QFileInfo onDisk(localFilePath());
    if (!Platform::FolderLock(onDisk.path(), Platform::FolderLock::Exclusive).isHeld() && onDisk.dir().exists())
        return false;
    if (m_state == 0)
        return !onDisk.exists();
    return m_state == 1 && onDisk.isFile() && onDisk.size() == m_lesson->playbackProgress;
}

void VideoTableWidgetCell::storeState()
{
    // Only the row that holds the lesson's folder knows what its file is now. A write of the row's
    // own transfer or removal that waits past its end still does while no other copy has taken
    // the lesson up since: the folder is free and the file is as the row left it.
    if ((m_downloader && m_downloader->isDownload()) || m_finishingHold || (m_ownStoreWaiting && fileAsLeft())) {
        storeOwnDownload();
        return;
    }
    const StoredRow banked = m_banked;
    const bool played = m_state == 3;
    // A position just played is newer than another copy's of the same whole file; anything else
    // the row holds is older than what another copy stored since.
    storeOver(
        [banked, played](const StoredRow &held) {
            return held == banked || (played && (held.choose == 2 || held.choose == 3));
        },
        false);
}

void VideoTableWidgetCell::storeOver(const std::function<bool(const StoredRow &)> &mayReplace, bool own)
{
    if (!m_lesson)
        return;
    SqliteClass *sqlite = SqliteClass::instance();
    const StoredRow row = currentRow();
    StoredRow held;
    switch (sqlite->setVideoState(m_lesson->cateListId, row, m_lesson->folder, mayReplace, &held)) {
    case SqliteClass::LessonStateStored:
        m_banked = row;
        endWaitForTheBank();
        SaveFailureNotice::succeeded(SaveFailureNotice::LessonState, m_lesson->cateListId);
        break;
    case SqliteClass::LessonStateKept:
        endWaitForTheBank();
        qDebug().noquote() << QStringLiteral("lesson %1: another window stored %2 %3 %4; %5 %6 %7 not stored")
                                  .arg(m_lesson->cateListId)
                                  .arg(held.choose)
                                  .arg(held.videoSize)
                                  .arg(held.playbackProgress)
                                  .arg(row.choose)
                                  .arg(row.videoSize)
                                  .arg(row.playbackProgress);
        // The row then says what the bank holds, which is what its next press acts on.
        if (!m_going)
            takeOtherCopysState();
        break;
    case SqliteClass::LessonStateFailed:
        if (!m_going && SaveFailureCause::isInUse(sqlite->lastError())) {
            waitForTheBank(own, sqlite->lastError());
            break;
        }
        endWaitForTheBank();
        SaveFailureNotice::failed(SaveFailureNotice::LessonState, sqlite->lastError(), this);
        break;
    }
    // Stored, kept out by what another copy stored, or never to be: the lesson is no longer this
    // row's to finish.
    if (!m_storeWaiting)
        m_finishingHold.reset();
}

void VideoTableWidgetCell::waitForTheBank(bool own, const QString &failure)
{
    LessonStatesWaiting *waiting = LessonStatesWaiting::instance();
    if (!m_storeWaiting) {
        m_storeWaiting = true;
        m_waitTold = false;
        m_waitingSince.start();
        FailureLog::write(QStringLiteral("lesson %1: its state waits for the bank (%2)")
                              .arg(QString::number(m_lesson->cateListId), failure));
        waiting->add(this, [this] { giveUpAtTheEnd(); });
    }
    m_ownStoreWaiting = m_ownStoreWaiting || own;
    m_waitFailure = failure;
    // While the program's end waits for it, its dialog says so.
    if (!m_waitTold && !waiting->isEndWaiting() &&
        m_waitingSince.elapsed() >= VSQLiteCipherDriver::DefaultBusyTimeoutMs) {
        m_waitTold = true;
        SaveFailureNotice::failed(SaveFailureNotice::LessonState, failure, this, m_lesson->cateListId);
    }
    m_storeRetry->start();
}

void VideoTableWidgetCell::storeWaiting()
{
    // Polled outside the engine: the window must not stop for the lock at every try.
    const VSQLiteCipherDriver::NoLockWait outsideTheEngine;
    storeState();
}

void VideoTableWidgetCell::endWaitForTheBank()
{
    if (m_storeWaiting && m_lesson)
        FailureLog::write(
            QStringLiteral("lesson %1: its state no longer waits for the bank").arg(m_lesson->cateListId));
    if (m_storeWaiting)
        LessonStatesWaiting::instance()->remove(this);
    m_storeRetry->stop();
    m_storeWaiting = false;
    m_ownStoreWaiting = false;
}

void VideoTableWidgetCell::giveUpAtTheEnd()
{
    FailureLog::write(QStringLiteral("%1 (课程%2\"%3\"的下载和播放进度没有保存:%4,程序结束时它仍在等待.)")
                          .arg(m_waitFailure, QString::number(m_lesson->cateListId), m_lesson->title,
                               SaveFailureCause::ofEngineText(m_waitFailure)));
    // Nothing tries it again; the row's last write as it goes is told should the lock still hold.
    m_going = true;
    endWaitForTheBank();
}
