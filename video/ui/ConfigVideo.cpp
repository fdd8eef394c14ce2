/*
 * A Qt control bar for video playback: play or pause, stop, a seek slider from 0 to 1000, a volume
 * slider from 0 to 128 with a mute button, full screen, and hidden previous and next buttons. It
 * holds no player; it turns user actions into signals (play model with the current file, seek
 * position, volume, full screen) and takes slider position and time text from outside. m_mode is 2
 * while playing and 3 while paused. m_stopped makes the next play start afresh, and m_dragging
 * keeps outside updates off the seek slider while the user holds it.
 */
#include "ConfigVideo.h"
#include "ui_ConfigVideo.h"

#include <QDebug>

#include "core/PublicData.h"

namespace
{
const QString kVolumeKey = QStringLiteral("Video/VideoVolumn");
const int kSeekMaximum = 1000;
const int kVolumeStep = 10;
} // namespace

ConfigVideo::ConfigVideo(QWidget *parent)
    : QWidget(parent)
    , m_ui(new Ui::ConfigVideo)
{
    m_ui->setupUi(this);
    // Lets QFileInfo travel through queued signal connections, as sendVideoPlayModel carries one.
    qRegisterMetaType<QFileInfo>("QFileInfo");
    m_ui->horizontalSlider->setRange(0, kSeekMaximum);
    m_ui->horizontalSlider->setValue(0);
    resetTime();
    m_ui->horizontalSlider_2->setRange(0, 128);
    m_ui->horizontalSlider_2->setValue(m_lastVolume);
    m_ui->checkBox->hide();
    connect(m_ui->horizontalSlider, &CusSlider::sendCusSliderPress, this, &ConfigVideo::receiveCusSliderPress);
    connect(m_ui->horizontalSlider, &CusSlider::sendCusSliderMove, this, &ConfigVideo::receiveCusSliderMove);
    connect(m_ui->horizontalSlider, &CusSlider::sendCusSliderRelease, this, &ConfigVideo::receiveCusSliderRelease);
    const QString stored = PublicData::readConfig(kVolumeKey);
    // The stored volume replaces the initial value, 50 when none is stored; text that is not a
    // number reads as 0.
    m_ui->horizontalSlider_2->setValue(stored.isEmpty() ? 50 : stored.toInt());
    m_ui->pushButton_down->hide();
    m_ui->pushButton_up->hide();
    m_ui->pushButton_stop->setStyleSheet(getButtonStyle(QStringLiteral("stop")));
    m_ui->pushButton_up->setStyleSheet(getButtonStyle(QStringLiteral("up")));
    m_ui->pushButton_down->setStyleSheet(getButtonStyle(QStringLiteral("next")));
    m_ui->pushButton_palyorpause->setStyleSheet(getButtonStyle(QStringLiteral("play")));
    m_ui->pushButton_setvolume->setStyleSheet(getButtonStyle(QStringLiteral("volume")));
    m_ui->pushButton_full->setStyleSheet(getButtonStyle(QStringLiteral("full")));
}

ConfigVideo::~ConfigVideo() = default;

QString ConfigVideo::getButtonStyle(const QString &name)
{
    // All three URLs take the name; the hover image adds the suffix hover.
    return QStringLiteral("QPushButton{border-image: url(:/VideoImages/images/VideoImages/%1.png);}"
                          "QPushButton:hover{border-image: url(:/VideoImages/images/VideoImages/%1hover.png); }"
                          "QPushButton:pressed{border-image: url(:/VideoImages/images/VideoImages/%1.png);}")
        .arg(name);
}

void ConfigVideo::receiveConfigPaly(QFileInfo info, int pos)
{
    m_currentFile = info;
    m_resumePosition = pos;
    startPlay();
}

void ConfigVideo::startPlay()
{
    resetTime();
    m_ui->pushButton_palyorpause->setStyleSheet(getButtonStyle(QStringLiteral("pause")));
    // Marks playing and emits model 1 for the current file.
    m_mode = 2;
    emitModel(1);
}

void ConfigVideo::resetTime()
{
    // A seek slider the user is holding is left where it is.
    if (!m_dragging)
        m_ui->horizontalSlider->setValue(0);
    m_ui->label_time->setText(QStringLiteral("00:00:00/00:00:00"));
}

void ConfigVideo::setSliderPosition(int position)
{
    if (!m_dragging)
        m_ui->horizontalSlider->setValue(position);
}

void ConfigVideo::setTimeText(const QString &text)
{
    m_ui->label_time->setText(text);
}

void ConfigVideo::seekTo(int position)
{
    // Clamps to the slider range and passes the current volume along.
    emit sendHorizontalSliderMoved(qBound(0, position, kSeekMaximum), m_ui->horizontalSlider_2->value());
}

int ConfigVideo::volume() const
{
    return m_ui->horizontalSlider_2->value();
}

void ConfigVideo::emitModel(int model)
{
    emit sendVideoPlayModel(m_currentFile, model, m_ui->checkBox->isChecked());
}

void ConfigVideo::on_pushButton_palyorpause_clicked()
{
    // After a stop, play starts afresh through startPlay instead of resuming.
    if (m_stopped) {
        m_stopped = false;
        startPlay();
        return;
    }
    // While playing (mode 2) this pauses and emits 3; otherwise it resumes and emits 2.
    const bool pause = m_mode == 2;
    showPaused(pause);
    emitModel(pause ? 3 : 2);
}

void ConfigVideo::showPaused(bool paused)
{
    m_mode = paused ? 3 : 2;
    m_ui->pushButton_palyorpause->setStyleSheet(
        getButtonStyle(paused ? QStringLiteral("play") : QStringLiteral("pause")));
}

void ConfigVideo::on_pushButton_stop_clicked()
{
    if (m_stopped)
        return;
    m_stopped = true;
    resetTime();
    m_ui->pushButton_palyorpause->setStyleSheet(getButtonStyle(QStringLiteral("play")));
    emitModel(4);
}

void ConfigVideo::on_horizontalSlider_2_sliderMoved(int position)
{
    qDebug() << "on_horizontalSlider_2_sliderMoved:" << position;
    m_lastVolume = position;
    m_ui->pushButton_setvolume->setStyleSheet(
        getButtonStyle(position == 0 ? QStringLiteral("volume0") : QStringLiteral("volume")));
    emit sendVolume(position);
}

void ConfigVideo::on_pushButton_up_clicked()
{
    emit sendPlayUpOrDown(0);
}

void ConfigVideo::on_pushButton_down_clicked()
{
    emit sendPlayUpOrDown(1);
}

void ConfigVideo::on_pushButton_setvolume_clicked()
{
    // Muting sets the slider to 0 without touching m_lastVolume, so unmuting brings the earlier
    // volume back.
    if (m_soundOn) {
        m_ui->horizontalSlider_2->setValue(0);
        emit sendVolume(0);
        m_ui->pushButton_setvolume->setStyleSheet(getButtonStyle(QStringLiteral("volume0")));
    } else {
        m_ui->horizontalSlider_2->setValue(m_lastVolume);
        emit sendVolume(m_lastVolume);
        m_ui->pushButton_setvolume->setStyleSheet(getButtonStyle(QStringLiteral("volume")));
    }
    m_soundOn = !m_soundOn;
}

void ConfigVideo::on_pushButton_full_clicked()
{
    toggleFullScreen();
}

void ConfigVideo::toggleFullScreen()
{
    // The icon shows the state to come, while the signal carries the state before the toggle.
    m_ui->pushButton_full->setStyleSheet(
        getButtonStyle(m_fullScreen ? QStringLiteral("full") : QStringLiteral("nofull")));
    const bool wasFullScreen = m_fullScreen;
    m_fullScreen = !m_fullScreen;
    emit sendFullScreen(wasFullScreen);
}

void ConfigVideo::setVolumeFromKey(int volume)
{
    m_lastVolume = volume;
    m_ui->horizontalSlider_2->setValue(volume);
    m_dragging = false;
    emit sendVolume(m_ui->horizontalSlider_2->value());
}

void ConfigVideo::volumeUp()
{
    // Steps by 10, capped at the slider maximum. Example: 125 becomes 128.
    setVolumeFromKey(qMin(m_ui->horizontalSlider_2->value() + kVolumeStep, m_ui->horizontalSlider_2->maximum()));
}

void ConfigVideo::volumeDown()
{
    setVolumeFromKey(qMax(m_ui->horizontalSlider_2->value() - kVolumeStep, 0));
}

void ConfigVideo::receiveCusSliderPress(int pos)
{
    qDebug() << "pos" << pos;
    m_dragging = true;
    emit sendHorizontalSliderMoved(qBound(0, pos, kSeekMaximum), m_ui->horizontalSlider_2->value());
}

void ConfigVideo::receiveCusSliderMove(int pos)
{
    m_dragging = true;
    // While dragging, the volume argument is 0; a press passes the current volume.
    emit sendHorizontalSliderMoved(qBound(0, pos, kSeekMaximum), 0);
}

void ConfigVideo::receiveCusSliderRelease(int)
{
    m_dragging = false;
    const int volume = m_ui->horizontalSlider_2->value();
    // The volume is saved to config each time a seek drag ends.
    PublicData::writeConfig(kVolumeKey, QString::number(volume));
    emit sendVolume(volume);
}
