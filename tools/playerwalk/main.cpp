// Plays a scrambled lesson in the player window as the lesson list opens it,
// and saves the screen (SDL's picture shows only there) while it plays
// (playing.png), after Space (paused.png), after Right (seeked.png), after
// two releases on one pixel of the picture (maximised.png), with the playlist
// panel slid in and out on the maximised player (maximised-panel.png,
// maximised-panel-out.png), back at the normal size with the bar's full-screen
// button (normal.png), full screen again with it (fullscreen.png), played to
// its end from a press near the seek bar's end (ended.png) and after the stop
// button (stopped.png). After the close
// it prints the position the list page would store. The walk fails when the
// position does not move as each step must make it, when the window manager
// does not give the maximised window the screen, when the title moves, when
// the panel does not show on the screen where it must, when the bar does not
// offer to play the ended lesson at its full length, or when the stopped
// picture is not black.

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTextStream>
#include <QtTest>

#include "tests/support/PictureDifference.h"
#include "tools/walkcommon/WalkLog.h"
#include "video/ui/VideoFilesNavigationForm.h"
#include "video/ui/VideoWidget.h"

namespace
{
class Walk : private WalkLog
{
public:
    Walk(const QString &outputFolder, const QString &file)
        : WalkLog(QStringLiteral("playerwalk"), outputFolder)
        , m_file(file)
    {
    }

    int run()
    {
        VideoWidget window;
        window.setFilePath(m_file);
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window, kWaitLimitMs))
            return fail(QStringLiteral("the player window did not become active")) ? 0 : 1;
        window.setSdlWindowId();
        window.initControlBar(0);
        const auto seconds = [&window] { return window.getCurrentSeconds(); };

        if (!waitFor([&] { return seconds() >= 2; }))
            return fail(QStringLiteral("the lesson did not play 2 seconds")) ? 0 : 1;
        saveScreen(QStringLiteral("playing.png"));

        say(QStringLiteral("press Space"));
        QTest::keyClick(&window, Qt::Key_Space);
        QTest::qWait(500);
        const int pausedAt = seconds();
        QTest::qWait(1000);
        if (seconds() != pausedAt)
            return fail(QStringLiteral("the position moved while paused")) ? 0 : 1;
        saveScreen(QStringLiteral("paused.png"));
        QTest::keyClick(&window, Qt::Key_Space);

        say(QStringLiteral("press Right"));
        QTest::keyClick(&window, Qt::Key_Right);
        if (!waitFor([&] { return seconds() >= pausedAt + 10; }))
            return fail(QStringLiteral("Right did not move 10 seconds on (at %1 s)").arg(seconds())) ? 0 : 1;
        saveScreen(QStringLiteral("seeked.png"));

        say(QStringLiteral("release twice on one pixel of the picture"));
        QWidget *picture = window.findChild<QWidget *>(QStringLiteral("widget_draw"));
        const QLabel *title = window.findChild<QLabel *>(QStringLiteral("label_videoname"));
        const QPoint titlePlace = title->mapTo(&window, QPoint(0, 0));
        QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(50, 50));
        QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(50, 50));
        const QSize screen = window.screen()->availableGeometry().size();
        if (!waitFor([&] { return window.isMaximized() && window.size() == screen; }))
            return fail(QStringLiteral("the window was not maximised: %1x%2 on a %3x%4 screen")
                            .arg(window.width())
                            .arg(window.height())
                            .arg(screen.width())
                            .arg(screen.height()))
                       ? 0
                       : 1;
        if (!waitFor([&] { return seconds() > pausedAt + 11; }))
            return fail(QStringLiteral("the maximised lesson does not play on")) ? 0 : 1;
        saveScreen(QStringLiteral("maximised.png"));
        if (title->mapTo(&window, QPoint(0, 0)) != titlePlace)
            return fail(QStringLiteral("the title moved from %1,%2 when maximised")
                            .arg(titlePlace.x())
                            .arg(titlePlace.y()))
                       ? 0
                       : 1;

        if (!slidePlaylistPanel(window))
            return 1;

        if (!pressFullScreen(window, false, QStringLiteral("normal.png")) ||
            !pressFullScreen(window, true, QStringLiteral("fullscreen.png")))
            return 1;

        if (!playToTheEnd(window))
            return 1;

        say(QStringLiteral("press stop"));
        QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("pushButton_stop")), Qt::LeftButton);
        const auto black = [&] {
            const QImage shown = window.screen()->grabWindow(picture->winId()).toImage();
            const QRgb middle =
                shown.isNull() ? qRgb(255, 255, 255) : shown.pixel(shown.width() / 2, shown.height() / 2);
            return qRed(middle) < 30 && qGreen(middle) < 30 && qBlue(middle) < 30;
        };
        if (!waitFor(black))
            return fail(QStringLiteral("the stopped picture area is not black")) ? 0 : 1;
        saveScreen(QStringLiteral("stopped.png"));

        window.close();
        QTextStream(stdout) << QStringLiteral("position: %1 s of %2 s (%3)")
                                   .arg(window.getCurrentSeconds())
                                   .arg(window.getDurationSeconds())
                                   .arg(window.getLastPerMille())
                            << "\n";
        return 0;
    }

private:
    bool playToTheEnd(VideoWidget &window)
    {
        say(QStringLiteral("press near the seek bar's end"));
        QWidget *seekBar = window.findChild<QWidget *>(QStringLiteral("horizontalSlider"));
        QTest::mouseClick(seekBar, Qt::LeftButton, {}, QPoint(seekBar->width() * 97 / 100, seekBar->height() / 2));
        const QPushButton *playOrPause = window.findChild<QPushButton *>(QStringLiteral("pushButton_palyorpause"));
        if (!waitFor([&] { return playOrPause->styleSheet().contains(QLatin1String("/play.png")); }))
            return fail(QStringLiteral("the bar does not offer to play the ended lesson"));
        if (window.getCurrentSeconds() != window.getDurationSeconds())
            return fail(QStringLiteral("the ended lesson stands at %1 s of %2 s")
                            .arg(window.getCurrentSeconds())
                            .arg(window.getDurationSeconds()));
        saveScreen(QStringLiteral("ended.png"));
        return true;
    }

    // Presses the bar's full-screen button and saves the screen once the window has the size the
    // button asks for (the whole screen when `filling`) and the lesson plays on.
    bool pressFullScreen(VideoWidget &window, bool filling, const QString &picture)
    {
        say(QStringLiteral("the bar's full-screen button"));
        QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("pushButton_full")), Qt::LeftButton);
        const QSize screen = window.screen()->availableGeometry().size();
        if (!waitFor([&] { return window.isMaximized() == filling && (window.size() == screen) == filling; }))
            return fail(filling ? QStringLiteral("the full-screen button did not fill the screen")
                                : QStringLiteral("the window did not return to its normal size"));
        const int pressedAt = window.getCurrentSeconds();
        if (!waitFor([&] { return window.getCurrentSeconds() > pressedAt; }))
            return fail(QStringLiteral("the lesson does not play on after the full-screen button"));
        saveScreen(picture);
        return true;
    }

    // Slides the playlist panel in and out over the maximised picture and checks
    // on the screen that it shows whole where it must, beside the picture.
    bool slidePlaylistPanel(VideoWidget &window)
    {
        say(QStringLiteral("the playlist panel on the maximised player"));
        window.showPlaylistPanel();
        auto *panel = window.findChild<VideoFilesNavigationForm *>(QStringLiteral("playlistPanel"));
        if (panel == nullptr)
            return fail(QStringLiteral("the player made no playlist panel"));
        const auto shownAt = [&](int x) {
            return waitFor([&] { return panel->x() == x && panelOnScreen(window, *panel); });
        };
        // Three whole steps of a third of its width less the 15 pixels of its button.
        if (!shownAt(window.width() - 15 - 3 * ((panel->width() - 15) / 3)))
            return fail(QStringLiteral("the slid-in panel is not at the right edge (x %1 of %2)")
                            .arg(panel->x())
                            .arg(window.width()));
        saveScreen(QStringLiteral("maximised-panel.png"));
        QTest::mouseClick(panel->findChild<QPushButton *>(QStringLiteral("pushButton_hover")), Qt::LeftButton);
        if (!shownAt(window.width() - 15))
            return fail(QStringLiteral("the slid-out panel does not keep 15 pixels in view (x %1 of %2)")
                            .arg(panel->x())
                            .arg(window.width()));
        saveScreen(QStringLiteral("maximised-panel-out.png"));
        return true;
    }

    // The part of the panel inside the window shows on the screen as the panel draws itself.
    static bool panelOnScreen(VideoWidget &window, QWidget &panel)
    {
        const QRect inside = panel.geometry() & window.rect();
        const QImage drawn = panel.grab().toImage().copy(QRect(QPoint(0, 0), inside.size()));
        const QImage shown = window.screen()
                                 ->grabWindow(window.winId(), inside.x(), inside.y(), inside.width(), inside.height())
                                 .toImage();
        return PictureDifference::firstDifference(drawn, shown, inside.topLeft(), 4).isEmpty();
    }

    QString m_file;
};
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 4) {
        QTextStream(stderr) << "usage: playerwalk <program folder> <output folder> <lesson file>\n";
        return 2;
    }
    const QString file = QFileInfo(QString::fromLocal8Bit(argv[3])).absoluteFilePath();
    const QString outputFolder = WalkLog::prepareWalk("playerwalk", 3, argv);
    if (outputFolder.isEmpty())
        return 2;
    return Walk(outputFolder, file).run();
}
