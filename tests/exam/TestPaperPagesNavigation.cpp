/*
 * Checks the section switching of both paper pages, each test running once per kind from its data
 * table. A PaperPagesFixture builds the page; section() names the shown section and buttonStates()
 * gives one character per navigation button, with 2 at the marked one, so "200" means home is
 * marked. Reports are written straight into ConfigTable through storeReport, and listedReports
 * counts the rows of the embedded report table, so a count that stays the same after a new report
 * shows that the list was not read again.
 */
#include "PaperPagesFixture.h"

#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

// The three sections of a paper page: home after set-up, the buttons switching and
// marking the section, the reports section listing only the page's kind, a second click
// on the selected button changing nothing, and the report list's return leading home.
class TestPaperPagesNavigation : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void setUpShowsTheKindsHome_data();
    void setUpShowsTheKindsHome();
    void buttonsSwitchSections_data();
    void buttonsSwitchSections();
    void selectedButtonAgainChangesNothing_data();
    void selectedButtonAgainChangesNothing();
    void reportListReturnsHome_data();
    void reportListReturnsHome();

private:
    static void kinds();
    // How many reports the embedded list shows.
    static int listedReports(const PaperPagesFixture &fixture);
    static bool storeReport(int number, int kind, const QString &time);
};

void TestPaperPagesNavigation::cleanup()
{
    ExamWindowFixture::closeDialogs();
}

// Fills the data table shared by every test that varies only by kind: one "kind" column with a
// predicted row and a secret row.
void TestPaperPagesNavigation::kinds()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("predicted") << "predicted";
    QTest::newRow("secret") << "secret";
}

int TestPaperPagesNavigation::listedReports(const PaperPagesFixture &fixture)
{
    // Counts the rows of the first QTableWidget of that name anywhere below the page, whichever
    // section is shown; the callers read it after clicking button 2.
    return fixture.page()->findChild<QTableWidget *>(QStringLiteral("tableWidget"))->rowCount();
}

bool TestPaperPagesNavigation::storeReport(int number, int kind, const QString &time)
{
    // Each arg fills the lowest placeholder still left, so number fills both %1, time fills %2 and
    // kind fills %3: storeReport(3, 2, t) inserts Key '3', V1 t, V2 '2' and V5 3. The report list
    // filters on V2, and the result is false when the insert fails.
    return SmallBankCopy::exec({QStringLiteral("insert into ConfigTable (Key, V1, V2, V3, V4, V5) "
                                               "values('%1', '%2', '%3', '<p>report</p>', '5/1/3', %1)")
                                    .arg(number)
                                    .arg(time)
                                    .arg(kind)});
}

void TestPaperPagesNavigation::setUpShowsTheKindsHome_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("paragraphs");
    // The leading spaces of the button and description texts are part of what is expected, and
    // paragraphs is the block count of the about text: one for predicted, two for secret.
    QTest::newRow("predicted") << "predicted"
                               << "YaTiWidget" << QStringList{"  押题首页", "  押题试题", "  押题报表"} << "关于押题"
                               << "      押题试卷由专业医考专家团队" << 1;
    QTest::newRow("secret") << "secret"
                            << "MiJuanUi" << QStringList{"  密卷首页", "  密卷试题", "  密卷报表"} << "关于密卷"
                            << "      密卷由全国医学考试研究专家组" << 2;
}

void TestPaperPagesNavigation::setUpShowsTheKindsHome()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(QStringList, buttons);
    QFETCH(QString, heading);
    QFETCH(QString, description);
    QFETCH(int, paragraphs);
    PaperPagesFixture fixture(kind);
    QVERIFY(fixture.isOpen());

    QCOMPARE(fixture.page()->objectName(), name);
    QCOMPARE(fixture.section(), QStringLiteral("home"));
    // Right after construction the first button is already marked, with no click needed.
    QCOMPARE(fixture.buttonStates(), QStringLiteral("200"));
    QStringList texts;
    for (int id = 0; id < 3; ++id)
        texts << fixture.button(id)->text();
    QCOMPARE(texts, buttons);
    // Only a containment check, so other text around the heading in that label still passes.
    QVERIFY(fixture.page()->findChild<QLabel *>(QStringLiteral("label_new_5"))->text().contains(heading));
    // The report view below has a text box of that name too.
    QTextEdit *text = fixture.page()
                          ->findChild<QWidget *>(QStringLiteral("page_5"))
                          ->findChild<QTextEdit *>(QStringLiteral("textEdit"));
    // startsWith keeps the check to the opening words, while blockCount counts paragraphs, so one
    // paragraph split or merged fails the next line.
    QVERIFY(text->toPlainText().startsWith(description));
    QCOMPARE(text->document()->blockCount(), paragraphs);
    // Nothing is read before the papers are asked for.
    QVERIFY(fixture.rows().isEmpty());
}

void TestPaperPagesNavigation::buttonsSwitchSections_data()
{
    kinds();
}

void TestPaperPagesNavigation::buttonsSwitchSections()
{
    QFETCH(QString, kind);
    PaperPagesFixture fixture(kind);
    QVERIFY(fixture.isOpen());
    // One report of each paper kind: the page lists its own.
    QVERIFY(storeReport(1, 2, QStringLiteral("2024-03-01 09:00:00")));
    QVERIFY(storeReport(2, 3, QStringLiteral("2024-03-02 09:00:00")));
    // The count of 2 below expects paperType() to equal one of the two fixed kinds, so the page's
    // own kind has two rows and the other kind's row is left out.
    QVERIFY(storeReport(3, fixture.paperType(), QStringLiteral("2024-03-03 09:00:00")));

    fixture.openPapers();
    QCOMPARE(fixture.section(), QStringLiteral("papers"));
    QCOMPARE(fixture.buttonStates(), QStringLiteral("020"));
    // Reports can be reached straight from papers, and the final 200 shows that button 0 leads
    // home from there.
    fixture.clickButton(2);
    QCOMPARE(fixture.section(), QStringLiteral("reports"));
    QCOMPARE(fixture.buttonStates(), QStringLiteral("002"));
    QCOMPARE(listedReports(fixture), 2);
    fixture.clickButton(0);
    QCOMPARE(fixture.section(), QStringLiteral("home"));
    QCOMPARE(fixture.buttonStates(), QStringLiteral("200"));
}

void TestPaperPagesNavigation::selectedButtonAgainChangesNothing_data()
{
    kinds();
}

void TestPaperPagesNavigation::selectedButtonAgainChangesNothing()
{
    QFETCH(QString, kind);
    PaperPagesFixture fixture(kind);
    QVERIFY(fixture.isOpen());
    QVERIFY(storeReport(1, fixture.paperType(), QStringLiteral("2024-03-01 09:00:00")));
    fixture.clickButton(2);
    // The first entry into reports reads the one report stored so far.
    QCOMPARE(listedReports(fixture), 1);

    QVERIFY(storeReport(2, fixture.paperType(), QStringLiteral("2024-03-02 09:00:00")));
    fixture.clickButton(2);
    // A report stored while reports is shown is not picked up by clicking the selected button
    // again: the count stays 1 and the marking stays 002.
    QCOMPARE(listedReports(fixture), 1);
    QCOMPARE(fixture.buttonStates(), QStringLiteral("002"));

    // Entered again from another section, the list is read anew.
    fixture.clickButton(0);
    // The second click lands on home while home is already selected and must leave it unchanged.
    fixture.clickButton(0);
    QCOMPARE(fixture.section(), QStringLiteral("home"));
    QCOMPARE(fixture.buttonStates(), QStringLiteral("200"));
    fixture.clickButton(2);
    // Re-entering reports from another section reads the list again, now with both reports.
    QCOMPARE(listedReports(fixture), 2);
}

void TestPaperPagesNavigation::reportListReturnsHome_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("returnButton");
    QTest::addColumn<QString>("returnText");
    QTest::newRow("predicted") << "predicted"
                               << "pushButton_YaTi"
                               << "返回押题首页";
    QTest::newRow("secret") << "secret"
                            << "pushButton_MiJuan"
                            << "返回密卷首页";
}

void TestPaperPagesNavigation::reportListReturnsHome()
{
    QFETCH(QString, kind);
    QFETCH(QString, returnButton);
    QFETCH(QString, returnText);
    PaperPagesFixture fixture(kind);
    QVERIFY(fixture.isOpen());
    // Passing through papers first is what lets the home expected below differ from returning to
    // the section shown before.
    fixture.openPapers();
    fixture.clickButton(2);
    // The return button's name and text differ by kind, and it must be visible in the reports
    // section.
    auto *back = fixture.page()->findChild<QPushButton *>(returnButton);
    QVERIFY(back->isVisible());
    QCOMPARE(back->text(), returnText);

    QTest::mouseClick(back, Qt::LeftButton);

    // Home, not the papers shown before the reports.
    QCOMPARE(fixture.section(), QStringLiteral("home"));
    QCOMPARE(fixture.buttonStates(), QStringLiteral("200"));
}

QTEST_MAIN(TestPaperPagesNavigation)
#include "TestPaperPagesNavigation.moc"
