#ifndef FFMPEGWIDGET_H
#define FFMPEGWIDGET_H

#include <QFileInfo>
#include <QImage>
#include <QScopedPointer>
#include <QWidget>

#include "dialogs/FramelessDrag.h"

class FilesThread;
class QFFmpeg;

namespace Ui
{
class FFmpegWidget;
}

// The scrambling tool: a frameless window that lists the media files of a
// folder (EncryVideoDir in Config.ini) and writes a copy of the selected one,
// or of every listed one in turn, into "加密后的视频文件" under the current
// folder, scrambled while "视频加密" is ticked. A preview and a frame count
// follow the copy.
//
// GUI thread. The window owns its folder scan and its worker thread; both
// reach it by queued signals, and closing the window (which deletes it) stops
// the worker, finishing the file in progress, and waits for the scan.
class FFmpegWidget : public QWidget
{
    Q_OBJECT
public:
    explicit FFmpegWidget(QWidget *parent = nullptr);
    ~FFmpegWidget() override;

    // Called once by the opener after construction: lists the stored folder.
    void initData();

private slots:
    void on_pushButton_open_clicked();
    void on_pushButton_startorpause_clicked();
    void getImageSlot(const QImage &image, int value, int max);
    void receiveProgress(int value, int max);
    void receiveFindFiles(const QFileInfo &info, int index);
    void receiveThread(int ret, const QString &debug);
    void on_pushButton_openoutdir_clicked();
    void on_pushButton_allencry_clicked();
    void receiveOver(int result);
    void on_pushButton_max_clicked();
    void on_pushButton_min_clicked();
    void on_pushButton_exit_clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    enum Mode { Batch = 0, Single = 1 };

    void scanVideoDir(const QString &folder);
    // Starts the current row, or stops the file that runs.
    void startOrStopEncry();
    void stopWorker();
    // The state text of a row, also its tooltip.
    void setRowState(int row, const QString &state);
    void fitStateColumn();
    void toggleMaximized();

    const QScopedPointer<Ui::FFmpegWidget> m_ui;
    QFFmpeg *m_worker = nullptr;
    QString m_inputFile;
    bool m_running = false;
    // The file that runs was asked to stop: its row stays "未加密".
    bool m_stopped = false;
    FilesThread *m_filesThread = nullptr;
    const QString m_inputDirName;
    const QString m_outputDirName;
    QString m_inputDir;
    int m_currentRow = -1;
    // The row whose file the worker writes; the state texts go there.
    int m_runningRow = -1;
    int m_rowCount = -1;
    // Files of the batch that became lessons and that did not (refused, failed or stopped).
    int m_batchMade = 0;
    int m_batchNotMade = 0;
    int m_mode = Single;
    FramelessDrag m_drag;
};

#endif // FFMPEGWIDGET_H
