/*
 * Checks the lesson list page at a fixed 1024 x 700 window: long category titles must leave every
 * row's download buttons inside the scroll area, and the player must open centred on the page.
 * initTestCase prepares the clip once and stops every test if it cannot. Each test builds a fresh
 * page with openPage, which clicks the second category, then reads the visible rows through
 * shownRows. cleanup closes any players a test opened, so the player count is checked from nothing
 * each time.
 */
#include "support/EventWait.h"
#include "support/LessonListFixture.h"
#include "support/TestMedia.h"
#include "support/WindowCentre.h"
#include "video/ui/VideoFilesUi.h"

#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

// The lesson list at the main window's default size: rows whose title is too long for them
// keep their buttons in view, and the player opens on the middle of the window it was
// opened from.
class TestLessonPageLayout : public QObject
{
    Q_OBJECT
public:
    // QTEST_MAIN calls initMain before it creates the application, so the screen setting is in
    // place before any window exists.
    static void initMain() { WindowCentre::useLargeScreen(); }

private slots:
    void initTestCase();
    void cleanup();
    void longTitleKeepsTheButtonsInView_data();
    void longTitleKeepsTheButtonsInView();
    void playerOpensOnTheMiddleOfTheMainWindow();

private:
    // The list page at 1024 x 700 with `position` as its top-left corner, showing the lessons of
    // the second category.
    static std::unique_ptr<VideoFilesUi> openPage(const QPoint &position);
    static QList<VideoTableWidgetCell *> shownRows(VideoFilesUi *page);

    TestMedia m_media;
    // Path of the standard clip; an empty path means the media could not be made, and initTestCase
    // fails on it.
    QString m_clip;
};

void TestLessonPageLayout::initTestCase()
{
    m_clip = m_media.clip(TestMedia::StandardClip);
    // A failure in initTestCase skips every test function, so no test runs without a clip.
    QVERIFY2(!m_clip.isEmpty(), qPrintable(m_media.error()));
}

void TestLessonPageLayout::cleanup()
{
    // Players are separate windows that outlive the page, so they are closed after each test.
    LessonListFixture::closePlayers();
}

std::unique_ptr<VideoFilesUi> TestLessonPageLayout::openPage(const QPoint &position)
{
    std::unique_ptr<VideoFilesUi> page(new VideoFilesUi);
    // The data is loaded before the page is shown and before the category is clicked, so the click
    // has categories to choose from.
    page->initData();
    page->setSkinColor(QLatin1String(LessonListFixture::kSkin));
    page->setGeometry(QRect(position, QSize(1024, 700)));
    page->show();
    QTreeWidget *categories = page->findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
    // Item 1 is the second top-level category. Its rectangle is in viewport coordinates, which is
    // why the click goes to the viewport and not to the tree widget.
    const QRect place = categories->visualItemRect(categories->topLevelItem(1));
    QTest::mouseClick(categories->viewport(), Qt::LeftButton, {}, place.center());
    // The pending events from the click are handled before returning, so the rows for the chosen
    // category are laid out when the caller reads them.
    QApplication::processEvents();
    return page;
}

QList<VideoTableWidgetCell *> TestLessonPageLayout::shownRows(VideoFilesUi *page)
{
    QList<VideoTableWidgetCell *> rows;
    const QLayout *layout = page->findChild<QLayout *>(QStringLiteral("verticalLayout_cell"));
    for (int i = 0; i < layout->count(); ++i) {
        // A layout item that holds no widget gives null, and qobject_cast passes null through, so
        // spacers are skipped; hidden rows are left out too.
        if (auto *row = qobject_cast<VideoTableWidgetCell *>(layout->itemAt(i)->widget()); row && row->isVisible())
            rows << row;
    }
    return rows;
}

void TestLessonPageLayout::longTitleKeepsTheButtonsInView_data()
{
    QTest::addColumn<QString>("title");
    QTest::newRow("27 characters") << QStringLiteral("口腔解剖生理学第二章牙体解剖生理恒牙外形与应用解剖");
    // Seven characters repeated 11 times give 77, and three more make 80.
    QTest::newRow("80 characters") << QStringLiteral("第二章恒牙外形").repeated(11) + QStringLiteral("附录三");
}

void TestLessonPageLayout::longTitleKeepsTheButtonsInView()
{
    QFETCH(QString, title);
    LessonListFixture fixture;
    QVERIFY(fixture.isOpen());
    // The long title is written into the bank as the category name of row 2, before the page opens
    // and reads it.
    QVERIFY(SmallBankCopy::exec(
        {QStringLiteral("update vCateList set cateListName = '%1' where cateListId = 2").arg(title)}));
    auto page = openPage(QPoint(100, 100));
    const QList<VideoTableWidgetCell *> rows = shownRows(page.get());
    QVERIFY(!rows.isEmpty());
    const auto *area = page->findChild<QScrollArea *>();
    QVERIFY(area);
    // A row wider than the viewport would bring up the horizontal bar; the layout settles over
    // several events, so the check waits for it.
    QTRY_VERIFY_WITH_TIMEOUT(!area->horizontalScrollBar()->isVisible(), kEventWaitMs);
    const QRect view = area->viewport()->rect();
    for (VideoTableWidgetCell *row : rows) {
        for (const char *name : {"pushButton_download", "pushButton_downloadagain"}) {
            const auto *button = row->findChild<QPushButton *>(QLatin1String(name));
            // The button's top-left corner is mapped into viewport coordinates, so both rectangles
            // are compared in the same system.
            const QRect place(button->mapTo(area->viewport(), QPoint(0, 0)), button->size());
            QVERIFY2(view.contains(place), qPrintable(QStringLiteral("%1 of %2 at %3,%4")
                                                          .arg(QLatin1String(name), row->lesson()->title)
                                                          .arg(place.right())
                                                          .arg(view.right())));
        }
    }
    const auto *shownTitle = rows.first()->findChild<QLabel *>(QStringLiteral("label_text"));
    // The label holds the whole title with the .mp4 suffix, uncut, so keeping the buttons in view
    // does not come from shortening the text.
    QCOMPARE(shownTitle->text(), title + QStringLiteral(".mp4"));
    QCOMPARE(shownTitle->toolTip(), title + QStringLiteral(".mp4"));
}

void TestLessonPageLayout::playerOpensOnTheMiddleOfTheMainWindow()
{
    LessonListFixture fixture;
    QVERIFY(fixture.isOpen());
    const QString name = QStringLiteral("02-恒牙外形");
    const qint64 size = QFileInfo(m_clip).size();
    // The lesson file is the real clip, and the lesson is recorded with the clip's byte size.
    QVERIFY(fixture.placeLessonFile(name, {}, m_clip) && LessonListFixture::storeLesson(2, 2, size, size));
    // The page is placed away from the screen's corner, so a player opened at a fixed default
    // place would fail the centre check.
    auto page = openPage(QPoint(420, 330));
    const QList<VideoTableWidgetCell *> rows = shownRows(page.get());
    QVERIFY(!rows.isEmpty());
    QTest::mouseClick(LessonListFixture::playButton(rows.first()), Qt::LeftButton);
    // One click opens exactly one player, synchronously, before any event loop runs.
    QCOMPARE(LessonListFixture::players().size(), 1);
    LessonPlayer *player = LessonListFixture::players().first();
    QTRY_VERIFY_WITH_TIMEOUT(player->isVisible(), kEventWaitMs);
    // offCentre gives an empty string when the player is centred on the page, and otherwise a
    // description that becomes the failure message.
    const QString offCentre = WindowCentre::offCentre(player, page.get());
    QVERIFY2(offCentre.isEmpty(), qPrintable(offCentre));
}

QTEST_MAIN(TestLessonPageLayout)
#include "TestLessonPageLayout.moc"
