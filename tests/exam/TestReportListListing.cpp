/*
 * Tests the report list of LearnReportWidget through ReportListFixture. Each test function, and
 * each data row, gets a new fixture in init, which must open and must store the same mixed rows. A
 * test chooses a kind with setReportType or a kind button. It then checks the listed report
 * numbers, the row texts and heights, which kind buttons are not hidden, what sendReturn carries
 * and the failure label. The fixture is dropped in cleanup, so no page state passes from one test
 * to the next.
 */
#include "ReportListFixture.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

// Which saved reports the list shows: one kind at a time, newest first, each row
// with its save time and Chinese weekday; which kind buttons a hosting page gets;
// what the return buttons report; and kinds and failures that change nothing.
class TestReportListListing : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void newestFirstWithChineseWeekday();
    void hostingPageChoosesKindAndButtons_data();
    void hostingPageChoosesKindAndButtons();
    void hiddenButtonsStayHidden();
    void kindButtonsList_data();
    void kindButtonsList();
    void unknownKindChangesNothing_data();
    void unknownKindChangesNothing();
    void returnButtonsReportTheKind_data();
    void returnButtonsReportTheKind();
    void failedListingSaysWhy();

private:
    // Three reports of kind 0 saved in a shuffled order, one of each other kind, and
    // the exam-date row, which shares the table but is no report.
    static bool storeMixedKinds();
    // Which kind buttons are not hidden, as "talk,noni".
    QString offeredButtons() const;

    // Created in init and destroyed in cleanup, so every test and data row works on a new page.
    std::unique_ptr<ReportListFixture> m_list;
};

void TestReportListListing::init()
{
    m_list = std::make_unique<ReportListFixture>();
    QVERIFY(m_list->isOpen());
    // A failed store aborts the test here, so no test runs on a partly filled table.
    QVERIFY(storeMixedKinds());
}

void TestReportListListing::cleanup()
{
    m_list.reset();
}

bool TestReportListListing::storeMixedKinds()
{
    // The stores are chained with &&, so the first one that fails stops the rest and the result is
    // false. Reports 1–3 are kind 0, saved 03-01, 03-05 and 02-10, so newest first gives 2, 1, 3.
    // Reports 4–7 are one each of kinds 1–4. The ExamTime row's V2 of '0' is the value kind 0 rows
    // carry, so the lists of three that the tests expect also check that this row is kept out.
    return ReportListFixture::store(1, QStringLiteral("2024-03-01 09:15:00"), 0, QStringLiteral("one")) &&
           ReportListFixture::store(2, QStringLiteral("2024-03-05 10:00:00"), 0, QStringLiteral("two")) &&
           ReportListFixture::store(3, QStringLiteral("2024-02-10 23:59:59"), 0, QStringLiteral("three")) &&
           ReportListFixture::store(4, QStringLiteral("2024-03-02 08:00:00"), 1, QStringLiteral("four")) &&
           ReportListFixture::store(5, QStringLiteral("2024-03-03 08:00:00"), 2, QStringLiteral("five")) &&
           ReportListFixture::store(6, QStringLiteral("2024-03-04 08:00:00"), 3, QStringLiteral("six")) &&
           ReportListFixture::store(7, QStringLiteral("2024-03-06 08:00:00"), 4, QStringLiteral("seven")) &&
           SmallBankCopy::exec({QStringLiteral("insert into ConfigTable (Key, V1, V2, V3, V4, V5) "
                                               "values('ExamTime', '2025-08-23', '0', '', '', 0)")});
}

QString TestReportListListing::offeredButtons() const
{
    QStringList names;
    // A fixed order, so the joined result always reads in it, e.g. "talk,noni" and never
    // "noni,talk".
    for (const char *name : {"talk", "noni", "YaTi", "MiJuan", "videoreport"}) {
        auto *button = m_list->page()->findChild<QPushButton *>(QStringLiteral("pushButton_%1").arg(name));
        // isHidden, not isVisible, so the answer does not depend on whether the page itself is on
        // screen.
        if (!button->isHidden())
            names << QLatin1String(name);
    }
    // With nothing offered this joins to an empty QString, which hiddenButtonsStayHidden compares
    // against.
    return names.join(QLatin1Char(','));
}

void TestReportListListing::newestFirstWithChineseWeekday()
{
    m_list->page()->setReportType(0);

    // The kind 1 row (4) and the ExamTime row are left out.
    QCOMPARE(m_list->rowNumbers(), (QList<int>{2, 1, 3}));
    QStringList texts;
    for (int row = 0; row < 3; ++row) {
        texts << m_list->cell(row)->getText();
        // The cell's getText and its label_text child must agree, so the text checked is the text
        // shown.
        QCOMPARE(m_list->cell(row)->findChild<QLabel *>(QStringLiteral("label_text"))->text(), texts.last());
        QCOMPARE(m_list->table()->rowHeight(row), 28);
    }
    // Each text is the save time, a space and the weekday: 2024-03-05 was a Tuesday (周二), 03-01 a
    // Friday (周五) and 02-10 a Saturday (周六).
    QCOMPARE(texts, (QStringList{QStringLiteral("2024-03-05 10:00:00 周二"), QStringLiteral("2024-03-01 09:15:00 周五"),
                                 QStringLiteral("2024-02-10 23:59:59 周六")}));
}

void TestReportListListing::hostingPageChoosesKindAndButtons_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<int>>("numbers");
    QTest::addColumn<QString>("buttons");

    // Kinds 0 and 1 both list the kind 0 rows and offer both dialogue buttons. Kinds 2–4 list only
    // their own row and offer only their own button.
    QTest::newRow("question-bank page") << 0 << QList<int>{2, 1, 3} << QStringLiteral("talk,noni");
    // The simulated exams are reached only through their own button.
    QTest::newRow("simulated exams ask for dialogue exams") << 1 << QList<int>{2, 1, 3} << QStringLiteral("talk,noni");
    QTest::newRow("predicted papers") << 2 << QList<int>{5} << QStringLiteral("YaTi");
    QTest::newRow("secret papers") << 3 << QList<int>{6} << QStringLiteral("MiJuan");
    QTest::newRow("video lessons") << 4 << QList<int>{7} << QStringLiteral("videoreport");
}

void TestReportListListing::hostingPageChoosesKindAndButtons()
{
    QFETCH(int, kind);
    QFETCH(QList<int>, numbers);
    QFETCH(QString, buttons);

    m_list->page()->setReportType(kind);

    QCOMPARE(m_list->rowNumbers(), numbers);
    QCOMPARE(offeredButtons(), buttons);
}

void TestReportListListing::hiddenButtonsStayHidden()
{
    // Kind 2 hides talk and noni. Switching to 0 afterwards hides YaTi but does not show the other
    // two again, so no button is offered while the kind 0 rows are listed.
    m_list->page()->setReportType(2);
    m_list->page()->setReportType(0);

    QCOMPARE(offeredButtons(), QString());
    QCOMPARE(m_list->rowNumbers(), (QList<int>{2, 1, 3}));
}

void TestReportListListing::kindButtonsList_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QList<int>>("numbers");

    // talk lists kind 0 (2, 1, 3); noni lists kind 1, whose only row is 4.
    QTest::newRow("人机对话") << QStringLiteral("pushButton_talk") << QList<int>{2, 1, 3};
    QTest::newRow("模拟考场") << QStringLiteral("pushButton_noni") << QList<int>{4};
}

void TestReportListListing::kindButtonsList()
{
    QFETCH(QString, button);
    QFETCH(QList<int>, numbers);
    m_list->page()->setReportType(0);
    // Switching away and back first, so the checked click comes from a page that has already
    // changed kind.
    m_list->clickButton("pushButton_noni");
    m_list->clickButton("pushButton_talk");

    m_list->clickButton(qPrintable(button));

    QCOMPARE(m_list->rowNumbers(), numbers);
}

void TestReportListListing::unknownKindChangesNothing_data()
{
    QTest::addColumn<int>("kind");

    // Kinds outside 0–4, on both sides.
    QTest::newRow("5") << 5;
    QTest::newRow("7") << 7;
    QTest::newRow("9") << 9;
    QTest::newRow("-1") << -1;
}

void TestReportListListing::unknownKindChangesNothing()
{
    QFETCH(int, kind);
    // Row 8 is stored under the unknown kind itself, so any listing that accepted the kind would
    // show it.
    QVERIFY(ReportListFixture::store(8, QStringLiteral("2024-03-07 08:00:00"), kind, QStringLiteral("eight")));
    // Kind 2 is listed first, so "nothing changed" means row 5 with only YaTi offered.
    m_list->page()->setReportType(2);
    // The spy starts after the setup, so only the click below is counted.
    QSignalSpy returns(m_list->page(), &LearnReportWidget::sendReturn);

    m_list->page()->setReportType(kind);
    QCOMPARE(m_list->rowNumbers(), QList<int>{5});
    QCOMPARE(offeredButtons(), QStringLiteral("YaTi"));
    // initData with the same kind leaves the list as it was too.
    m_list->page()->initData(kind);
    QCOMPARE(m_list->rowNumbers(), QList<int>{5});

    m_list->clickButton("pushButton_YaTi");
    QCOMPARE(returns.count(), 1);
    // The return button still reports 2, the last kind that was accepted.
    QCOMPARE(returns.at(0).at(0).toInt(), 2);
}

void TestReportListListing::returnButtonsReportTheKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("button");

    QTest::newRow("predicted papers") << 2 << QStringLiteral("pushButton_YaTi");
    QTest::newRow("secret papers") << 3 << QStringLiteral("pushButton_MiJuan");
    QTest::newRow("video lessons") << 4 << QStringLiteral("pushButton_videoreport");
}

void TestReportListListing::returnButtonsReportTheKind()
{
    QFETCH(int, kind);
    QFETCH(QString, button);
    m_list->page()->setReportType(kind);
    // The spy is made after the kind is set, so exactly one emission comes from the click.
    QSignalSpy returns(m_list->page(), &LearnReportWidget::sendReturn);

    m_list->clickButton(qPrintable(button));

    QCOMPARE(returns.count(), 1);
    QCOMPARE(returns.at(0).at(0).toInt(), kind);
}

void TestReportListListing::failedListingSaysWhy()
{
    m_list->page()->setReportType(0);
    // A kind 0 report is on view before the failure, so clearing it is part of what is checked.
    m_list->clickTime(1);
    // Renaming the table makes the next read of it fail; it is restored at the end of the test.
    QVERIFY(SmallBankCopy::exec({QStringLiteral("alter table ConfigTable rename to ConfigTableAway")}));

    m_list->clickButton("pushButton_noni");

    // The dialogue exams' rows and report are none of the simulated exams': the list says
    // why it holds none instead.
    QCOMPARE(m_list->rowNumbers(), QList<int>());
    QCOMPARE(m_list->viewText(), QString());
    // The label counts as telling only while it exists and is visible; a hidden label reads as
    // empty.
    const auto told = [this] {
        const QLabel *line = m_list->page()->findChild<QLabel *>(QStringLiteral("listReadFailureLabel"));
        return line && line->isVisible() ? line->text() : QString();
    };
    QCOMPARE(told(), QStringLiteral("读取题库时出错,列表没有读出.出错的原因已写入日志."));
    QVERIFY(SmallBankCopy::exec({QStringLiteral("alter table ConfigTableAway rename to ConfigTable")}));
    // Once the table is back, the next listing fills the rows again and hides the failure text.
    m_list->clickButton("pushButton_talk");
    QCOMPARE(m_list->rowNumbers(), (QList<int>{2, 1, 3}));
    QCOMPARE(told(), QString());
}

QTEST_MAIN(TestReportListListing)
#include "TestReportListListing.moc"
