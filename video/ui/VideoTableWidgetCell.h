#ifndef VIDEOTABLEWIDGETCELL_H
#define VIDEOTABLEWIDGETCELL_H

#include <QElapsedTimer>
#include <QMovie>
#include <QScopedPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

#include "db/SqliteClass.h"
#include "video/ui/VideoLessonData.h"

class DownLoadVideoFilesQThread;

namespace Platform
{
class FolderLock;
}

namespace Ui
{
class VideoTableWidgetCell;
}

// One row of the lesson list: the lesson's caption, progress bar and status
// line, and the download-or-play and download-again buttons. The row decides
// the lesson's state from the copy on disk, downloads the file through its own
// downloader (pressing the button again pauses, the next start resumes), asks
// the list page to play or stop the lesson (sendPlayVideo), and writes the
// lesson's state, sizes and folder into vCateList whenever a download first
// reports, pauses, completes or fails, the player closes, the lesson is
// downloaded again, and when the row goes.
//
// Another copy of the program may show the same lesson. Only the copy whose transfer holds the
// lesson's folder, or that removes its file under that hold, writes what the file is whatever the
// bank holds, also when such a write waits past that hold while the folder is free and the file
// as it left it; any other write, a paused or failed transfer's after another copy took the
// lesson up too, goes in only over what the row last read or wrote there (a played
// position also over a lesson stored as downloaded or played), so no copy puts back an older state
// over what another one stored. A row whose write is kept out so, or that finds the bank changed
// by another copy when it is shown or pressed, takes that state; a press does what the row said
// or, when that state changes it, only shows the lesson as it now is. A row whose download
// completed keeps the hold its transfer had on the lesson's folder until the lesson is stored as
// downloaded, so that meanwhile another copy neither starts the lesson again nor removes it, and
// is told it downloads elsewhere.
//
// A write that meets another program's lock, after the wait the window allows, waits and is tried
// again until the bank takes it, outside the engine, so that the window goes on meanwhile: a
// finished download is in the bank as soon as the lock goes, not only when the row goes. The
// learner is told once it has waited as long as an answer waits, and the notice goes once it is
// stored. The program's end waits for it (LessonStatesWaiting) and tells it meanwhile.
//
// Owns its lesson record, its downloader and its animations. GUI thread only.
class VideoTableWidgetCell : public QWidget
{
    Q_OBJECT
public:
    explicit VideoTableWidgetCell(QWidget *parent = nullptr);
    ~VideoTableWidgetCell() override;

    // Takes ownership of `lesson` and shows it as row `index` of its category.
    void setData(int index, VideoLessonData *lesson);
    // The skin's "r,g,b,a" colour, for the progress bar.
    void setSkinColor(const QString &color);
    void setChecked(bool checked);
    // Whether the page's check-all may tick this row: downloaded, or no transfer running.
    bool isCheckable();
    // "hh:mm:ss", or "no time" for no seconds.
    static QString getTimeText(int seconds);
    // The player's read-outs when it closes: the lesson's length and the position
    // reached, in whole seconds; the thousandths are not kept.
    void setPlayTimes(int durationSeconds, int perMille, int positionSeconds);
    // The position to start playing from: the one reached last time for a lesson
    // played before but not to its end, else 0.
    int getPlaybackPosition();
    // The lesson was opened in the player (true) or the player closed (false).
    void setPlaying(bool playing);
    // The player could not play the lesson's file: the row is again as it was
    // before the play request, sizes and state as they are stored.
    void playFailed();
    // The download button: start or pause the download, or ask to play or stop.
    void playOrDownload();
    void startDownload();
    void stopDownload();
    // Removes the downloaded file and starts over from byte 0.
    void downloadAgain();
    // 0 the resting icon, 1 the animated downloading icon, 2 the finished icon.
    void setDownloadIcon(int kind);

    int state() const { return m_state; }
    const VideoLessonData *lesson() const { return m_lesson.get(); }
    // The lesson's file, played, removed by download-again and probed for its state.
    QString localFilePath() const;

signals:
    // type 0 asks to play `filename`, 1 to stop the lesson that plays.
    void sendPlayVideo(int index, int type, QString filename);

public slots:
    void receiveFramChanged(int framenumber);
    void receivestateChanged(QMovie::MovieState state);
    void receiveFramChangedGif(int framenumber);
    void receivestateChangedGif(QMovie::MovieState state);
    void on_pushButton_download_clicked();
    void receiveUpdateDataProgress(qlonglong current, qlonglong total, qlonglong filesize);
    void on_pushButton_downloadagain_clicked();

protected:
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    // A row's state and sizes at one moment, as vCateList keeps them.
    using StoredRow = SqliteClass::LessonMark;

    // The status line, bar and button of the row's state.
    void showState();
    void showPlayedTimes();
    void showPlayLook();
    void showDownloadLook();
    void setProgress(qint64 value, qint64 maximum);
    // Where a press of the row starts the lesson as its status line tells it, in seconds: the
    // position getPlaybackPosition gives; -1 for a row whose press downloads.
    int playStart() const;
    // The row's state and sizes as they were, shown.
    void restoreRow(const StoredRow &row);
    // The download ended with the whole file on disk.
    void completeDownload();
    // The reason in the status line and the log, with the downloader's account of it.
    void tell(const QString &text);
    // A download that did not start: told, the button back to "下载"; nothing changed on disk,
    // so nothing is stored.
    void refuseDownload(const QString &text);
    // A transfer of this row's that ended without the whole file: refused as above, and stored.
    void failDownload(const QString &text);
    void receiveDownloadFailed(const QString &reason);
    // The row's state and sizes now.
    StoredRow currentRow() const;
    // Writes state, sizes and folder into vCateList as what this row's own transfer (running, or
    // just ended) or removal left: over whatever the bank holds.
    void storeOwnDownload();
    // Writes them as storeOwnDownload while the row holds the lesson's folder (its transfer runs,
    // or its finished download is not stored yet), or while such a write waits and fileAsLeft;
    // otherwise only over what the row last read or wrote there or, for a played lesson, over one
    // stored as downloaded or played.
    void storeState();
    // No other copy has taken the lesson up since this row's transfer or removal ended: its
    // folder is free and its file as the row's state says, none or a part of the bytes received.
    bool fileAsLeft() const;
    // Writes them where mayReplace accepts what the bank holds, as this row's own transfer or
    // removal when `own`; one kept out leaves the row with what the bank holds, one that meets another program's lock
    // waits for it (waitForTheBank), other failures are told and logged.
    void storeOver(const std::function<bool(const StoredRow &)> &mayReplace, bool own);
    // The write failed for the lock another program holds, with the engine's `failure`: it is
    // tried again shortly, told once it has waited as long as an answer waits.
    void waitForTheBank(bool own, const QString &failure);
    // The waiting write, tried once without waiting inside the engine.
    void storeWaiting();
    // Nothing of the row waits for the bank any more.
    void endWaitForTheBank();
    // The program ends without the write that waits: logged as not kept.
    void giveUpAtTheEnd();
    // Another copy of the program stored the lesson since the row last read or wrote it: the row
    // takes that state, told by the file on disk; true when it did. The row's own transfer and
    // the player's stop button are left alone.
    bool takeOtherCopysState();
    // The row's state told by the file on disk: a vanished file makes it not downloaded, a part
    // is as long as it lies there. Shown.
    void settleOnDisk();
    // Whether the row's stored state says it had a lesson file of that many bytes: downloading,
    // paused, downloaded or played, with a stored byte size that fits where one is stored.
    bool hadFileOfSize(qint64 bytes) const;
    // Takes a lesson file an earlier version stored in the folder shared by every lesson of this
    // name, unless another row has it; releaseSharedFile gives it up.
    void claimSharedFile(const QString &path);
    void releaseSharedFile();
    // A lesson whose file was removed behind the row's back is shown (and stored) as not
    // downloaded; true when that happened.
    bool forgetVanishedFile();

    const QScopedPointer<Ui::VideoTableWidgetCell> ui;
    std::unique_ptr<VideoLessonData> m_lesson;
    std::unique_ptr<DownLoadVideoFilesQThread> m_downloader;
    // Runs from the last start of a download until the download completes.
    std::unique_ptr<QElapsedTimer> m_elapsed;
    // Bytes received by the running (or last) transfer, for its average speed.
    qint64 m_transferred = 0;
    bool m_playing = false;
    // The row as it was when the player opened, for a lesson the player cannot play.
    StoredRow m_beforePlaying;
    // The row as it was when the last download started, for an answer that is not the lesson.
    StoredRow m_beforeDownload;
    // What the bank held when the row last read or wrote it.
    StoredRow m_banked;
    int m_index = 0;
    int m_state = 0;
    std::unique_ptr<QMovie> m_iconMovie;
    std::unique_ptr<QMovie> m_progressMovie;
    bool m_moviesStopped = false;
    bool m_startNext = true;
    QString m_skinColor;
    // The file of this lesson in the folder shared by its name, "" when it has its own.
    QString m_sharedFile;
    // Tries the write that waits for the bank again.
    QTimer *const m_storeRetry;
    // A write waits for the bank, since m_waitingSince; one of them as this row's own transfer
    // or removal; the learner has been told of it.
    bool m_storeWaiting = false;
    bool m_ownStoreWaiting = false;
    QElapsedTimer m_waitingSince;
    bool m_waitTold = false;
    // The engine's report of the last attempt of the write that waits.
    QString m_waitFailure;
    // The lesson's folder, held from the end of this row's download until what it came to is
    // in the bank or the row goes.
    std::unique_ptr<Platform::FolderLock> m_finishingHold;
    // The row goes: a write that meets the lock now is told, as nothing tries it again.
    bool m_going = false;
};

#endif // VIDEOTABLEWIDGETCELL_H
