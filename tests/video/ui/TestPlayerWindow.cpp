/*
 * Tests VideoWidget playing real clips from TestMedia, driven by Qt key and mouse events. Each
 * test checks the position through the widget's getters, through the shared state of the
 * PlaybackEngine singleton (currentVideoState, paused, seekRequest, playbackVolume) and through
 * the control bar's signals. The engine is one instance per process, so cleanup deletes the window
 * and zeros currentSeconds and lastPerMille so that no position carries into the next test. Most
 * tests go through open, which makes the window active before setSdlWindowId and initControlBar
 * start playback. Playback advances asynchronously, so checks poll with qWaitFor and QTRY_ under
 * kEventWaitMs rather than reading once.
 */
#include "support/EventWait.h"
#include "support/TempWorkDir.h"
#include "support/TestMedia.h"
#include "video/PlaybackEngine.h"
#include "video/VideoState.h"
#include "video/ui/ConfigVideo.h"
#include "video/ui/VideoFilesNavigationForm.h"
#include "video/ui/VideoWidget.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "widgets/CusSlider.h"

// The player window playing real files on SDL's dummy driver: missing files,
// resuming at a stored second, the keys and mouse as Qt delivers them, stop,
// restart and close, and the position read after the close.
class TestPlayerWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void missingFileClosesTheWindow_data();
    void missingFileClosesTheWindow();
    void otherFileThatFailsLeavesTheLessonPlayable_data();
    void otherFileThatFailsLeavesTheLessonPlayable();
    void resumesAtTheStoredSecond();
    void pauseTogglesFromKeysAndButton_data();
    void pauseTogglesFromKeysAndButton();
    void endOfTheLessonOffersToPlayItAgain_data();
    void endOfTheLessonOffersToPlayItAgain();
    void seeksFromKeysAndBar_data();
    void seeksFromKeysAndBar();
    void otherKeysDoNothing();
    void secondReleaseOnOnePixelTogglesFullScreen();
    void stopKeepsThePositionAndPlayRestartsThere();
    void closeWhilePausedKeepsThePosition();
    void playlistPanelSitsBetweenTitleAndBar();
    void soundStartsAtTheBarsVolume_data();
    void soundStartsAtTheBarsVolume();
    void titleKeepsItsPlaceWhenWide();

private:
    // Shows the window and waits until it is active before handing its id to SDL. Only then does
    // initControlBar start playback at startSeconds.
    void open(const QString &file, int startSeconds);
    // Accepts each notice as it shows, keeping "title:text".
    void answerNotices(QTimer &timer, QStringList &notices);
    // Polls getCurrentSeconds until `done` accepts it. It returns false on timeout, so callers
    // wrap it in QVERIFY and print the last second seen.
    bool waitForSeconds(const std::function<bool(int)> &done, int timeoutMs = kEventWaitMs);
    QPushButton *barButton(const char *name) const
    {
        return m_window->controlBar()->findChild<QPushButton *>(QLatin1String(name));
    }
    QWidget *drawArea() const { return m_window->findChild<QWidget *>(QStringLiteral("widget_draw")); }
    CusSlider *seekBar() const
    {
        return m_window->controlBar()->findChild<CusSlider *>(QStringLiteral("horizontalSlider"));
    }
    // The image the play/pause button shows: "play.png" or "pause.png".
    QString playImage() const
    {
        // Keeps the text before the first ')' and then the text after the last '/'. For example,
        // "border-image:url(:/img/play.png);" gives "play.png", with its extension, unlike the bar
        // test's helper.
        return barButton("pushButton_palyorpause")->styleSheet().section(QLatin1Char(')'), 0, 0).section('/', -1);
    }

    TestMedia m_media;
    // Path of the ten-minute clip, fetched once for all tests in initTestCase.
    QString m_longClip;
    VideoWidget *m_window = nullptr;
    // The process-wide engine; tests read and reset its state directly.
    PlaybackEngine *const m_engine = PlaybackEngine::instance();
};

void TestPlayerWindow::initTestCase()
{
    m_longClip = m_media.clip(TestMedia::TenMinutesVideo);
    // An empty path means TestMedia could not provide the clip, and its error is printed as the
    // reason.
    QVERIFY2(!m_longClip.isEmpty(), qPrintable(m_media.error()));
}

void TestPlayerWindow::cleanup()
{
    delete m_window;
    m_window = nullptr;
    // Zeroed so a later test that reads before playback starts sees no earlier position.
    m_engine->currentSeconds = 0;
    m_engine->lastPerMille = 0;
}

void TestPlayerWindow::open(const QString &file, int startSeconds)
{
    m_window = new VideoWidget;
    m_window->setFilePath(file);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window, kEventWaitMs));
    m_window->setSdlWindowId();
    m_window->initControlBar(startSeconds);
}

bool TestPlayerWindow::waitForSeconds(const std::function<bool(int)> &done, int timeoutMs)
{
    return QTest::qWaitFor([&] { return done(m_window->getCurrentSeconds()); }, timeoutMs);
}

void TestPlayerWindow::answerNotices(QTimer &timer, QStringList &notices)
{
    // A modal box runs its own event loop and blocks the call that opened it. This timer fires
    // inside that loop, records "title:text" and accepts the box so the call returns. The lambda
    // holds `notices` by reference, so each caller declares its list before the timer, and the
    // timer is destroyed first.
    connect(&timer, &QTimer::timeout, [&notices] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            notices << box->windowTitle() + QLatin1Char(':') + box->text();
            box->accept();
        }
    });
    timer.start(20);
}

void TestPlayerWindow::missingFileClosesTheWindow_data()
{
    QTest::addColumn<bool>("folder");
    // Both a path that does not exist and a path that is a folder must count as a missing video.
    QTest::newRow("missing file") << false;
    QTest::newRow("folder") << true;
}

void TestPlayerWindow::missingFileClosesTheWindow()
{
    QFETCH(bool, folder);
    QTemporaryDir dir;
    // Inside the temporary directory and never created.
    const QString path = folder ? dir.path() : dir.filePath(QStringLiteral("gone.mp4"));

    QStringList notices;
    QTimer answer;
    answerNotices(answer, notices);
    // Built by hand rather than with open: the window closes during initControlBar, so there is no
    // active window to wait for and no SDL id to hand over.
    m_window = new VideoWidget;
    QSignalSpy closed(m_window, &VideoWidget::sendVideoWidgetClose);
    m_window->setFilePath(path);
    m_window->show();
    m_window->initControlBar(0);

    // The title and text are compared verbatim, so any change to the notice's wording breaks this
    // test.
    QCOMPARE(notices, QStringList{QStringLiteral("提示:视频文件已不存在.")});
    QCOMPARE(closed.count(), 1);
    // The close signal carries 0, the only second reached.
    QCOMPARE(closed.first().first().toInt(), 0);
    QVERIFY(!m_window->isVisible());
    QVERIFY(m_engine->currentVideoState == nullptr);
    QVERIFY(m_window->openFailed());
}

void TestPlayerWindow::otherFileThatFailsLeavesTheLessonPlayable_data()
{
    QTest::addColumn<bool>("missing");
    QTest::newRow("missing") << true;
    QTest::newRow("unreadable") << false;
}

// A file of the playlist panel that cannot be played closes the window, but says nothing of
// the lesson the window was opened for: its row keeps the time watched.
void TestPlayerWindow::otherFileThatFailsLeavesTheLessonPlayable()
{
    QFETCH(bool, missing);
    QTemporaryDir dir;
    const QString other = dir.filePath(QStringLiteral("other.mp4"));
    if (!missing) {
        QFile file(other);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 64 KiB of a fixed byte pattern that exists but is not a playable media file.
        for (int i = 0; i < 65536; ++i)
            file.putChar(char((i * 7919 + i / 13) & 0xff));
    }
    QStringList notices;
    QTimer answer;
    answerNotices(answer, notices);
    open(m_longClip, 0);
    // The lesson must be playing, with a position, before the other file replaces it.
    QVERIFY(waitForSeconds([](int seconds) { return seconds >= 1; }));
    QSignalSpy closed(m_window, &VideoWidget::sendVideoWidgetClose);

    // Passed straight to the control bar, as the playlist panel would pass it.
    m_window->controlBar()->receiveConfigPaly(QFileInfo(other), 0);
    QTRY_COMPARE_WITH_TIMEOUT(closed.count(), 1, kEventWaitMs);
    QCOMPARE(notices.size(), 1);
    // The failure belongs to the other file, so the window does not report that its own lesson
    // failed to open.
    QVERIFY(!m_window->openFailed());
}

void TestPlayerWindow::resumesAtTheStoredSecond()
{
    open(m_longClip, 300);
    // Seconds must pass 300, proving playback started at the stored second rather than at 0.
    QVERIFY2(waitForSeconds([](int seconds) { return seconds > 300; }),
             qPrintable(QString::number(m_window->getCurrentSeconds())));
    QVERIFY(m_window->getCurrentSeconds() < 310);
    QCOMPARE(m_window->getDurationSeconds(), 600);
    // 300 of 600 seconds is 500 per mille; a margin below 520 allows the seconds played since the
    // resume.
    QVERIFY(m_window->getLastPerMille() >= 500 && m_window->getLastPerMille() < 520);
    QVERIFY(seekBar()->value() >= 500);
    const QString time = m_window->controlBar()->findChild<QLabel *>(QStringLiteral("label_time"))->text();
    // The label reads elapsed/total as "hh:mm:ss/hh:mm:ss", so 300 s gives "00:05:".
    QVERIFY2(time.startsWith(QStringLiteral("00:05:")) && time.endsWith(QStringLiteral("/00:10:00")), qPrintable(time));
}

void TestPlayerWindow::pauseTogglesFromKeysAndButton_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("space") << "space";
    QTest::newRow("p") << "p";
    QTest::newRow("play button") << "button";
}

void TestPlayerWindow::pauseTogglesFromKeysAndButton()
{
    QFETCH(QString, how);
    open(m_longClip, 0);
    QVERIFY(waitForSeconds([](int seconds) { return seconds >= 1; }));
    const auto press = [&] {
        if (how == QLatin1String("space"))
            QTest::keyClick(m_window, Qt::Key_Space);
        else if (how == QLatin1String("p"))
            QTest::keyClick(m_window, Qt::Key_P);
        else
            QTest::mouseClick(barButton("pushButton_palyorpause"), Qt::LeftButton);
    };

    press();
    // paused is an atomic flag: 1 while paused, 0 while playing.
    QVERIFY(QTest::qWaitFor([&] { return m_engine->currentVideoState->paused.load() == 1; }, kEventWaitMs));
    QCOMPARE(playImage(), QStringLiteral("play.png"));
    const int pausedAt = m_window->getCurrentSeconds();
    // A second-long wait with an unchanged position proves time stood still, not just that the
    // flag was set.
    QTest::qWait(1500);
    QCOMPARE(m_window->getCurrentSeconds(), pausedAt);

    press();
    QVERIFY(QTest::qWaitFor([&] { return m_engine->currentVideoState->paused.load() == 0; }, kEventWaitMs));
    QCOMPARE(playImage(), QStringLiteral("pause.png"));
    // Resuming must move the clock past where it stopped.
    QVERIFY(waitForSeconds([&](int seconds) { return seconds > pausedAt; }));
}

void TestPlayerWindow::endOfTheLessonOffersToPlayItAgain_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("play button") << "button";
    QTest::newRow("space") << "space";
}

void TestPlayerWindow::endOfTheLessonOffersToPlayItAgain()
{
    QFETCH(QString, how);
    const QString clip = m_media.clip(TestMedia::StandardClip);
    QVERIFY2(!clip.isEmpty(), qPrintable(m_media.error()));
    open(clip, 0);
    QCOMPARE(playImage(), QStringLiteral("pause.png"));

    // At its end the lesson stands still at its full length, and the bar offers to play it.
    QTRY_COMPARE_WITH_TIMEOUT(playImage(), QStringLiteral("play.png"), kEventWaitMs);
    QCOMPARE(m_engine->currentVideoState->paused.load(), 1);
    // The standard clip is expected to end at 3 seconds, which is 1000 per mille.
    QCOMPARE(m_window->getCurrentSeconds(), 3);
    QCOMPARE(m_window->getLastPerMille(), 1000);
    QCOMPARE(seekBar()->value(), 1000);

    // Played again, it starts over from its beginning and ends again.
    if (how == QLatin1String("space"))
        QTest::keyClick(m_window, Qt::Key_Space);
    else
        QTest::mouseClick(barButton("pushButton_palyorpause"), Qt::LeftButton);
    // Checked without waiting, so the press must set the image at once.
    QCOMPARE(playImage(), QStringLiteral("pause.png"));
    // Under 500 proves playback restarted near the beginning rather than staying at the end.
    QVERIFY(QTest::qWaitFor([&] { return seekBar()->value() < 500; }, kEventWaitMs));
    QCOMPARE(m_engine->currentVideoState->paused.load(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(playImage(), QStringLiteral("play.png"), kEventWaitMs);
    QCOMPARE(seekBar()->value(), 1000);
}

void TestPlayerWindow::seeksFromKeysAndBar_data()
{
    QTest::addColumn<int>("playTo");
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");

    // From about 1 s, Right lands between 10 and 14 seconds.
    QTest::newRow("right") << 1 << "right" << 10 << 14;
    // From 4 s, Left is expected to land between 0 and 3 seconds, stopping at 0 rather than going
    // below it.
    QTest::newRow("left at 4 s") << 4 << "left" << 0 << 3;
    // The middle of the bar is 500 per mille, and 600 × 0.5 gives 300, so the result must land
    // within 299..305.
    QTest::newRow("bar at the middle") << 1 << "bar" << 299 << 305;
}

void TestPlayerWindow::seeksFromKeysAndBar()
{
    QFETCH(int, playTo);
    QFETCH(QString, how);
    QFETCH(int, from);
    QFETCH(int, to);

    open(m_longClip, 0);
    // Plays up to the row's starting second before the seek.
    QVERIFY(waitForSeconds([&](int seconds) { return seconds >= playTo; }));
    const int before = m_window->getCurrentSeconds();
    if (how == QLatin1String("right")) {
        QTest::keyClick(m_window, Qt::Key_Right);
    } else if (how == QLatin1String("left")) {
        QTest::keyClick(m_window, Qt::Key_Left);
    } else {
        // A press and release at the same point are a click on the bar, which seeks to that point.
        const QPoint middle(seekBar()->width() / 2, seekBar()->height() / 2);
        QTest::mousePress(seekBar(), Qt::LeftButton, {}, middle);
        QTest::mouseRelease(seekBar(), Qt::LeftButton, {}, middle);
    }
    // `seconds != before` keeps a reading taken before the seek took effect from passing the
    // check.
    QVERIFY2(waitForSeconds([&](int seconds) { return seconds != before && seconds >= from && seconds <= to; }),
             qPrintable(QString::number(m_window->getCurrentSeconds())));
}

void TestPlayerWindow::otherKeysDoNothing()
{
    open(m_longClip, 0);
    QVERIFY(waitForSeconds([](int seconds) { return seconds >= 1; }));
    QSignalSpy volumes(m_window->controlBar(), &ConfigVideo::sendVolume);
    for (const Qt::Key key : {Qt::Key_A, Qt::Key_Return, Qt::Key_Escape, Qt::Key_F, Qt::Key_PageDown})
        QTest::keyClick(m_window, key);
    QTest::qWait(1000);
    QCOMPARE(m_engine->currentVideoState->paused.load(), 0);
    // None of these keys may queue a seek, pause or change volume; the clock may only have
    // advanced by normal play.
    QCOMPARE(m_engine->currentVideoState->seekRequest.load(), 0);
    QVERIFY(m_window->getCurrentSeconds() >= 1 && m_window->getCurrentSeconds() < 5);
    QCOMPARE(volumes.count(), 0);

    QTest::keyClick(m_window, Qt::Key_Up);
    // Up shows that the spy is live and that a handled key reaches the engine's volume at once,
    // without a wait.
    QCOMPARE(volumes.count(), 1);
    QCOMPARE(m_engine->playbackVolume.load(), volumes.first().first().toInt());
}

void TestPlayerWindow::secondReleaseOnOnePixelTogglesFullScreen()
{
    open(m_longClip, 0);
    // Waits for the engine's state and lets the first frames settle before the clicks.
    QVERIFY(QTest::qWaitFor([&] { return m_engine->currentVideoState != nullptr; }, kEventWaitMs));
    QTest::qWait(200);
    QSignalSpy fullScreen(m_window->controlBar(), &ConfigVideo::sendFullScreen);
    const QPoint pixel(40, 30);
    QTest::mouseClick(drawArea(), Qt::LeftButton, {}, QPoint(10, 10));
    // Two releases on different pixels do not toggle.
    QTest::mouseClick(drawArea(), Qt::LeftButton, {}, pixel);
    QCOMPARE(fullScreen.count(), 0);
    // The second release on the same pixel toggles, whatever the button, and sends false.
    QTest::mouseClick(drawArea(), Qt::RightButton, {}, pixel);
    QCOMPARE(fullScreen.count(), 1);
    QCOMPARE(fullScreen.first().first().toBool(), false);
    // A third release on that pixel starts a new pair and does not toggle again.
    QTest::mouseClick(drawArea(), Qt::LeftButton, {}, pixel);
    QCOMPARE(fullScreen.count(), 1);
}

void TestPlayerWindow::stopKeepsThePositionAndPlayRestartsThere()
{
    open(m_longClip, 0);
    QVERIFY(waitForSeconds([](int seconds) { return seconds >= 3; }));
    QTest::mouseClick(barButton("pushButton_stop"), Qt::LeftButton);
    // Stop drops the engine's state at once, yet the window keeps the last second and per mille
    // reading.
    QVERIFY(m_engine->currentVideoState == nullptr);
    const int stoppedAt = m_window->getCurrentSeconds();
    const int perMille = m_window->getLastPerMille();
    QTest::qWait(500);
    QCOMPARE(m_window->getCurrentSeconds(), stoppedAt);
    QCOMPARE(m_window->getLastPerMille(), perMille);

    QTest::mouseClick(barButton("pushButton_palyorpause"), Qt::LeftButton);
    // Play after a stop builds a new state at once and continues from stoppedAt; it does not start
    // again from 0.
    QVERIFY(m_engine->currentVideoState != nullptr);
    QVERIFY(waitForSeconds([&](int seconds) { return seconds > stoppedAt; }));
    QVERIFY(m_window->getCurrentSeconds() < stoppedAt + 3);
}

void TestPlayerWindow::closeWhilePausedKeepsThePosition()
{
    open(m_longClip, 0);
    QVERIFY(waitForSeconds([](int seconds) { return seconds >= 2; }));
    QTest::keyClick(m_window, Qt::Key_Space);
    // Gives the pause time to take effect before the position is read.
    QTest::qWait(300);
    const int pausedAt = m_window->getCurrentSeconds();
    QSignalSpy closed(m_window, &VideoWidget::sendVideoWidgetClose);

    m_window->close();
    QCOMPARE(closed.count(), 1);
    QVERIFY(m_engine->currentVideoState == nullptr);
    QCOMPARE(m_window->getCurrentSeconds(), pausedAt);
    QCOMPARE(m_window->getDurationSeconds(), 600);
    // Closing tears down the control bar and the engine state but keeps the last position and
    // duration readable.
    QVERIFY(m_window->controlBar() == nullptr);

    // Showing and closing again with no player left must still emit the close signal and report
    // the same second.
    m_window->releasePlayer();
    m_window->resize(900, 600);
    m_window->show();
    m_window->close();
    QCOMPARE(closed.count(), 2);
    QCOMPARE(m_window->getCurrentSeconds(), pausedAt);
}

void TestPlayerWindow::playlistPanelSitsBetweenTitleAndBar()
{
    // The panel keeps its list in the current folder.
    TempWorkDir work;
    const QString shortClip = m_media.clip(TestMedia::VideoOnly);
    QVERIFY2(!shortClip.isEmpty(), qPrintable(m_media.error()));
    open(shortClip, 0);
    m_window->showPlaylistPanel();
    auto *panel = m_window->findChild<VideoFilesNavigationForm *>(QStringLiteral("playlistPanel"));
    QVERIFY(panel != nullptr);
    QVERIFY(panel->isVisible());
    QWidget *title = m_window->findChild<QWidget *>(QStringLiteral("widget_title"));
    const auto top = [&] { return title->mapTo(m_window, QPoint(0, title->height())).y(); };
    const auto barTop = [&] { return m_window->controlBar()->mapTo(m_window, QPoint(0, 0)).y(); };

    // Slid in at once: all of its 250 pixels inside the window's right edge.
    QTRY_COMPARE_WITH_TIMEOUT(panel->x(), 825 - 15 - 234, kEventWaitMs);
    QCOMPARE(panel->y(), top());
    QCOMPARE(panel->y() + panel->height(), barTop());

    m_window->resize(1200, 700);
    // After widening, the same rule gives 1200 − 15 − 234 = 951.
    QTRY_COMPARE_WITH_TIMEOUT(panel->x(), 1200 - 15 - 234, kEventWaitMs);
    QCOMPARE(panel->y(), top());
    QCOMPARE(panel->y() + panel->height(), barTop());

    // A second call makes no second panel.
    m_window->showPlaylistPanel();
    QCOMPARE(m_window->findChildren<VideoFilesNavigationForm *>().size(), 1);

    // What the panel plays goes to the control bar, which starts it.
    emit panel->sendPlayVideo(QFileInfo(m_longClip), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_window->getDurationSeconds(), 600, kEventWaitMs);
    QVERIFY(waitForSeconds([](int seconds) { return seconds >= 1; }));

    m_window->releasePlayer();
    // releasePlayer also removes the panel.
    QVERIFY(m_window->findChild<VideoFilesNavigationForm *>() == nullptr);
}

void TestPlayerWindow::soundStartsAtTheBarsVolume_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("volume");
    QTest::newRow("stored 80") << "80" << 80;
    QTest::newRow("stored above the range") << "300" << 128;
    QTest::newRow("nothing stored") << "" << 50;
}

void TestPlayerWindow::soundStartsAtTheBarsVolume()
{
    QFETCH(QString, stored);
    QFETCH(int, volume);
    TempWorkDir work;
    if (!stored.isEmpty())
        QSettings(QStringLiteral("Config.ini"), QSettings::IniFormat).setValue("Video/VideoVolumn", stored);
    // What an earlier playback left must not count.
    m_engine->playbackVolume = 7;
    open(m_longClip, 0);
    const auto *slider = m_window->controlBar()->findChild<QSlider *>(QStringLiteral("horizontalSlider_2"));
    QCOMPARE(slider->value(), volume);
    QCOMPARE(m_engine->playbackVolume.load(), volume);
    QVERIFY(waitForSeconds([](int seconds) { return seconds >= 1; }));

    // Muted, stopped and started again: still what the bar shows.
    QTest::mouseClick(barButton("pushButton_setvolume"), Qt::LeftButton);
    QTest::mouseClick(barButton("pushButton_stop"), Qt::LeftButton);
    m_engine->playbackVolume = 7;
    QTest::mouseClick(barButton("pushButton_palyorpause"), Qt::LeftButton);
    QCOMPARE(slider->value(), 0);
    QCOMPARE(m_engine->playbackVolume.load(), 0);
}

void TestPlayerWindow::titleKeepsItsPlaceWhenWide()
{
    open(m_longClip, 0);
    auto *title = m_window->findChild<QLabel *>(QStringLiteral("label_videoname"));
    // The title shows only the file's name, not its path.
    QCOMPARE(title->text(), QFileInfo(m_longClip).fileName());
    const auto place = [&] { return title->mapTo(m_window, QPoint(0, 0)); };
    const QPoint normal = place();
    // As maximised on a wide screen.
    m_window->resize(1600, 900);
    // Waits until the title strip spans the full width before comparing the label's place with the
    // one it had at the first size.
    QTRY_COMPARE_WITH_TIMEOUT(m_window->findChild<QWidget *>(QStringLiteral("widget_title"))->width(), 1600,
                              kEventWaitMs);
    QCOMPARE(place(), normal);
}

QTEST_MAIN(TestPlayerWindow)
#include "TestPlayerWindow.moc"
