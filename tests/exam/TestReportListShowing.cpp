/*
 * Tests showing a saved report through ReportListFixture. init stores two kind 0 reports with
 * counts and one kind 1 report, lists kind 0 and checks the order 2, 1 before any test runs. Tests
 * click a row's time or delete cell, or call receiveCellState directly. They then compare
 * label_title, label_question and the view text with strings built by titleText and countsText.
 * Between clicks, the bank copy is changed through SmallBankCopy so that rows vanish or reads
 * fail.
 */
#include "ReportListFixture.h"

#include <QtTest>

#include <memory>

// Showing a saved report: a click on a row's time puts the report into the view
// with its time as title and its counts beside it, for as long as the list shown
// holds its row; the delete button shows nothing; damaged counts, a report gone
// meanwhile and a failed read.
class TestReportListShowing : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void clickedTimeShowsTheReport();
    void countsLine_data();
    void countsLine();
    void deleteButtonShowsNothing();
    void missingRowsAndStatesDoNothing_data();
    void missingRowsAndStatesDoNothing();
    void headerOnlyForARowOfTheListShown_data();
    void headerOnlyForARowOfTheListShown();
    void reportGoneMeanwhileIsSaid();
    void failedReadKeepsWhatIsShown();

private:
    // The expected label_question text, with the wrong and unanswered counts in red. Counts are
    // stored as total/right/unanswered, and wrong is derived: for "10/6/1" the label shows 10, 6,
    // 10−6−1 = 3 and 1.
    static QString countsText(int total, int right, int wrong, int unanswered)
    {
        return QStringLiteral("总题：%1  正确：%2  错误：<font color=\"#FF0000\">%3</font> 未做:<font "
                              "color=\"#FF0000\">%4</font>")
            .arg(total)
            .arg(right)
            .arg(wrong)
            .arg(unanswered);
    }
    // The expected label_title rich text: the given text in a 14pt bold span.
    static QString titleText(const QString &text)
    {
        return QStringLiteral("<html><head/><body><p><span style=\" font-size:14pt; "
                              "font-weight:600;\">%1</span></p></body></html>")
            .arg(text);
    }

    // Created in init and destroyed in cleanup, so each test and data row starts from a new page.
    std::unique_ptr<ReportListFixture> m_list;
};

void TestReportListShowing::init()
{
    m_list = std::make_unique<ReportListFixture>();
    QVERIFY(m_list->isOpen());
    QVERIFY(ReportListFixture::store(1, QStringLiteral("2024-03-01 09:15:00"), 0, QStringLiteral("<p>first report</p>"),
                                     QStringLiteral("10/6/1")));
    QVERIFY(ReportListFixture::store(2, QStringLiteral("2024-03-05 10:00:00"), 0,
                                     QStringLiteral("<p>second report</p>"), QStringLiteral("100/62/8")));
    // Report 3 is kind 1, so it is listed only after switching to the noni list.
    QVERIFY(ReportListFixture::store(3, QStringLiteral("2024-03-02 10:00:00"), 1, QStringLiteral("<p>simulated</p>")));
    m_list->page()->setReportType(0);
    // Report 2 is newer, so it is table row 0 and report 1 is row 1.
    QCOMPARE(m_list->rowNumbers(), (QList<int>{2, 1}));
}

void TestReportListShowing::cleanup()
{
    m_list.reset();
}

void TestReportListShowing::clickedTimeShowsTheReport()
{
    m_list->clickTime(1);

    QVERIFY(m_list->viewShows(QStringLiteral("first report")));
    QCOMPARE(m_list->table()->currentRow(), 1);
    QCOMPARE(m_list->labelText("label_title"), titleText(QStringLiteral("2024-03-01 09:15:00 周五")));
    // 10/6/1 gives 10−6−1 = 3 wrong.
    QCOMPARE(m_list->labelText("label_question"), countsText(10, 6, 3, 1));

    m_list->clickTime(0);

    QVERIFY(m_list->viewShows(QStringLiteral("second report")));
    // A second click replaces the view's content instead of adding to it.
    QVERIFY(!m_list->viewText().contains(QStringLiteral("first report")));
    // 100/62/8 gives 100−62−8 = 30 wrong.
    QCOMPARE(m_list->labelText("label_question"), countsText(100, 62, 30, 8));
}

void TestReportListShowing::countsLine_data()
{
    QTest::addColumn<QString>("counts");
    QTest::addColumn<QString>("shown");

    QTest::newRow("as stored") << QStringLiteral("100/62/8") << countsText(100, 62, 30, 8);
    // 5−0−5 = 0 wrong.
    QTest::newRow("none answered") << QStringLiteral("5/0/5") << countsText(5, 0, 0, 5);
    // What a damaged row holds: missing or non-numeric parts count as 0.
    QTest::newRow("empty") << QString(QLatin1String("")) << countsText(0, 0, 0, 0);
    // The missing unanswered part counts as 0, so wrong is 7−2−0 = 5.
    QTest::newRow("two parts") << QStringLiteral("7/2") << countsText(7, 2, 5, 0);
    QTest::newRow("words") << QStringLiteral("x/y/z") << countsText(0, 0, 0, 0);
    // The non-numeric right count becomes 0, so wrong is 9−0−2 = 7.
    QTest::newRow("one word") << QStringLiteral("9/x/2") << countsText(9, 0, 7, 2);
}

void TestReportListShowing::countsLine()
{
    QFETCH(QString, counts);
    QFETCH(QString, shown);
    // Report 9 is dated 04-01, newer than the others, so after relisting it is row 0.
    QVERIFY(ReportListFixture::store(9, QStringLiteral("2024-04-01 08:00:00"), 0, QStringLiteral("<p>damaged</p>"),
                                     counts));
    // Relisted because report 9 was stored after init's listing.
    m_list->page()->setReportType(0);
    QCOMPARE(m_list->rowNumbers().first(), 9);

    m_list->clickTime(0);

    QCOMPARE(m_list->labelText("label_question"), shown);
    QVERIFY(m_list->viewShows(QStringLiteral("damaged")));
}

void TestReportListShowing::deleteButtonShowsNothing()
{
    m_list->clickTime(0);
    QVERIFY(m_list->viewShows(QStringLiteral("second report")));

    // The delete cell of row 1 asks for confirmation but does not move the current row or change
    // what is shown.
    m_list->clickDelete(1);

    QVERIFY(ReportListFixture::shownConfirmation());
    QCOMPARE(m_list->table()->currentRow(), 0);
    QCOMPARE(m_list->labelText("label_title"), titleText(QStringLiteral("2024-03-05 10:00:00 周二")));
    QCOMPARE(m_list->labelText("label_question"), countsText(100, 62, 30, 8));
    // The confirmation is answered with pushButton_save_2; the second report is still in the view
    // after that.
    QVERIFY(ReportListFixture::answerConfirmation("pushButton_save_2"));
    QVERIFY(m_list->viewText().contains(QStringLiteral("second report")));
}

void TestReportListShowing::missingRowsAndStatesDoNothing_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("row");

    // Rows -1 and 2 lie outside the two listed rows; state 2 is neither the show state (0) nor the
    // delete state (1).
    QTest::newRow("show row -1") << 0 << -1;
    QTest::newRow("show row 2 of 2") << 0 << 2;
    QTest::newRow("delete row -1") << 1 << -1;
    QTest::newRow("delete row 2 of 2") << 1 << 2;
    QTest::newRow("state 2") << 2 << 1;
}

void TestReportListShowing::missingRowsAndStatesDoNothing()
{
    QFETCH(int, state);
    QFETCH(int, row);
    m_list->clickTime(0);
    QVERIFY(m_list->viewShows(QStringLiteral("second report")));
    const QString title = m_list->labelText("label_title");

    // Called directly, because clicks cannot produce out-of-range rows or states.
    m_list->page()->receiveCellState(state, 1, row);

    // No confirmation is asked for, and title, counts and view keep the second report.
    QVERIFY(!ReportListFixture::shownConfirmation());
    QCOMPARE(m_list->labelText("label_title"), title);
    QCOMPARE(m_list->labelText("label_question"), countsText(100, 62, 30, 8));
    QVERIFY(m_list->viewText().contains(QStringLiteral("second report")));
}

void TestReportListShowing::headerOnlyForARowOfTheListShown_data()
{
    // The list chosen first and its row clicked; what is listed next, with or without the
    // dialogue exams stored; whether the report and its header stay.
    QTest::addColumn<QString>("first");
    QTest::addColumn<int>("clickedRow");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("then");
    QTest::addColumn<bool>("dialogueExamsStored");
    QTest::addColumn<bool>("kept");

    // Each row: first button, row to click, text in the view, what is listed next, whether the
    // kind 0 rows remain, and whether the report stays.
    QTest::newRow("人机对话 report, 模拟考场 listed") << "pushButton_talk" << 1 << "first report"
                                                      << "pushButton_noni" << true << false;
    QTest::newRow("模拟考场 report, an empty 人机对话 list") << "pushButton_noni" << 0 << "simulated"
                                                             << "pushButton_talk" << false << false;
    QTest::newRow("模拟考场 report, 人机对话 listed") << "pushButton_noni" << 0 << "simulated"
                                                      << "pushButton_talk" << true << false;
    // "predicted papers" is not a button name; it is chosen with setReportType(2), as a hosting
    // page would.
    QTest::newRow("模拟考场 report, predicted papers without reports") << "pushButton_noni" << 0 << "simulated"
                                                                       << "predicted papers" << true << false;
    // The hosting page lists its kind again each time it shows it.
    QTest::newRow("模拟考场 report, 模拟考场 again") << "pushButton_noni" << 0 << "simulated"
                                                     << "pushButton_noni" << true << true;
}

void TestReportListShowing::headerOnlyForARowOfTheListShown()
{
    QFETCH(QString, first);
    QFETCH(int, clickedRow);
    QFETCH(QString, shown);
    QFETCH(QString, then);
    QFETCH(bool, dialogueExamsStored);
    QFETCH(bool, kept);
    // The title shown when no report is chosen; the page must start with it.
    const QString emptyTitle = titleText(QStringLiteral("记录内容"));
    QCOMPARE(m_list->labelText("label_title"), emptyTitle);
    m_list->clickButton(qPrintable(first));
    m_list->clickTime(clickedRow);
    QVERIFY(m_list->viewShows(shown));
    const QString title = m_list->labelText("label_title");
    const QString counts = m_list->labelText("label_question");
    QVERIFY(title != emptyTitle && !counts.isEmpty());
    // Removes reports 1 and 2, so the talk list that follows comes out empty.
    if (!dialogueExamsStored)
        QVERIFY(SmallBankCopy::exec({QStringLiteral("delete from ConfigTable where V2 = '0'")}));

    if (then == QLatin1String("predicted papers"))
        m_list->page()->setReportType(2);
    else
        m_list->clickButton(qPrintable(then));

    // kept decides all three checks: title, counts and view either stay, or go back to the empty
    // title, empty counts and a view without the report.
    QCOMPARE(m_list->labelText("label_title"), kept ? title : emptyTitle);
    QCOMPARE(m_list->labelText("label_question"), kept ? counts : QString());
    QCOMPARE(m_list->viewText().contains(shown), kept);
}

void TestReportListShowing::reportGoneMeanwhileIsSaid()
{
    m_list->clickTime(0);
    QVERIFY(m_list->viewShows(QStringLiteral("second report")));
    // Deletes report 1 behind the page while its row is still listed; report numbers are kept in
    // V5, as storedNumbers shows afterwards.
    QVERIFY(SmallBankCopy::exec({QStringLiteral("delete from ConfigTable where V5 = 1")}));

    m_list->clickTime(1);

    QCOMPARE(m_list->labelText("label_title"), titleText(QStringLiteral("2024-03-01 09:15:00 周五")));
    QCOMPARE(m_list->labelText("label_question"), QStringLiteral("该学习记录已不存在。"));
    // The title still names the clicked row, but the counts say the record no longer exists and
    // the view is emptied.
    QCOMPARE(m_list->viewText(), QString());
    QCOMPARE(ReportListFixture::storedNumbers(), (QList<int>{2, 3}));
}

void TestReportListShowing::failedReadKeepsWhatIsShown()
{
    m_list->clickTime(0);
    QVERIFY(m_list->viewShows(QStringLiteral("second report")));
    const QString title = m_list->labelText("label_title");
    // The rename makes the read for the next click fail.
    QVERIFY(SmallBankCopy::exec({QStringLiteral("alter table ConfigTable rename to ConfigTableAway")}));
    // The failure is logged through qDebug with an [Error:] prefix naming ConfigTable; if that
    // message does not come, the test fails.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^\"\\[Error:\\].*ConfigTable")));

    m_list->clickTime(1);

    // The failed read leaves the previous title, counts and report in place.
    QCOMPARE(m_list->labelText("label_title"), title);
    QCOMPARE(m_list->labelText("label_question"), countsText(100, 62, 30, 8));
    QVERIFY(m_list->viewText().contains(QStringLiteral("second report")));
}

QTEST_MAIN(TestReportListShowing)
#include "TestReportListShowing.moc"
