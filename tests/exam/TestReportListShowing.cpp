#include "ReportListFixture.h"

#include <QtTest>

#include <memory>

// Showing a saved report: a click on a row's time puts the report into the view
// with its time as title and its counts beside it; the delete button shows
// nothing; damaged counts, a report gone meanwhile and a failed read.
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
    void dialogueButtonEmptiesTheView_data();
    void dialogueButtonEmptiesTheView();
    void reportGoneMeanwhileIsSaid();
    void failedReadKeepsWhatIsShown();

private:
    static QString countsText(int total, int right, int wrong, int unanswered)
    {
        return QStringLiteral("总题：%1  正确：%2  错误：<font color=\"#FF0000\">%3</font> 未做:<font "
                              "color=\"#FF0000\">%4</font>")
            .arg(total)
            .arg(right)
            .arg(wrong)
            .arg(unanswered);
    }
    static QString titleText(const QString &text)
    {
        return QStringLiteral("<html><head/><body><p><span style=\" font-size:14pt; "
                              "font-weight:600;\">%1</span></p></body></html>")
            .arg(text);
    }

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
    QVERIFY(ReportListFixture::store(3, QStringLiteral("2024-03-02 10:00:00"), 1, QStringLiteral("<p>simulated</p>")));
    m_list->page()->setReportType(0);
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
    QCOMPARE(m_list->labelText("label_question"), countsText(10, 6, 3, 1));

    m_list->clickTime(0);

    QVERIFY(m_list->viewShows(QStringLiteral("second report")));
    QVERIFY(!m_list->viewText().contains(QStringLiteral("first report")));
    QCOMPARE(m_list->labelText("label_question"), countsText(100, 62, 30, 8));
}

void TestReportListShowing::countsLine_data()
{
    QTest::addColumn<QString>("counts");
    QTest::addColumn<QString>("shown");

    QTest::newRow("as stored") << QStringLiteral("100/62/8") << countsText(100, 62, 30, 8);
    QTest::newRow("none answered") << QStringLiteral("5/0/5") << countsText(5, 0, 0, 5);
    // What a damaged row holds: missing or non-numeric parts count as 0.
    QTest::newRow("empty") << QString(QLatin1String("")) << countsText(0, 0, 0, 0);
    QTest::newRow("two parts") << QStringLiteral("7/2") << countsText(7, 2, 5, 0);
    QTest::newRow("words") << QStringLiteral("x/y/z") << countsText(0, 0, 0, 0);
    QTest::newRow("one word") << QStringLiteral("9/x/2") << countsText(9, 0, 7, 2);
}

void TestReportListShowing::countsLine()
{
    QFETCH(QString, counts);
    QFETCH(QString, shown);
    QVERIFY(ReportListFixture::store(9, QStringLiteral("2024-04-01 08:00:00"), 0, QStringLiteral("<p>damaged</p>"),
                                     counts));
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

    m_list->clickDelete(1);

    QVERIFY(ReportListFixture::shownConfirmation());
    QCOMPARE(m_list->table()->currentRow(), 0);
    QCOMPARE(m_list->labelText("label_title"), titleText(QStringLiteral("2024-03-05 10:00:00 周二")));
    QCOMPARE(m_list->labelText("label_question"), countsText(100, 62, 30, 8));
    QVERIFY(ReportListFixture::answerConfirmation("pushButton_save_2"));
    QVERIFY(m_list->viewText().contains(QStringLiteral("second report")));
}

void TestReportListShowing::missingRowsAndStatesDoNothing_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("row");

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

    m_list->page()->receiveCellState(state, 1, row);

    QVERIFY(!ReportListFixture::shownConfirmation());
    QCOMPARE(m_list->labelText("label_title"), title);
    QCOMPARE(m_list->labelText("label_question"), countsText(100, 62, 30, 8));
    QVERIFY(m_list->viewText().contains(QStringLiteral("second report")));
}

void TestReportListShowing::dialogueButtonEmptiesTheView_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("emptied");

    QTest::newRow("人机对话") << QStringLiteral("pushButton_talk") << true;
    QTest::newRow("模拟考场") << QStringLiteral("pushButton_noni") << false;
}

void TestReportListShowing::dialogueButtonEmptiesTheView()
{
    QFETCH(QString, button);
    QFETCH(bool, emptied);
    m_list->clickTime(1);
    QVERIFY(m_list->viewShows(QStringLiteral("first report")));

    m_list->clickButton(qPrintable(button));

    QCOMPARE(m_list->viewText().isEmpty(), emptied);
    // The labels keep the last report's time and counts either way.
    QCOMPARE(m_list->labelText("label_question"), countsText(10, 6, 3, 1));
}

void TestReportListShowing::reportGoneMeanwhileIsSaid()
{
    m_list->clickTime(0);
    QVERIFY(m_list->viewShows(QStringLiteral("second report")));
    QVERIFY(SmallBankCopy::exec({QStringLiteral("delete from ConfigTable where V5 = 1")}));

    m_list->clickTime(1);

    QCOMPARE(m_list->labelText("label_title"), titleText(QStringLiteral("2024-03-01 09:15:00 周五")));
    QCOMPARE(m_list->labelText("label_question"), QStringLiteral("该学习记录已不存在。"));
    QCOMPARE(m_list->viewText(), QString());
    QCOMPARE(ReportListFixture::storedNumbers(), (QList<int>{2, 3}));
}

void TestReportListShowing::failedReadKeepsWhatIsShown()
{
    m_list->clickTime(0);
    QVERIFY(m_list->viewShows(QStringLiteral("second report")));
    const QString title = m_list->labelText("label_title");
    QVERIFY(SmallBankCopy::exec({QStringLiteral("alter table ConfigTable rename to ConfigTableAway")}));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^\"\\[Error:\\].*ConfigTable")));

    m_list->clickTime(1);

    QCOMPARE(m_list->labelText("label_title"), title);
    QCOMPARE(m_list->labelText("label_question"), countsText(100, 62, 30, 8));
    QVERIFY(m_list->viewText().contains(QStringLiteral("second report")));
}

QTEST_MAIN(TestReportListShowing)
#include "TestReportListShowing.moc"
