/*
 * Tests ConfigVideo, the player's control bar, on its own: each test drives it through its
 * buttons, mouse events sent to its seek bar and direct calls, then checks the signals it emits
 * and the image named in each button's style sheet. init makes a fresh TempWorkDir before every
 * test, and each test calls makeBar itself. Config.ini can therefore be written first, and the bar
 * reads it when it is built. The relative "Config.ini" path resolves against the current
 * directory. cleanup deletes the bar and then the work directory, so no settings or widget reach
 * the next test.
 */
#include "support/EventWait.h"
#include "support/TempWorkDir.h"
#include "video/ui/ConfigVideo.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QtTest>

#include "widgets/CusSlider.h"

// The player's control bar on its own: what its buttons, sliders and the
// refresh's updates send and show, and the volume it stores.
class TestPlayerControlBar : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void playPauseAndStopFollowTheStateTable_data();
    void playPauseAndStopFollowTheStateTable();
    void storedVolumeIsShown_data();
    void storedVolumeIsShown();
    void unmuteRestoresTheLastChosenVolume();
    void seekWhileMutedStoresSilence();
    void volumeKeysStopAtTheEnds_data();
    void volumeKeysStopAtTheEnds();
    void dragHoldsOffPositionUpdates_data();
    void dragHoldsOffPositionUpdates();
    void seekPositionsStayInRange();
    void fullScreenButtonAlternates();

private:
    // Widgets are looked up by object name on every call, so these helpers depend on the names the
    // bar's form gives its children.
    QPushButton *button(const char *name) const { return m_bar->findChild<QPushButton *>(QLatin1String(name)); }
    QSlider *volumeSlider() const { return m_bar->findChild<QSlider *>(QStringLiteral("horizontalSlider_2")); }
    CusSlider *seekBar() const { return m_bar->findChild<CusSlider *>(QStringLiteral("horizontalSlider")); }
    // The image that a button's style shows when not hovered.
    QString image(const char *name) const
    {
        const QString style = button(name)->styleSheet();
        // The first ".png" in the style is taken, so the normal image must come before any hover
        // image. For example, "url(:/img/pause.png)" gives start just after the last '/' and
        // yields "pause". With no '/', lastIndexOf gives -1 and start becomes 0.
        const int end = style.indexOf(QStringLiteral(".png"));
        const int start = style.lastIndexOf(QLatin1Char('/'), end) + 1;
        return style.mid(start, end - start);
    }
    void seekBarMouse(QEvent::Type type, int x, Qt::MouseButtons buttons = Qt::LeftButton)
    {
        // The event's own button is always LeftButton, while `buttons` is what is still held, so a
        // release passes Qt::NoButton. The y coordinate is the bar's vertical middle.
        QMouseEvent event(type, QPointF(x, seekBar()->height() / 2), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(seekBar(), &event);
    }
    void makeBar();

    // A new directory for each test, deleted in cleanup.
    TempWorkDir *m_work = nullptr;
    ConfigVideo *m_bar = nullptr;
    // The file is never opened. The tests only check that the bar sends this same QFileInfo back
    // in sendVideoPlayModel.
    const QFileInfo m_file{QStringLiteral("/lessons/one.mp4")};
};

void TestPlayerControlBar::init()
{
    // A fresh directory per test keeps Config.ini written by one row from changing another row's
    // starting volume.
    m_work = new TempWorkDir;
}

void TestPlayerControlBar::cleanup()
{
    // The bar goes first, while the directory it was built in still exists.
    delete m_bar;
    m_bar = nullptr;
    delete m_work;
    m_work = nullptr;
}

void TestPlayerControlBar::makeBar()
{
    m_bar = new ConfigVideo;
    // A fixed size keeps the seek bar's width, and so the mapping from pixels to values in the
    // mouse tests, the same on every run.
    m_bar->resize(497, 56);
    m_bar->show();
    // Waiting for exposure makes the children's widths real before tests compute positions from
    // them.
    QVERIFY(QTest::qWaitForWindowExposed(m_bar, kEventWaitMs));
}

void TestPlayerControlBar::playPauseAndStopFollowTheStateTable_data()
{
    // Each character is one click: 'P' on play/pause, 'S' on stop.
    QTest::addColumn<QString>("presses");
    // The models the clicks are expected to send, after the start's 1 has been taken out. As the
    // rows show, pausing sends 3, resuming 2, stopping 4 and playing after a stop 1.
    QTest::addColumn<QList<int>>("models");
    QTest::addColumn<QString>("image");

    QTest::newRow("playing: pause") << "P" << QList<int>{3} << "play";
    QTest::newRow("paused: resume") << "PP" << QList<int>{3, 2} << "pause";
    QTest::newRow("playing: stop") << "S" << QList<int>{4} << "play";
    // A second stop sends no second 4: stopping an already stopped bar emits nothing.
    QTest::newRow("stopped: stop again sends nothing") << "SS" << QList<int>{4} << "play";
    QTest::newRow("stopped: play starts the file again") << "SP" << QList<int>{4, 1} << "pause";
    QTest::newRow("paused: stop") << "PS" << QList<int>{3, 4} << "play";
    QTest::newRow("paused, stopped: play starts") << "PSP" << QList<int>{3, 4, 1} << "pause";
    QTest::newRow("restarted: play pauses") << "SPP" << QList<int>{4, 1, 3} << "play";
}

void TestPlayerControlBar::playPauseAndStopFollowTheStateTable()
{
    QFETCH(QString, presses);
    QFETCH(QList<int>, models);
    QFETCH(QString, image);

    makeBar();
    QSignalSpy sent(m_bar, &ConfigVideo::sendVideoPlayModel);
    // Starts the file at second 30, which emits exactly one signal with model 1 and sets the
    // button to "pause".
    m_bar->receiveConfigPaly(m_file, 30);
    QCOMPARE(sent.count(), 1);
    // takeFirst removes the start's signal, so the list compared below holds only what the clicks
    // sent.
    QCOMPARE(sent.takeFirst().at(1).toInt(), 1);
    QCOMPARE(this->image("pushButton_palyorpause"), QStringLiteral("pause"));

    for (const QChar press : presses)
        QTest::mouseClick(button(press == QLatin1Char('P') ? "pushButton_palyorpause" : "pushButton_stop"),
                          Qt::LeftButton);

    QList<int> got;
    // Every signal must carry the same file and true as its third argument; only the model
    // differs.
    for (const QList<QVariant> &arguments : qAsConst(sent)) {
        QCOMPARE(arguments.at(0).value<QFileInfo>(), m_file);
        QCOMPARE(arguments.at(2).toBool(), true);
        got << arguments.at(1).toInt();
    }
    QCOMPARE(got, models);
    QCOMPARE(this->image("pushButton_palyorpause"), image);
}

void TestPlayerControlBar::storedVolumeIsShown_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("volume");

    QTest::newRow("a number") << "80" << 80;
    // Text that is not a number shows as 0.
    QTest::newRow("not a number") << "abc" << 0;
    QTest::newRow("nothing stored") << "" << 50;
    // 300 shows as 128, the value QSlider clamps to at its maximum.
    QTest::newRow("above the range") << "300" << 128;
}

void TestPlayerControlBar::storedVolumeIsShown()
{
    QFETCH(QString, stored);
    QFETCH(int, volume);

    // An empty row writes nothing, so the bar finds no key and falls back to its default of 50.
    if (!stored.isEmpty())
        QSettings(QStringLiteral("Config.ini"), QSettings::IniFormat).setValue("Video/VideoVolumn", stored);
    makeBar();
    QCOMPARE(volumeSlider()->value(), volume);
}

void TestPlayerControlBar::unmuteRestoresTheLastChosenVolume()
{
    QSettings(QStringLiteral("Config.ini"), QSettings::IniFormat).setValue("Video/VideoVolumn", "80");
    makeBar();
    // The spy starts after construction, so it counts only the two clicks.
    QSignalSpy volumes(m_bar, &ConfigVideo::sendVolume);

    QTest::mouseClick(button("pushButton_setvolume"), Qt::LeftButton);
    QCOMPARE(volumeSlider()->value(), 0);
    QCOMPARE(image("pushButton_setvolume"), QStringLiteral("volume0"));
    QTest::mouseClick(button("pushButton_setvolume"), Qt::LeftButton);

    QCOMPARE(volumes.count(), 2);
    QCOMPARE(volumes.at(0).first().toInt(), 0);
    // Unmuting gives 50, not the stored 80: only a volume chosen through the bar counts as the one
    // to restore, and none was chosen here.
    QCOMPARE(volumes.at(1).first().toInt(), 50);
    QCOMPARE(volumeSlider()->value(), 50);
    QCOMPARE(image("pushButton_setvolume"), QStringLiteral("volume"));
}

void TestPlayerControlBar::seekWhileMutedStoresSilence()
{
    makeBar();
    QTest::mouseClick(button("pushButton_setvolume"), Qt::LeftButton);
    // The spies start after the mute, so they count only what the seek causes.
    QSignalSpy volumes(m_bar, &ConfigVideo::sendVolume);
    QSignalSpy seeks(m_bar, &ConfigVideo::sendHorizontalSliderMoved);

    // A press and release at the same x send one seek, and the bar sends and stores the muted
    // volume, 0, along with it.
    seekBarMouse(QEvent::MouseButtonPress, seekBar()->width() / 2);
    seekBarMouse(QEvent::MouseButtonRelease, seekBar()->width() / 2, Qt::NoButton);

    QCOMPARE(seeks.count(), 1);
    QCOMPARE(seeks.first().at(1).toInt(), 0);
    QCOMPARE(volumes.count(), 1);
    QCOMPARE(volumes.first().first().toInt(), 0);
    QCOMPARE(QSettings(QStringLiteral("Config.ini"), QSettings::IniFormat).value("Video/VideoVolumn").toString(),
             QStringLiteral("0"));
}

void TestPlayerControlBar::volumeKeysStopAtTheEnds_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("up");
    QTest::addColumn<int>("volume");

    // Keys step by 10 and clamp to 0..128: 125 + 10 stops at 128, and 5 − 10 stops at 0.
    QTest::newRow("up near the top") << 125 << true << 128;
    QTest::newRow("up") << 50 << true << 60;
    QTest::newRow("down near the bottom") << 5 << false << 0;
    QTest::newRow("down") << 50 << false << 40;
}

void TestPlayerControlBar::volumeKeysStopAtTheEnds()
{
    QFETCH(int, start);
    QFETCH(bool, up);
    QFETCH(int, volume);

    makeBar();
    // Set before the spy exists, so the slider's own change is not counted as a key's signal.
    volumeSlider()->setValue(start);
    QSignalSpy volumes(m_bar, &ConfigVideo::sendVolume);
    if (up)
        m_bar->volumeUp();
    else
        m_bar->volumeDown();
    QCOMPARE(volumes.count(), 1);
    QCOMPARE(volumes.first().first().toInt(), volume);
    QCOMPARE(volumeSlider()->value(), volume);

    // The key's volume is the one a later unmute restores.
    QTest::mouseClick(button("pushButton_setvolume"), Qt::LeftButton);
    QTest::mouseClick(button("pushButton_setvolume"), Qt::LeftButton);
    // Mute then unmute: the last volume sent must be the key's clamped value.
    QCOMPARE(volumes.last().first().toInt(), volume);
}

void TestPlayerControlBar::dragHoldsOffPositionUpdates_data()
{
    QTest::addColumn<QString>("end");
    // The two ways a drag can end: a mouse release, or a volume key.
    QTest::newRow("release") << "release";
    QTest::newRow("volume key") << "key";
}

void TestPlayerControlBar::dragHoldsOffPositionUpdates()
{
    QFETCH(QString, end);

    makeBar();
    const int width = seekBar()->width();
    seekBarMouse(QEvent::MouseButtonPress, width / 4);
    seekBarMouse(QEvent::MouseMove, width / 2);
    // Mid-drag value; the position update below must not move it.
    const int dragged = seekBar()->value();
    // While the button is held, updates from playback are ignored so they don't fight the user's
    // drag.
    m_bar->setSliderPosition(900);
    QCOMPARE(seekBar()->value(), dragged);

    if (end == QLatin1String("release"))
        seekBarMouse(QEvent::MouseButtonRelease, width / 2, Qt::NoButton);
    else
        m_bar->volumeUp();
    // Once the drag has ended either way, updates are shown again.
    m_bar->setSliderPosition(900);
    QCOMPARE(seekBar()->value(), 900);
}

void TestPlayerControlBar::seekPositionsStayInRange()
{
    makeBar();
    QSignalSpy seeks(m_bar, &ConfigVideo::sendHorizontalSliderMoved);
    const int width = seekBar()->width();
    seekBarMouse(QEvent::MouseButtonPress, width / 2);
    // Twice the width clamps to 1000 and minus the width clamps to 0. Each of the three events
    // sends one seek.
    seekBarMouse(QEvent::MouseMove, width * 2);
    seekBarMouse(QEvent::MouseMove, -width);

    QCOMPARE(seeks.count(), 3);
    QCOMPARE(seeks.at(1).at(0).toInt(), 1000);
    // The second argument of the clamped seek is expected to be 0.
    QCOMPARE(seeks.at(1).at(1).toInt(), 0);
    QCOMPARE(seeks.at(2).at(0).toInt(), 0);
}

void TestPlayerControlBar::fullScreenButtonAlternates()
{
    makeBar();
    QSignalSpy requests(m_bar, &ConfigVideo::sendFullScreen);
    QStringList images;
    // The first press sends false and shows "nofull"; each later press flips both the image and
    // the request.
    for (int press = 0; press < 3; ++press) {
        QTest::mouseClick(button("pushButton_full"), Qt::LeftButton);
        images << image("pushButton_full");
    }
    QCOMPARE(images, (QStringList{"nofull", "full", "nofull"}));
    QCOMPARE(requests.count(), 3);
    QCOMPARE(requests.at(0).first().toBool(), false);
    QCOMPARE(requests.at(1).first().toBool(), true);
    QCOMPARE(requests.at(2).first().toBool(), false);
}

// Because the test class is declared in this .cpp, the moc include below is needed for Q_OBJECT.
QTEST_MAIN(TestPlayerControlBar)
#include "TestPlayerControlBar.moc"
