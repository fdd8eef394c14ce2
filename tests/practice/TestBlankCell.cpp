/*
 * Drives the fill-in-the-blank cell BLANKCellForm against a CellTestBank over the demo bank, using
 * group 6, whose question is q106. Pressing the show-answer button reveals the right answer and
 * the prompt, and emits sendAnswerState once. In mode 0 the press also stores the typed text in
 * the question's row with one log entry, and a freshly filled cell shows it again; mode 1 stores
 * nothing. Each press stores again. A stored answer split on "||" is listed in the right-answer
 * label, joined by commas.
 */
#include "practice/BLANKCellForm.h"

#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>

#include "CellTestBank.h"
#include "support/InputMethodTyping.h"

// The fill-in-the-blank cell on the demo bank: q106 (group 6) with the answer "20".
class TestBlankCell : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void showAnswer_data();
    void showAnswer();
    void eachPressStoresAgain();
    void answerLine_data();
    void answerLine();
};

void TestBlankCell::initTestCase()
{
    QVERIFY(!DemoBankFixture::smallBankFolder().isEmpty());
}

void TestBlankCell::showAnswer_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("stored");

    QTest::newRow("typed answer") << QStringLiteral("20") << 0 << true;
    QTest::newRow("empty box") << QString() << 0 << true;
    QTest::newRow("markup, quote and line break kept") << QStringLiteral("<i>20</i> 颗\nit's") << 0 << true;
    // Mode 1 still shows and signals the answer, but the question row keeps status 0 and gets no
    // log row.
    QTest::newRow("search hit") << QStringLiteral("20") << 1 << false;
}

void TestBlankCell::showAnswer()
{
    QFETCH(QString, typed);
    QFETCH(int, mode);
    QFETCH(bool, stored);
    CellTestBank bank;
    QVERIFY(bank.isOpen());

    BLANKCellForm cell;
    cell.setSkinColor(QStringLiteral("0,170,127,255"));
    cell.setQuestion(2, bank.group(6), mode);
    cell.show();
    InputMethodTyping::type(cell.findChild<QTextEdit *>(QStringLiteral("textEdit_answer")), typed);
    // The spy is attached after typing, so only the button press is counted.
    QSignalSpy spy(&cell, &BLANKCellForm::sendAnswerState);
    QTest::mouseClick(cell.findChild<QPushButton *>(QStringLiteral("pushButton_showanswer")), Qt::LeftButton);

    QVERIFY(!cell.findChild<QLabel *>(QStringLiteral("label_rigthanswer"))->isHidden());
    QVERIFY(!cell.findChild<QLabel *>(QStringLiteral("textEdit_prompt"))->isHidden());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().at(0).toInt(), 1);
    // The second argument matches the number 2 passed to setQuestion. The third is the raw typed
    // text, with markup, quote and line break intact.
    QCOMPARE(spy.first().at(1).toInt(), 2);
    QCOMPARE(spy.first().at(2).toString(), typed);
    QCOMPARE(bank.logCount(106), stored ? 1 : 0);
    const CellTestBank::Row row = bank.row(106);
    if (!stored) {
        QCOMPARE(row.status, 0);
        return;
    }
    QCOMPARE(row.status, 2);
    QCOMPARE(row.answer, typed);
    QVERIFY(CellTestBank::isAnswerTime(row.time));
    QCOMPARE(bank.lastLog(106).type, QStringLiteral("001"));

    // A new cell filled from the same group shows the stored answer, and filling it adds no log
    // row.
    BLANKCellForm reopened;
    reopened.setQuestion(1, bank.group(6), 0);
    QCOMPARE(reopened.findChild<QTextEdit *>(QStringLiteral("textEdit_answer"))->toPlainText(), typed);
    QCOMPARE(bank.logCount(106), 1);
}

void TestBlankCell::eachPressStoresAgain()
{
    CellTestBank bank;
    QVERIFY(bank.isOpen());
    BLANKCellForm cell;
    cell.setQuestion(1, bank.group(6), 0);
    cell.show();
    QSignalSpy spy(&cell, &BLANKCellForm::sendAnswerState);
    auto *button = cell.findChild<QPushButton *>(QStringLiteral("pushButton_showanswer"));
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(bank.logCount(106), 2);
}

void TestBlankCell::answerLine_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("line");
    QTest::newRow("one blank") << "20" << QStringLiteral("正确答案: 20");
    QTest::newRow("three blanks") << "釉质||牙本质||牙骨质" << QStringLiteral("正确答案: 釉质,牙本质,牙骨质");
    // Four bars between a and b are two separators with nothing between them, so the empty blank
    // keeps its slot: "a,,b".
    QTest::newRow("empty blank kept") << "a||||b" << QStringLiteral("正确答案: a,,b");
}

void TestBlankCell::answerLine()
{
    QFETCH(QString, answer);
    QFETCH(QString, line);
    CellTestBank bank;
    QVERIFY(bank.isOpen());
    MainQuestion *group = bank.group(6);
    // The answer is changed in memory only, before setQuestion builds the right-answer label from
    // it.
    group->queList.first()->answer = answer;
    BLANKCellForm cell;
    cell.setQuestion(1, group, 0);
    QCOMPARE(cell.findChild<QLabel *>(QStringLiteral("label_rigthanswer"))->text(), line);
}

QTEST_MAIN(TestBlankCell)
#include "TestBlankCell.moc"
