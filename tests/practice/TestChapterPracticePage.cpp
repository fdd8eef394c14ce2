/*
 * Tests ChapterPracticePage, which shows a chapter list and, once a section is started, a practice
 * form in its place. Each test gets a fresh copy of the small bank and a Page fixture that shows
 * the widget and hands it to ChapterListClicks. Tests start sections and return from them, ask for
 * the next section, write answers straight to the database to check that figures refresh, and
 * check that MainWidget creates the page only once.
 */
#include "practice/ChapterPracticePage.h"
#include "practice/ExamQuestionsWidget.h"
#include "practice/SingleQuestionModelFrom.h"

#include "app/MainWidget.h"
#include "widgets/DelegateCellModel.h"
#include "widgets/NavView.h"

#include "ChapterListClicks.h"
#include "support/SmallBankCopy.h"
#include "support/TempWorkDir.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// From the chapter list into practice and back on the small bank. Sub-chapter
// 龋病 (tree row 2) holds sections 311 and 312.
class TestChapterPracticePage : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void firstShowingListsTheFirstSubChapter();
    void startOpensThePracticeForm();
    void returnShowsTheListWithFreshFigures();
    void nextSectionOpensTheFollowingRow();
    void nextSectionAfterTheLastRowDoesNothing();
    void isPageZeroOfTheMainWindow();

private:
    struct Page : ChapterListClicks
    {
        // The widget is shown and pageShown is called before findIn gets it, so the lists are
        // already filled when looked up.
        Page()
        {
            widget.setSkinColor(QStringLiteral("30,144,255,255"));
            widget.resize(1000, 650);
            widget.show();
            widget.pageShown();
            findIn(&widget);
        }
        // The start button of a painted section row.
        void startSection(int row) { clickSectionButton(row, 0); }

        ChapterPracticePage widget;
    };

    // Lives for the whole test object, while the bank copy is replaced for each test.
    TempWorkDir m_workDir;
    QScopedPointer<SmallBankCopy> m_bank;
};

void TestChapterPracticePage::init()
{
    // A fresh bank copy before every test keeps one test's writes out of the next, and cleanup
    // drops it.
    m_bank.reset(new SmallBankCopy);
    QVERIFY(m_bank->isOpen());
}

void TestChapterPracticePage::cleanup()
{
    m_bank.reset();
}

void TestChapterPracticePage::firstShowingListsTheFirstSubChapter()
{
    Page page;
    // Before any tree click the first sub-chapter is listed: one section, 321, and no practice
    // form yet.
    QCOMPARE(page.sectionModel()->count(), 1);
    QCOMPARE(page.sectionModel()->getData(0)->value1, QStringLiteral("321"));
    QCOMPARE(page.widget.practiceForm(), nullptr);
}

void TestChapterPracticePage::startOpensThePracticeForm()
{
    Page page;
    page.clickTreeRow(2);
    page.startSection(0);
    SingleQuestionModelFrom *form = page.widget.practiceForm();
    QVERIFY(form);
    QVERIFY(form->isVisible());
    QVERIFY(!page.widget.chapterList()->isVisible());
    // Showing the page again while practising leaves the form in place.
    page.widget.pageShown();
    QVERIFY(form->isVisible());
}

void TestChapterPracticePage::returnShowsTheListWithFreshFigures()
{
    Page page;
    page.clickTreeRow(2);
    page.startSection(1);
    SingleQuestionModelFrom *form = page.widget.practiceForm();
    QVERIFY(form);
    // Section 312's value5 reads "0" before the update.
    QCOMPARE(page.sectionModel()->getData(1)->value5, QStringLiteral("0"));
    // An answer given in the form meanwhile.
    QVERIFY(SmallBankCopy::exec({"update tQue set userStatus = '2', userAnswer = 'B', userTime = '2025-03-04 "
                                 "05:06:07' where queId = 117"}));
    QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("pushButton_return")), Qt::LeftButton);
    // QTRY_VERIFY polls, so the list may appear after further event processing.
    QTRY_VERIFY(page.widget.chapterList()->isVisible());
    QVERIFY(!form->isVisible());
    const SqliteData *row = page.sectionModel()->getData(1);
    // After returning, row 1 shows value5 going from 0 to 1 and the time written by the update.
    // The figures are read again from the database, not kept from the old model.
    QCOMPARE((QStringList{row->value1, row->value4, row->value5}), (QStringList{"312", "0", "1"}));
    QCOMPARE(row->time, QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7)));
    // The selection stays on the section that was practised.
    QCOMPARE(page.sections->currentIndex().row(), 1);
}

void TestChapterPracticePage::nextSectionOpensTheFollowingRow()
{
    Page page;
    page.clickTreeRow(2);
    page.startSection(0);
    SingleQuestionModelFrom *form = page.widget.practiceForm();
    QSignalSpy started(page.widget.chapterList(), &ExamQuestionsWidget::sendDataToSingleQuestionForm);
    // Return code 0 moves to the next section: from row 0 it starts row 1, section 312, in the
    // same form.
    form->receiveReturnQuestion(0);
    QTRY_COMPARE(started.count(), 1);
    QCOMPARE(started.first().at(0).value<SqliteData *>()->value1, QStringLiteral("312"));
    QCOMPARE(started.first().at(1).toInt(), 1);
    QCOMPARE(page.widget.practiceForm(), form);
    QVERIFY(form->isVisible());
    QCOMPARE(page.widget.chapterList()->getCurrentRow(), 1);
}

void TestChapterPracticePage::nextSectionAfterTheLastRowDoesNothing()
{
    Page page;
    page.clickTreeRow(2);
    page.startSection(1);
    SingleQuestionModelFrom *form = page.widget.practiceForm();
    QSignalSpy started(page.widget.chapterList(), &ExamQuestionsWidget::sendDataToSingleQuestionForm);
    form->receiveReturnQuestion(0);
    // No signal is expected, so a short fixed wait lets any queued start happen before the count
    // is checked.
    QTest::qWait(20);
    QCOMPARE(started.count(), 0);
    QVERIFY(form->isVisible());
}

void TestChapterPracticePage::isPageZeroOfTheMainWindow()
{
    MainWidget window;
    window.receiveSkinDialogColor(QStringLiteral("blue"), QStringLiteral("95,182,2,255"),
                                  QStringLiteral("239,245,233,255"));
    window.show();
    window.receiveButtonSlot(MainWidget::QuestionsPage);
    auto *page = window.findChild<ChapterPracticePage *>();
    QVERIFY(page);
    QVERIFY(page->isVisible());
    // Shown once: the first sub-chapter's sections are listed, in the window's skin.
    auto *sections = page->findChild<QListView *>(QStringLiteral("listView_cell"));
    QCOMPARE(sections->model()->rowCount(), 1);
    // The page's NavView takes the window's third skin colour.
    QVERIFY(page->findChild<NavView *>()->styleSheet().contains(QStringLiteral("rgb(239,245,233,255)")));
    // Pressing the page button again reuses the page instead of building a second one.
    window.receiveButtonSlot(MainWidget::QuestionsPage);
    QCOMPARE(window.findChildren<ChapterPracticePage *>().size(), 1);
}

QTEST_MAIN(TestChapterPracticePage)
#include "TestChapterPracticePage.moc"
