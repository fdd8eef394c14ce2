/*
 * Tests the review page (NewKnowWidget) against a bank fixture in which each test marks chosen
 * questions as answered on chosen days. init opens a fresh fixture and forgets the learner, so
 * each test starts with no answers. makePage then builds and shows the page, and load clears it,
 * starts initData and waits until isLoading turns false. Results are read back through the table,
 * whose first-column texts rowQuestions maps to question ids, and through the period and total
 * buttons and the question view. cleanup destroys the page before the bank, the reverse of the
 * order in which they were made.
 */
#include "LearnerRecordsFixture.h"

#include <QPushButton>
#include <QTableWidget>
#include <QThread>
#include <QtTest>

#include <memory>

#include "records/NewKnowWidget.h"
#include "support/EventWait.h"

// The review page: which answers fall into today, the week and the month, the state after
// a load, a period without questions, a load that finds nothing, stepping up and down,
// when the period buttons take a new skin colour, a reopening during a load, and rows that
// show a stem's words without its picture tags.
class TestReviewPage : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void daysAgo_data();
    void daysAgo();
    void periodsListByDaysAgo_data();
    void periodsListByDaysAgo();
    void loadEndsOnTodayWithItsFirstQuestion();
    void nothingTodayShowsZeroTotals();
    void emptyBankKeepsTheOldTable();
    void upAndDownStopAtTheEnds();
    void skinReachesTheButtonsAtTheNextPeriod();
    void reopeningDuringALoadStartsAfresh();
    void rowsShowNoPictureTags();

private:
    void makePage();
    bool load(bool clearFirst = true) const;
    QTableWidget *table() const { return m_page->findChild<QTableWidget *>(QStringLiteral("tableWidget")); }
    ScrollAreaCellForm *view() const { return m_page->findChild<ScrollAreaCellForm *>(QStringLiteral("widget_cell")); }
    QPushButton *button(const char *name) const { return m_page->findChild<QPushButton *>(QLatin1String(name)); }
    // The questions of the table's rows, by the texts they show.
    QList<int> rowQuestions() const;
    // Answers the question (right) at noon `daysAgo` days back.
    static bool answer(int queId, int daysAgo);

    // Both are rebuilt for every test function by init and makePage.
    std::unique_ptr<LearnerRecordsFixture> m_bank;
    std::unique_ptr<NewKnowWidget> m_page;
    // The skin colour the page is given at creation; the style-sheet checks expect exactly this
    // string inside rgb().
    const QString m_colour = QStringLiteral("41,157,216,255");
};

void TestReviewPage::init()
{
    m_bank = std::make_unique<LearnerRecordsFixture>();
    QVERIFY(m_bank->isOpen());
    // After this no question counts as answered; emptyBankKeepsTheOldTable relies on it to make a
    // load that finds nothing.
    QVERIFY(LearnerRecordsFixture::forgetLearner());
}

void TestReviewPage::cleanup()
{
    m_page.reset();
    m_bank.reset();
}

void TestReviewPage::makePage()
{
    m_page = std::make_unique<NewKnowWidget>();
    m_page->setSkinColor(m_colour);
    m_page->resize(1000, 600);
    m_page->show();
}

bool TestReviewPage::load(bool clearFirst) const
{
    if (clearFirst)
        m_page->clearData();
    m_page->initData();
    // Returns false if the load is still running after kEventWaitMs, which the callers turn into a
    // failed QVERIFY.
    return QTest::qWaitFor([this] { return !m_page->isLoading(); }, kEventWaitMs);
}

bool TestReviewPage::answer(int queId, int daysAgo)
{
    // A question counts as answered once its status is "1" and its time is noon of the day
    // `daysAgo` days back. A negative value gives a day in the future.
    return LearnerRecordsFixture::set(queId, QStringLiteral("userStatus"), QStringLiteral("1")) &&
           LearnerRecordsFixture::set(queId, QStringLiteral("userTime"), LearnerRecordsFixture::noonDaysAgo(daysAgo));
}

QList<int> TestReviewPage::rowQuestions() const
{
    QList<int> ids;
    for (int row = 0; row < table()->rowCount(); ++row) {
        const QString text = table()->item(row, 0) ? table()->item(row, 0)->text() : QString();
        // A row reads like "  [3]stem". The digits between index 3 and the first ']' are the row
        // number, so here mid(3, 4 - 3) gives "3".
        const int number = text.mid(3, text.indexOf(QLatin1Char(']')) - 3).toInt();
        // A row shows the stored text without its picture tags.
        const QString queText = text.mid(text.indexOf(QLatin1Char(']')) + 1);
        // Finds the question whose stored text, with "[tu1.png]" removed, equals the shown stem.
        // So a stem shown without its picture tag still maps to its id.
        const int id = SmallBankCopy::scalar(QStringLiteral("select queId from tQue where replace(queText, "
                                                            "'[tu1.png]', '') = '%1'")
                                                 .arg(queText))
                           .toInt();
        // A row counts as its question only if it starts with "  [" and its number equals row + 1;
        // any other row gives -1, so a misnumbered row fails the comparison.
        ids << (number == row + 1 && text.startsWith(QStringLiteral("  [")) ? id : -1);
    }
    return ids;
}

void TestReviewPage::daysAgo_data()
{
    QTest::addColumn<QDateTime>("answered");
    QTest::addColumn<int>("expected");
    // The counts run against 2024-03-01. 2024 is a leap year, so 29 February 23:59 is 1 day back,
    // and 31 December 2023 is 31 + 29 + 1 = 61 days back. A later day gives -1.
    QTest::newRow("same day, just after midnight") << QDateTime(QDate(2024, 3, 1), QTime(0, 0, 1)) << 0;
    QTest::newRow("the evening before") << QDateTime(QDate(2024, 2, 29), QTime(23, 59)) << 1;
    QTest::newRow("over the year's end") << QDateTime(QDate(2023, 12, 31), QTime(12, 0)) << 61;
    QTest::newRow("a later day") << QDateTime(QDate(2024, 3, 2), QTime(8, 0)) << -1;
}

void TestReviewPage::daysAgo()
{
    QFETCH(QDateTime, answered);
    QFETCH(int, expected);
    QCOMPARE(NewKnowWidget::getDaysAgo(answered.date(), QDate(2024, 3, 1)), expected);
}

void TestReviewPage::periodsListByDaysAgo_data()
{
    QTest::addColumn<QByteArray>("periodButton");
    QTest::addColumn<QList<int>>("expected");
    // Answered: q119 31 days ago, q111 30, q107 8, q105 7, q104 1, q102 today, q101 tomorrow;
    // q103 at a time that is no date, whose text sorts before every real time.
    QTest::newRow("今日") << QByteArray("pushButton_day") << QList<int>{102};
    // The week takes 7 days back (q105) but not 8 (q107), and it also takes tomorrow's q101. Rows
    // run from the oldest answer to the newest.
    QTest::newRow("一周内") << QByteArray("pushButton_week") << QList<int>{105, 104, 102, 101};
    // The month takes 30 days back (q111) but not 31 (q119).
    QTest::newRow("一月内") << QByteArray("pushButton_month") << QList<int>{111, 107, 105, 104, 102, 101};
    // 全部 lists every answered question. q103 comes first because its impossible time text sorts
    // before every real time.
    QTest::newRow("全部") << QByteArray("pushButton_all") << QList<int>{103, 119, 111, 107, 105, 104, 102, 101};
}

void TestReviewPage::periodsListByDaysAgo()
{
    QFETCH(QByteArray, periodButton);
    QFETCH(QList<int>, expected);
    const QList<QPair<int, int>> answers = {{119, 31}, {111, 30}, {107, 8}, {105, 7}, {104, 1}, {102, 0}, {101, -1}};
    for (const auto &answered : answers)
        QVERIFY(answer(answered.first, answered.second));
    // Status "2" and a time that parses to no date let q103 appear only under 全部.
    QVERIFY(LearnerRecordsFixture::set(103, QStringLiteral("userStatus"), QStringLiteral("2")));
    QVERIFY(LearnerRecordsFixture::set(103, QStringLiteral("userTime"), QStringLiteral("2024-13-40 25:00:00")));
    makePage();
    QVERIFY(load());

    QTest::mouseClick(button(periodButton.constData()), Qt::LeftButton);

    QCOMPARE(rowQuestions(), expected);
    // The total equals the row count, except under 全部: there eight rows are listed but the total
    // shown is 7.
    QCOMPARE(button("pushButton")->text(),
             QStringLiteral("已做总题数:%1").arg(periodButton == "pushButton_all" ? 7 : expected.size()));
}

void TestReviewPage::loadEndsOnTodayWithItsFirstQuestion()
{
    // q104 answered 3 days back falls outside 今日, so only the two answers from today are expected
    // after the load.
    QVERIFY(answer(104, 3));
    QVERIFY(answer(102, 0));
    QVERIFY(answer(101, 0));
    makePage();
    QVERIFY(load());

    // Both at noon today: the smaller id first.
    QCOMPARE(rowQuestions(), (QList<int>{101, 102}));
    // After a load the 今日 button carries the filled style, with white text on the skin colour. 全部
    // carries only the bordered, rounded-left style.
    QCOMPARE(button("pushButton_day")->styleSheet(),
             QStringLiteral("QPushButton{width:65px;height:23px;border-top:1px solid rgb(%1);border-bottom:1px solid "
                            "rgb(%1);color:rgb(255,255,255);background-color: rgb(%1);}QPushButton:hover{color:rgb(255,"
                            "255,255);background-color: rgb(%1);}")
                 .arg(m_colour));
    QCOMPARE(button("pushButton_all")->styleSheet(),
             QStringLiteral("QPushButton{width:65px;height:23px;border-top-left-radius:5px;border-bottom-left-radius:"
                            "5px;border:1px solid rgb(%1);color:rgb(%1);}QPushButton:hover{color:rgb(255,255,255);"
                            "background-color: rgb(%1);}")
                 .arg(m_colour));
    // The first row is selected, and the view shows exactly one cell, that row's question.
    QCOMPARE(table()->currentRow(), 0);
    QVERIFY(view()->isVisible());
    QuestionCellForm *cell = LearnerRecordsFixture::choiceCell(view());
    QVERIFY(cell);
    QCOMPARE(LearnerRecordsFixture::shownCells(view()), 1);
    QVERIFY(LearnerRecordsFixture::optionText(cell, 0).contains(QStringLiteral("唇面呈梯形")));
}

void TestReviewPage::nothingTodayShowsZeroTotals()
{
    QVERIFY(answer(104, 3));
    QVERIFY(answer(102, 40));
    makePage();
    QVERIFY(load());

    // With nothing answered today the table is empty, every total reads 0 and the question view
    // stays hidden.
    QCOMPARE(table()->rowCount(), 0);
    QCOMPARE(button("pushButton")->text(), QStringLiteral("已做总题数:0"));
    QCOMPARE(button("pushButton_2")->text(), QStringLiteral("正确题数:0"));
    QCOMPARE(button("pushButton_3")->text(), QStringLiteral("错误题数:0"));
    QVERIFY(!view()->isVisible());

    // Switching to 全部 lists both older answers, oldest first: q102 from 40 days back, then q104
    // from 3 days back.
    QTest::mouseClick(button("pushButton_all"), Qt::LeftButton);
    QCOMPARE(rowQuestions(), (QList<int>{102, 104}));
    QCOMPARE(button("pushButton_2")->text(), QStringLiteral("正确题数:2"));
}

void TestReviewPage::emptyBankKeepsTheOldTable()
{
    QVERIFY(answer(102, 0));
    QVERIFY(answer(101, 0));
    makePage();
    QVERIFY(load());
    QCOMPARE(rowQuestions(), (QList<int>{101, 102}));

    QVERIFY(LearnerRecordsFixture::forgetLearner());
    // Loads without clearData after the learner is forgotten. The load finds nothing, yet the
    // earlier rows and total stay, while the view is hidden.
    QVERIFY(load(false));

    QCOMPARE(rowQuestions(), (QList<int>{101, 102}));
    QCOMPARE(button("pushButton")->text(), QStringLiteral("已做总题数:2"));
    QVERIFY(!view()->isVisible());
    // The rows still show their questions, which live on.
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, {},
                      LearnerRecordsFixture::rowCentre(table(), table()->model()->index(1, 0)));
    // Clicking the second old row still shows its question, because the questions themselves
    // remain in the bank.
    QVERIFY(LearnerRecordsFixture::optionText(LearnerRecordsFixture::choiceCell(view()), 1)
                .contains(QStringLiteral("2个")));
}

void TestReviewPage::upAndDownStopAtTheEnds()
{
    QVERIFY(answer(104, 0));
    QVERIFY(answer(102, 0));
    QVERIFY(answer(101, 0));
    makePage();
    QVERIFY(load());
    QCOMPARE(table()->rowCount(), 3);

    // Up on the first row stays on row 0, and Down on the last row stays on row 2. getNumber
    // follows the current row each time.
    m_page->receiveUpQestion();
    QCOMPARE(table()->currentRow(), 0);
    m_page->receiveDownQestion();
    m_page->receiveDownQestion();
    QCOMPARE(table()->currentRow(), 2);
    QCOMPARE(view()->getNumber(), 2);
    m_page->receiveDownQestion();
    QCOMPARE(table()->currentRow(), 2);
    m_page->receiveUpQestion();
    QCOMPARE(table()->currentRow(), 1);
    QCOMPARE(view()->getNumber(), 1);

    // With no current row, Down starts at row 0 and not at row 1.
    table()->setCurrentIndex(QModelIndex());
    QCOMPARE(table()->currentRow(), -1);
    m_page->receiveDownQestion();
    QCOMPARE(table()->currentRow(), 0);
    QCOMPARE(view()->getNumber(), 0);
}

void TestReviewPage::skinReachesTheButtonsAtTheNextPeriod()
{
    QVERIFY(answer(102, 0));
    makePage();
    // The period buttons have no style sheet before a load.
    QCOMPARE(button("pushButton_week")->styleSheet(), QString());
    QVERIFY(load());
    const QString green = QStringLiteral("119,183,51,255");

    // A new skin does not restyle the period buttons at once; they keep the old colour until a
    // period is clicked.
    m_page->setSkinColor(green);
    QVERIFY(button("pushButton_week")->styleSheet().contains(m_colour));
    QVERIFY(!button("pushButton_week")->styleSheet().contains(green));

    QTest::mouseClick(button("pushButton_week"), Qt::LeftButton);
    // Clicking 一周内 fills that button with the new colour and drops the old colour from 今日.
    QVERIFY(button("pushButton_week")->styleSheet().contains(QStringLiteral("background-color: rgb(%1);").arg(green)));
    QVERIFY(!button("pushButton_day")->styleSheet().contains(m_colour));
}

void TestReviewPage::reopeningDuringALoadStartsAfresh()
{
    // 今日 should list q102, q104 and q105, all at noon today and so ordered by id. 一月内 adds q119,
    // q111 and q107 before them, oldest first.
    const QList<QPair<int, int>> answers = {{119, 20}, {111, 9}, {107, 5}, {105, 0}, {104, 0}, {102, 0}};
    for (const auto &answered : answers)
        QVERIFY(answer(answered.first, answered.second));
    makePage();

    // Opened again before the first load handed anything over; then again once the load's
    // thread has ended while its rows still wait for the event loop.
    m_page->clearData();
    m_page->initData();
    m_page->clearData();
    m_page->initData();
    // 200 ms lets the second load's thread end while its results still wait in the event queue.
    // The third reopening must discard them.
    QThread::msleep(200);
    m_page->clearData();
    m_page->initData();
    QVERIFY(QTest::qWaitFor([this] { return !m_page->isLoading(); }, kEventWaitMs));
    // The extra 50 ms lets any queued results from the earlier loads arrive, so the checks below
    // would see rows they added.
    QTest::qWait(50);

    QCOMPARE(rowQuestions(), (QList<int>{102, 104, 105}));
    QTest::mouseClick(button("pushButton_month"), Qt::LeftButton);
    QCOMPARE(rowQuestions(), (QList<int>{119, 111, 107, 102, 104, 105}));
    // Exactly one shown cell means no earlier load added a second question view.
    QCOMPARE(LearnerRecordsFixture::shownCells(view()), 1);
}

void TestReviewPage::rowsShowNoPictureTags()
{
    // Its stored stem holds the picture tag "[tu1.png]".
    QVERIFY(answer(107, 0));
    makePage();
    QVERIFY(load());

    // The row shows two spaces, the row number in brackets and the stem with its picture tag
    // removed. The tooltip carries the same text.
    const QString shown = QStringLiteral("  [1]下图为下颌骨外侧面示意图，位于下颌第二前磨牙下方、下颌体外侧面的孔是");
    QCOMPARE(table()->rowCount(), 1);
    QCOMPARE(table()->item(0, 0)->text(), shown);
    QCOMPARE(table()->item(0, 0)->toolTip(), shown);
}

QTEST_MAIN(TestReviewPage)
#include "TestReviewPage.moc"
