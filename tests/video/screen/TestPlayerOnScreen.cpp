#include "support/EventWait.h"
#include "support/PictureDifference.h"
#include "support/ScrambledCopy.h"
#include "support/TempWorkDir.h"
#include "support/TestMedia.h"
#include "video/PlaybackEngine.h"
#include "video/VideoState.h"
#include "video/ui/ConfigVideo.h"
#include "video/ui/VideoWidget.h"

#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QtTest>

#include <cmath>

// A scrambled lesson in the real player window on an X server (ctest runs it on
// scripts/lib/virtual-screen): SDL draws into the window's picture area through X11 and
// the sound goes to a disk file at about the pace of a sound card. What the
// learner sees and hears is read back from the X server and that file.
class TestPlayerOnScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void scrambledLessonPlaysInTheWindow();

private:
    // The scrambled copy of `input`, made by the program's scrambling worker
    // with the scramble amount the player reads too; empty when it failed.
    QString scrambled(const QString &input);
    // Root mean square of the 16-bit samples SDL wrote to the disk file.
    double soundLevel() const;

    TestMedia m_media;
    QString m_soundFile;
};

void TestPlayerOnScreen::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server (ctest runs this test on scripts/lib/virtual-screen)");
    m_soundFile = m_media.filePath(QStringLiteral("sound.raw"));
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(m_soundFile));
    qputenv("SDL_DISKAUDIODELAY", "20");
}

QString TestPlayerOnScreen::scrambled(const QString &input)
{
    const QString output = m_media.filePath(QStringLiteral("lesson.mp4"));
    return makeScrambledCopy(input, output) ? output : QString();
}

double TestPlayerOnScreen::soundLevel() const
{
    QFile file(m_soundFile);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray bytes = file.readAll();
    const auto *samples = reinterpret_cast<const qint16 *>(bytes.constData());
    const int count = bytes.size() / int(sizeof(qint16));
    double sum = 0;
    for (int i = 0; i < count; ++i)
        sum += double(samples[i]) * samples[i];
    return count > 0 ? std::sqrt(sum / count) : 0;
}

namespace
{

bool isRed(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

bool isBlack(QRgb pixel)
{
    return qRed(pixel) < 30 && qGreen(pixel) < 30 && qBlue(pixel) < 30;
}

using PictureDifference::describe;
using PictureDifference::firstDifference;
} // namespace

void TestPlayerOnScreen::scrambledLessonPlaysInTheWindow()
{
    const QString red = m_media.clip(TestMedia::RedFourThirds);
    QVERIFY2(!red.isEmpty(), qPrintable(m_media.error()));
    const QString lesson = scrambled(red);
    QVERIFY(!lesson.isEmpty());

    VideoWidget window;
    window.setFilePath(lesson);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, kEventWaitMs));
    window.setSdlWindowId();
    window.initControlBar(0);
    QVERIFY(QTest::qWaitFor([&] { return window.getCurrentSeconds() >= 2; }, kEventWaitMs));

    // Wider than 4:3 by far: the picture keeps its shape between black bands.
    window.resize(1240, 525);
    QWidget *picture = window.findChild<QWidget *>(QStringLiteral("widget_draw"));
    QVERIFY(picture != nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(picture->width() > 1000, kEventWaitMs);
    QImage shown;
    const auto grabPicture = [&] {
        shown = window.screen()->grabWindow(picture->winId()).toImage();
        const int middle = shown.height() / 2;
        return !shown.isNull() && isRed(shown.pixel(shown.width() / 2, middle)) && isBlack(shown.pixel(5, middle)) &&
               isBlack(shown.pixel(shown.width() - 6, middle));
    };
    QVERIFY2(QTest::qWaitFor(grabPicture, kEventWaitMs),
             qPrintable(QStringLiteral("%1x%2 picture area: centre %3, left %4, right %5")
                            .arg(shown.width())
                            .arg(shown.height())
                            .arg(describe(shown.pixel(shown.width() / 2, shown.height() / 2)))
                            .arg(describe(shown.pixel(5, shown.height() / 2)))
                            .arg(describe(shown.pixel(shown.width() - 6, shown.height() / 2)))));

    auto *pause = window.controlBar()->findChild<QPushButton *>(QStringLiteral("pushButton_palyorpause"));
    QVERIFY(pause != nullptr);
    const auto isPaused = [] {
        const VideoState *state = PlaybackEngine::instance()->currentVideoState;
        return state != nullptr && state->paused.load() != 0;
    };
    const auto *bar = window.controlBar()->findChild<QSlider *>(QStringLiteral("horizontalSlider"));
    QVERIFY(bar != nullptr);
    QVERIFY2(bar->value() > bar->minimum(), qPrintable(QString::number(bar->value())));

    // The playlist panel slides in over the picture at the normal size. SDL
    // paints the picture area's X window; above it the panel must show as it
    // draws itself, without the picture or earlier steps of its slide showing
    // through. Paused, SDL draws nothing of its own accord: the band the panel
    // leaves when it slides out again must show the picture as it was before.
    {
        TempWorkDir work;
        window.resize(825, 525);
        QTRY_COMPARE_WITH_TIMEOUT(picture->width(), 825, kEventWaitMs);
        const auto screenRect = [&](const QRect &rect) {
            return window.screen()
                ->grabWindow(window.winId(), rect.x(), rect.y(), rect.width(), rect.height())
                .toImage();
        };
        const QRect band(825 - 15 - 234, picture->y(), 234, picture->height());
        const QPoint inPicture(40, band.height() / 2);
        // The picture as drawn for this size: until the engine has laid it out anew, the X window
        // still shows the picture of the wider size, which reaches across the whole band. Drawn
        // anew, it ends inside the band, with the black border beside it.
        const auto laidOut = [&] {
            const VideoState *state = PlaybackEngine::instance()->currentVideoState;
            return state != nullptr && state->width == picture->width() && state->height == picture->height() &&
                   state->lastDisplayWidth > 0 && state->lastDisplayHeight == picture->height();
        };
        QVERIFY(QTest::qWaitFor(laidOut, kEventWaitMs));
        const VideoState *shownState = PlaybackEngine::instance()->currentVideoState;
        const QPoint besidePicture(shownState->lastDisplayX + shownState->lastDisplayWidth + 4 - band.x(),
                                   band.height() / 2);
        QVERIFY(besidePicture.x() > inPicture.x() && besidePicture.x() < band.width());
        QImage before;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         before = screenRect(band);
                         return isRed(before.pixel(inPicture)) && isBlack(before.pixel(besidePicture));
                     },
                     kEventWaitMs),
                 qPrintable(describe(before.pixel(inPicture)) + QStringLiteral(" in the picture, ") +
                            describe(before.pixel(besidePicture)) + QStringLiteral(" beside it")));

        window.showPlaylistPanel();
        auto *panel = window.findChild<QWidget *>(QStringLiteral("playlistPanel"));
        QVERIFY(panel != nullptr);
        QTRY_COMPARE_WITH_TIMEOUT(panel->x(), band.x(), kEventWaitMs);
        const QRect besidePanel(band.x() - 20, band.center().y(), 1, 1);
        QVERIFY2(QTest::qWaitFor([&] { return isRed(screenRect(besidePanel).pixel(0, 0)); }, kEventWaitMs),
                 qPrintable(describe(screenRect(besidePanel).pixel(0, 0))));
        const auto panelDifference = [&] {
            const QRect shown = panel->geometry() & window.rect();
            return firstDifference(panel->grab().toImage().copy(QRect(QPoint(0, 0), shown.size())), screenRect(shown),
                                   shown.topLeft());
        };
        QString difference;
        QVERIFY2(QTest::qWaitFor([&] { return (difference = panelDifference()).isEmpty(); }, kEventWaitMs),
                 qPrintable(QStringLiteral("slid-in panel ") + difference));

        QTest::mouseClick(pause, Qt::LeftButton);
        // The pause is a queued request, and paused the sound device still plays out the sound it
        // holds: the position is taken once it has stood still over two rounds of the device.
        double settled = NAN;
        qint64 seenRound = 0;
        QVERIFY(QTest::qWaitFor(
            [&] {
                const VideoState *state = PlaybackEngine::instance()->currentVideoState;
                if (!isPaused() || state->audioCallbackTime.load() == seenRound)
                    return false;
                seenRound = state->audioCallbackTime.load();
                const double clock = getMasterClock(state);
                const bool still = clock == settled;
                settled = clock;
                return still;
            },
            kEventWaitMs));
        const int pausedAt = int(settled);
        QTest::mouseClick(panel->findChild<QPushButton *>(QStringLiteral("pushButton_hover")), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(panel->x(), 825 - 15, kEventWaitMs);
        QVERIFY2(QTest::qWaitFor([&] { return (difference = panelDifference()).isEmpty(); }, kEventWaitMs),
                 qPrintable(QStringLiteral("slid-out panel ") + difference));
        QVERIFY2(QTest::qWaitFor(
                     [&] { return (difference = firstDifference(before, screenRect(band), band.topLeft())).isEmpty(); },
                     kEventWaitMs),
                 qPrintable(QStringLiteral("band beside the panel ") + difference));
        QCOMPARE(window.getCurrentSeconds(), pausedAt);
        QTest::mouseClick(pause, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return window.getCurrentSeconds() > pausedAt; }, kEventWaitMs));
    }

    // Stopped, the picture area shows no picture any more.
    QTest::mouseClick(window.controlBar()->findChild<QPushButton *>(QStringLiteral("pushButton_stop")), Qt::LeftButton);
    QVERIFY(PlaybackEngine::instance()->currentVideoState == nullptr);
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     shown = window.screen()->grabWindow(picture->winId()).toImage();
                     return !shown.isNull() && isBlack(shown.pixel(shown.width() / 2, shown.height() / 2)) &&
                            isBlack(shown.pixel(shown.width() / 4, shown.height() / 3));
                 },
                 kEventWaitMs),
             qPrintable(QStringLiteral("centre %1 after the stop")
                            .arg(describe(shown.pixel(shown.width() / 2, shown.height() / 2)))));

    const int playedSecond = window.getCurrentSeconds();
    QVERIFY(playedSecond > 0);
    window.close();
    QCOMPARE(window.getDurationSeconds(), 20);
    QCOMPARE(window.getCurrentSeconds(), playedSecond);
    // Thousandths of 20 seconds: 50 a second.
    QVERIFY2(window.getLastPerMille() >= playedSecond * 50 && window.getLastPerMille() < (playedSecond + 1) * 50,
             qPrintable(QString::number(window.getLastPerMille())));

    const double level = soundLevel();
    QVERIFY2(level > 100, qPrintable(QStringLiteral("sound level %1").arg(level)));
}

QTEST_MAIN(TestPlayerOnScreen)
#include "TestPlayerOnScreen.moc"
