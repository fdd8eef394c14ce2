#ifndef VIDEOWIDGET_H
#define VIDEOWIDGET_H

#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointF>
#include <QTimer>
#include <QWidget>

#include "video/ui/LessonPlayer.h"

class ConfigVideo;
class VideoFilesNavigationForm;
struct VideoState;

namespace Ui
{
class VideoWidget;
}

// The frameless window in which one lesson plays: title bar, the picture
// area that hosts SDL's output, and the control bar. The engine's refresh
// runs here on the GUI thread, one round per tick of a single-shot timer;
// keys and mouse come from Qt (SDL gets no input in a foreign window). The
// reached position is read through the getters after the window closed; the
// engine keeps it. One player window at a time. GUI thread only.
class VideoWidget : public LessonPlayer
{
    Q_OBJECT
public:
    explicit VideoWidget(QWidget *parent = nullptr);
    ~VideoWidget() override;

    void setFilePath(const QString &path) override;
    // Lets SDL draw into the picture area's native window (X11 only).
    void setSdlWindowId() override;
    // Makes and connects the control bar once, then starts the file at
    // `startSeconds`.
    void initControlBar(int startSeconds) override;

    int getDurationSeconds() const override;
    int getLastPerMille() const override;
    int getCurrentSeconds() const override;
    bool openFailed() const override { return m_openFailed; }
    // Stops the playback and frees the control bar and the form; may run
    // twice. The window keeps working as a bare frame afterwards.
    void releasePlayer() override;

    // Play models: 1 start, 2 resume, 3 pause, 4 stop. -1 when the file is
    // missing or a folder (a notice was shown).
    int playFile(const QFileInfo &file, int model, bool scrambled);
    void stopPlayback();
    void toggleFullScreen();
    // Makes the local playlist panel once (its plays go to the control bar)
    // and shows it at the right edge between the title bar and the control
    // bar, sliding in at once. Needs the control bar (initControlBar).
    void showPlaylistPanel();
    int startEngine(const QString &path, bool scrambled);

    ConfigVideo *controlBar() const { return m_controlBar; }

public slots:
    void receiveConfigVideoPalyModel(QFileInfo info, int model, bool scrambled);
    void receiveHorizontalSliderMoved(int position, int volume);
    void receiveVolome(int volume);
    void receiveFullScreen(bool fullScreen);
    void receivePlayThread();
    void on_pushButton_exit_clicked();
    void on_pushButton_min_clicked();
    void on_pushButton_max_clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // One round of the refresh: SDL's queue, the picture, the position, the
    // cursor; re-arms the timer for the next.
    void refreshRound();
    void pictureRefresh(VideoState *state, double *remaining);
    void publishPosition(VideoState *state);
    // Played to its end: pauses there and shows the end on the bar.
    void stopAtTheEnd(VideoState *state);
    void resizeSurface(VideoState *state);
    void placePlaylistPanel();
    // The player's keys; false for keys it does not use.
    bool handlePlayerKey(int key);
    void handlePictureRelease(const QPointF &position);
    void handlePictureMotion();
    bool loopRunning(VideoState *state) const;
    void receiveLessonUnreadable();
    // Whether `path` is the lesson this window was opened for; the playlist panel plays others,
    // whose failure says nothing of the lesson's file.
    bool isOwnLesson(const QString &path) const;

    Ui::VideoWidget *m_ui;
    ConfigVideo *m_controlBar = nullptr;
    VideoFilesNavigationForm *m_playlistPanel = nullptr;
    int m_playState = 0;
    bool m_openFailed = false;
    // This window started the engine's playback and has not stopped it.
    bool m_startedEngine = false;
    QString m_filePath;
    bool m_dragging = false;
    QPoint m_pressPosition;
    QPoint m_windowPosition;
    QTimer m_refreshTimer;
    VideoState *m_loopState = nullptr;
    bool m_resizePending = false;
    QElapsedTimer m_cursorIdleTimer;
    bool m_cursorHidden = false;
    qint64 m_lastPublished = 0;
    QPointF m_lastRelease{1.1, 1.1};
};

#endif // VIDEOWIDGET_H
