/*
 * Checks which question numbers SingleQuestionModelFrom shows, read through
 * PracticeFormFixture::numbers. Each test opens a copy of the small bank with a page size
 * (questionCellCount), may mark the first n questions answered with answerFirst, then calls
 * initData and waits for the background page query. From there it drives pushButton_up,
 * pushButton_down or the arrow keys. On the first page, up shows a message box instead of a page.
 * Past the last page, down shows the section report while the shown page stays.
 */
#include "practice/SingleQuestionModelFrom.h"

#include <QtTest>

#include "PracticeFormFixture.h"
#include "support/EventWait.h"

// Which questions the practice form shows: where a section reopens, the pages
// forward and back and what happens at both ends, the keys, and the numbering
// across pages. Sections of the small bank, numbered in page order: 112 three
// questions of which all three answered, 111 three unanswered, 321 four unanswered.
class TestPracticeFormPaging : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void resumePosition_data();
    void resumePosition();
    void forwardAndBackAtBothEnds();
    void backNearTheStart_data();
    void backNearTheStart();
    void arrowKeys();
    void questionWithoutCellKeepsItsNumber();
};

void TestPracticeFormPaging::initTestCase()
{
    QVERIFY(!DemoBankFixture::smallBankFolder().isEmpty());
}

// Also called in the middle of forwardAndBackAtBothEnds, so that a later message or report check
// does not find a box left over from an earlier press.
void TestPracticeFormPaging::cleanup()
{
    PracticeFormFixture::closeStrayWindows();
}

// The rows show that a section reopens at its last answered question, or at question 1 when none
// is answered. For example, 321 with two answered and two per page opens at 2,3; with three
// answered it opens at 3,4 even though ten fit, because the section ends there. Section 112, all
// answered, opens at 3 alone.
void TestPracticeFormPaging::resumePosition_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<int>("answered");
    QTest::addColumn<QString>("perPage");
    QTest::addColumn<QStringList>("shown");
    // answered -1 keeps the bank's own answers.
    QTest::newRow("all answered, 10 per page") << 112 << -1 << "10" << QStringList{"3"};
    QTest::newRow("all answered, 1 per page") << 112 << -1 << "1" << QStringList{"3"};
    QTest::newRow("none answered") << 111 << -1 << "10" << QStringList{"1", "2", "3"};
    QTest::newRow("none answered, 2 per page") << 321 << -1 << "2" << QStringList{"1", "2"};
    QTest::newRow("one answered") << 321 << 1 << "2" << QStringList{"1", "2"};
    QTest::newRow("two answered") << 321 << 2 << "2" << QStringList{"2", "3"};
    QTest::newRow("three answered") << 321 << 3 << "10" << QStringList{"3", "4"};
}

void TestPracticeFormPaging::resumePosition()
{
    QFETCH(int, section);
    QFETCH(int, answered);
    QFETCH(QString, perPage);
    QFETCH(QStringList, shown);
    PracticeFormFixture fixture({{QStringLiteral("questionCellCount"), perPage}});
    QVERIFY(fixture.isOpen());
    if (answered >= 0)
        QVERIFY(PracticeFormFixture::answerFirst(section, answered));

    SingleQuestionModelFrom form;
    form.setSkinColor(QStringLiteral("95,182,2,255"));
    // value2 of the record is what the title label shows, and value3 its total question count.
    SqliteData *record = fixture.section(section);
    QVERIFY(record);
    form.initData(record, 0, QStringLiteral("章"));
    QTRY_COMPARE_WITH_TIMEOUT(PracticeFormFixture::numbers(form), shown, kEventWaitMs);
    QCOMPARE(PracticeFormFixture::text(form, "label_title"), record->value2);
    // The total is wrapped in a fixed #00aaff, not in the skin colour set on the form above.
    QCOMPARE(PracticeFormFixture::text(form, "label_tatol"),
             QStringLiteral("总题数:<font color=\"#00aaff\">%1</font>").arg(record->value3));
}

void TestPracticeFormPaging::forwardAndBackAtBothEnds()
{
    PracticeFormFixture fixture({{QStringLiteral("questionCellCount"), QStringLiteral("2")}});
    QVERIFY(fixture.isOpen());
    SingleQuestionModelFrom form;
    // Section 321 has four questions; two per page make exactly two pages, 1,2 and 3,4.
    form.initData(fixture.section(321), 0, QStringLiteral("牙髓病和根尖周病"));
    const QStringList first{"1", "2"};
    const QStringList second{"3", "4"};
    QTRY_COMPARE_WITH_TIMEOUT(PracticeFormFixture::numbers(form), first, kEventWaitMs);

    QTest::mouseClick(PracticeFormFixture::button(form, "pushButton_up"), Qt::LeftButton);
    // Read right after the click: the first-page message is shown at once, and the page is not
    // reloaded.
    QCOMPARE(PracticeFormFixture::messageText(), QStringLiteral("已经是第一页了."));
    PracticeFormFixture::closeStrayWindows();

    QTest::mouseClick(PracticeFormFixture::button(form, "pushButton_down"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(PracticeFormFixture::numbers(form), second, kEventWaitMs);
    // Moving onto the last page is not yet past the end, so no report appears.
    QVERIFY(PracticeFormFixture::endText().isEmpty());

    // Past the last page the report comes instead of a page.
    QTest::mouseClick(PracticeFormFixture::button(form, "pushButton_down"), Qt::LeftButton);
    QVERIFY(!PracticeFormFixture::endText().isEmpty());
    // The report comes without a page query, so the last page stays on screen.
    QCOMPARE(PracticeFormFixture::numbers(form), second);
    PracticeFormFixture::closeStrayWindows();

    QTest::mouseClick(PracticeFormFixture::button(form, "pushButton_up"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(PracticeFormFixture::numbers(form), first, kEventWaitMs);
    QTest::mouseClick(PracticeFormFixture::button(form, "pushButton_up"), Qt::LeftButton);
    // Back on the first page a second time: the same message comes again and the page stays 1,2.
    QCOMPARE(PracticeFormFixture::messageText(), QStringLiteral("已经是第一页了."));
    QCOMPARE(PracticeFormFixture::numbers(form), first);
}

void TestPracticeFormPaging::backNearTheStart_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<int>("answered");
    QTest::addColumn<QString>("perPage");
    QTest::addColumn<QStringList>("opened");
    QTest::addColumn<QStringList>("previous");
    // Fewer questions lie before the shown page than a page holds: the previous page starts
    // at the first question and is a full page.
    QTest::newRow("first = page size") << 112 << -1 << "3" << QStringList{"3"} << QStringList{"1", "2", "3"};
    QTest::newRow("first just above 1") << 321 << 2 << "2" << QStringList{"2", "3"} << QStringList{"1", "2"};
    QTest::newRow("first below page size")
        << 321 << 2 << "3" << QStringList{"2", "3", "4"} << QStringList{"1", "2", "3"};
    QTest::newRow("a full page before") << 321 << 3 << "2" << QStringList{"3", "4"} << QStringList{"1", "2"};
}

void TestPracticeFormPaging::backNearTheStart()
{
    QFETCH(int, section);
    QFETCH(int, answered);
    QFETCH(QString, perPage);
    QFETCH(QStringList, opened);
    QFETCH(QStringList, previous);
    PracticeFormFixture fixture({{QStringLiteral("questionCellCount"), perPage}});
    QVERIFY(fixture.isOpen());
    if (answered >= 0)
        QVERIFY(PracticeFormFixture::answerFirst(section, answered));
    SingleQuestionModelFrom form;
    form.initData(fixture.section(section), 0, QString());
    QTRY_COMPARE_WITH_TIMEOUT(PracticeFormFixture::numbers(form), opened, kEventWaitMs);

    QTest::mouseClick(PracticeFormFixture::button(form, "pushButton_up"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(PracticeFormFixture::numbers(form), previous, kEventWaitMs);
    // There was a page before the shown one, so no first-page message may appear.
    QVERIFY(PracticeFormFixture::messageText().isEmpty());
}

void TestPracticeFormPaging::arrowKeys()
{
    // With more than one question per page the buttons read 上一页 and 下一页; the keys stay.
    PracticeFormFixture fixture({{QStringLiteral("questionCellCount"), QStringLiteral("2")}});
    QVERIFY(fixture.isOpen());
    SingleQuestionModelFrom form;
    form.show();
    // The window must be active for QTest::keyClick to reach the form.
    QVERIFY(QTest::qWaitForWindowActive(&form, kEventWaitMs));
    form.initData(fixture.section(321), 0, QString());
    QTRY_COMPARE_WITH_TIMEOUT(PracticeFormFixture::numbers(form), (QStringList{"1", "2"}), kEventWaitMs);
    QCOMPARE(PracticeFormFixture::button(form, "pushButton_down")->text(), QStringLiteral("下一页"));
    // Right acts as the next-page button and Left as the previous-page button.
    QTest::keyClick(&form, Qt::Key_Right);
    QTRY_COMPARE_WITH_TIMEOUT(PracticeFormFixture::numbers(form), (QStringList{"3", "4"}), kEventWaitMs);
    QTest::keyClick(&form, Qt::Key_Left);
    QTRY_COMPARE_WITH_TIMEOUT(PracticeFormFixture::numbers(form), (QStringList{"1", "2"}), kEventWaitMs);
}

void TestPracticeFormPaging::questionWithoutCellKeepsItsNumber()
{
    PracticeFormFixture fixture;
    QVERIFY(fixture.isOpen());
    // Group 6 (the blank question of 111) gets type code 5, which has no cell; it now
    // sorts between the A1 question (1) and the yes/no question (11).
    QVERIFY(SmallBankCopy::exec({QStringLiteral("update tCateList set queTypeId = 5 where cateListId = 6")}));
    SingleQuestionModelFrom form;
    form.receiveQuestionConfigSlot(QStringLiteral("bg2.png"), QStringLiteral("255,255,255,255"), QStringLiteral("12"),
                                   3, true);
    form.initData(fixture.section(111), 0, QString());
    // The question with no cell is left off the page, yet the yes/no question keeps its number 3
    // instead of moving up to 2.
    QTRY_COMPARE_WITH_TIMEOUT(PracticeFormFixture::numbers(form), (QStringList{"1", "3"}), kEventWaitMs);
}

QTEST_MAIN(TestPracticeFormPaging)
#include "TestPracticeFormPaging.moc"
