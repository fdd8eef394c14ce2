#include "app/MainWidget.h"
#include "exam/TalkWelcomeDialog.h"
#include "home/QuestionsMainUI.h"
#include "video/ui/VideoFilesUi.h"
#include "video/ui/VideoMainUi.h"
#include "widgets/PushButton.h"

#include "support/EventWait.h"
#include "support/LessonListFixture.h"
#include "support/PixelCount.h"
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
// window closes keeping its played time.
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

private:
    VideoMainUi *videoPage() const;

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

QTEST_MAIN(TestVideoPageInMainWindow)
#include "TestVideoPageInMainWindow.moc"
