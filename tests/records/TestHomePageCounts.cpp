/*
 * Builds a study home page over a copy of the small demo bank after changing its rows with SQL,
 * loads it through the fixture, and compares the labels, bar maxima and stack page the page shows.
 * The percentages follow from the seeded rows: three answered of eight live questions gives 37.50
 * studied, and one right of those three gives 33.33. Renaming the question table makes the counts
 * fail, and the captured log must then name the failing query. Layout checks resize and show the
 * page first, then compare where the two bars start and end in page coordinates.
 */
#include "HomePageFixture.h"
#include "support/EventWait.h"

#include <QProgressBar>
#include <QtTest>

namespace
{
// Messages gathered by captureLog while it is the installed handler; cleared before each capture.
QStringList g_log;

// Message handler that only records the text and drops the type and context, so a test can search
// what was logged.
void captureLog(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_log << message;
}
} // namespace

// The bank-wide counts of the study home page: the four labels, the two bars and their
// percentages (the bars ending together whatever those say), and the start page when
// nothing has been studied; counts the bank did not give say so in their place, never 0.
class TestHomePageCounts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(!DemoBankFixture::smallBankFolder().isEmpty()); }
    void counts_data();
    void counts();
    void failedCountsSayWhy();
    void barsEndTogether_data();
    void barsEndTogether();
};

// Each row seeds the bank with its statements and gives the texts and bar maxima expected after
// loading. The empty bank marks every question deleted, so both bars fall back to a maximum of 100
// rather than 0, and the start page (stack page 1) is shown.
void TestHomePageCounts::counts_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("studyText");
    QTest::addColumn<QString>("rightText");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<int>("studyMaximum");
    QTest::addColumn<int>("rateMaximum");
    QTest::addColumn<int>("stackPage");

    QTest::newRow("empty bank") << QStringList{"update tQue set IsDel = '1'"} << "%0.00"
                                << "%0.00"
                                << QStringList{"总题数：0", "已做题数：0", "正确题数：0",
                                               "错误题数：<font color=\"#FF0000\">0</font>"}
                                << 100 << 100 << 1;
    // Eight live questions, three answered, one of them right.
    QTest::newRow("3 of 8, 1 right")
        << QStringList{"update tQue set IsDel = '1'",
                       "update tQue set IsDel = '0', userStatus = '0' where queId between 101 and 108",
                       "update tQue set userStatus = '1' where queId = 101",
                       "update tQue set userStatus = '2' where queId in (102, 103)"}
        << "%37.50"
        << "%33.33"
        << QStringList{"总题数：8", "已做题数：3", "正确题数：1", "错误题数：<font color=\"#FF0000\">2</font>"} << 8
        << 3 << 0;
    // With no statements the shipped copy has 22 live questions, 4 answered and 2 of those right:
    // 4/22 gives 18.18 and 2/4 gives 50.00. The study bar's maximum is the total and the rate
    // bar's is the answered count.
    QTest::newRow("demo bank as shipped")
        << QStringList{} << "%18.18"
        << "%50.00"
        << QStringList{"总题数：22", "已做题数：4", "正确题数：2", "错误题数：<font color=\"#FF0000\">2</font>"} << 22
        << 4 << 0;
}

// Loads the page without showing it and reads its labels and bars by object name through the
// fixture.
void TestHomePageCounts::counts()
{
    QFETCH(QStringList, statements);
    QFETCH(QString, studyText);
    QFETCH(QString, rightText);
    QFETCH(QStringList, labels);
    QFETCH(int, studyMaximum);
    QFETCH(int, rateMaximum);
    QFETCH(int, stackPage);

    HomePageFixture fixture;
    QVERIFY(fixture.isOpen());
    QVERIFY(SmallBankCopy::exec(statements));
    HomePageWidget page;
    QVERIFY(HomePageFixture::load(page));

    QCOMPARE(HomePageFixture::text(page, "label_yizuoti"), studyText);
    QCOMPARE(HomePageFixture::text(page, "label_righttext"), rightText);
    const QStringList shown = {HomePageFixture::text(page, "label_total"), HomePageFixture::text(page, "label_yizuo"),
                               HomePageFixture::text(page, "label_right"), HomePageFixture::text(page, "label_error")};
    QCOMPARE(shown, labels);
    auto *study = HomePageFixture::child<QProgressBar>(page, "progress_study_progress");
    auto *rate = HomePageFixture::child<QProgressBar>(page, "progress_right_rate");
    QCOMPARE(study->maximum(), studyMaximum);
    QCOMPARE(rate->maximum(), rateMaximum);
    QCOMPARE(HomePageFixture::shownStackPage(page), stackPage);
    // The start-page greeting is checked only when nothing has been studied.
    if (stackPage == 1)
        QCOMPARE(HomePageFixture::text(page, "label_studystate"), QString("开启您的学习之旅吧!"));
}

// Renames the question table so the count query fails, then checks that the page puts the error
// text in place of the figures, logs the reason once, and reads everything again on the next load
// once the table is back.
void TestHomePageCounts::failedCountsSayWhy()
{
    HomePageFixture fixture;
    QVERIFY(fixture.isOpen());
    QVERIFY(SmallBankCopy::exec({"alter table tQue rename to tQueAway"}));
    HomePageWidget page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page, kEventWaitMs));
    g_log.clear();
    // The handler is installed only around the load, so only messages from reading the counts are
    // captured; the previous handler is restored before any check can fail.
    const QtMessageHandler previous = qInstallMessageHandler(captureLog);
    const bool loaded = HomePageFixture::load(page);
    qInstallMessageHandler(previous);
    QVERIFY(loaded);

    // The words stand where the counts stood; no figure, bar or percentage beside them.
    auto *total = HomePageFixture::child<QLabel>(page, "label_total");
    QVERIFY(total->isVisible());
    QCOMPARE(total->text(), QString("读取题库时出错,统计没有读出.出错的原因已写入日志."));
    const char *const figures[] = {"label_yizuo",        "label_right",     "label_error",
                                   "label_yizuoti",      "label_righttext", "progress_study_progress",
                                   "progress_right_rate"};
    for (const char *figure : figures)
        QVERIFY2(!HomePageFixture::child<QWidget>(page, figure)->isVisible(), figure);
    // Exactly one message must carry both the count query and the driver's error; if not, the
    // whole log is printed.
    QVERIFY2(g_log.filter("select count(queId)").filter("no such table: tQue").size() == 1,
             qPrintable(g_log.join('\n')));
    // The recent answers, unread too, are not told as none yet.
    QCOMPARE(HomePageFixture::shownStackPage(page), 0);
    // No greeting is written when the recent answers could not be read, and the list shows its own
    // error text instead.
    QCOMPARE(HomePageFixture::text(page, "label_studystate"), QString());
    QCOMPARE(page.findChild<QLabel *>("listReadFailureLabel")->text(),
             QString("读取题库时出错,列表没有读出.出错的原因已写入日志."));

    // Read again at the next showing: the figures come back in place of the words.
    QVERIFY(SmallBankCopy::exec({"alter table tQueAway rename to tQue"}));
    // Loading again after the table is renamed back restores the total and shows every figure that
    // was hidden.
    QVERIFY(HomePageFixture::load(page));
    QCOMPARE(total->text(), QString("总题数：22"));
    for (const char *figure : figures)
        QVERIFY2(HomePageFixture::child<QWidget>(page, figure)->isVisible(), figure);
}

// Both bars must line up at the page's usual widths, whatever the widths of their percentage
// texts.
void TestHomePageCounts::barsEndTogether_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("studyText");
    QTest::addColumn<QString>("rightText");

    // Eight live questions; six of them right, answered or all eight answered.
    const QStringList eight = {"update tQue set IsDel = '1'",
                               "update tQue set IsDel = '0', userStatus = '0' where queId between 101 and 108"};
    const QStringList sixRight =
        eight + QStringList{"update tQue set userStatus = '1' where queId between 101 and 106"};
    // Answering the last two wrongly makes all eight answered: 8/8 studied and 6/8 = 75.00 right,
    // so the longer text moves to the other bar.
    const QStringList allAnswered =
        sixRight + QStringList{"update tQue set userStatus = '2' where queId in (107, 108)"};
    // The page's width in the main window at its default size and maximised on a 1920 x 1080 screen.
    QTest::newRow("studied %75.00, right %100.00") << sixRight << 856 << "%75.00"
                                                   << "%100.00";
    QTest::newRow("studied %100.00, right %75.00") << allAnswered << 856 << "%100.00"
                                                   << "%75.00";
    QTest::newRow("maximised") << sixRight << 1752 << "%75.00"
                               << "%100.00";
}

// Shows the page at the given width and a fixed height so the layout really runs before the bars
// are measured.
void TestHomePageCounts::barsEndTogether()
{
    QFETCH(QStringList, statements);
    QFETCH(int, width);
    QFETCH(QString, studyText);
    QFETCH(QString, rightText);

    HomePageFixture fixture;
    QVERIFY(fixture.isOpen());
    QVERIFY(SmallBankCopy::exec(statements));
    HomePageWidget page;
    page.resize(width, 560);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page, kEventWaitMs));
    QVERIFY(HomePageFixture::load(page));
    QCOMPARE(HomePageFixture::text(page, "label_yizuoti"), studyText);
    QCOMPARE(HomePageFixture::text(page, "label_righttext"), rightText);
    // Lets the layout catch up with the new label texts before positions are read.
    QApplication::processEvents();

    // Maps each bar's right edge into page coordinates, so bars inside different containers can be
    // compared.
    const auto rightEnd = [&page](const char *bar) {
        const QWidget *shown = HomePageFixture::child<QProgressBar>(page, bar);
        return shown->mapTo(&page, QPoint(shown->width(), 0)).x();
    };
    const auto leftEnd = [&page](const char *bar) {
        return HomePageFixture::child<QProgressBar>(page, bar)->mapTo(&page, QPoint(0, 0)).x();
    };
    QCOMPARE(rightEnd("progress_study_progress"), rightEnd("progress_right_rate"));
    QCOMPARE(leftEnd("progress_study_progress"), leftEnd("progress_right_rate"));
}

QTEST_MAIN(TestHomePageCounts)
#include "TestHomePageCounts.moc"
