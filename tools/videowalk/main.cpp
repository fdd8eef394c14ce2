// Starts the main window on the subject in the given program folder, as the
// program does, and walks its video section the way a learner would. The first
// run opens page 2 and the lesson list, downloads the first lesson of the first
// category from the lesson server, plays it a few seconds, closes the player while
// another program holds the bank and ends the program, whose end waits for the
// played time until the other program lets go. The second run ("reopen") starts the program again in the pink
// skin, opens the lesson list and reads the lesson's row, which must show the played
// time, and shows the list maximised.
// Every step is done with mouse events on the widgets themselves; each step's
// window is saved as a picture in the output folder, the player with the whole
// screen (SDL draws into it through X11). The walk fails when a step does not show
// what it must.

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTextStream>
#include <QtTest>

#include "app/MainWidget.h"
#include "core/ProgramModule.h"
#include "db/SqliteClass.h"
#include "tests/support/BuildTree.h"
#include "tools/walkcommon/EndWaitLook.h"
#include "tools/walkcommon/OtherProgramHold.h"
#include "tools/walkcommon/PopupStep.h"
#include "tools/walkcommon/WalkLog.h"
#include "video/ui/LessonPlayer.h"
#include "video/ui/VideoFilesUi.h"
#include "video/ui/VideoMainUi.h"
#include "video/ui/VideoTableWidgetCell.h"
#include "widgets/PushButton.h"

namespace
{
// How long the lesson plays before the player is closed, in milliseconds.
constexpr int kPlayMs = 4000;
// The download is slowed down by the server; it must still end within this time.
constexpr int kDownloadMs = 120000;

class Walk : private WalkLog
{
public:
    Walk(const QString &outputFolder, bool reopen)
        : WalkLog(QStringLiteral("videowalk"), outputFolder)
        , m_reopen(reopen)
    {
    }

    int run();

private:
    bool openLessonList();
    bool download();
    bool play();
    bool endWhilePlayedTimeWaits();
    bool readReopenedRow();

    QLabel *status() const { return m_row->findChild<QLabel *>(QStringLiteral("label_loadtext")); }
    QPushButton *rowButton() const { return m_row->findChild<QPushButton *>(QStringLiteral("pushButton_download")); }

    const bool m_reopen;
    std::unique_ptr<OtherProgramHold> m_otherProgram;
    MainWidget m_window;
    VideoMainUi *m_section = nullptr;
    VideoTableWidgetCell *m_row = nullptr;
};

bool Walk::openLessonList()
{
    if (!waitFor([&] { return m_window.isVisible(); }))
        return fail(QStringLiteral("the main window did not come up"));
    QTest::qWait(1500);
    m_window.receiveButtonSlot(MainWidget::VideoPage);
    m_section = m_window.findChild<VideoMainUi *>();
    if (!m_section || !waitFor([&] { return m_section->isVisible(); }))
        return fail(QStringLiteral("page 2 of the main window is not the video section"));
    QTest::qWait(800);
    if (!m_reopen)
        save(&m_window, QStringLiteral("section.png"));
    auto *lessons = m_section->findChild<PushButton *>(QStringLiteral("pushButton_2"));
    QTest::mouseClick(lessons, Qt::LeftButton);
    auto *list = m_section->findChild<VideoFilesUi *>();
    if (!list || !list->isVisible())
        return fail(QStringLiteral("%1 did not show the lesson list").arg(lessons->text().trimmed()));
    const QLayout *rows = list->findChild<QLayout *>(QStringLiteral("verticalLayout_cell"));
    m_row = rows->count() > 0 ? qobject_cast<VideoTableWidgetCell *>(rows->itemAt(0)->widget()) : nullptr;
    if (!m_row)
        return fail(QStringLiteral("the first category shows no lesson"));
    say(QStringLiteral("lesson %1: %2").arg(m_row->lesson()->title, status()->text()));
    return true;
}

bool Walk::download()
{
    if (m_row->state() != 0)
        return fail(QStringLiteral("the lesson is not new: %1").arg(status()->text()));
    QTest::mouseClick(rowButton(), Qt::LeftButton);
    const QProgressBar *bar = m_row->findChild<QProgressBar *>(QStringLiteral("progressBar"));
    if (!QTest::qWaitFor([&] { return bar->value() > 0 && status()->text().contains(QStringLiteral("MB/")); },
                         kDownloadMs))
        return fail(QStringLiteral("the download shows no progress: %1").arg(status()->text()));
    QTest::qWait(1000);
    save(&m_window, QStringLiteral("downloading.png"));
    say(QStringLiteral("downloading: %1").arg(status()->text()));
    if (!QTest::qWaitFor([&] { return m_row->state() == 2; }, kDownloadMs))
        return fail(QStringLiteral("the download did not complete: %1").arg(status()->text()));
    if (rowButton()->text() != QStringLiteral("播放"))
        return fail(QStringLiteral("a downloaded lesson's button reads %1").arg(rowButton()->text()));
    save(&m_window, QStringLiteral("downloaded.png"));
    say(QStringLiteral("downloaded: %1").arg(status()->text()));
    return true;
}

bool Walk::play()
{
    QTest::mouseClick(rowButton(), Qt::LeftButton);
    if (!waitFor([] { return shown<LessonPlayer>() != nullptr; }))
        return fail(QStringLiteral("the player did not open"));
    LessonPlayer *window = shown<LessonPlayer>();
    if (!QTest::qWaitFor([window] { return window->getCurrentSeconds() >= 1; }, 10000))
        return fail(QStringLiteral("the lesson does not play"));
    QTest::qWait(kPlayMs);
    saveScreen(QStringLiteral("player.png"));
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("pushButton_full")), Qt::LeftButton);
    const QSize screen = window->screen()->availableGeometry().size();
    if (!waitFor([&] { return window->isMaximized() && window->size() == screen; }))
        return fail(QStringLiteral("the player's full-screen button did not fill the screen"));
    const int fullAt = window->getCurrentSeconds();
    if (!waitFor([&] { return window->getCurrentSeconds() > fullAt; }))
        return fail(QStringLiteral("the lesson does not play on in full screen"));
    saveScreen(QStringLiteral("player-fullscreen.png"));
    auto *exit = window->findChild<QPushButton *>(QStringLiteral("pushButton_exit"));
    if (!exit)
        return fail(QStringLiteral("the player has no close button"));
    // The played time meets another program's lock as the player closes.
    m_otherProgram = std::make_unique<OtherProgramHold>(QStringLiteral("video walk's other program"));
    if (!m_otherProgram->held())
        return fail(QStringLiteral("the bank's lock could not be taken as another program would"));
    say(QStringLiteral("another program holds the bank"));
    QTest::mouseClick(exit, Qt::LeftButton);
    if (!waitFor([] { return shown<LessonPlayer>() == nullptr; }))
        return fail(QStringLiteral("the player did not close"));
    if (!status()->text().startsWith(QStringLiteral("已播放:")))
        return fail(QStringLiteral("after playing the row reads %1").arg(status()->text()));
    say(QStringLiteral("played: %1").arg(status()->text()));
    return true;
}

// Ends the program the way the learner does, a moment after the player closed: the window
// closes, the end waits for the played time over it, and once the other program lets go of the
// bank the played time is in it and the window goes.
bool Walk::endWhilePlayedTimeWaits()
{
    // The end waits inside the dialog's own event loop: what it shows is looked at from there.
    const PopupStep atTheEnd([]() -> QWidget * { return shown<AnswersWaitingDialog>(); },
                             [this](QWidget *dialog) {
                                 return lookAtTheEndsWait(*this, static_cast<AnswersWaitingDialog *>(dialog),
                                                          QStringLiteral("end-waiting"),
                                                          QStringLiteral("还有1个课程的下载和播放进度"),
                                                          [this] { return m_otherProgram->release(); });
                             },
                             kEndsWaitCloseLimitMs);
    say(QStringLiteral("close the window"));
    m_window.close();
    if (!waitFor([this] { return !m_window.isVisible(); }))
        return fail(QStringLiteral("the window did not close"));
    if (!m_otherProgram->release())
        return fail(QStringLiteral("the other program could not let go of the bank"));
    if (!atTheEnd.isOver())
        return fail(QStringLiteral("the end showed no waiting dialog"));
    SqliteClass::LessonMark held;
    if (SqliteClass::instance()->getVideoState(m_row->lesson()->cateListId, held) != 0 || held.choose != 3)
        return fail(QStringLiteral("the bank does not hold the lesson as played: state %1").arg(held.choose));
    return atTheEnd.succeeded();
}

bool Walk::readReopenedRow()
{
    QTest::qWait(500);
    save(&m_window, QStringLiteral("reopened.png"));
    m_window.showMaximized();
    const QSize screen = m_window.screen()->availableGeometry().size();
    if (!waitFor([&] { return m_window.size() == screen; }))
        return fail(QStringLiteral("the main window was not maximised"));
    saveScreen(QStringLiteral("reopened-maximised.png"));
    if (m_row->state() != 3 || !status()->text().startsWith(QStringLiteral("已播放:")))
        return fail(QStringLiteral("after a new start the row reads %1").arg(status()->text()));
    const QFileInfo file(m_row->localFilePath());
    say(QStringLiteral("walk: downloaded %1 bytes, played %2 s, reopened row: %3")
            .arg(file.size())
            .arg(m_row->lesson()->playbackProgress)
            .arg(status()->text()));
    return true;
}

int Walk::run()
{
    if (m_window.start() == -1) {
        fail(QStringLiteral("the program ended at start-up; see logs.txt"));
        return 1;
    }
    const bool walked =
        openLessonList() && (m_reopen ? readReopenedRow() : download() && play() && endWhilePlayedTimeWaits());
    return walked ? 0 : 1;
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The optional third argument chooses the second half; the rest is every walk's.
    const bool reopen = argc == 4 && QString::fromLocal8Bit(argv[3]) == QLatin1String("reopen");
    if (reopen)
        --argc;
    const QString outputFolder = WalkLog::prepareWalk("videowalk", argc, argv);
    if (outputFolder.isEmpty())
        return 2;
    // The walk runs from the build tree, not from beside the program: the lesson module of this build.
    ProgramModule::setFolder(BuildTree::moduleFolder());
    // The second start is in the pink skin: the lesson list's marks must follow the skin.
    if (reopen)
        PublicData::writeConfig(PublicIniData::instance()->questionCellSkinImage, QStringLiteral("pink"));
    Walk walk(outputFolder, reopen);
    return walk.run();
}
