// Plays a scrambled lesson in the player window as the lesson list opens it,
// and saves the screen (SDL's picture shows only there) while it plays
// (playing.png), after Space (paused.png), after Right (seeked.png) and after
// two releases on one pixel of the picture (maximised.png). After the close it
// prints the position the list page would store. The walk fails when the
// position does not move as each step must make it.

#include <QApplication>
#include <QTextStream>
#include <QtTest>

#include "tools/walkcommon/WalkLog.h"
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
        if (!QTest::qWaitForWindowActive(&window))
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
        QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(50, 50));
        QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(50, 50));
        if (!waitFor([&] { return window.isMaximized(); }))
            return fail(QStringLiteral("the window was not maximised")) ? 0 : 1;
        QTest::qWait(1000);
        saveScreen(QStringLiteral("maximised.png"));

        window.close();
        QTextStream(stdout) << QStringLiteral("position: %1 s of %2 s (%3)")
                                   .arg(window.getCurrentSeconds())
                                   .arg(window.getDurationSeconds())
                                   .arg(window.getLastPerMille())
                            << "\n";
        return 0;
    }

private:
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
