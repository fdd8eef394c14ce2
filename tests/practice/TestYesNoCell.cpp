/*
 * Drives a YNCellForm over a copy of the demo bank by clicking its two radio buttons, then reads
 * the sendAnswerState signal, the bank's log rows and the labels the cell shows. fill sets the
 * skin colour, calls setQuestion and shows the cell, so every test starts from a visible, filled
 * cell. click relies on choice, which finds the buttons by object name. Stored answers are checked
 * twice: as the cell emits them, and as a second cell opened on the same group reads them back.
 */
#include "practice/YNCellForm.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "CellTestBank.h"

// The yes/no cell on the demo bank: q105 (group 5) is right with A ("正确").
class TestYesNoCell : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void answer_data();
    void answer();
    void searchHitIsNotStored();
    void answerLine();
    void handTypedKey_data();
    void handTypedKey();

private:
    // The defaults (number 1, mode 0) are what most tests pass to setQuestion; answer passes 3 and
    // searchHitIsNotStored passes mode 1.
    static void fill(YNCellForm &cell, MainQuestion *group, int number = 1, int mode = 0);
    static QRadioButton *choice(YNCellForm &cell, int which);
    // A radio button takes clicks on its indicator and text only, so the click goes to its left end.
    static void click(YNCellForm &cell, int which)
    {
        QRadioButton *button = choice(cell, which);
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(8, button->height() / 2));
    }
};

void TestYesNoCell::initTestCase()
{
    QVERIFY(!DemoBankFixture::smallBankFolder().isEmpty());
}

void TestYesNoCell::fill(YNCellForm &cell, MainQuestion *group, int number, int mode)
{
    cell.setSkinColor(QStringLiteral("0,170,127,255"));
    cell.setQuestion(number, group, mode);
    cell.show();
}

QRadioButton *TestYesNoCell::choice(YNCellForm &cell, int which)
{
    // Index 0 maps to the A button and any other index to the B button, matching the texts checked
    // in answer.
    return cell.findChild<QRadioButton *>(which == 0 ? QStringLiteral("radioButton") : QStringLiteral("radioButton_2"));
}

void TestYesNoCell::answer_data()
{
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QList<int>>("states");
    QTest::addColumn<QStringList>("answers");
    // clicks lists button indexes in click order; states and answers give, per click, the expected
    // emitted state and letter, 1 meaning right and 2 wrong in these rows.
    QTest::newRow("right") << QList<int>{0} << QList<int>{1} << QStringList{"A"};
    QTest::newRow("wrong") << QList<int>{1} << QList<int>{2} << QStringList{"B"};
    QTest::newRow("changed to right") << QList<int>{1, 0} << QList<int>{2, 1} << QStringList{"B", "A"};
    // Clicking the already checked button still emits and logs again: two clicks give two
    // emissions and two log rows.
    QTest::newRow("same choice twice") << QList<int>{0, 0} << QList<int>{1, 1} << QStringList{"A", "A"};
}

void TestYesNoCell::answer()
{
    QFETCH(QList<int>, clicks);
    QFETCH(QList<int>, states);
    QFETCH(QStringList, answers);
    CellTestBank bank;
    QVERIFY(bank.isOpen());

    YNCellForm cell;
    fill(cell, bank.group(5), 3);
    QCOMPARE(choice(cell, 0)->text(), QStringLiteral("A.正确"));
    QCOMPARE(choice(cell, 1)->text(), QStringLiteral("B.错误"));
    QSignalSpy spy(&cell, &YNCellForm::sendAnswerState);
    for (int which : clicks)
        click(cell, which);

    QCOMPARE(spy.count(), clicks.size());
    bank.compareAnswers(spy, 2, 105, states, answers);
    // compareAnswers reports failure through QTest and cannot return from this function, so this
    // check ends the test before the log checks.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(bank.logCount(105), clicks.size());
    QCOMPARE(bank.lastLog(105).type, QStringLiteral("001"));
    QCOMPARE(bank.lastLog(105).status, states.last());

    // A fresh cell on the same group must show the last stored answer checked without emitting or
    // logging, so restoring an answer does not count as a click.
    YNCellForm reopened;
    QSignalSpy reopenedSpy(&reopened, &YNCellForm::sendAnswerState);
    fill(reopened, bank.group(5));
    QVERIFY(choice(reopened, answers.last() == QLatin1String("A") ? 0 : 1)->isChecked());
    QCOMPARE(reopenedSpy.count(), 0);
    QCOMPARE(bank.logCount(105), clicks.size());
}

void TestYesNoCell::searchHitIsNotStored()
{
    CellTestBank bank;
    QVERIFY(bank.isOpen());
    YNCellForm cell;
    cell.setKeyword(QStringLiteral("恒牙"));
    fill(cell, bank.group(5), 1, 1);
    QVERIFY(cell.findChild<QLabel *>(QStringLiteral("textEdit_title"))
                ->text()
                .contains(QStringLiteral("<font color=\"#FF0000\">恒牙</font>")));

    QSignalSpy spy(&cell, &YNCellForm::sendAnswerState);
    // In mode 1 a wrong click still emits state 2, but the answer line stays hidden and neither a
    // log row nor the question's status is written.
    click(cell, 1);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().at(1).toInt(), 2);
    QVERIFY(cell.findChild<QLabel *>(QStringLiteral("label_rigthanswer"))->isHidden());
    QCOMPARE(bank.logCount(105), 0);
    QCOMPARE(bank.row(105).status, 0);
}

void TestYesNoCell::answerLine()
{
    CellTestBank bank;
    QVERIFY(bank.isOpen());
    YNCellForm cell;
    fill(cell, bank.group(5));
    auto *answer = cell.findChild<QLabel *>(QStringLiteral("label_rigthanswer"));
    auto *analysis = cell.findChild<QLabel *>(QStringLiteral("textEdit_prompt"));
    QVERIFY(answer->isHidden());
    click(cell, 1);
    QVERIFY(!answer->isHidden());
    QVERIFY(!analysis->isHidden());
    QCOMPARE(answer->text(), QStringLiteral("正确答案: A"));
    QVERIFY(analysis->text().startsWith(QStringLiteral("解析:恒牙列")));
}

void TestYesNoCell::handTypedKey_data()
{
    QTest::addColumn<QString>("rightAnswer");
    QTest::addColumn<QString>("storedAnswer");
    QTest::addColumn<int>("checked");
    QTest::addColumn<int>("stateForA");
    // Hand-typed keys: spaces or lower case around A still make A right (state 1); an empty key
    // makes A count as wrong (state 2).
    QTest::newRow("key with spaces") << " A " << QString() << -1 << 1;
    QTest::newRow("lower-case key") << "a" << QString() << -1 << 1;
    QTest::newRow("empty key") << QString() << QString() << -1 << 2;
    QTest::newRow("stored lower-case answer") << "A"
                                              << "a" << 0 << 1;
    // A stored "X" matches neither letter and ends with the second button checked.
    QTest::newRow("stored answer of neither letter") << "A"
                                                     << "X" << 1 << 1;
}

void TestYesNoCell::handTypedKey()
{
    QFETCH(QString, rightAnswer);
    QFETCH(QString, storedAnswer);
    QFETCH(int, checked);
    QFETCH(int, stateForA);
    CellTestBank bank;
    QVERIFY(bank.isOpen());
    MainQuestion *group = bank.group(5);
    // These fields are changed before fill, so the cell reads them as the key and the stored
    // answer.
    group->queList.first()->answer = rightAnswer;
    group->queList.first()->userAnswer = storedAnswer;

    YNCellForm cell;
    fill(cell, group);
    QCOMPARE(choice(cell, 0)->isChecked(), checked == 0);
    QCOMPARE(choice(cell, 1)->isChecked(), checked == 1);
    QSignalSpy spy(&cell, &YNCellForm::sendAnswerState);
    click(cell, 0);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().at(1).toInt(), stateForA);
}

QTEST_MAIN(TestYesNoCell)
#include "TestYesNoCell.moc"
