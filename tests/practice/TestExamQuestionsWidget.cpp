/*
 * Drives the chapter list, ExamQuestionsWidget, over a fresh copy of the small bank that init
 * builds and cleanup drops for each test. Page shows the widget at 900 x 600 and uses
 * ChapterListClicks to find its tree and section views. The tree is filled when the widget is
 * built, but sections appear only after initData. Tests click, press keys on or double-click tree
 * rows and section buttons, then read the section model and spy on sendDataToSingleQuestionForm.
 * Tests that change the bank through SQL do so before building the Page so that the tree reads the
 * changed tables.
 */
#include "practice/ClearQuestionsRecord.h"
#include "practice/ExamQuestionsWidget.h"

#include "core/PublicData.h"
#include "widgets/DelegateCellModel.h"
#include "widgets/NavView.h"

#include "ChapterListClicks.h"
#include "support/EventWait.h"
#include "support/SmallBankCopy.h"
#include "support/TempWorkDir.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// The chapter list on the small bank. Tree rows after loading: 0 牙体牙髓病学,
// 1 牙髓病和根尖周病 (section 321), 2 龋病 (sections 311, 312), 3 口腔解剖生理学,
// 4 颌面部解剖 (121), 5 牙体解剖 (112 with three answers, 111), 6 口腔组织病理学,
// 7 牙体组织 (211). Section rows are 60 pixels high; on a row of width w the
// start button lies at (w - 248, 38) and the clear button at (w - 182, 38), 60 x 17.
class TestExamQuestionsWidget : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void firstShowListsTheFirstSubChapter();
    void clickingTreeRows();
    void startingSendsTheRowAndWhetherItIsLast_data();
    void startingSendsTheRowAndWhetherItIsLast();
    void doubleClickStartsToo();
    void keysInTheTree_data();
    void keysInTheTree();
    void enterStartsTheHighlightedSection();
    void nextSectionAfterTheLastRowOpensNothing();
    void returningRereadsThePractisedRows();
    void clearingRefreshesTheRow();
    void firstChapterWithoutSubChapters();
    void treeWithFewerThanTwoRows_data();
    void treeWithFewerThanTwoRows();
    void skinColours();

private:
    struct Page : ChapterListClicks
    {
        // The widget is shown before findIn so that later clicks and key presses reach real,
        // visible views.
        Page()
        {
            widget.resize(900, 600);
            widget.show();
            findIn(&widget);
        }
        // The id is the record's value1, or an empty string when getData returns null for the row.
        QString sectionId(int row) const
        {
            const SqliteData *record = sectionModel()->getData(row);
            return record ? record->value1 : QString();
        }

        ExamQuestionsWidget widget;
    };

    static ClearQuestionsRecord *openClearDialog();

    // The working folder lasts for the whole test object, while the bank copy is renewed per test
    // so each test starts from unchanged tables.
    TempWorkDir m_workDir;
    QScopedPointer<SmallBankCopy> m_bank;
};

void TestExamQuestionsWidget::init()
{
    m_bank.reset(new SmallBankCopy);
    QVERIFY(m_bank->isOpen());
}

void TestExamQuestionsWidget::cleanup()
{
    m_bank.reset();
}

// This finds the clear dialog that a clear button opened. It returns null when none is visible,
// which the start-button test relies on.
ClearQuestionsRecord *TestExamQuestionsWidget::openClearDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<ClearQuestionsRecord *>(widget);
        if (dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

void TestExamQuestionsWidget::firstShowListsTheFirstSubChapter()
{
    Page page;
    // Straight after construction the tree has all 8 rows and no sections are listed yet.
    QCOMPARE(page.tree->model()->rowCount(), 8);
    QCOMPARE(page.sectionModel()->count(), 0);
    page.widget.initData();
    // initData highlights row 1, the first sub-chapter, and lists its one section, 321.
    QCOMPARE(page.tree->currentIndex().row(), 1);
    QCOMPARE(page.sectionModel()->count(), 1);
    QCOMPARE(page.sectionId(0), QStringLiteral("321"));

    page.clickTreeRow(7);
    QCOMPARE(page.sectionId(0), QStringLiteral("211"));
    // Showing the page again keeps the learner's choice.
    page.widget.initData();
    QCOMPARE(page.tree->currentIndex().row(), 7);
    QCOMPARE(page.sectionModel()->count(), 1);
    QCOMPARE(page.sectionId(0), QStringLiteral("211"));
}

void TestExamQuestionsWidget::clickingTreeRows()
{
    Page page;
    page.widget.initData();
    page.clickTreeRow(2);
    QCOMPARE(page.sectionModel()->count(), 2);
    QCOMPARE(page.sectionId(0), QStringLiteral("311"));
    QCOMPARE(page.sectionId(1), QStringLiteral("312"));
    // A chapter row folds its sub-chapters away and leaves the sections alone.
    page.clickTreeRow(3);
    // Chapter row 3 folds its two sub-chapters, 4 and 5, so 8 rows become 6 and a second click
    // brings back 8.
    QCOMPARE(page.tree->model()->rowCount(), 6);
    QCOMPARE(page.sectionModel()->count(), 2);
    page.clickTreeRow(3);
    QCOMPARE(page.tree->model()->rowCount(), 8);
}

void TestExamQuestionsWidget::startingSendsTheRowAndWhetherItIsLast_data()
{
    QTest::addColumn<int>("treeRow");
    QTest::addColumn<int>("sectionRow");
    QTest::addColumn<QString>("sectionId");
    QTest::addColumn<int>("isLast");
    QTest::addColumn<QString>("subChapter");
    // isLast is 1 for the final row of the section list, so 312, row 1 of 2, gives 1, and the only
    // section, 121, also gives 1.
    QTest::newRow("first of two") << 2 << 0 << "311" << 0 << "龋病";
    QTest::newRow("last of two") << 2 << 1 << "312" << 1 << "龋病";
    QTest::newRow("only section") << 4 << 0 << "121" << 1 << "颌面部解剖";
}

void TestExamQuestionsWidget::startingSendsTheRowAndWhetherItIsLast()
{
    QFETCH(int, treeRow);
    QFETCH(int, sectionRow);
    QFETCH(QString, sectionId);
    QFETCH(int, isLast);
    QFETCH(QString, subChapter);
    Page page;
    page.widget.initData();
    page.clickTreeRow(treeRow);
    QSignalSpy started(&page.widget, &ExamQuestionsWidget::sendDataToSingleQuestionForm);
    // Column 0 of a section row is its start button, and column 1 is its clear button.
    page.clickSectionButton(sectionRow, 0);
    QCOMPARE(started.count(), 1);
    const auto *record = started.first().at(0).value<SqliteData *>();
    // The signal carries the model's own record pointer, as this pointer comparison shows.
    QCOMPARE(record, page.sectionModel()->getData(sectionRow));
    QCOMPARE(record->value1, sectionId);
    QCOMPARE(started.first().at(1).toInt(), isLast);
    QCOMPARE(started.first().at(2).toString(), subChapter);
    QCOMPARE(page.widget.getCurrentRow(), sectionRow);
    QVERIFY(!openClearDialog());
}

void TestExamQuestionsWidget::keysInTheTree_data()
{
    // Keys pressed on the tree from its first show (row 1 highlighted, sections of 321),
    // then the highlighted row, the rows of the tree and the sections shown.
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("highlighted");
    QTest::addColumn<int>("treeRows");
    QTest::addColumn<QStringList>("sections");
    QTest::newRow("down onto a sub-chapter") << QList<int>{Qt::Key_Down} << 2 << 8 << QStringList{"311", "312"};
    QTest::newRow("down onto a chapter leaves the sections")
        << QList<int>{Qt::Key_Down, Qt::Key_Down} << 3 << 8 << QStringList{"311", "312"};
    QTest::newRow("down past a chapter") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down} << 4 << 8
                                         << QStringList{"121"};
    QTest::newRow("down and up") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Up} << 2
                                 << 8 << QStringList{"311", "312"};
    QTest::newRow("end") << QList<int>{Qt::Key_End} << 7 << 8 << QStringList{"211"};
    QTest::newRow("space on a chapter folds it")
        << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Space} << 3 << 6 << QStringList{"311", "312"};
    // Up from row 1 lands on chapter row 0, and Return folds its sub-chapters 1 and 2 (8 to 6
    // rows) while the sections of 321 stay listed.
    QTest::newRow("enter on a chapter folds it")
        << QList<int>{Qt::Key_Up, Qt::Key_Return} << 0 << 6 << QStringList{"321"};
    QTest::newRow("enter on a sub-chapter lists its sections again")
        << QList<int>{Qt::Key_Down, Qt::Key_Return} << 2 << 8 << QStringList{"311", "312"};
}

void TestExamQuestionsWidget::keysInTheTree()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, highlighted);
    QFETCH(int, treeRows);
    QFETCH(QStringList, sections);
    Page page;
    page.widget.initData();
    page.widget.activateWindow();
    // Key presses reach the focused tree only once the window is active.
    QVERIFY(QTest::qWaitForWindowActive(&page.widget, kEventWaitMs));
    page.tree->setFocus();
    for (int key : qAsConst(keys))
        QTest::keyClick(page.tree, Qt::Key(key));
    QCOMPARE(page.tree->currentIndex().row(), highlighted);
    QCOMPARE(page.tree->model()->rowCount(), treeRows);
    QStringList shown;
    for (int row = 0; row < page.sectionModel()->count(); ++row)
        shown << page.sectionId(row);
    QCOMPARE(shown, sections);
}

void TestExamQuestionsWidget::enterStartsTheHighlightedSection()
{
    Page page;
    page.widget.initData();
    page.clickTreeRow(2);
    QSignalSpy started(&page.widget, &ExamQuestionsWidget::sendDataToSingleQuestionForm);
    page.widget.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&page.widget, kEventWaitMs));
    page.sections->setFocus();
    page.sections->setCurrentIndex(page.sectionModel()->index(0, 0));
    // Moving the highlight from row 0 to row 1 starts nothing; only Return or Space starts the
    // highlighted section, here 312.
    QTest::keyClick(page.sections, Qt::Key_Down);
    QCOMPARE(started.count(), 0);
    QTest::keyClick(page.sections, Qt::Key_Return);
    QCOMPARE(started.count(), 1);
    QCOMPARE(started.first().at(0).value<SqliteData *>()->value1, QStringLiteral("312"));
    QTest::keyClick(page.sections, Qt::Key_Space);
    QCOMPARE(started.count(), 2);
}

void TestExamQuestionsWidget::doubleClickStartsToo()
{
    Page page;
    page.widget.initData();
    page.clickTreeRow(2);
    QSignalSpy started(&page.widget, &ExamQuestionsWidget::sendDataToSingleQuestionForm);
    const QRect row = page.sections->visualRect(page.sectionModel()->index(1, 0));
    // The point lies 40 and 20 pixels into row 1, away from both buttons, so only the double click
    // starts a section.
    const QPoint onName(row.x() + 40, row.y() + 20);
    QTest::mouseClick(page.sections->viewport(), Qt::LeftButton, Qt::NoModifier, onName);
    QCOMPARE(started.count(), 0);
    QTest::mouseDClick(page.sections->viewport(), Qt::LeftButton, Qt::NoModifier, onName);
    QCOMPARE(started.count(), 1);
    QCOMPARE(started.first().at(0).value<SqliteData *>()->value1, QStringLiteral("312"));
    QCOMPARE(started.first().at(1).toInt(), 1);
    QCOMPARE(page.widget.getCurrentRow(), 1);
}

void TestExamQuestionsWidget::nextSectionAfterTheLastRowOpensNothing()
{
    Page page;
    page.widget.initData();
    page.clickTreeRow(2);
    page.clickSectionButton(1, 0);
    QSignalSpy started(&page.widget, &ExamQuestionsWidget::sendDataToSingleQuestionForm);
    // ignoreMessage hides this debug line and also fails the test if it is not logged.
    QTest::ignoreMessage(QtDebugMsg, "下一节：index: 2 错误");
    // Row 2 lies past the last of two sections, so nothing is sent and the current row stays at 1.
    page.widget.openSection(page.widget.getCurrentRow() + 1);
    QCOMPARE(started.count(), 0);
    QCOMPARE(page.widget.getCurrentRow(), 1);
}

void TestExamQuestionsWidget::returningRereadsThePractisedRows()
{
    Page page;
    page.widget.initData();
    page.clickTreeRow(2);
    // Section 311 is started by its button, then section 312 by "next section".
    page.clickSectionButton(0, 0);
    QSignalSpy started(&page.widget, &ExamQuestionsWidget::sendDataToSingleQuestionForm);
    // "Next section" is openSection(current row + 1): from row 0 it starts 312 with isLast 1 and
    // moves the current row to 1.
    page.widget.openSection(page.widget.getCurrentRow() + 1);
    QCOMPARE(started.count(), 1);
    QCOMPARE(started.first().at(0).value<SqliteData *>()->value1, QStringLiteral("312"));
    QCOMPARE(started.first().at(1).toInt(), 1);
    QCOMPARE(page.widget.getCurrentRow(), 1);

    // Questions 114 (section 311) and 117 (section 312) answered meanwhile.
    QVERIFY(SmallBankCopy::exec({"update tQue set userStatus = '1', userAnswer = 'A', userTime = '2025-03-04 "
                                 "05:06:07' where queId in (114, 117)"}));
    // initData rereads the section rows, so each row's value4 and value5 count the newly answered
    // question and the second row takes its answer time.
    page.widget.initData();
    const SqliteData *first = page.sectionModel()->getData(0);
    const SqliteData *second = page.sectionModel()->getData(1);
    QCOMPARE((QStringList{first->value4, first->value5}), (QStringList{"1", "1"}));
    QCOMPARE((QStringList{second->value4, second->value5}), (QStringList{"1", "1"}));
    QCOMPARE(second->time, QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7)));
    // The row of the last start action becomes the current one.
    QCOMPARE(page.sections->currentIndex().row(), 0);
}

void TestExamQuestionsWidget::clearingRefreshesTheRow()
{
    Page page;
    page.widget.setSkinColor(QStringLiteral("30,144,255,255"));
    page.widget.initData();
    page.clickTreeRow(5);
    QCOMPARE(page.sectionId(0), QStringLiteral("112"));
    // Before clearing, section 112 shows three answered questions in value5.
    QCOMPARE(page.sectionModel()->getData(0)->value5, QStringLiteral("3"));
    page.clickSectionButton(0, 1);
    ClearQuestionsRecord *dialog = openClearDialog();
    QVERIFY(dialog);
    QPointer<ClearQuestionsRecord> guard(dialog);
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("pushButton_save")), Qt::LeftButton);
    // The dialog closes itself after save, so the guard is waited on until it becomes null.
    QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), kEventWaitMs);
    const SqliteData *record = page.sectionModel()->getData(0);
    // Clearing keeps the question total in value3, sets both answered counts to "0" and empties
    // the time.
    QCOMPARE((QStringList{record->value1, record->value3, record->value4, record->value5}),
             (QStringList{"112", "3", "0", "0"}));
    QVERIFY(record->time.isNull());
    QCOMPARE(page.sections->currentIndex().row(), 0);
    // The other section is as it was.
    QCOMPARE(page.sectionId(1), QStringLiteral("111"));
}

void TestExamQuestionsWidget::firstChapterWithoutSubChapters()
{
    // The inserted category has faId 0 and ord 0, making it a chapter with no sub-chapters, so the
    // tree grows to 9 rows.
    QVERIFY(
        SmallBankCopy::exec({"insert into tCate (cateId, cateName, faId, ord, choose) values (4, '空章节', 0, 0, 0)"}));
    Page page;
    QCOMPARE(page.tree->model()->rowCount(), 9);
    page.widget.initData();
    // Row 1 is then the next chapter, which the first show folds; no sections are listed.
    QCOMPARE(page.tree->model()->rowCount(), 7);
    QCOMPARE(page.sectionModel()->count(), 0);
    QCOMPARE(page.tree->currentIndex().row(), 1);
    // Clicking the chapter without sub-chapters changes nothing but the selection.
    page.clickTreeRow(0);
    QCOMPARE(page.tree->model()->rowCount(), 7);
    QCOMPARE(page.tree->currentIndex().row(), 0);
    QCOMPARE(page.sectionModel()->count(), 0);
}

void TestExamQuestionsWidget::treeWithFewerThanTwoRows_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<int>("rows");
    QTest::newRow("one chapter") << QStringList{"delete from tCate where cateId != 3"} << 1;
    QTest::newRow("no chapters") << QStringList{"delete from tCate"} << 0;
}

void TestExamQuestionsWidget::treeWithFewerThanTwoRows()
{
    QFETCH(QStringList, statements);
    QFETCH(int, rows);
    QVERIFY(SmallBankCopy::exec(statements));
    Page page;
    QCOMPARE(page.tree->model()->rowCount(), rows);
    page.widget.initData();
    // initData runs twice so that both a first show and a repeat show are covered with fewer than
    // two rows.
    page.widget.initData();
    QCOMPARE(page.tree->model()->rowCount(), rows);
    QCOMPARE(page.sectionModel()->count(), 0);
    // With fewer than two rows, no row gets highlighted and no sections are listed.
    QVERIFY(!page.tree->currentIndex().isValid());
}

void TestExamQuestionsWidget::skinColours()
{
    // The light colour is set before the Page exists, and setSkinColor writes it into the tree's
    // style sheet.
    PublicData::getPublicData()->skinLightColor = QStringLiteral("200,225,250,255");
    Page page;
    page.widget.setSkinColor(QStringLiteral("30,144,255,255"));
    QVERIFY(page.tree->styleSheet().contains(QStringLiteral("background-color:rgb(200,225,250,255)")));
    page.widget.initData();
    // Pixels are grabbed only after the window is exposed, so the painted rows are the ones read.
    QVERIFY(QTest::qWaitForWindowExposed(&page.widget, kEventWaitMs));
    // The selected sub-chapter is filled with the light colour.
    const QRect selected = page.tree->visualRect(page.tree->model()->index(1, 0));
    const QImage tree = page.tree->viewport()->grab().toImage();
    QCOMPARE(tree.pixelColor(selected.x() + 5, selected.y() + 3), QColor(200, 225, 250));
    // The sub-chapter below it, not selected, carries its count badge in the skin colour.
    const QRect next = page.tree->visualRect(page.tree->model()->index(2, 0));
    // The sample point lies 44 pixels in from the right edge at the row's middle height.
    QCOMPARE(tree.pixelColor(next.right() - 44, (next.top() + next.bottom()) / 2), QColor(30, 144, 255));
}

QTEST_MAIN(TestExamQuestionsWidget)
#include "TestExamQuestionsWidget.moc"
