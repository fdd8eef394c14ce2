/*
 * Checks the QuickBackQuestions page over the demo bank, reading its chapter list, its table of
 * categories and the table's style through QuickReviewFixture helpers. Each test makes its own
 * fixture and page; firstListing first edits tCate with SQL and then calls initData. initData is
 * expected to return 1 on the first opening and 0 on a later one that keeps the page as it was. A
 * click on a chapter row folds or expands that chapter, and a click on a sub-chapter row fills the
 * table with that sub-chapter's categories.
 */
#include "QuickReviewFixture.h"

#include <QHeaderView>
#include <QtTest>

// The chapter list of the quick review and the categories it lists on the right.
class TestQuickReviewChapters : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(!DemoBankFixture::smallBankFolder().isEmpty()); }
    void firstListing_data();
    void firstListing();
    void secondOpeningKeepsThePage();
    void choosingInTheList();
    void colourBeforeTheList();
};

void TestQuickReviewChapters::firstListing_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QStringList>("chapters");
    QTest::addColumn<QStringList>("listed");

    // With the bank unchanged, every chapter opens expanded and the table lists the categories of
    // row 1, the first sub-chapter.
    QTest::newRow("demo tree") << QStringList()
                               << QStringList{"牙体牙髓病学", "牙髓病和根尖周病", "龋病",           "口腔解剖生理学",
                                              "颌面部解剖",   "牙体解剖",         "口腔组织病理学", "牙体组织"}
                               << QStringList{"牙髓炎"};
    // Moving category 311 under parent 32 with order 5 is expected to give row 1's listing a
    // second entry after the first.
    QTest::newRow("two sections") << QStringList{"update tCate set faId = 32, ord = 5 where cateId = 311"}
                                  << QStringList{"牙体牙髓病学", "牙髓病和根尖周病", "龋病",           "口腔解剖生理学",
                                                 "颌面部解剖",   "牙体解剖",         "口腔组织病理学", "牙体组织"}
                                  << QStringList{"牙髓炎", "龋病病因"};
    // Row 1 is then the second chapter: choosing it folds it, and nothing is listed.
    QTest::newRow("first chapter without sub-chapters")
        << QStringList{"delete from tCate where faId = 3"}
        << QStringList{"牙体牙髓病学", "口腔解剖生理学", "口腔组织病理学", "牙体组织"} << QStringList();
    // With a single chapter left there is no row 1 to choose, so nothing is listed.
    QTest::newRow("one row") << QStringList{"delete from tCate where cateId != 3"} << QStringList{"牙体牙髓病学"}
                             << QStringList();
    QTest::newRow("no chapters") << QStringList{"delete from tCate"} << QStringList() << QStringList();
    // Removing every entry under parent 32 leaves all eight list rows in place but gives row 1
    // nothing to list.
    QTest::newRow("sub-chapter without children")
        << QStringList{"delete from tCate where faId = 32"}
        << QStringList{"牙体牙髓病学", "牙髓病和根尖周病", "龋病",           "口腔解剖生理学",
                       "颌面部解剖",   "牙体解剖",         "口腔组织病理学", "牙体组织"}
        << QStringList();
}

void TestQuickReviewChapters::firstListing()
{
    QFETCH(QStringList, statements);
    QFETCH(QStringList, chapters);
    QFETCH(QStringList, listed);

    QuickReviewFixture fixture;
    QVERIFY(fixture.isOpen());
    QVERIFY(SmallBankCopy::exec(statements));
    QuickBackQuestions page;
    // A return of 1 marks the first opening, which builds the list and chooses row 1.
    QCOMPARE(page.initData(), 1);
    QCOMPARE(QuickReviewFixture::chapters(page), chapters);
    QCOMPARE(QuickReviewFixture::listed(page), listed);
    // The listed chapters go by their names; no number column counts them.
    QVERIFY(QuickReviewFixture::table(page)->verticalHeader()->isHidden());
}

void TestQuickReviewChapters::secondOpeningKeepsThePage()
{
    QuickReviewFixture fixture;
    QVERIFY(fixture.isOpen());
    QuickBackQuestions page;
    page.resize(900, 500);
    page.show();
    QCOMPARE(page.initData(), 1);
    // The learner picks 龋病 (row 2); the next opening shows it as it was.
    QListView *list = QuickReviewFixture::chapterList(page);
    // The page is shown and sized first, so row 2's visual rectangle is real and the click lands
    // on it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualRect(list->model()->index(2, 0)).center());
    QCOMPARE(QuickReviewFixture::listed(page), QStringList({"龋病病因", "龋病的诊断与治疗"}));
    // A second initData returns 0 and leaves the chosen sub-chapter, its listing and all eight
    // rows untouched.
    QCOMPARE(page.initData(), 0);
    QCOMPARE(QuickReviewFixture::listed(page), QStringList({"龋病病因", "龋病的诊断与治疗"}));
    QCOMPARE(QuickReviewFixture::chapters(page).size(), 8);
}

void TestQuickReviewChapters::choosingInTheList()
{
    QuickReviewFixture fixture;
    QVERIFY(fixture.isOpen());
    QuickBackQuestions page;
    page.resize(900, 500);
    page.show();
    page.initData();
    QListView *list = QuickReviewFixture::chapterList(page);
    // A chapter row folds its sub-chapters and leaves the listing alone.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualRect(list->model()->index(3, 0)).center());
    // Row 3 was a chapter: its two sub-chapters fold away, eight rows become six, and the table
    // still lists row 1's category.
    QCOMPARE(QuickReviewFixture::chapters(page),
             QStringList({"牙体牙髓病学", "牙髓病和根尖周病", "龋病", "口腔解剖生理学", "口腔组织病理学", "牙体组织"}));
    QCOMPARE(QuickReviewFixture::listed(page), QStringList({"牙髓炎"}));
    // A sub-chapter lists its own categories.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualRect(list->model()->index(5, 0)).center());
    // In the folded list row 5 is a sub-chapter, so the click replaces the listing with its
    // category.
    QCOMPARE(QuickReviewFixture::listed(page), QStringList({"釉质与牙本质"}));
    // Rows filled by the listing are expected to be 40 pixels tall.
    QCOMPARE(QuickReviewFixture::table(page)->rowHeight(0), 40);
}

void TestQuickReviewChapters::colourBeforeTheList()
{
    QuickReviewFixture fixture;
    QVERIFY(fixture.isOpen());
    QuickBackQuestions page;
    // Setting the colour before the first opening leaves the table without a style sheet.
    page.setSkinColor("95,182,2,255");
    QVERIFY(QuickReviewFixture::table(page)->styleSheet().isEmpty());
    QCOMPARE(page.initData(), 1);
    // The same colour set after initData gives the table a style sheet, so the colour only reaches
    // a table that has been filled.
    page.setSkinColor("95,182,2,255");
    QVERIFY(!QuickReviewFixture::table(page)->styleSheet().isEmpty());
}

QTEST_MAIN(TestQuickReviewChapters)
#include "TestQuickReviewChapters.moc"
