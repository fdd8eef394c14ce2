/*
 * Checks the matching cell B1CellForm on group 8 of the demo bank: the layout it builds, how a
 * pick in a row's combo box is signalled and stored, how a stored pick comes back on reopening,
 * and what modes 1 and 2 and paper type 2 change. Rows are the B1CellOptionForm children of the
 * cell, each with a combo box where index 0 is the prompt and indexes 1 to 5 are A to E. Every
 * test loads its group through fill, so all tests share the same skin colour and the "6" and 6
 * arguments.
 */
#include "practice/B1CellForm.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include "CellTestBank.h"
#include "practice/B1CellOptionForm.h"

// The matching cell on the demo bank: group 8 shares the options A to E; its
// rows in order are q110 (right E), q108 (right B) and q109 (right C).
class TestMatchingCell : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void layout();
    void pick_data();
    void pick();
    void storedPickIsRestoredWithoutStoring();
    void examAndSearchDoNotStore_data();
    void examAndSearchDoNotStore();
    void showAnswerOpensEveryRow();
    void errorReportOfPredictedPapers();

private:
    static QList<B1CellOptionForm *> rows(B1CellForm &cell);
    static QComboBox *combo(B1CellOptionForm *row);
    static void fill(B1CellForm &cell, MainQuestion *group, int mode = 0, int paperType = -1);
};

void TestMatchingCell::initTestCase()
{
    // An empty demo folder stops the run before any test builds a bank.
    QVERIFY(!DemoBankFixture::smallBankFolder().isEmpty());
}

QList<B1CellOptionForm *> TestMatchingCell::rows(B1CellForm &cell)
{
    // findChildren searches recursively and returns the matches in child order, so the tests index
    // rows 0 to 2 directly.
    return cell.findChildren<B1CellOptionForm *>();
}

QComboBox *TestMatchingCell::combo(B1CellOptionForm *row)
{
    return row->findChild<QComboBox *>(QStringLiteral("comboBox_answer"));
}

void TestMatchingCell::fill(B1CellForm &cell, MainQuestion *group, int mode, int paperType)
{
    cell.setSkinColor(QStringLiteral("0,170,127,255"));
    // paperType defaults to -1 and mode to 0, so most tests store their picks; only the
    // error-report test passes paper type 2.
    cell.setQuestion(paperType, QStringLiteral("6"), 6, group, mode);
}

void TestMatchingCell::layout()
{
    CellTestBank bank;
    QVERIFY(bank.isOpen());
    B1CellForm cell;
    fill(cell, bank.group(8));
    // There are five table rows for the five shared options A to E, while three row forms carry
    // the sub-questions.
    QCOMPARE(cell.findChild<QTableWidget *>(QStringLiteral("tableWidget_questions"))->rowCount(), 5);
    QCOMPARE(cell.findChild<QLabel *>(QStringLiteral("label_typename"))->text(), QStringLiteral("[B1型题]"));
    const QList<B1CellOptionForm *> found = rows(cell);
    QCOMPARE(found.size(), 3);
    for (B1CellOptionForm *row : found) {
        QStringList items;
        for (int i = 0; i < combo(row)->count(); ++i)
            items.append(combo(row)->itemText(i));
        // Index 0 is the prompt item, so index n picks the nth letter: index 2 is B and index 5 is
        // E.
        QCOMPARE(items, (QStringList{"请选择答案", "A", "B", "C", "D", "E"}));
        // With the default paper type -1 the error button stays hidden;
        // errorReportOfPredictedPapers shows the case where it appears.
        QVERIFY(row->findChild<QPushButton *>(QStringLiteral("pushButton_error"))->isHidden());
    }
    QVERIFY(
        found.at(0)->findChild<QLabel *>(QStringLiteral("label_title"))->text().startsWith(QStringLiteral("支配舌肌")));
}

void TestMatchingCell::pick_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QList<int>>("picks");
    QTest::addColumn<QList<int>>("states");
    QTest::addColumn<QStringList>("answers");

    // Row 1 is q108, whose right answer is B, so index 2 gives state 1 and, in the next row, index
    // 4 (D) gives state 2.
    QTest::newRow("right") << 1 << QList<int>{2} << QList<int>{1} << QStringList{"B"};
    QTest::newRow("wrong") << 1 << QList<int>{4} << QList<int>{2} << QStringList{"D"};
    // Row 0 is q110: index 1 (A) is wrong and gives state 2, then index 5 (E) is right and gives
    // state 1, with two emissions and two log entries.
    QTest::newRow("wrong then right") << 0 << QList<int>{1, 5} << QList<int>{2, 1} << QStringList{"A", "E"};
    // Picking index 0 again after C emits state 0 with an empty answer, and it is still logged.
    QTest::newRow("withdrawn") << 2 << QList<int>{3, 0} << QList<int>{1, 0} << QStringList{"C", ""};
}

void TestMatchingCell::pick()
{
    QFETCH(int, row);
    QFETCH(QList<int>, picks);
    QFETCH(QList<int>, states);
    QFETCH(QStringList, answers);
    CellTestBank bank;
    QVERIFY(bank.isOpen());
    MainQuestion *group = bank.group(8);
    const int queId = group->queList.at(row)->queId;

    B1CellForm cell;
    QSignalSpy spy(&cell, &B1CellForm::sendB1State);
    fill(cell, group);
    // Loading a group with nothing stored emits nothing, so later counts come only from the picks.
    QCOMPARE(spy.count(), 0);
    for (int index : picks)
        combo(rows(cell).at(row))->setCurrentIndex(index);

    QCOMPARE(spy.count(), picks.size());
    // compareAnswers checks each emission against the expected state and answer for 6 and this
    // question id.
    bank.compareAnswers(spy, 6, queId, states, answers);
    // QCOMPARE inside a helper cannot return from this function, so the test stops here if the
    // helper failed.
    if (QTest::currentTestFailed())
        return;
    // The cell's overall state is the state of the last pick.
    QCOMPARE(cell.getAnswerState(), states.last());
    QCOMPARE(bank.logCount(queId), picks.size());
    QCOMPARE(bank.lastLog(queId).status, states.last());
    QCOMPARE(bank.lastLog(queId).answer, answers.last());
}

void TestMatchingCell::storedPickIsRestoredWithoutStoring()
{
    CellTestBank bank;
    QVERIFY(bank.isOpen());
    {
        // This cell is destroyed at the end of the block, so the reopened cell can read only what
        // was stored.
        B1CellForm cell;
        fill(cell, bank.group(8));
        combo(rows(cell).at(1))->setCurrentIndex(4); // q108: D, wrong
        combo(rows(cell).at(2))->setCurrentIndex(3); // q109: C, right
    }
    // q108's row is kept here to show that reopening leaves its time unchanged.
    const CellTestBank::Row before = bank.row(108);

    B1CellForm reopened;
    QSignalSpy spy(&reopened, &B1CellForm::sendB1State);
    fill(reopened, bank.group(8));
    const QList<B1CellOptionForm *> found = rows(reopened);
    QCOMPARE(combo(found.at(0))->currentIndex(), 0);
    QCOMPARE(combo(found.at(1))->currentText(), QStringLiteral("D"));
    QCOMPARE(combo(found.at(2))->currentText(), QStringLiteral("C"));
    // Restored picks are reported to the owner, in row order, but not stored again.
    QCOMPARE(spy.count(), 2);
    // q108's wrong pick (2) is emitted before q109's right pick (1), and the cell's state
    // afterwards is 1.
    QCOMPARE(spy.at(0).at(1).toInt(), 2);
    QCOMPARE(spy.at(1).at(1).toInt(), 1);
    QCOMPARE(reopened.getAnswerState(), 1);
    // Each question has only the one log entry from the first cell; restoring added none.
    QCOMPARE(bank.logCount(108), 1);
    QCOMPARE(bank.logCount(109), 1);
    QCOMPARE(bank.row(108).time, before.time);
    // A restored pick opens its answer panel complete, analysis included.
    QVERIFY(!found.at(1)->findChild<QWidget *>(QStringLiteral("widget_answer"))->isHidden());
    QVERIFY(!found.at(1)->findChild<QLabel *>(QStringLiteral("label_prompt"))->isHidden());
}

void TestMatchingCell::examAndSearchDoNotStore_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("buttonsShown");
    // Mode 1 hides the mark button and mode 2 shows it; neither mode stores a pick.
    QTest::newRow("exam") << 1 << false;
    QTest::newRow("search page") << 2 << true;
}

void TestMatchingCell::examAndSearchDoNotStore()
{
    QFETCH(int, mode);
    QFETCH(bool, buttonsShown);
    CellTestBank bank;
    QVERIFY(bank.isOpen());
    B1CellForm cell;
    // The keyword is set before fill, and only mode 2 wraps it in red font markup in the title.
    cell.setKeyword(QStringLiteral("神经"));
    QSignalSpy spy(&cell, &B1CellForm::sendB1State);
    fill(cell, bank.group(8), mode);
    B1CellOptionForm *row = rows(cell).at(1);
    QCOMPARE(!row->findChild<QPushButton *>(QStringLiteral("pushButton_mark"))->isHidden(), buttonsShown);
    // The title starts with the 6 that fill passes.
    QVERIFY(row->findChild<QLabel *>(QStringLiteral("label_title"))->text().startsWith(QStringLiteral("(6) ")));
    QCOMPARE(row->findChild<QLabel *>(QStringLiteral("label_title"))
                 ->text()
                 .contains(QStringLiteral("<font color=\"#FF0000\">神经</font>")),
             mode == 2);

    // Index 2 is B, the right answer for q108, so state 1 is emitted, yet the answer panel stays
    // shut and neither the log nor the row changes.
    combo(row)->setCurrentIndex(2);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().at(1).toInt(), 1);
    QVERIFY(row->findChild<QWidget *>(QStringLiteral("widget_answer"))->isHidden());
    QCOMPARE(bank.logCount(108), 0);
    QCOMPARE(bank.row(108).status, 0);
}

void TestMatchingCell::showAnswerOpensEveryRow()
{
    CellTestBank bank;
    QVERIFY(bank.isOpen());
    B1CellForm cell;
    // Mode 1 is used so that no pick is stored; showAnswer must still open the panel of every row.
    fill(cell, bank.group(8), 1);
    cell.showAnswer();
    for (B1CellOptionForm *row : rows(cell)) {
        QVERIFY(!row->findChild<QWidget *>(QStringLiteral("widget_answer"))->isHidden());
        QVERIFY(!row->findChild<QLabel *>(QStringLiteral("label_rigthanswer"))->isHidden());
    }
    // Row 0 is q110, whose right answer is E.
    QCOMPARE(rows(cell).at(0)->findChild<QLabel *>(QStringLiteral("label_rigthanswer"))->text(),
             QStringLiteral("正确答案: E"));
}

void TestMatchingCell::errorReportOfPredictedPapers()
{
    CellTestBank bank;
    QVERIFY(bank.isOpen());
    B1CellForm cell;
    // Paper type 2 with mode 1 shows the error button that the default paper type hides.
    fill(cell, bank.group(8), 1, 2);
    cell.show();
    B1CellOptionForm *row = rows(cell).at(1);
    auto *error = row->findChild<QPushButton *>(QStringLiteral("pushButton_error"));
    QVERIFY(!error->isHidden());
    QSignalSpy spy(&cell, &B1CellForm::sendChangeError);
    QTest::mouseClick(error, Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    // The report carries 1, the id 108 of row 1, and the stem of that sub-question.
    QCOMPARE(spy.first().at(0).toInt(), 1);
    QCOMPARE(spy.first().at(1).toInt(), 108);
    QCOMPARE(spy.first().at(2).toString(), QStringLiteral("支配咀嚼肌运动的神经是"));
}

QTEST_MAIN(TestMatchingCell)
#include "TestMatchingCell.moc"
