/*
 * Checks how the quick review shows a category's questions in a ViewReport window, found through
 * QuickReviewFixture::reportWindow. init opens the bank and the page, sets the colour and chooses
 * row 2 of the chapter list, so the table holds two categories. Each test then clicks a row's open
 * button, double-clicks a row's name or presses beside the button. One window is expected to serve
 * every category, retitled and refilled each time, brought back when minimised and deleted with
 * the page. questionText and optionText read the expected text straight from the bank copy.
 */
#include "QuickReviewFixture.h"
#include "support/EventWait.h"

#include <QPointer>
#include <QTextEdit>
#include <QtTest>

#include <memory>

// Opening a category of the quick review: the one report window, titled with the
// category, fills with its questions and their right options.
class TestQuickReviewOpening : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(!DemoBankFixture::smallBankFolder().isEmpty()); }
    void init();
    void cleanup();
    void buttonOpensTheReview();
    void doubleClickOpensTheReview();
    void oneWindowForEveryCategory();
    void pressOutsideTheButton();
    void windowGoesWithThePage();
    void firstFocusOnTheText();
    void minimisedWindowComesBack();

private:
    void clickButton(int row);
    // The text is read from the bank by id, so the checks follow whatever the bank holds.
    static QString questionText(int queId)
    {
        return SmallBankCopy::scalar(QString("select queText from tQue where queId = %1").arg(queId)).toString();
    }
    // letter is the option's name; buttonOpensTheReview passes the first character of a question's
    // answer.
    static QString optionText(int queId, const QString &letter)
    {
        return SmallBankCopy::scalar(
                   QString("select optText from tQueOpt where queId = %1 and optName = '%2'").arg(queId).arg(letter))
            .toString();
    }

    std::unique_ptr<QuickReviewFixture> m_fixture;
    std::unique_ptr<QuickBackQuestions> m_page;
};

void TestQuickReviewOpening::init()
{
    m_fixture = std::make_unique<QuickReviewFixture>();
    QVERIFY(m_fixture->isOpen());
    m_page = std::make_unique<QuickBackQuestions>();
    m_page->resize(900, 500);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get(), kEventWaitMs));
    // initData must return 1 here, marking the page's first opening.
    QCOMPARE(m_page->initData(), 1);
    m_page->setSkinColor("95,182,2,255");
    // 龋病: its two sections.
    QListView *list = QuickReviewFixture::chapterList(*m_page);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualRect(list->model()->index(2, 0)).center());
    QCOMPARE(QuickReviewFixture::listed(*m_page), QStringList({"龋病病因", "龋病的诊断与治疗"}));
}

void TestQuickReviewOpening::cleanup()
{
    m_page.reset();
    // With the page gone, no report window may be left; only then is the bank fixture closed.
    QCOMPARE(QuickReviewFixture::reportWindow(), nullptr);
    m_fixture.reset();
}

void TestQuickReviewOpening::clickButton(int row)
{
    QWidget *viewport = QuickReviewFixture::table(*m_page)->viewport();
    const QPoint button = QuickReviewFixture::openButton(*m_page, row);
    // The pointer is moved over the button before the press, as a real mouse would be.
    QTest::mouseMove(viewport, button);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, button);
}

void TestQuickReviewOpening::buttonOpensTheReview()
{
    QCOMPARE(QuickReviewFixture::reportWindow(), nullptr);
    clickButton(1);
    ViewReport *window = QuickReviewFixture::reportWindow();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(QuickReviewFixture::title(*window), QString("龋病的诊断与治疗"));
    // Category 312: the A3 group with questions 117 and 118, each with its right option.
    const QString text = QuickReviewFixture::reviewText(*window);
    QVERIFY2(text.contains(questionText(117)) && text.contains(questionText(118)), qPrintable(text));
    // Only the first character of question 117's answer is taken as the option name.
    const QString right117 = SmallBankCopy::scalar("select answer from tQue where queId = 117").toString();
    QVERIFY2(text.contains(optionText(117, right117.left(1))), qPrintable(text));
    // Question 114 belongs to the other category, so its absence shows the window holds only the
    // chosen category's questions.
    QVERIFY2(!text.contains(questionText(114)), qPrintable(text));
    // Closing the program's last window ends it even while the review is open.
    QVERIFY(!window->testAttribute(Qt::WA_QuitOnClose));
}

void TestQuickReviewOpening::doubleClickOpensTheReview()
{
    QTableView *table = QuickReviewFixture::table(*m_page);
    // On the row's name, away from its button.
    const QRect row = table->visualRect(table->model()->index(0, 0));
    const QPoint name(row.x() + 30, row.center().y());
    // A learner's double click: a click, then the second press, which the test library
    // sends as the double click alone.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, name);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, name);
    ViewReport *window = QuickReviewFixture::reportWindow();
    QVERIFY(window);
    QCOMPARE(QuickReviewFixture::title(*window), QString("龋病病因"));
    const QString text = QuickReviewFixture::reviewText(*window);
    QVERIFY2(text.contains(questionText(114)) && !text.contains(questionText(117)), qPrintable(text));
}

void TestQuickReviewOpening::oneWindowForEveryCategory()
{
    clickButton(0);
    // A QPointer turns null if the window is deleted, so the later comparison also shows that
    // close only hid it.
    QPointer<ViewReport> first = QuickReviewFixture::reportWindow();
    QVERIFY(first);
    // The first category's text is read before closing, so the window has been filled once before
    // it is reused.
    QuickReviewFixture::reviewText(*first);
    first->close();
    clickButton(1);
    // The same window object comes back, visible again, with the second category's title and
    // questions.
    QCOMPARE(QuickReviewFixture::reportWindow(), first.data());
    QVERIFY(first->isVisible());
    QCOMPARE(QuickReviewFixture::title(*first), QString("龋病的诊断与治疗"));
    const QString text = QuickReviewFixture::reviewText(*first);
    QVERIFY2(text.contains(questionText(117)) && !text.contains(questionText(114)), qPrintable(text));
}

void TestQuickReviewOpening::pressOutsideTheButton()
{
    QTableView *table = QuickReviewFixture::table(*m_page);
    const QRect row = table->visualRect(table->model()->index(0, 0));
    // A single click on the name opens nothing; only the button or a double click does.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(row.x() + 30, row.center().y()));
    QCOMPARE(QuickReviewFixture::reportWindow(), nullptr);
}

void TestQuickReviewOpening::windowGoesWithThePage()
{
    clickButton(0);
    QPointer<ViewReport> window = QuickReviewFixture::reportWindow();
    QVERIFY(window);
    // Deleting the page takes the window with it, which the QPointer shows by turning null.
    m_page.reset();
    QVERIFY(!window);
}

void TestQuickReviewOpening::firstFocusOnTheText()
{
    clickButton(0);
    ViewReport *window = QuickReviewFixture::reportWindow();
    QVERIFY(window);
    // Focus is checked only once the window is active, because the focus widget belongs to the
    // active window.
    QVERIFY(QTest::qWaitForWindowActive(window, kEventWaitMs));
    // Space then scrolls the text; it never minimises or closes the window.
    QCOMPARE(QApplication::focusWidget(), window->findChild<QTextEdit *>("textEdit"));
}

void TestQuickReviewOpening::minimisedWindowComesBack()
{
    clickButton(0);
    ViewReport *window = QuickReviewFixture::reportWindow();
    QVERIFY(window);
    QuickReviewFixture::reviewText(*window);
    window->showMinimized();
    // Minimising can finish after the call returns, so the state is polled for up to kEventWaitMs.
    QTRY_VERIFY_WITH_TIMEOUT(window->isMinimized(), kEventWaitMs);

    // Opening another category brings the minimised window back and activates it, with no new
    // window made.
    clickButton(1);
    QCOMPARE(QuickReviewFixture::reportWindow(), window);
    QVERIFY(!window->isMinimized());
    QVERIFY(window->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(window, kEventWaitMs));
    QCOMPARE(QuickReviewFixture::title(*window), QString("龋病的诊断与治疗"));
    const QString text = QuickReviewFixture::reviewText(*window);
    QVERIFY2(text.contains(questionText(117)), qPrintable(text));
}

QTEST_MAIN(TestQuickReviewOpening)
#include "TestQuickReviewOpening.moc"
