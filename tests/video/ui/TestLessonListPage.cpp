/*
 * Builds the demo bank through LessonListFixture, may change it with SQL or place lesson files,
 * then opens a VideoFilesUi page and drives it with mouse clicks on the category tree and on each
 * row's buttons. The helpers find the row widgets in the page's cell layout and the single
 * LessonPlayer the fixture reports, so checks read back only what the page and its database show:
 * the stored line of a lesson, the row's status text, its state and its button text. Some tests
 * serve lessons from a LoopbackHttpServer, so downloads go through the page's own code. cleanup
 * runs after each test function.
 */
#include "support/EventWait.h"
#include "support/LessonListFixture.h"

#include "support/LoopbackHttpServer.h"
#include "support/ScrambledCopy.h"
#include "support/TempWorkDir.h"
#include "support/TestMedia.h"
#include "video/ui/VideoFilesUi.h"

#include <QLayout>
#include <QSettings>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

// The lesson list on the demo bank: the category tree, the rows kept per category,
// one lesson playing at a time in a real player window, and where the played time
// goes when the player stops or closes, after category switches, and when the page
// goes while a lesson plays.
class TestLessonListPage : public QObject
{
    Q_OBJECT
private slots:
    // Fetches the clip once per run; if it fails, no test function runs.
    void initTestCase();
    void cleanup();
    void emptyCatalogue_data();
    void emptyCatalogue();
    void categoriesShowTheirLessons();
    void shownCategoryAgainReusesItsRows();
    void categoriesInAnyOrder_data();
    void categoriesInAnyOrder();
    void playedTimeGoesToTheRowThatPlayed();
    void playedToTheEndStartsAgainFromTheBeginning();
    void onePlayerAtATime();
    void stopThenCloseStoresOnce();
    void pageGoneWhilePlayingStoresTheTime();
    void lessonFileFollowsItsAddress_data();
    void lessonFileFollowsItsAddress();
    void lessonStoredUnderItsTitlePlays();
    void downloadAgainWhilePlayingGoesOnAfterTheClose();
    void unreadableLessonIsSaidAndKeepsItsRow_data();
    void unreadableLessonIsSaidAndKeepsItsRow();

private:
    std::unique_ptr<VideoFilesUi> openPage();
    static QTreeWidget *tree(VideoFilesUi *page)
    {
        return page->findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
    }
    // Row widgets of the cell layout in layout order, hidden ones included.
    static QList<VideoTableWidgetCell *> shownRows(VideoFilesUi *page);
    static QStringList shownTitles(VideoFilesUi *page);
    static void clickCategory(VideoFilesUi *page, int row);
    // Plays the shown row at `position` with a click on its button, and waits until the player has played a second.
    static LessonPlayer *play(VideoFilesUi *page, int position);
    // A downloaded lesson whose file is a real 3-second clip.
    bool downloaded(LessonListFixture &fixture, int id, const QString &name);

    TestMedia m_media;
    // Path of the standard test clip: the content of every placed lesson file and of every served
    // download.
    QString m_clip;
};

void TestLessonListPage::initTestCase()
{
    m_clip = m_media.clip(TestMedia::StandardClip);
    QVERIFY2(!m_clip.isEmpty(), qPrintable(m_media.error()));
}

void TestLessonListPage::cleanup()
{
    // A player left open by a failed check would make the next test's play() see two players and
    // return null, so every player is closed here.
    LessonListFixture::closePlayers();
}

std::unique_ptr<VideoFilesUi> TestLessonListPage::openPage()
{
    // Handed back as a unique_ptr so a test can destroy the page at a moment it chooses, with
    // reset.
    std::unique_ptr<VideoFilesUi> page(new VideoFilesUi);
    page->initData();
    page->setSkinColor(QLatin1String(LessonListFixture::kSkin));
    page->resize(800, 427);
    page->show();
    return page;
}

QList<VideoTableWidgetCell *> TestLessonListPage::shownRows(VideoFilesUi *page)
{
    QList<VideoTableWidgetCell *> rows;
    const QLayout *layout = page->findChild<QLayout *>(QStringLiteral("verticalLayout_cell"));
    for (int i = 0; i < layout->count(); ++i) {
        // Layout items that are not row cells, such as spacers, give null from qobject_cast and
        // are skipped.
        if (auto *row = qobject_cast<VideoTableWidgetCell *>(layout->itemAt(i)->widget()))
            rows << row;
    }
    return rows;
}

QStringList TestLessonListPage::shownTitles(VideoFilesUi *page)
{
    QStringList titles;
    for (VideoTableWidgetCell *row : shownRows(page)) {
        // A row in the layout that is hidden does not count as shown.
        if (row->isVisible())
            titles << row->lesson()->title;
    }
    return titles;
}

void TestLessonListPage::clickCategory(VideoFilesUi *page, int row)
{
    QTreeWidget *categories = tree(page);
    // Clicks the centre of the item's rectangle in viewport coordinates, so the category changes
    // through the tree's own mouse handling as a user's click would.
    const QRect place = categories->visualItemRect(categories->topLevelItem(row));
    QTest::mouseClick(categories->viewport(), Qt::LeftButton, {}, place.center());
}

LessonPlayer *TestLessonListPage::play(VideoFilesUi *page, int position)
{
    // value() gives null past the end, so a missing row makes play() return null rather than stop
    // the test.
    VideoTableWidgetCell *row = shownRows(page).value(position);
    if (!row)
        return nullptr;
    QTest::mouseClick(LessonListFixture::playButton(row), Qt::LeftButton);
    const QList<LessonPlayer *> players = LessonListFixture::players();
    // No player means the click did something else, such as raise a message box or start a
    // download; two mean one was already open.
    if (players.size() != 1)
        return nullptr;
    LessonPlayer *player = players.first();
    // Null when a second is not reached within kEventWaitMs, so the caller's QVERIFY fails there.
    return QTest::qWaitFor([player] { return player->getCurrentSeconds() >= 1; }, kEventWaitMs) ? player : nullptr;
}

bool TestLessonListPage::downloaded(LessonListFixture &fixture, int id, const QString &name)
{
    const qint64 size = QFileInfo(m_clip).size();
    // Stores state 2 with the file's byte size as both total and progress; stored(id) then reads
    // "2 N N". Played rows store seconds in those places instead, as in "3 3 2".
    return fixture.placeLessonFile(name, {}, m_clip) && LessonListFixture::storeLesson(id, 2, size, size);
}

void TestLessonListPage::emptyCatalogue_data()
{
    // Three ways to leave the tree without a top-level category: no rows at all, every row under a
    // parent (faid 1), and no table.
    QTest::addColumn<QString>("statement");
    QTest::newRow("no category") << "delete from vCate";
    QTest::newRow("only sub-categories") << "update vCate set faid = 1";
    QTest::newRow("no category table") << "drop table vCate";
}

void TestLessonListPage::emptyCatalogue()
{
    QFETCH(QString, statement);
    LessonListFixture fixture;
    QVERIFY(fixture.isOpen());
    // The statement must run before openPage, whose initData reads the bank.
    QVERIFY(SmallBankCopy::exec({statement}));
    auto page = openPage();
    QCOMPARE(tree(page.get())->topLevelItemCount(), 0);
    QVERIFY(shownRows(page.get()).isEmpty());
    QVERIFY(page->findChildren<VideoTableWidgetCell *>().isEmpty());
}

void TestLessonListPage::categoriesShowTheirLessons()
{
    LessonListFixture fixture;
    QVERIFY(fixture.isOpen());
    auto page = openPage();
    QTreeWidget *categories = tree(page.get());
    // The demo bank has two top-level categories; the first is shown at opening, with one lesson.
    QCOMPARE(categories->topLevelItemCount(), 2);
    QCOMPARE(categories->topLevelItem(0)->text(0), QStringLiteral("牙体牙髓病学"));
    QCOMPARE(categories->topLevelItem(1)->text(0), QStringLiteral("口腔解剖生理学"));
    QCOMPARE(shownTitles(page.get()), QStringList{"03-龋病.mp4"});

    clickCategory(page.get(), 1);
    QCOMPARE(shownTitles(page.get()), (QStringList{"02-恒牙外形.mp4", "01-牙体解剖概论.mp4"}));
    QCOMPARE(shownRows(page.get()).size(), 2);
}

void TestLessonListPage::shownCategoryAgainReusesItsRows()
{
    LessonListFixture fixture;
    QVERIFY(fixture.isOpen());
    auto page = openPage();
    clickCategory(page.get(), 1);
    const QList<VideoTableWidgetCell *> rows = shownRows(page.get());
    QCOMPARE(rows.size(), 2);
    // Without the lesson table a new query would find nothing.
    QVERIFY(SmallBankCopy::exec({"drop table vCateList"}));

    clickCategory(page.get(), 1);
    QCOMPARE(shownRows(page.get()), rows);
    QCOMPARE(shownTitles(page.get()), (QStringList{"02-恒牙外形.mp4", "01-牙体解剖概论.mp4"}));
    clickCategory(page.get(), 0);
    QCOMPARE(shownTitles(page.get()), QStringList{"03-龋病.mp4"});
    // One row from the first category and two from the second: coming back to a category made no
    // new widgets.
    QCOMPARE(page->findChildren<VideoTableWidgetCell *>().size(), 3);
}

void TestLessonListPage::categoriesInAnyOrder_data()
{
    QTest::addColumn<QList<int>>("clicks");
    // Each sequence ends on the new third category after other categories were shown, e.g. {2, 1,
    // 2} shows it, leaves it and shows it again.
    QTest::newRow("third before second") << QList<int>{2, 1, 2};
    QTest::newRow("third, first, third") << QList<int>{2, 0, 2};
    QTest::newRow("second, third") << QList<int>{1, 2};
}

void TestLessonListPage::categoriesInAnyOrder()
{
    QFETCH(QList<int>, clicks);
    LessonListFixture fixture;
    QVERIFY(fixture.isOpen());
    // Adds a top-level category (faid 0) with id 4 and one lesson, id 5, under it; downloaded()
    // then places its file.
    QVERIFY(SmallBankCopy::exec({"insert into vCate values (4, '第三章', 0, 3)",
                                 "insert into vCateList values (5, 4, '05-第三课', 1, '', '', "
                                 "'http://127.0.0.1:1/lessons/05-第三课.mp4', 0, '0', '0', '', '')"}));
    QVERIFY(downloaded(fixture, 5, QStringLiteral("05-第三课")));
    auto page = openPage();
    for (int row : clicks)
        clickCategory(page.get(), row);
    QCOMPARE(shownTitles(page.get()), QStringList{"05-第三课.mp4"});

    LessonPlayer *player = play(page.get(), 0);
    QVERIFY(player);
    player->close();
    QTRY_VERIFY_WITH_TIMEOUT(LessonListFixture::players().isEmpty(), kEventWaitMs);
    // State 3 and the 3-second length; the position depends on timing and is not compared.
    QCOMPARE(LessonListFixture::stored(5).left(4), QStringLiteral("3 3 "));
    QCOMPARE(LessonListFixture::status(shownRows(page.get()).first()).left(4), QStringLiteral("已播放:"));
}

void TestLessonListPage::playedTimeGoesToTheRowThatPlayed()
{
    LessonListFixture fixture;
    QVERIFY(fixture.isOpen());
    QVERIFY(downloaded(fixture, 3, QStringLiteral("03-龋病")));
    const QString untouched = LessonListFixture::stored(2);
    auto page = openPage();
    VideoTableWidgetCell *played = shownRows(page.get()).first();
    LessonPlayer *player = play(page.get(), 0);
    QVERIFY(player);
    // The row at the same place of another category is shown when the player closes.
    clickCategory(page.get(), 1);
    QVERIFY(!played->isVisible());
    player->close();

    QTRY_VERIFY_WITH_TIMEOUT(LessonListFixture::players().isEmpty(), kEventWaitMs);
    QVERIFY2(LessonListFixture::storedAsPlayed(3), qPrintable(LessonListFixture::stored(3)));
    // Only the hidden row that played becomes state 3; the row now shown at the same place stays
    // 0, as its lesson was never placed.
    QCOMPARE(played->state(), 3);
    QCOMPARE(LessonListFixture::stored(2), untouched);
    QCOMPARE(shownRows(page.get()).first()->state(), 0);
}

void TestLessonListPage::playedToTheEndStartsAgainFromTheBeginning()
{
    LessonListFixture fixture;
    QVERIFY(fixture.isOpen());
    QVERIFY(downloaded(fixture, 3, QStringLiteral("03-龋病")));
    auto page = openPage();
    VideoTableWidgetCell *played = shownRows(page.get()).first();
    LessonPlayer *player = play(page.get(), 0);
    QVERIFY(player);
    // The 3-second lesson stays open well past its end, where the clock runs on.
    QTest::qWait(5000);
    QVERIFY2(player->getCurrentSeconds() <= player->getDurationSeconds(),
             qPrintable(QStringLiteral("%1 of %2").arg(player->getCurrentSeconds()).arg(player->getDurationSeconds())));
    player->close();
    QTRY_VERIFY_WITH_TIMEOUT(LessonListFixture::players().isEmpty(), kEventWaitMs);
    // Stored in its last second, or at its length when the clock ran on.
    const QString stored = LessonListFixture::stored(3);
    QVERIFY2(stored == QStringLiteral("3 3 2") || stored == QStringLiteral("3 3 3"), qPrintable(stored));
    // The seconds field comes from the stored position: "3 3 2" gives 00:00:02.
    QCOMPARE(LessonListFixture::status(played),
             QStringLiteral("已播放:00:00:0%1  总时长:00:00:03").arg(stored.right(1)));

    QTest::mouseClick(LessonListFixture::playButton(played), Qt::LeftButton);
    QCOMPARE(LessonListFixture::players().size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(LessonListFixture::players().first()->getCurrentSeconds() >= 1, kEventWaitMs);
    // Exactly one second after a second's play: a resume from the stored 2 or 3 would read more.
    QCOMPARE(LessonListFixture::players().first()->getCurrentSeconds(), 1);
}

void TestLessonListPage::onePlayerAtATime()
{
    LessonListFixture fixture;
    QVERIFY(fixture.isOpen());
    QVERIFY(downloaded(fixture, 2, QStringLiteral("02-恒牙外形")));
    QVERIFY(downloaded(fixture, 1, QStringLiteral("01-牙体解剖概论")));
    auto page = openPage();
    clickCategory(page.get(), 1);
    QVERIFY(play(page.get(), 0));
    // From here message boxes are answered and their texts gathered in fixture.boxes.
    fixture.answerMessageBoxes();

    VideoTableWidgetCell *other = shownRows(page.get()).at(1);
    QTest::mouseClick(LessonListFixture::playButton(other), Qt::LeftButton);
    QCOMPARE(fixture.boxes, QStringList{"提示:正在播放视频,请先关闭."});
    QCOMPARE(LessonListFixture::players().size(), 1);
    // The refused row keeps its downloaded state 2 and its play text, while the playing row shows
    // the stop text.
    QCOMPARE(other->state(), 2);
    QCOMPARE(LessonListFixture::playButton(other)->text(), QStringLiteral("播放"));
    QCOMPARE(LessonListFixture::playButton(shownRows(page.get()).at(0))->text(), QStringLiteral("停止"));
}

void TestLessonListPage::stopThenCloseStoresOnce()
{
    LessonListFixture fixture;
    QVERIFY(fixture.isOpen());
    QVERIFY(downloaded(fixture, 3, QStringLiteral("03-龋病")));
    auto page = openPage();
    VideoTableWidgetCell *row = shownRows(page.get()).first();
    QPointer<LessonPlayer> player = play(page.get(), 0);
    QVERIFY(player);

    // A press on the playing row's button stops it: the time is stored at once and the button
    // shows play again.
    QTest::mouseClick(LessonListFixture::playButton(row), Qt::LeftButton);
    QCOMPARE(LessonListFixture::stored(3).left(4), QStringLiteral("3 3 "));
    QCOMPARE(LessonListFixture::playButton(row)->text(), QStringLiteral("播放"));
    // A second store would overwrite this.
    QVERIFY(LessonListFixture::storeLesson(3, 3, 77, 7));
    // The stop may already have destroyed the player; QPointer is null then and close is skipped.
    if (player)
        player->close();
    QTRY_VERIFY_WITH_TIMEOUT(LessonListFixture::players().isEmpty(), kEventWaitMs);
    // Still the values written by hand, so the close stored nothing.
    QCOMPARE(LessonListFixture::stored(3), QStringLiteral("3 77 7"));

    // Stopped means nothing plays: the lesson plays again. A press that finds the position stored
    // behind the row only shows it, so that the row says where the next press plays from.
    QTest::mouseClick(LessonListFixture::playButton(row), Qt::LeftButton);
    QVERIFY(LessonListFixture::players().isEmpty());
    // 77 stored seconds show as 00:01:17 and the 7-second position as 00:00:07.
    QCOMPARE(LessonListFixture::status(row), QStringLiteral("已播放:00:00:07  总时长:00:01:17"));
    QVERIFY(play(page.get(), 0));
    QCOMPARE(LessonListFixture::players().size(), 1);
}

void TestLessonListPage::pageGoneWhilePlayingStoresTheTime()
{
    LessonListFixture fixture;
    QVERIFY(fixture.isOpen());
    QVERIFY(downloaded(fixture, 3, QStringLiteral("03-龋病")));
    auto page = openPage();
    QVERIFY(play(page.get(), 0));

    page.reset();
    // Runs pending deferred deletions now, so anything the page's destruction handed to
    // deleteLater is gone before the checks.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(LessonListFixture::players().isEmpty());
    QVERIFY2(LessonListFixture::storedAsPlayed(3), qPrintable(LessonListFixture::stored(3)));
}

void TestLessonListPage::lessonFileFollowsItsAddress_data()
{
    // segment is the last part of the lesson's address; storedAs is the file name expected in the
    // row's folder.
    QTest::addColumn<QString>("segment");
    QTest::addColumn<QString>("storedAs");
    QTest::newRow("the lesson's name") << QStringLiteral("03-龋病.mp4") << QStringLiteral("03-龋病.mp4");
    QTest::newRow("another name") << QStringLiteral("caries-2019.mp4") << QStringLiteral("caries-2019.mp4");
    QTest::newRow("percent-escapes") << QStringLiteral("%E9%BE%8B%E7%97%85%20part%201.mp4")
                                     << QStringLiteral("龋病 part 1.mp4");
    // An address ending in a slash names no file, so the lesson's title with .mp4 is used.
    QTest::newRow("no name at the end") << QStringLiteral("03/") << QStringLiteral("03-龋病.mp4");
    // Escapes of another encoding (GBK) name nothing readable: the lesson's title is used.
    QTest::newRow("escapes that are not UTF-8") << QStringLiteral("%C8%A3%B2%A1.mp4") << QStringLiteral("03-龋病.mp4");
}

// Download, play and download again, in that order, as the learner does them: each
// works on the one file the lesson's address names.
void TestLessonListPage::lessonFileFollowsItsAddress()
{
    QFETCH(QString, segment);
    QFETCH(QString, storedAs);
    LessonListFixture fixture;
    QVERIFY(fixture.isOpen());
    LoopbackHttpServer server;
    QVERIFY(server.listen());
    LoopbackHttpServer::Route route;
    route.file = m_clip;
    route.ranges = true;
    // The route key is the segment's UTF-8 bytes as written, escapes left in place.
    server.setRoute("/lessons/" + segment.toUtf8(), route);
    QVERIFY(LessonListFixture::storeLessonAddress(3, server.baseUrl() + QStringLiteral("lessons/") + segment));
    // Where the download must land: the row folder of lesson 3 plus the expected name.
    const QString file = fixture.rowFolder(3, QStringLiteral("03-龋病")) + QLatin1Char('/') + storedAs;
    auto page = openPage();
    VideoTableWidgetCell *row = shownRows(page.get()).first();
    fixture.answerMessageBoxes();

    // The row is not downloaded, so the first press starts a download; state 2 marks it finished,
    // with the clip's full size.
    QTest::mouseClick(LessonListFixture::playButton(row), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(row->state(), 2, kEventWaitMs);
    QCOMPARE(QFileInfo(file).size(), QFileInfo(m_clip).size());

    LessonPlayer *player = play(page.get(), 0);
    QVERIFY2(player, qPrintable(fixture.boxes.join(QLatin1Char('\n'))));
    player->close();
    QTRY_VERIFY_WITH_TIMEOUT(LessonListFixture::players().isEmpty(), kEventWaitMs);
    QVERIFY2(LessonListFixture::storedAsPlayed(3), qPrintable(LessonListFixture::stored(3)));

    // The again button removes the file and puts the row back to the not-downloaded text.
    QTest::mouseClick(LessonListFixture::againButton(row), Qt::LeftButton);
    QVERIFY(!QFileInfo::exists(file));
    QCOMPARE(LessonListFixture::status(row), QStringLiteral("您还未下载该视频"));
    QTest::mouseClick(LessonListFixture::playButton(row), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(row->state(), 2, kEventWaitMs);
    QCOMPARE(QFileInfo(file).size(), QFileInfo(m_clip).size());
    // The second download wrote the same name, leaving a single file in the folder.
    QCOMPARE(QDir(fixture.rowFolder(3, QStringLiteral("03-龋病"))).entryList(QDir::Files), QStringList{storedAs});
    // The whole sequence raised no message box.
    QCOMPARE(fixture.boxes, QStringList());
}

void TestLessonListPage::lessonStoredUnderItsTitlePlays()
{
    LessonListFixture fixture;
    QVERIFY(fixture.isOpen());
    // An earlier version kept the file under the lesson's title, whatever its address named.
    QVERIFY(downloaded(fixture, 3, QStringLiteral("03-龋病")));
    // Port 9 names a different file; the row still finds the file kept under its title and stays
    // state 2.
    QVERIFY(LessonListFixture::storeLessonAddress(3, QStringLiteral("http://127.0.0.1:9/lessons/caries-2019.mp4")));
    auto page = openPage();
    VideoTableWidgetCell *row = shownRows(page.get()).first();
    QCOMPARE(row->state(), 2);
    QVERIFY(play(page.get(), 0));
    LessonListFixture::closePlayers();
    QVERIFY2(LessonListFixture::storedAsPlayed(3), qPrintable(LessonListFixture::stored(3)));

    QTest::mouseClick(LessonListFixture::againButton(row), Qt::LeftButton);
    // The again button also removes a file kept under the title, in the lesson folder.
    QVERIFY(!QFileInfo::exists(fixture.lessonFolder(QStringLiteral("03-龋病")) + QStringLiteral("/03-龋病.mp4")));
}

void TestLessonListPage::downloadAgainWhilePlayingGoesOnAfterTheClose()
{
    LessonListFixture fixture;
    QVERIFY(fixture.isOpen());
    QVERIFY(downloaded(fixture, 3, QStringLiteral("03-龋病")));
    LoopbackHttpServer server;
    QVERIFY(server.listen());
    LoopbackHttpServer::Route route;
    route.file = m_clip;
    route.ranges = true;
    // 4096 bytes every 100 ms, about 40 KB a second, so the download is still running when the
    // player closes.
    route.trickleBytes = 4096;
    route.trickleMs = 100;
    server.setRoute("/lessons/03.mp4", route);
    QVERIFY(LessonListFixture::storeLessonAddress(3, server.baseUrl() + QStringLiteral("lessons/03.mp4")));
    auto page = openPage();
    VideoTableWidgetCell *row = shownRows(page.get()).first();
    LessonPlayer *player = play(page.get(), 0);
    QVERIFY(player);

    QTest::mouseClick(LessonListFixture::againButton(row), Qt::LeftButton);
    // Downloading again while playing: the play button turns into the download's pause button.
    QCOMPARE(LessonListFixture::playButton(row)->text(), QStringLiteral("暂停"));
    player->close();
    QTRY_VERIFY_WITH_TIMEOUT(LessonListFixture::players().isEmpty(), kEventWaitMs);
    // The close leaves the download going, with its pause button, and stores no times over its bytes.
    QCOMPARE(LessonListFixture::playButton(row)->text(), QStringLiteral("暂停"));
    // State 0 or 1: the old file no longer counts as downloaded while the bytes come in.
    QVERIFY(row->state() <= 1);
    QVERIFY2(!LessonListFixture::stored(3).startsWith(QLatin1Char('3')), qPrintable(LessonListFixture::stored(3)));

    QTRY_COMPARE_WITH_TIMEOUT(row->state(), 2, kEventWaitMs);
    const qint64 size = QFileInfo(m_clip).size();
    QCOMPARE(QFileInfo(row->localFilePath()).size(), size);
    // The finished download stores state 2 with the clip's byte size as total and progress.
    QCOMPARE(LessonListFixture::stored(3), QStringLiteral("2 %1 %1").arg(size));
}

void TestLessonListPage::unreadableLessonIsSaidAndKeepsItsRow_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("choose");
    QTest::addColumn<QString>("status");
    // choose is the state stored for the row and status the text it must show and keep after the
    // failure.
    QTest::newRow("cut short, downloaded") << "truncated" << 2 << "下载已完成";
    // Played rows store 600 seconds and a position of 40: 00:10:00 and 00:00:40.
    QTest::newRow("random bytes, played") << "random" << 3 << "已播放:00:00:40  总时长:00:10:00";
    QTest::newRow("empty, downloaded") << "empty" << 2 << "下载已完成";
    QTest::newRow("another scramble, played") << "other key" << 3 << "已播放:00:00:40  总时长:00:10:00";
}

void TestLessonListPage::unreadableLessonIsSaidAndKeepsItsRow()
{
    QFETCH(QString, kind);
    QFETCH(int, choose);
    QFETCH(QString, status);
    QByteArray bytes;
    QString from;
    if (kind == QLatin1String("truncated")) {
        // The index of a lesson file comes last: a download broken off leaves none.
        QFile clip(m_clip);
        QVERIFY(clip.open(QIODevice::ReadOnly));
        // 60 percent of the clip.
        bytes = clip.read(clip.size() * 6 / 10);
    } else if (kind == QLatin1String("random")) {
        for (int i = 0; i < 65536; ++i)
            bytes.append(char((i * 7919 + i / 13) & 0xff));
    } else if (kind == QLatin1String("other key")) {
        // The scratch work directory gets its own Config.ini with another scramble amount, which
        // makeScrambledCopy reads; the work directory is restored when the block ends, before the
        // fixture opens.
        TempWorkDir otherInstallation;
        QSettings(QStringLiteral("Config.ini"), QSettings::IniFormat).setValue("Security/LessonScrambleAmount", 100);
        from = m_media.filePath(QStringLiteral("otherkey.mp4"));
        QVERIFY(makeScrambledCopy(m_clip, from));
    }
    LessonListFixture fixture;
    QVERIFY(fixture.isOpen());
    // For the empty kind both bytes and source are empty, so the placed file has no content.
    QVERIFY(fixture.placeLessonFile(QStringLiteral("03-龋病"), bytes, from));
    // Downloaded rows store the placed file's real size; played rows a 600-second length with 40
    // played.
    const qint64 size =
        choose == 3
            ? 600
            : QFileInfo(fixture.lessonFolder(QStringLiteral("03-龋病")) + QStringLiteral("/03-龋病.mp4")).size();
    const qint64 progress = choose == 3 ? 40 : size;
    QVERIFY(LessonListFixture::storeLesson(3, choose, size, progress));
    // Taken before the page opens, to show that neither the failed play nor the page's end writes
    // anything.
    const QString stored = LessonListFixture::stored(3);
    auto page = openPage();
    VideoTableWidgetCell *row = shownRows(page.get()).first();
    QCOMPARE(LessonListFixture::status(row), status);
    fixture.answerMessageBoxes();

    QTest::mouseClick(LessonListFixture::playButton(row), Qt::LeftButton);
    // One box saying the file cannot play, then no player left open.
    QTRY_COMPARE_WITH_TIMEOUT(fixture.boxes, QStringList{"提示:视频文件无法播放,请重新下载."}, kEventWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(LessonListFixture::players().isEmpty(), kEventWaitMs);
    QCOMPARE(LessonListFixture::status(row), status);
    QCOMPARE(row->state(), choose);
    // Row state, status and play text stay as before the press.
    QCOMPARE(LessonListFixture::playButton(row)->text(), QStringLiteral("播放"));
    QCOMPARE(LessonListFixture::stored(3), stored);

    // Nor does the row, when it goes.
    page.reset();
    QCOMPARE(LessonListFixture::stored(3), stored);
}

QTEST_MAIN(TestLessonListPage)
#include "TestLessonListPage.moc"
