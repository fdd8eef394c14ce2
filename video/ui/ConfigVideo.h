#ifndef CONFIGVIDEO_H
#define CONFIGVIDEO_H

#include <QFileInfo>
#include <QScopedPointer>
#include <QWidget>

namespace Ui
{
class ConfigVideo;
}

// The player's control bar: seek bar, time, stop, play/pause, volume and full
// screen. It keeps only what its buttons show; every action leaves it as a
// signal that the player window turns into engine requests, and the picture
// refresh writes the position back. Play models: 1 start, 2 resume, 3 pause,
// 4 stop. GUI thread only.
class ConfigVideo : public QWidget
{
    Q_OBJECT
public:
    explicit ConfigVideo(QWidget *parent = nullptr);
    ~ConfigVideo() override;

    void startPlay();
    void resetTime();
    // Ignored while the learner drags the seek bar.
    void setSliderPosition(int position);
    void setTimeText(const QString &text);
    void seekTo(int position);
    void toggleFullScreen();
    void volumeUp();
    void volumeDown();
    // The volume the slider shows, 0 to 128: what a new playback starts at.
    int volume() const;
    // A pause or resume made by key: the button shows it, nothing is sent.
    void showPaused(bool paused);
    static QString getButtonStyle(const QString &name);

signals:
    void sendVideoPlayModel(QFileInfo info, int model, bool scrambled);
    void sendHorizontalSliderMoved(int position, int volume);
    void sendVolume(int volume);
    void sendFullScreen(bool fullScreen);
    void sendPlayUpOrDown(int direction);

public slots:
    void receiveConfigPaly(QFileInfo info, int pos);
    void on_pushButton_palyorpause_clicked();
    void on_pushButton_stop_clicked();
    void on_horizontalSlider_2_sliderMoved(int position);
    void on_pushButton_up_clicked();
    void on_pushButton_down_clicked();
    void on_pushButton_setvolume_clicked();
    void on_pushButton_full_clicked();
    void receiveCusSliderPress(int pos);
    void receiveCusSliderMove(int pos);
    void receiveCusSliderRelease(int pos);

private:
    void emitModel(int model);
    void setVolumeFromKey(int volume);

    const QScopedPointer<Ui::ConfigVideo> m_ui;
    int m_mode = 0;
    bool m_dragging = false;
    bool m_stopped = false;
    bool m_soundOn = true;
    int m_lastVolume = 50;
    bool m_fullScreen = false;
    QFileInfo m_currentFile;
    int m_resumePosition = 0;
};

#endif // CONFIGVIDEO_H
