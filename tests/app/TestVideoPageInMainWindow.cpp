#include "app/MainWidget.h"
#include "db/AnswerSaveQueue.h"
#include "db/VSQLiteCipherDriver.h"
#include "exam/TalkWelcomeDialog.h"
#include "home/QuestionsMainUI.h"
#include "video/ui/VideoFilesUi.h"
#include "video/ui/VideoMainUi.h"
#include "widgets/PushButton.h"

#include "support/EndWatcher.h"
#include "support/EventWait.h"
#include "support/LessonListFixture.h"
#include "support/LoopbackHttpServer.h"
#include "support/OtherProgramLock.h"
#include "support/PixelCount.h"
#include "support/SaveFailureBoxes.h"
#include "support/ProgramLog.h"
#include "support/StandInWindowFixture.h"
#include "support/TestMedia.h"

#include <QLayout>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace
{
// The main window with its real video section and question-bank page, stand-ins
// for every other screen.
class WindowWithVideoPage : public StandInWindowFixture
{
protected:
    Page createPage(int id) override
    {
        return id == VideoPage || id == QuestionsPage ? MainWidget::createPage(id)
                                                      : StandInWindowFixture::createPage(id);
    }
};

QList<TalkWelcomeDialog *> visibleTalkWelcomes()
{
    QList<TalkWelcomeDialog *> shown;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<TalkWelcomeDialog *>(window);
        if (dialog && dialog->isVisible())
            shown << dialog;
    }
    return shown;
}
} // namespace

// The video section as page 2 of the main window: made once in the window's skin,
// its exercise button starting the dialogue exam through the question-bank page
// whichever of the two pages was made first, and a lesson still playing when the
// window closes keeping its played time; the window's close waits for a lesson's
// state that waits for another program's lock, or tells the learner it is not kept.
class TestVideoPageInMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pageTwoIsTheVideoSection();
    void exerciseStartsTheDialogueExam_data();
    void exerciseStartsTheDialogueExam();
    void closingTheWindowStoresThePlayedTime();
    void closingWaitsForALessonsState_data();
    void closingWaitsForALessonsState();

private:
    VideoMainUi *videoPage() const;
    // The first lesson list's row of lesson 3, shown.
    VideoTableWidgetCell *cariesRow() const;

    std::unique_ptr<LessonListFixture> m_lessons;
    std::unique_ptr<WindowWithVideoPage> m_window;
};

void TestVideoPageInMainWindow::init()
{
    m_lessons.reset(new LessonListFixture);
    QVERIFY(m_lessons->isOpen());
    QCOMPARE(SqliteClass::instance()->loadQuestionTypes(), 0);
    m_window.reset(new WindowWithVideoPage);
    // The lessons go to the bank copy's folder, not to the window's data folder.
    PublicData::getPublicData()->dbPath = m_lessons->folder();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get(), kEventWaitMs));
}

void TestVideoPageInMainWindow::cleanup()
{
    m_window.reset();
    for (TalkWelcomeDialog *dialog : visibleTalkWelcomes())
        dialog->close();
    m_lessons.reset();
}

VideoMainUi *TestVideoPageInMainWindow::videoPage() const
{
    const QLayout *area = m_window->findChild<QLayout *>(QStringLiteral("verticalLayout_Main"));
    return area->count() == 1 ? qobject_cast<VideoMainUi *>(area->itemAt(0)->widget()) : nullptr;
}

VideoTableWidgetCell *TestVideoPageInMainWindow::cariesRow() const
{
    m_window->receiveButtonSlot(MainWidget::VideoPage);
    VideoMainUi *section = videoPage();
    if (!section)
        return nullptr;
    QTest::mouseClick(section->findChild<PushButton *>(QStringLiteral("pushButton_2")), Qt::LeftButton);
    for (VideoTableWidgetCell *row : section->findChildren<VideoTableWidgetCell *>()) {
        if (row->isVisible() && row->lesson()->cateListId == 3)
            return row;
    }
    return nullptr;
}

void TestVideoPageInMainWindow::pageTwoIsTheVideoSection()
{
    m_window->receiveButtonSlot(MainWidget::VideoPage);
    VideoMainUi *section = videoPage();
    QVERIFY(section);
    QVERIFY(section->isVisible());
    auto *home = section->findChild<PushButton *>(QStringLiteral("pushButton_1"));
    QCOMPARE(home->getState(), int(PushButton::Selected));
    QVERIFY(PixelCount::pixelsOf(home, QStringLiteral("95,182,2,255")) > 0);

    m_window->receiveButtonSlot(MainWidget::MorePage);
    m_window->receiveButtonSlot(MainWidget::VideoPage);
    QCOMPARE(videoPage(), section);

    // The skin chooser's colour reaches the section's selected button.
    m_window->receiveSkinDialogColor(QStringLiteral("red"), QStringLiteral("200,30,40,255"),
                                     QStringLiteral("250,215,220,255"));
    QVERIFY(PixelCount::pixelsOf(home, QStringLiteral("200,30,40,255")) > 0);
    QCOMPARE(PixelCount::pixelsOf(home, QStringLiteral("95,182,2,255")), 0);
}

void TestVideoPageInMainWindow::exerciseStartsTheDialogueExam_data()
{
    QTest::addColumn<bool>("questionsFirst");
    QTest::newRow("question-bank page made first") << true;
    QTest::newRow("video section made first") << false;
}

void TestVideoPageInMainWindow::exerciseStartsTheDialogueExam()
{
    QFETCH(bool, questionsFirst);
    if (questionsFirst)
        m_window->receiveButtonSlot(MainWidget::QuestionsPage);
    m_window->receiveButtonSlot(MainWidget::VideoPage);
    VideoMainUi *section = videoPage();
    QVERIFY(section);
    if (!questionsFirst) {
        m_window->receiveButtonSlot(MainWidget::QuestionsPage);
        m_window->receiveButtonSlot(MainWidget::VideoPage);
    }
    QVERIFY(visibleTalkWelcomes().isEmpty());

    QTest::mouseClick(section->findChild<PushButton *>(QStringLiteral("pushButton_3")), Qt::LeftButton);
    QCOMPARE(visibleTalkWelcomes().size(), 1);
    QCOMPARE(m_window->currentPage(), int(MainWidget::VideoPage));
}

void TestVideoPageInMainWindow::closingTheWindowStoresThePlayedTime()
{
    TestMedia media;
    const QString clip = media.clip(TestMedia::StandardClip);
    QVERIFY2(!clip.isEmpty(), qPrintable(media.error()));
    QVERIFY(m_lessons->placeLessonFile(QStringLiteral("03-龋病"), {}, clip));
    QVERIFY(LessonListFixture::storeLesson(3, 2, QFileInfo(clip).size(), QFileInfo(clip).size()));
    m_window->receiveButtonSlot(MainWidget::VideoPage);
    VideoMainUi *section = videoPage();
    QVERIFY(section);
    QTest::mouseClick(section->findChild<PushButton *>(QStringLiteral("pushButton_2")), Qt::LeftButton);
    auto *row = section->findChild<VideoFilesUi *>()->findChild<VideoTableWidgetCell *>();
    QVERIFY(row);
    QTest::mouseClick(LessonListFixture::playButton(row), Qt::LeftButton);
    QCOMPARE(LessonListFixture::players().size(), 1);
    LessonPlayer *player = LessonListFixture::players().first();
    QVERIFY(QTest::qWaitFor([player] { return player->getCurrentSeconds() >= 1; }, kEventWaitMs));

    m_window->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(LessonListFixture::players().isEmpty());
    QVERIFY2(LessonListFixture::storedAsPlayed(3), qPrintable(LessonListFixture::stored(3)));
}

void TestVideoPageInMainWindow::closingWaitsForALessonsState_data()
{
    // What the row stores while another program holds the bank: the lesson downloaded to its
    // end, or the position reached as the close stops the player.
    QTest::addColumn<bool>("downloaded");
    // An answer given a moment before the close waits too.
    QTest::addColumn<bool>("answerToo");
    QTest::addColumn<bool>("quitWithout");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    const QString lessonTitle = QStringLiteral("正在保存课程进度");
    const QString lessonText = QStringLiteral("题库正被其他程序占用,还有1个课程的下载和播放进度\n"
                                              "等它放开后存入,存好后程序就会退出.\n"
                                              "现在退出的话,这1个课程的进度不会保存.");
    QTest::newRow("downloaded, the lock goes while the end waits")
        << true << false << false << lessonTitle << lessonText;
    QTest::newRow("downloaded, the learner quits without it") << true << false << true << lessonTitle << lessonText;
    QTest::newRow("played, the lock goes while the end waits") << false << false << false << lessonTitle << lessonText;
    QTest::newRow("downloaded and an answer, the lock goes while the end waits")
        << true << true << false << QStringLiteral("正在保存答案和课程进度")
        << QStringLiteral("题库正被其他程序占用,还有1个答案和1个课程的进度\n"
                          "等它放开后存入,存好后程序就会退出.\n"
                          "现在退出的话,这1个答案和1个课程的进度不会保存.");
}

// The window closes a moment after a lesson's state met another program's lock: the end shows
// that it waits, and the program ends once the state is in the bank, or when the learner quits
// without it, told that it is not kept, and logs.txt names it.
void TestVideoPageInMainWindow::closingWaitsForALessonsState()
{
    QFETCH(bool, downloaded);
    QFETCH(bool, answerToo);
    QFETCH(bool, quitWithout);
    QFETCH(QString, title);
    QFETCH(QString, text);
    TestMedia media;
    const QString clip = media.clip(TestMedia::StandardClip);
    QVERIFY2(!clip.isEmpty(), qPrintable(media.error()));
    const qint64 size = QFileInfo(clip).size();
    const QString name = QStringLiteral("03-龋病");
    LoopbackHttpServer server;
    QVERIFY(server.listen());
    LoopbackHttpServer::Route route;
    route.file = clip;
    route.ranges = true;
    server.setRoute("/lessons/" + QUrl::toPercentEncoding(name + QStringLiteral(".mp4")), route);
    QVERIFY(LessonListFixture::storeLessonAddress(3, server.baseUrl() + QStringLiteral("lessons/") + name +
                                                         QStringLiteral(".mp4")));
    if (!downloaded) {
        QVERIFY(m_lessons->placeLessonFile(name, {}, clip));
        QVERIFY(LessonListFixture::storeLesson(3, 2, size, size));
    }
    const QString before = LessonListFixture::stored(3);
    ProgramLog log;
    VideoTableWidgetCell *row = cariesRow();
    QVERIFY(row);

    std::unique_ptr<OtherProgramLock> otherProgram;
    if (downloaded) {
        otherProgram.reset(new OtherProgramLock(m_lessons->folder() + QStringLiteral("/MedicalDB.db")));
        QVERIFY(otherProgram->held());
        QTest::mouseClick(LessonListFixture::playButton(row), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(row->state(), 2, kEventWaitMs);
    } else {
        QTest::mouseClick(LessonListFixture::playButton(row), Qt::LeftButton);
        QCOMPARE(LessonListFixture::players().size(), 1);
        LessonPlayer *player = LessonListFixture::players().first();
        QVERIFY(QTest::qWaitFor([player] { return player->getCurrentSeconds() >= 1; }, kEventWaitMs));
        otherProgram.reset(new OtherProgramLock(m_lessons->folder() + QStringLiteral("/MedicalDB.db")));
        QVERIFY(otherProgram->held());
    }
    QCOMPARE(LessonListFixture::stored(3), before);
    const int queId = SmallBankCopy::scalar(QStringLiteral("select min(queId) from tQue")).toInt();
    if (answerToo) {
        AnswerMark shown;
        QCOMPARE(SqliteClass::instance()->getAnswerMark(queId, shown), 0);
        QCOMPARE(AnswerSaveQueue::instance()->save(queId, QStringLiteral("C"), QStringLiteral("2"),
                                                   QStringLiteral("001"), shown),
                 AnswerSaveQueue::Waiting);
    }

    bool released = false;
    EndWatcher watcher(m_window.get(), quitWithout, [&otherProgram, &released, quitWithout] {
        if (!quitWithout)
            released = otherProgram->release();
    });
    // The close as the program has it, within the event loop, which then ends.
    QTimer::singleShot(0, m_window.get(), &QWidget::close);
    QCoreApplication::exec();
    QVERIFY(!watcher.timedOut);
    QVERIFY(watcher.windowWent);
    QCOMPARE(released, !quitWithout);
    // As the lock goes the answer and the lesson's state go in one after the other: the dialog
    // may tell the last one alone for a moment.
    QCOMPARE(watcher.waitingTitles.value(0), title);
    QCOMPARE(watcher.waitingTexts.value(0), text);
    if (!answerToo) {
        QCOMPARE(watcher.waitingTitles.size(), 1);
        QCOMPARE(watcher.waitingTexts.size(), 1);
    }
    QCOMPARE(watcher.linesBroken, QStringList());
    if (answerToo)
        QCOMPARE(SmallBankCopy::scalar(QStringLiteral("select userAnswer from tQue where queId = %1").arg(queId)),
                 QVariant(QStringLiteral("C")));
    QCOMPARE(watcher.noticesRead, QStringList());
    const QStringList notKept =
        ProgramLog::linesWith(QStringLiteral("课程3\"03-龋病.mp4\"的下载和播放进度没有保存:题库正被其他程序占用,"
                                             "程序结束时它仍在等待."));
    if (quitWithout) {
        QCOMPARE(LessonListFixture::stored(3), before);
        QCOMPARE(notKept.size(), 1);
        // The program ends as the learner chose: its window goes, the other program still holding
        // the bank, and no row's last write waits for the lock again.
        int turnsWaited = 0;
        VSQLiteCipherDriver::setLockWaitWatcher([&turnsWaited](int) { ++turnsWaited; });
        m_window.reset();
        VSQLiteCipherDriver::setLockWaitWatcher({});
        QCOMPARE(turnsWaited, 0);
        QCOMPARE(LessonListFixture::stored(3), before);
        // What those writes told goes with the program; it is not this test's to pass on.
        SaveFailureBoxes::reset();
    } else if (downloaded) {
        QCOMPARE(LessonListFixture::stored(3), QStringLiteral("2 %1 %1").arg(size));
        QCOMPARE(notKept, QStringList());
    } else {
        QVERIFY2(LessonListFixture::storedAsPlayed(3), qPrintable(LessonListFixture::stored(3)));
        QCOMPARE(notKept, QStringList());
    }
}

QTEST_MAIN(TestVideoPageInMainWindow)
#include "TestVideoPageInMainWindow.moc"
