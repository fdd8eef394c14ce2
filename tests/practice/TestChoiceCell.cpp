/*
 * Drives QuestionCellForm with questions from the demo bank and checks how a choice cell judges,
 * marks, stores, restores and reports answers in each kind of use. Each test opens a fresh
 * CellTestBank and fills a cell through fill() or one of the exam setters. It then clicks option
 * rows, which are found by object name in column 0 of the tableWidget_questions table. Results are
 * read from the sendState or sendClicked spies, the bank's stored row and log entries, and the
 * style sheets of the rows' labels. Every row index a test uses must exist among the filled
 * question's options.
 */
#include "practice/QuestionCellForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include "CellTestBank.h"
#include "practice/QuestionAnswerCellForm.h"
#include "support/EventWait.h"

// The choice cell on the demo bank: judging, marking, storing, restoring and
// reporting single and multiple choices in practice, review, exam and list use.
class TestChoiceCell : public QObject
{
    Q_OBJECT
private slots:
    // Stops the run at once if the demo bank folder is missing, since every later test opens that
    // bank.
    void initTestCase();
    void answer_data();
    void answer();
    void marks_data();
    void marks();
    void letterKeys_data();
    void letterKeys();
    void letterKeysAreAmbiguousWithTwoCells();
    void restore_data();
    void restore();
    void handTypedKeys_data();
    void handTypedKeys();
    void reviewModeMarksWithoutStoring();
    void talkExamFillOnlyRecords();
    void simulatedExamFill();
    void listModeAsksTheOwner();
    void rowHeights_data();
    void rowHeights();

private:
    static QuestionAnswerCellForm *optionRow(QuestionCellForm &cell, int row);
    static void click(QuestionCellForm &cell, int row);
    static QList<int> selectedRows(QuestionCellForm &cell);
    static QString markStyle(QuestionCellForm &cell, int row);
    static bool answerAreaShown(QuestionCellForm &cell);
    static bool fill(QuestionCellForm &cell, MainQuestion *group, int number = 1, int mode = 0);
};

void TestChoiceCell::initTestCase()
{
    QVERIFY(!DemoBankFixture::smallBankFolder().isEmpty());
}

// Takes the option widget from column 0 of the given table row. The qobject_cast returns null if
// that cell holds any other kind of widget.
QuestionAnswerCellForm *TestChoiceCell::optionRow(QuestionCellForm &cell, int row)
{
    auto *table = cell.findChild<QTableWidget *>(QStringLiteral("tableWidget_questions"));
    return qobject_cast<QuestionAnswerCellForm *>(table->cellWidget(row, 0));
}

// Clicks the row's text label, which the option row reports as a click on its own row index (see
// TestChoiceOptionRow::clicks).
void TestChoiceCell::click(QuestionCellForm &cell, int row)
{
    QTest::mouseClick(optionRow(cell, row)->findChild<QLabel *>(QStringLiteral("label_text")), Qt::LeftButton);
}

QList<int> TestChoiceCell::selectedRows(QuestionCellForm &cell)
{
    QList<int> result;
    auto *table = cell.findChild<QTableWidget *>(QStringLiteral("tableWidget_questions"));
    for (int i = 0; i < table->rowCount(); ++i) {
        // isSelected() returns an int and only 1 counts, so the rows come back in ascending order:
        // answer AC gives {0, 2}.
        if (optionRow(cell, i)->isSelected() == 1)
            result.append(i);
    }
    return result;
}

// The mark label's style sheet names right.png or error.png when the row is marked. Tests search
// for those names instead of comparing whole sheets.
QString TestChoiceCell::markStyle(QuestionCellForm &cell, int row)
{
    return optionRow(cell, row)->findChild<QLabel *>(QStringLiteral("label_right"))->styleSheet();
}

bool TestChoiceCell::answerAreaShown(QuestionCellForm &cell)
{
    // isHidden is used instead of isVisible because most cells here are never shown. isVisible
    // would then be false even for an area the cell itself unhid.
    return !cell.findChild<QWidget *>(QStringLiteral("widget_answer"))->isHidden();
}

// Fills the cell with the group's first sub-question. The result is whatever setQuestion returns,
// which the tests expect to be true only when the question already has a stored answer.
bool TestChoiceCell::fill(QuestionCellForm &cell, MainQuestion *group, int number, int mode)
{
    cell.setSkinColor(QStringLiteral("0,170,127,255"));
    SubQuestion *sub = group->queList.first();
    return cell.setQuestion(number, group, sub, sub->options, mode);
}

void TestChoiceCell::answer_data()
{
    // Each row gives a bank group, the option rows clicked in turn, and the state and answer
    // string sendState should carry after each click. As the rows show, state 1 is right, 2 is
    // wrong and 0 is nothing chosen.
    QTest::addColumn<int>("group");
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QList<int>>("states");
    QTest::addColumn<QStringList>("answers");

    // q104 (A1) is right with B, q114 (A2) with C, q113 (X) with ABC, q103 (X) with "A C"
    // and already answered AC, q117 opens the A3 group 15 and is right with B.
    QTest::newRow("single right") << 4 << QList<int>{1} << QList<int>{1} << QStringList{"B"};
    // Row 3 is D, so choosing the wrong letter gives state 2 and answer D.
    QTest::newRow("single wrong") << 4 << QList<int>{3} << QList<int>{2} << QStringList{"D"};
    QTest::newRow("single changed to right") << 4 << QList<int>{3, 1} << QList<int>{2, 1} << QStringList{"D", "B"};
    // Group 12 is right with C. Clicking row 0 afterwards replaces C with A instead of adding to
    // it, so the state turns to 2.
    QTest::newRow("single changed to wrong") << 12 << QList<int>{2, 0} << QList<int>{1, 2} << QStringList{"C", "A"};
    // A partial set counts as wrong (2) until exactly A, B and C are chosen; the letters always
    // follow option order.
    QTest::newRow("multiple built up") << 11 << QList<int>{0, 1, 2} << QList<int>{2, 2, 1}
                                       << QStringList{"A", "AB", "ABC"};
    // Clicking C before A still reports AC, so answers are built in row order. The superset ABCD
    // is wrong.
    QTest::newRow("multiple one too many")
        << 11 << QList<int>{2, 0, 3, 1} << QList<int>{2, 2, 2, 2} << QStringList{"C", "AC", "ACD", "ABCD"};
    // A second click on A withdraws it: the empty answer gives state 0.
    QTest::newRow("multiple withdrawn") << 11 << QList<int>{0, 0} << QList<int>{2, 0} << QStringList{"A", ""};
    // Group 3 already holds AC. The first click on row 2 removes C and leaves A, which is wrong.
    // The second click brings back AC, which is right against the spaced key, so spaces in the key
    // do not matter.
    QTest::newRow("multiple against a spaced key")
        << 3 << QList<int>{2, 2} << QList<int>{2, 1} << QStringList{"A", "AC"};
    QTest::newRow("group question") << 15 << QList<int>{1} << QList<int>{1} << QStringList{"B"};
}

void TestChoiceCell::answer()
{
    QFETCH(int, group);
    QFETCH(QList<int>, clicks);
    QFETCH(QList<int>, states);
    QFETCH(QStringList, answers);

    CellTestBank bank;
    QVERIFY(bank.isOpen());
    MainQuestion *question = bank.group(group);
    QVERIFY(question);
    const int queId = question->queList.first()->queId;
    // Counting from logBefore means the test only sees the log entries its own clicks add, even
    // for group 3, which already has an answer.
    const int logBefore = bank.logCount(queId);

    QuestionCellForm cell;
    fill(cell, question, 5);
    // The spy is connected after filling, so only signals caused by the clicks are counted.
    QSignalSpy spy(&cell, &QuestionCellForm::sendState);
    for (int row : clicks)
        click(cell, row);

    QCOMPARE(spy.count(), clicks.size());
    // A failed comparison inside the helper only leaves the helper, so the test checks
    // currentTestFailed itself before going on.
    bank.compareAnswers(spy, 4, queId, states, answers);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(cell.getAnswerState(), states.last());

    // Every click, the withdrawing one included, adds exactly one log entry.
    QCOMPARE(bank.logCount(queId), logBefore + clicks.size());
    const CellTestBank::LogRow log = bank.lastLog(queId);
    QCOMPARE(log.type, QStringLiteral("001"));
    QCOMPARE(log.status, states.last());
    QCOMPARE(log.answer, answers.last());
    // The latest log entry and the stored row share one timestamp.
    QCOMPARE(log.time, bank.row(queId).time);

    // Reopened from the bank, the cell shows the stored answer again without storing it again.
    QuestionCellForm reopened;
    // Reopening from a fresh bank.group() read returns true only when a non-empty answer was
    // stored.
    QCOMPARE(fill(reopened, bank.group(group)), !answers.last().isEmpty());
    QCOMPARE(reopened.getAnswerState(), states.last());
    QList<int> expectedRows;
    // Converts letters to rows: 'C' - 'A' = 2, so "AC" gives {0, 2}.
    for (const QChar letter : answers.last())
        expectedRows.append(letter.unicode() - 'A');
    QCOMPARE(selectedRows(reopened), expectedRows);
    // Restoring the answer adds no log entry.
    QCOMPARE(bank.logCount(queId), logBefore + clicks.size());
}

void TestChoiceCell::marks_data()
{
    QTest::addColumn<bool>("autoShow");
    QTest::newRow("answer shown at once") << true;
    QTest::newRow("answer kept back") << false;
}

void TestChoiceCell::marks()
{
    QFETCH(bool, autoShow);
    CellTestBank bank;
    QVERIFY(bank.isOpen());
    QuestionCellForm cell;
    cell.setAutoShowAnswer(autoShow);
    fill(cell, bank.group(4));

    // Choosing the wrong D puts error.png on row 3 and right.png on the right row B only when
    // autoShow is on. Row A never gets a mark.
    click(cell, 3);
    QCOMPARE(markStyle(cell, 3).contains(QLatin1String("error.png")), autoShow);
    QCOMPARE(markStyle(cell, 1).contains(QLatin1String("right.png")), autoShow);
    QVERIFY(!markStyle(cell, 0).contains(QLatin1String(".png")));
    QCOMPARE(answerAreaShown(cell), autoShow);
    // The answer is stored whether or not the marks and the answer area are shown.
    QCOMPARE(bank.row(104).answer, QStringLiteral("D"));

    // Changing the choice clears the old marks.
    click(cell, 1);
    QVERIFY(!markStyle(cell, 3).contains(QLatin1String(".png")));
    QCOMPARE(markStyle(cell, 1).contains(QLatin1String("right.png")), autoShow);

    // showAnswer reveals the answer area even with autoShow off. The label is expected to name the
    // key B, and the explanation label is expected to be filled.
    cell.showAnswer();
    QVERIFY(answerAreaShown(cell));
    QCOMPARE(cell.findChild<QLabel *>(QStringLiteral("label_rigthanswer"))->text(), QStringLiteral("正确答案: B"));
    QVERIFY(
        cell.findChild<QLabel *>(QStringLiteral("textEdit_prompt"))->text().startsWith(QStringLiteral("题目解析:")));
}

void TestChoiceCell::letterKeys_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("key");
    // emitted is the expected number of sendState signals from one key press.
    QTest::addColumn<int>("emitted");
    QTest::addColumn<QString>("answer");
    QTest::newRow("D picks the fourth option") << 4 << int(Qt::Key_D) << 1 << QStringLiteral("D");
    QTest::newRow("B picks the second option") << 4 << int(Qt::Key_B) << 1 << QStringLiteral("B");
    // F lies beyond the four options, so the key press is ignored.
    QTest::newRow("a letter beyond the options") << 4 << int(Qt::Key_F) << 0 << QString();
    QTest::newRow("C toggles a multiple choice") << 11 << int(Qt::Key_C) << 1 << QStringLiteral("C");
}

void TestChoiceCell::letterKeys()
{
    QFETCH(int, group);
    QFETCH(int, key);
    QFETCH(int, emitted);
    QFETCH(QString, answer);
    CellTestBank bank;
    QVERIFY(bank.isOpen());

    // The cell sits in a shown, active window so that key presses sent to the window can reach it.
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *cell = new QuestionCellForm;
    layout->addWidget(cell);
    fill(*cell, bank.group(group));
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window, kEventWaitMs));

    QSignalSpy spy(cell, &QuestionCellForm::sendState);
    QTest::keyClick(&window, Qt::Key(key));
    QCOMPARE(spy.count(), emitted);
    if (emitted)
        QCOMPARE(spy.first().at(2).toString(), answer);
}

// With two choice cells in one window a letter key could belong to either one, and the test
// expects neither of them to react.
void TestChoiceCell::letterKeysAreAmbiguousWithTwoCells()
{
    CellTestBank bank;
    QVERIFY(bank.isOpen());
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *first = new QuestionCellForm;
    auto *second = new QuestionCellForm;
    layout->addWidget(first);
    layout->addWidget(second);
    fill(*first, bank.group(4));
    fill(*second, bank.group(9));
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window, kEventWaitMs));

    QSignalSpy firstSpy(first, &QuestionCellForm::sendState);
    QSignalSpy secondSpy(second, &QuestionCellForm::sendState);
    QTest::keyClick(&window, Qt::Key_B);
    QCOMPARE(firstSpy.count(), 0);
    QCOMPARE(secondSpy.count(), 0);
}

void TestChoiceCell::restore_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<int>("state");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QString>("mark");

    QTest::newRow("stored right") << 1 << true << 1 << QList<int>{0} << QStringLiteral("right.png");
    QTest::newRow("stored wrong") << 2 << true << 2 << QList<int>{2} << QStringLiteral("error.png");
    // Stored AC against the key "A C" restores as right with rows 0 and 2; no mark is checked for
    // this row.
    QTest::newRow("multiple stored against a spaced key") << 3 << true << 1 << QList<int>{0, 2} << QString();
    // An unanswered question: fill returns false, nothing is selected and the answer area stays
    // hidden.
    QTest::newRow("never answered") << 4 << false << 0 << QList<int>{} << QString();
}

void TestChoiceCell::restore()
{
    QFETCH(int, group);
    QFETCH(bool, opened);
    QFETCH(int, state);
    QFETCH(QList<int>, rows);
    QFETCH(QString, mark);
    CellTestBank bank;
    QVERIFY(bank.isOpen());
    MainQuestion *question = bank.group(group);
    const int queId = question->queList.first()->queId;
    const CellTestBank::Row before = bank.row(queId);
    const int logBefore = bank.logCount(queId);

    QuestionCellForm cell;
    // The spy is connected before filling, so any signal raised while restoring would be caught.
    // The test expects none.
    QSignalSpy spy(&cell, &QuestionCellForm::sendState);
    QCOMPARE(fill(cell, question), opened);
    QCOMPARE(cell.getAnswerState(), state);
    QCOMPARE(selectedRows(cell), rows);
    QCOMPARE(answerAreaShown(cell), opened);
    if (!mark.isEmpty())
        QVERIFY(markStyle(cell, rows.first()).contains(mark));
    QCOMPARE(spy.count(), 0);
    QCOMPARE(bank.logCount(queId), logBefore);
    // Restoring does not rewrite the stored row's time.
    QCOMPARE(bank.row(queId).time, before.time);
}

void TestChoiceCell::handTypedKeys_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("rightAnswer");
    QTest::addColumn<QString>("storedAnswer");
    QTest::addColumn<QList<int>>("restoredRows");
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<int>("state");

    // The key is matched without regard to case: lower-case b accepts a click on B.
    QTest::newRow("lower-case key") << 4 << "b" << QString() << QList<int>{} << QList<int>{1} << 1;
    // Spaces around the key are ignored.
    QTest::newRow("key with spaces") << 4 << " B " << QString() << QList<int>{} << QList<int>{1} << 1;
    // An empty key, or one naming no option, makes every choice wrong.
    QTest::newRow("empty key") << 4 << QString() << QString() << QList<int>{} << QList<int>{1} << 2;
    QTest::newRow("key outside the options") << 4 << "Z" << QString() << QList<int>{} << QList<int>{1} << 2;
    QTest::newRow("stored lower-case answer") << 4 << "B"
                                              << "b" << QList<int>{1} << QList<int>{} << 1;
    // A stored letter outside the options selects no row, yet it restores as state 2.
    QTest::newRow("stored answer outside the options") << 4 << "B"
                                                       << "z" << QList<int>{} << QList<int>{} << 2;
    // A multiple key matches whatever the order and spacing of its letters.
    QTest::newRow("multiple key in any order")
        << 11 << "c b a" << QString() << QList<int>{} << QList<int>{0, 1, 2} << 1;
    QTest::newRow("multiple stored lower case") << 11 << "ABC"
                                                << "cab" << QList<int>{0, 1, 2} << QList<int>{} << 1;
}

void TestChoiceCell::handTypedKeys()
{
    QFETCH(int, group);
    QFETCH(QString, rightAnswer);
    QFETCH(QString, storedAnswer);
    QFETCH(QList<int>, restoredRows);
    QFETCH(QList<int>, clicks);
    QFETCH(int, state);
    CellTestBank bank;
    QVERIFY(bank.isOpen());
    MainQuestion *question = bank.group(group);
    // The in-memory key and stored answer are overwritten before filling, so the cell judges
    // against these hand-typed values.
    question->queList.first()->answer = rightAnswer;
    question->queList.first()->userAnswer = storedAnswer;

    QuestionCellForm cell;
    fill(cell, question);
    QCOMPARE(selectedRows(cell), restoredRows);
    for (int row : clicks)
        click(cell, row);
    QCOMPARE(cell.getAnswerState(), state);
}

void TestChoiceCell::reviewModeMarksWithoutStoring()
{
    CellTestBank bank;
    QVERIFY(bank.isOpen());
    QuestionCellForm cell;
    cell.setKeyword(QStringLiteral("磨牙"));
    // Mode 1 is passed, with a keyword set before filling.
    fill(cell, bank.group(4), 1, 1);
    const int logBefore = bank.logCount(104);

    QSignalSpy spy(&cell, &QuestionCellForm::sendState);
    click(cell, 3);
    QCOMPARE(spy.count(), 1);
    // Argument 1 of sendState is the state: choosing D is reported as wrong.
    QCOMPARE(spy.first().at(1).toInt(), 2);
    QVERIFY(markStyle(cell, 3).contains(QLatin1String("error.png")));
    QVERIFY(answerAreaShown(cell));
    // The choice is marked and its answer area is shown, but nothing is logged and the stored
    // status stays 0.
    QCOMPARE(bank.logCount(104), logBefore);
    QCOMPARE(bank.row(104).status, 0);

    QuestionCellForm hit;
    hit.setKeyword(QStringLiteral("磨牙"));
    fill(hit, bank.group(2), 1, 1);
    // Group 2's title contains the keyword, which is expected to come back wrapped in a red font
    // tag.
    QVERIFY(hit.findChild<QLabel *>(QStringLiteral("textEdit_title"))
                ->text()
                .contains(QStringLiteral("<font color=\"#FF0000\">磨牙</font>")));
}

void TestChoiceCell::talkExamFillOnlyRecords()
{
    CellTestBank bank;
    QVERIFY(bank.isOpen());
    MainQuestion *question = bank.group(4);
    SubQuestion *sub = question->queList.first();
    QuestionCellForm cell;
    cell.setSkinColor(QStringLiteral("0,170,127,255"));
    // The string "3" supplies both the title prefix "(3) " and getNumber(), while 7 becomes the
    // first argument of sendState.
    cell.setTalkExamQuestion(2, QStringLiteral("3"), 7, question, sub, sub->options);
    QVERIFY(cell.findChild<QLabel *>(QStringLiteral("textEdit_title"))->text().startsWith(QStringLiteral("(3) ")));
    QVERIFY(!cell.findChild<QWidget *>(QStringLiteral("pushButton_error"))->isHidden());
    QVERIFY(cell.findChild<QWidget *>(QStringLiteral("pushButton_mark"))->isHidden());
    QCOMPARE(cell.getNumber(), 3);

    QSignalSpy spy(&cell, &QuestionCellForm::sendState);
    click(cell, 3);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().at(0).toInt(), 7);
    QCOMPARE(spy.first().at(1).toInt(), 2);
    QCOMPARE(selectedRows(cell), QList<int>{3});
    // The choice is reported but shows no mark, and nothing is logged for question 104.
    QVERIFY(!markStyle(cell, 3).contains(QLatin1String(".png")));
    QCOMPARE(bank.logCount(104), 0);

    // After showAnswer, further clicks are ignored: no new signal is sent and D stays the
    // selection.
    cell.showAnswer();
    click(cell, 1);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(selectedRows(cell), QList<int>{3});

    QSignalSpy errorSpy(&cell, &QuestionCellForm::sendChangeError);
    QTest::mouseClick(cell.findChild<QPushButton *>(QStringLiteral("pushButton_error")), Qt::LeftButton);
    QCOMPARE(errorSpy.count(), 1);
    // sendChangeError carries 1 and the question id 104.
    QCOMPARE(errorSpy.first().at(0).toInt(), 1);
    QCOMPARE(errorSpy.first().at(1).toInt(), 104);
}

void TestChoiceCell::simulatedExamFill()
{
    CellTestBank bank;
    QVERIFY(bank.isOpen());
    MainQuestion *question = bank.group(11);
    SubQuestion *sub = question->queList.first();
    QuestionCellForm cell;
    cell.setExamQuestion(5, 5, question, sub, sub->options);
    // The exam setter shows the number in label_id and leaves the type name empty.
    QCOMPARE(cell.findChild<QLabel *>(QStringLiteral("label_id"))->text(), QStringLiteral("5"));
    QVERIFY(cell.findChild<QLabel *>(QStringLiteral("label_typename"))->text().isEmpty());

    QSignalSpy spy(&cell, &QuestionCellForm::sendState);
    click(cell, 0);
    click(cell, 1);
    click(cell, 2);
    QCOMPARE(spy.count(), 3);
    // For a cell set up with 5 and 5, the first signal argument is expected to be 4. The state
    // becomes right only once ABC is complete.
    QCOMPARE(spy.last().at(0).toInt(), 4);
    QCOMPARE(spy.last().at(1).toInt(), 1);
    QCOMPARE(spy.last().at(2).toString(), QStringLiteral("ABC"));
    // Choices made in the simulated exam are not logged.
    QCOMPARE(bank.logCount(113), 0);
}

void TestChoiceCell::listModeAsksTheOwner()
{
    CellTestBank bank;
    QVERIFY(bank.isOpen());
    QuestionCellForm cell;
    fill(cell, bank.group(4));
    // In list mode a click only tells the owner. sendClicked carries the index set here (6) and
    // the row (2); no state is sent and nothing is selected.
    cell.setListMode(1);
    cell.setIndex(6);
    QSignalSpy clickedSpy(&cell, &QuestionCellForm::sendClicked);
    QSignalSpy stateSpy(&cell, &QuestionCellForm::sendState);
    click(cell, 2);
    QCOMPARE(clickedSpy.count(), 1);
    QCOMPARE(clickedSpy.first().at(0).toInt(), 6);
    QCOMPARE(clickedSpy.first().at(1).toInt(), 2);
    QCOMPARE(stateSpy.count(), 0);
    QVERIFY(selectedRows(cell).isEmpty());

    // chooseOption applies the choice the owner passes back, which sends sendState and selects the
    // row.
    cell.chooseOption(2);
    QCOMPARE(stateSpy.count(), 1);
    QCOMPARE(selectedRows(cell), QList<int>{2});
}

void TestChoiceCell::rowHeights_data()
{
    QTest::addColumn<QString>("optionText");
    QTest::addColumn<int>("practiceHeight");
    QTest::addColumn<int>("talkExamHeight");
    QTest::addColumn<int>("simulatedExamHeight");

    // With "A." in front, 28 characters make a 30-character option text.
    const QString thirty = QString(28, QChar('x'));
    const QString fortyFive = QString(43, QChar('x'));
    // Text alone leaves practice rows at 60. Talk-exam rows grow to 100 at 30 characters and
    // simulated-exam rows at 45. A picture sets the same height in all three uses.
    QTest::newRow("short text") << QStringLiteral("短") << 60 << 60 << 60;
    QTest::newRow("30 characters") << thirty << 60 << 100 << 60;
    QTest::newRow("45 characters") << fortyFive << 60 << 100 << 100;
    QTest::newRow("80-pixel picture") << QStringLiteral("[tu1.png]") << 110 << 110 << 110;
    QTest::newRow("80-pixel picture in a long text") << QStringLiteral("[tu1.png]") + fortyFive << 110 << 110 << 110;
    QTest::newRow("100-pixel picture") << QStringLiteral("如图[tu3.png]") << 130 << 130 << 130;
    QTest::newRow("150-pixel picture") << QStringLiteral("[tu2.png]") << 250 << 250 << 250;
}

void TestChoiceCell::rowHeights()
{
    QFETCH(QString, optionText);
    QFETCH(int, practiceHeight);
    QFETCH(int, talkExamHeight);
    QFETCH(int, simulatedExamHeight);
    CellTestBank bank;
    QVERIFY(bank.isOpen());
    MainQuestion *question = bank.group(4);
    SubQuestion *sub = question->queList.first();
    // Only the first option's text changes, so only row 0's height is compared.
    sub->options.first()->optText = optionText;

    const auto heightOf = [](QuestionCellForm &cell) {
        return cell.findChild<QTableWidget *>(QStringLiteral("tableWidget_questions"))->rowHeight(0);
    };
    QuestionCellForm practice;
    practice.setQuestion(1, question, sub, sub->options, 0);
    QCOMPARE(heightOf(practice), practiceHeight);
    QuestionCellForm talkExam;
    talkExam.setTalkExamQuestion(0, QStringLiteral("1"), 1, question, sub, sub->options);
    QCOMPARE(heightOf(talkExam), talkExamHeight);
    QuestionCellForm simulatedExam;
    simulatedExam.setExamQuestion(1, 1, question, sub, sub->options);
    QCOMPARE(heightOf(simulatedExam), simulatedExamHeight);
}

QTEST_MAIN(TestChoiceCell)
#include "TestChoiceCell.moc"
