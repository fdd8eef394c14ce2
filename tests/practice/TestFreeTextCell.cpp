/*
 * Drives the free-text cell through the demo bank that CellTestBank opens. Each test builds a
 * fresh bank and cell, loads a group with setQuestion, types into the answer box or clicks, and
 * then checks three things: the emitted sendAnswerState, the stored row and the answer log. Text
 * goes into the box through InputMethodTyping::type. The Tab test puts the cell between two
 * buttons of a page to see where focus goes.
 */
#include "practice/SIMPLE_CASE_EXPLAINECellForm.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QtTest>

#include <utility>

#include "practice/BLANKCellForm.h"

#include "CellTestBank.h"
#include "support/EventWait.h"
#include "support/InputMethodTyping.h"

// The free-text cell on the demo bank: groups 10 (q112, type 12), 13 (q115,
// type 14) and 18 (q123, type 16). The written answer is stored on show answer.
// Its box, and the fill-in-the-blank cell's (group 6), let Tab go on.
class TestFreeTextCell : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void showAnswer_data();
    void showAnswer();
    void eachPressStoresAgain();
    void typeDescriptionAndAnswerLine();
    void tabLeavesTheAnswerBox_data();
    void tabLeavesTheAnswerBox();
};

void TestFreeTextCell::initTestCase()
{
    // Every test opens the small demo bank, so an empty folder path fails here and the whole run
    // stops instead of each test failing on its own.
    QVERIFY(!DemoBankFixture::smallBankFolder().isEmpty());
}

void TestFreeTextCell::showAnswer_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("stored");

    QTest::newRow("term explained") << 10 << QStringLiteral("釉质的基本结构单位") << 0 << true;
    // This row checks that markup, the apostrophe and the trailing newline come back unchanged,
    // both from the stored row and from the box of a reopened cell.
    QTest::newRow("markup, quote and line breaks kept")
        << 13 << QStringLiteral("<b>细菌</b>、食物、宿主、时间\nit's 四联因素\n") << 0 << true;
    QTest::newRow("essay") << 18 << QStringLiteral("自发痛、夜间痛；开髓引流") << 0 << true;
    // An empty box still opens the right answer, but nothing is emitted and the status stays 0, so
    // show answer stores only when something was typed.
    QTest::newRow("empty box") << 18 << QString() << 0 << false;
    // With mode 1, the same click stores nothing even though the box holds text.
    QTest::newRow("search hit") << 10 << QStringLiteral("釉柱") << 1 << false;
}

void TestFreeTextCell::showAnswer()
{
    QFETCH(int, group);
    QFETCH(QString, typed);
    QFETCH(int, mode);
    QFETCH(bool, stored);
    CellTestBank bank;
    QVERIFY(bank.isOpen());
    MainQuestion *question = bank.group(group);
    // The row and the log are keyed by the first sub-question's id, which is 112 for group 10.
    const int queId = question->queList.first()->queId;

    SIMPLE_CASE_EXPLAINECellForm cell;
    cell.setSkinColor(QStringLiteral("0,170,127,255"));
    cell.setQuestion(4, question, mode);
    cell.show();
    // Text is typed before the spy is attached, so the spy counts only what the click emits.
    InputMethodTyping::type(cell.findChild<QTextEdit *>(QStringLiteral("textEdit_answer")), typed);
    QSignalSpy spy(&cell, &SIMPLE_CASE_EXPLAINECellForm::sendAnswerState);
    QTest::mouseClick(cell.findChild<QPushButton *>(QStringLiteral("pushButton_showanswer")), Qt::LeftButton);

    QVERIFY(!cell.findChild<QLabel *>(QStringLiteral("label_rigthanswer"))->isHidden());
    QCOMPARE(spy.count(), stored ? 1 : 0);
    QCOMPARE(bank.logCount(queId), stored ? 1 : 0);
    if (!stored) {
        QCOMPARE(bank.row(queId).status, 0);
        return;
    }
    // Every storing row expects the arguments 3, 2 and an empty string, and the row status is the
    // same 2.
    QCOMPARE(spy.first().at(0).toInt(), 3);
    QCOMPARE(spy.first().at(1).toInt(), 2);
    QCOMPARE(spy.first().at(2).toString(), QString());
    const CellTestBank::Row row = bank.row(queId);
    QCOMPARE(row.status, 2);
    QCOMPARE(row.answer, typed);
    // Besides the time check, the newest log entry must carry the same text as the row.
    QVERIFY(CellTestBank::isAnswerTime(row.time));
    QCOMPARE(bank.lastLog(queId).answer, typed);

    // Reopened, the stored answer is back in the box exactly as written.
    SIMPLE_CASE_EXPLAINECellForm reopened;
    // A second cell is loaded from a fresh group with index 1 and mode 0, and it must fill its box
    // from the stored row.
    reopened.setQuestion(1, bank.group(group), 0);
    QCOMPARE(reopened.findChild<QTextEdit *>(QStringLiteral("textEdit_answer"))->toPlainText(), typed);
}

void TestFreeTextCell::eachPressStoresAgain()
{
    CellTestBank bank;
    QVERIFY(bank.isOpen());
    SIMPLE_CASE_EXPLAINECellForm cell;
    cell.setQuestion(1, bank.group(10), 0);
    InputMethodTyping::type(cell.findChild<QTextEdit *>(QStringLiteral("textEdit_answer")), QStringLiteral("釉柱"));
    cell.showAnswer();
    cell.showAnswer();
    // Each showAnswer call adds a log entry, so two calls on q112 give two entries, not one
    // updated entry.
    QCOMPARE(bank.logCount(112), 2);
}

void TestFreeTextCell::typeDescriptionAndAnswerLine()
{
    CellTestBank bank;
    QVERIFY(bank.isOpen());
    SIMPLE_CASE_EXPLAINECellForm cell;
    cell.setQuestion(1, bank.group(10), 0);
    QVERIFY(cell.findChild<QLabel *>(QStringLiteral("textEdit_questiontypename"))
                ->text()
                .startsWith(QStringLiteral("解释下列名词。")));
    // The answer label is read after showAnswer and checked only by prefix, so text after the
    // answer does not fail the test.
    cell.showAnswer();
    QVERIFY(cell.findChild<QLabel *>(QStringLiteral("label_rigthanswer"))
                ->text()
                .startsWith(QStringLiteral("正确答案: 釉柱是釉质的基本结构单位")));
    // q112 has no analysis.
    QVERIFY(cell.findChild<QLabel *>(QStringLiteral("textEdit_prompt"))->isHidden());
}

void TestFreeTextCell::tabLeavesTheAnswerBox_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<bool>("forward");
    // Each of the four cells gets a Tab row and a Shift+Tab row, eight rows in all; group 6 picks
    // the fill-in-the-blank form below.
    for (const auto &cell : {std::make_pair("term explained", 10), std::make_pair("short answer", 13),
                             std::make_pair("essay", 18), std::make_pair("fill in the blank", 6)}) {
        QTest::addRow("%s, Tab", cell.first) << cell.second << true;
        QTest::addRow("%s, Shift+Tab", cell.first) << cell.second << false;
    }
}

void TestFreeTextCell::tabLeavesTheAnswerBox()
{
    QFETCH(int, group);
    QFETCH(bool, forward);
    CellTestBank bank;
    QVERIFY(bank.isOpen());
    // The cell between two controls of the page, as the practice page holds it.
    QWidget page;
    auto *layout = new QVBoxLayout(&page);
    layout->addWidget(new QPushButton(QStringLiteral("上一题"), &page));
    // Both forms are used through the SingleQuestionCell base, and the static_cast gives both
    // branches of the conditional one common type.
    SingleQuestionCell *cell = group == 6 ? static_cast<SingleQuestionCell *>(new BLANKCellForm(&page))
                                          : new SIMPLE_CASE_EXPLAINECellForm(&page);
    cell->setQuestion(1, bank.group(group), 0);
    layout->addWidget(cell);
    layout->addWidget(new QPushButton(QStringLiteral("下一题"), &page));
    page.show();
    // Focus checks need an active window, so the test waits for activation before it sets focus on
    // the box.
    QVERIFY(QTest::qWaitForWindowActive(&page, kEventWaitMs));
    auto *box = cell->findChild<QTextEdit *>(QStringLiteral("textEdit_answer"));
    box->setFocus(Qt::TabFocusReason);
    // The box already holds text, so a Tab taken as input would show up as an extra character.
    QTest::keyClicks(box, QStringLiteral("enamel"));

    // Qt sends Shift+Tab as Key_Backtab with the Shift modifier, so the backward row uses that
    // pair.
    QTest::keyClick(box, forward ? Qt::Key_Tab : Qt::Key_Backtab, forward ? Qt::NoModifier : Qt::ShiftModifier);

    // Unchanged text shows the key was not inserted, and focus must now sit on some widget other
    // than the box.
    QCOMPARE(box->toPlainText(), QStringLiteral("enamel"));
    QVERIFY(QApplication::focusWidget() && QApplication::focusWidget() != box);
}

QTEST_MAIN(TestFreeTextCell)
#include "TestFreeTextCell.moc"
