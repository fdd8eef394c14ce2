/*
 * Tests that drive an exam window the way a learner does and check where it ends up and what
 * notices it shows. Each test opens its own ExamWindowFixture and, where it needs more questions,
 * adds rows to the bank copy through SmallBankCopy::exec before opening the paper. moves() replays
 * a script of steps separated by semicolons: pick options, press Next or Last, click a card
 * number, or answer the part-change dialog. After each step it collects the step's notice, then
 * checks the final position on both the answer card and the question area. The other two tests
 * check the answered counter, the card states and the progress bar, and that written answers leave
 * the bank rows unchanged.
 */
#include <QProgressBar>
#include <QTextEdit>
#include <QtTest>

#include "ExamWindowFixture.h"
#include "practice/QuestionCellForm.h"
#include "practice/ScrollAreaCellForm.h"
#include "support/EventWait.h"
#include "support/InputMethodTyping.h"

// Moving through a loaded paper under the part rules: a part once left is closed, a
// multiple-choice question is not left with one option chosen, a case-analysis part
// that is not the first is answered forwards only. Driven as the learner does it:
// choosing options, pressing Next and Last, clicking numbers, answering the dialogs.
class TestExamPartRules : public QObject
{
    Q_OBJECT
private slots:
    void moves_data();
    void moves();
    void answersAreCountedAndColoured();
    void freeTextPartsAreAnsweredAndNothingIsStored();
};

namespace
{
// Expected notice texts, compared verbatim with takeNotices(). The rows below use kMultiNext both
// for Next and for a number click, and kMultiLast only for Last.
const char kMultiNext[] = "当前题型为多选题，必须选择两个及以上或者不选才能进入下一题。";
const char kMultiLast[] = "当前题型为多选题，必须选择两个及以上或者不选才能进入上一题。";
const char kClosedPart[] = "不可返回上一题型。";

// Predicted paper 1 of the small bank, grown to a second multiple-choice question and a
// case of four questions, so each rule has room: parts A1 (1, 2), X (3, 4) and
// A3 (5.01 to 5.04) after the case part moved back.
QStringList widenPaper()
{
    // Adds list 208 at ord 5 holding question 2010 with a two-letter answer, and adds questions
    // 2011 and 2012 at ord 3 and 4 of list 203. This is what turns the card into
    // "1,2|3,4|5.1,5.2,5.3,5.4".
    QStringList statements = {
        "insert into ytCateList(cateListId, cateId, queTypeId, publicQueText, ord) values (208, 1, 6, '', 5)",
        "insert into ytQue(queId, cateListId, queText, answer, prompt, ord, IsDel) values "
        "(2010, 208, '下列属于牙体硬组织的是', 'AB', '', 1, 0), "
        "(2011, 203, '该患儿复查的间隔宜为', 'C', '', 3, 0), "
        "(2012, 203, '封闭剂脱落后应', 'A', '', 4, 0)",
    };
    // Pre-incremented, so the fifteen options (three questions times five letters) get ids 90001
    // to 90015.
    int optId = 90000;
    for (int queId : {2010, 2011, 2012}) {
        // Every added question gets options A to E, each with a text built from its own letter.
        for (const char *letter : {"A", "B", "C", "D", "E"})
            statements << QStringLiteral("insert into ytQueOpt(optId, queId, optName, optText) values (%1, %2, '%3', "
                                         "'选项%3')")
                              .arg(++optId)
                              .arg(queId)
                              .arg(QLatin1String(letter));
    }
    return statements;
}
} // namespace

void TestExamPartRules::moves_data()
{
    // A script such as "pick A;next;confirm" is split on ';' into steps and then on ' ' into a
    // verb and its argument.
    QTest::addColumn<QString>("script");
    // Position is "part.number", both zero-based, so "1.0" is the first question of the second
    // part.
    QTest::addColumn<QString>("position");
    // Only the steps that produced a notice add to this list, in the order they happened.
    QTest::addColumn<QStringList>("notices");

    // Answers both A1 questions, asks to leave the part and confirms, ending on 1.0. intoCase then
    // answers both X questions with two options each and confirms again, ending on 2.0.
    const QString intoX = "pick A;next;pick B;next;confirm";
    const QString intoCase = intoX + ";pick AB;next;pick AB;next;confirm";
    const QString unfinishedA1 = "当前题型[A1型题]还有未答完的题，不能进入[X型题]！";

    // Inside the first part, Next needs no answer: the window moves to 0.1 with no notice.
    QTest::newRow("Next without an answer") << "next"
                                            << "0.1" << QStringList();
    QTest::newRow("Last on the first question does nothing") << "last"
                                                             << "0.0" << QStringList();
    // The second Next is at the end of the part with 0.0 unanswered, so it is refused and the
    // window stays on 0.1.
    QTest::newRow("part end with a gap") << "next;next"
                                         << "0.1" << QStringList{unfinishedA1};
    QTest::newRow("part end, the question on screen unanswered") << "pick A;next;next"
                                                                 << "0.1" << QStringList{unfinishedA1};
    // Cancelling the part-change dialog shows no notice and leaves the position unchanged.
    QTest::newRow("part change cancelled stays") << "pick A;next;pick B;next;cancel"
                                                 << "0.1" << QStringList();
    QTest::newRow("part change confirmed") << intoX << "1.0" << QStringList();
    // Clicking number 1.1 of the next part opens the same dialog, and after confirming the window
    // lands on 1.0, not on 1.1.
    QTest::newRow("a number of the next part asks for the part change too") << "pick A;next;pick B;click 1.1;confirm"
                                                                            << "1.0" << QStringList();
    // Even with A1 complete, jumping to the third part is refused with a notice naming the
    // unfinished X part, and nothing moves.
    QTest::newRow("two parts ahead names the part between")
        << "pick A;next;pick B;click 2.0"
        << "0.1" << QStringList{"当前题型[X型题]还有未答完的题，不能进入[A3型题]！"};
    QTest::newRow("Last on the first question of the second part") << intoX + ";last"
                                                                   << "1.0" << QStringList{kClosedPart};
    // kClosedPart appears once because seen accumulates across steps, and the later Next adds no
    // notice.
    QTest::newRow("then Next goes on in the part") << intoX + ";last;next"
                                                   << "1.1" << QStringList{kClosedPart};
    QTest::newRow("a number of a closed part") << intoX + ";click 0.1"
                                               << "1.0" << QStringList{kClosedPart};
    QTest::newRow("one option blocks Next") << intoX + ";pick A;next"
                                            << "1.0" << QStringList{kMultiNext};
    QTest::newRow("one option blocks a number") << intoX + ";pick A;click 1.1"
                                                << "1.0" << QStringList{kMultiNext};
    QTest::newRow("one option blocks Last") << intoX + ";next;pick A;last"
                                            << "1.1" << QStringList{kMultiLast};
    QTest::newRow("two options pass") << intoX + ";pick AB;next"
                                      << "1.1" << QStringList();
    QTest::newRow("no option passes") << intoX + ";next;last"
                                      << "1.0" << QStringList();
    // The second "pick A" takes the option back, so no option is left chosen and Next passes.
    QTest::newRow("an option taken back passes") << intoX + ";pick A;pick A;next"
                                                 << "1.1" << QStringList();
    QTest::newRow("case: Last on its first question") << intoCase + ";last"
                                                      << "2.0" << QStringList{kClosedPart};
    QTest::newRow("case: Next unanswered") << intoCase + ";next"
                                           << "2.0" << QStringList{"当前题型为不可回退，此题还未答，不能进入下一题"};
    QTest::newRow("case: Next answered") << intoCase + ";pick A;next"
                                         << "2.1" << QStringList();
    QTest::newRow("case: Last refused") << intoCase + ";pick A;next;pick A;last"
                                        << "2.1" << QStringList{"当前题型为不可回退，不能返回上一题"};
    QTest::newRow("case: the next number unanswered") << intoCase + ";pick A;next;click 2.2"
                                                      << "2.1" << QStringList{"当前题型为不可回退,不能进入该题。"};
    QTest::newRow("case: two numbers ahead") << intoCase + ";pick A;next;pick A;click 2.3"
                                             << "2.1" << QStringList{"前面还有未答的题，不能进入该题!"};
    QTest::newRow("case: the next number answered") << intoCase + ";pick A;next;pick A;click 2.2"
                                                    << "2.2" << QStringList();
    // From the last case question, clicking an earlier number goes back with no notice.
    QTest::newRow("case: from its last question an earlier number")
        << intoCase + ";pick A;next;pick A;next;pick A;next;click 2.0"
        << "2.0" << QStringList();
    // The part change is confirmed from a multiple-choice question left with one option:
    // the new part opens all the same, it is the part in progress now.
    QTest::newRow("a part entered from a question with one option")
        << intoX + ";next;pick AB;click 1.0;pick A;click 2.0;confirm"
        << "2.0" << QStringList();
}

void TestExamPartRules::moves()
{
    QFETCH(QString, script);
    QFETCH(QString, position);
    QFETCH(QStringList, notices);

    ExamWindowFixture fixture;
    QVERIFY(fixture.isOpen());
    // Runs before fixture.open so the window reads the widened paper.
    QVERIFY(SmallBankCopy::exec(widenPaper()));
    NewTalkExamForm *window = fixture.open([](NewTalkExamForm *exam) { exam->setYaTiExam(1, 2); });
    QVERIFY(window);
    // Parts are separated by '|' and numbers by ','. Case questions show as main.sub, here 5.1 to
    // 5.4.
    QCOMPARE(fixture.cardNumbers(), QStringLiteral("1,2|3,4|5.1,5.2,5.3,5.4"));
    // The first press turns the description to its second page and the second press closes it, as
    // TestExamTipDialogs::introductionHasTwoPages shows for this dialog.
    for (QuestionTypeTipDialog *description : ExamWindowFixture::shown<QuestionTypeTipDialog>()) {
        ExamWindowFixture::press(description, "btn_confirm");
        ExamWindowFixture::press(description, "btn_confirm");
    }

    QStringList seen;
    for (const QString &step : script.split(QLatin1Char(';'))) {
        const QStringList words = step.split(QLatin1Char(' '));
        // The cells of questions left go when the event loop next runs.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (words.at(0) == QLatin1String("pick")) {
            auto *cell = window->findChild<QuestionCellForm *>();
            QVERIFY2(cell, qPrintable(step));
            // Each letter maps to an option row, with 'A' as 0, so "pick AB" chooses rows 0 and 1
            // in turn.
            for (QChar letter : words.at(1))
                cell->chooseOption(letter.unicode() - 'A');
        } else if (words.at(0) == QLatin1String("next") || words.at(0) == QLatin1String("last")) {
            // The object name is built from the verb, giving "btn_next" or "btn_last".
            QTest::mouseClick(window->findChild<QPushButton *>("btn_" + words.at(0)), Qt::LeftButton);
        } else if (words.at(0) == QLatin1String("click")) {
            // "click 2.3" is split into part 2 and number 3 for fixture.button().
            const QStringList at = words.at(1).split(QLatin1Char('.'));
            LabelForm *number = fixture.button(at.at(0).toInt(), at.at(1).toInt());
            QVERIFY2(number, qPrintable(step));
            QTest::mouseClick(number->findChild<QPushButton *>(), Qt::LeftButton);
        } else {
            // Any verb other than pick, next, last or click lands here. Only "confirm" presses
            // btn_confirm, and every other word presses btn_cancel.
            const QList<QuestionTypeTipDialog2 *> asks = ExamWindowFixture::shown<QuestionTypeTipDialog2>();
            // The step fails unless exactly one part-change dialog is showing.
            QVERIFY2(asks.size() == 1, qPrintable(step + " without one part-change dialog"));
            ExamWindowFixture::press(asks.first(),
                                     words.at(0) == QLatin1String("confirm") ? "btn_confirm" : "btn_cancel");
        }
        // Notices are drained after every step, so each one is recorded against the step that
        // raised it.
        const QString notice = ExamWindowFixture::takeNotices();
        if (!notice.isEmpty())
            seen << notice;
    }
    QCOMPARE(seen, notices);
    // No part-change dialog may be left open at the end.
    QVERIFY(ExamWindowFixture::shown<QuestionTypeTipDialog2>().isEmpty());

    // The orange number and the question on screen agree on the position.
    const QStringList at = position.split(QLatin1Char('.'));
    LabelForm *expected = fixture.button(at.at(0).toInt(), at.at(1).toInt());
    QVERIFY(expected);
    // State 1 marks the number of the question on screen.
    QCOMPARE(expected->getState(), 1);
    // Exactly one number on the whole card may be in state 1.
    QCOMPARE(fixture.cardStates().count(QLatin1Char('1')), 1);
    // The question area's number must match the index within its part from the position column.
    QCOMPARE(window->findChild<ScrollAreaCellForm *>()->getNumber(), at.at(1).toInt());
}

void TestExamPartRules::answersAreCountedAndColoured()
{
    ExamWindowFixture fixture;
    QVERIFY(fixture.isOpen());
    NewTalkExamForm *window = fixture.open([](NewTalkExamForm *exam) { exam->setYaTiExam(1, 2); });
    QVERIFY(window);
    ExamWindowFixture::closeDialogs();
    auto *counter = window->findChild<QLabel *>(QStringLiteral("label_question_count"));
    QCOMPARE(counter->text(), QStringLiteral("试题总数：5题      已答：0题"));
    // One digit per number and '|' between parts. Here the first number is current (1) and the
    // rest untouched (0).
    QCOMPARE(fixture.cardStates(), QStringLiteral("10|0|00"));

    window->findChild<QuestionCellForm *>()->chooseOption(0);
    QCOMPARE(counter->text(), QStringLiteral("试题总数：5题      已答：1题"));
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("btn_next")), Qt::LeftButton);
    // After answering and moving on, the first number turns to 2 and the second becomes current.
    QCOMPARE(fixture.cardStates(), QStringLiteral("21|0|00"));

    // Back to the answered question: its choice is shown again and it stays answered.
    QTest::mouseClick(fixture.button(0, 0)->findChild<QPushButton *>(), Qt::LeftButton);
    // Being current shows as 1 even for an answered number.
    QCOMPARE(fixture.cardStates(), QStringLiteral("10|0|00"));
    // An answer state of 1 means the earlier choice is shown again.
    QCOMPARE(window->findChild<ScrollAreaCellForm *>()->getAnswerState(), 1);
    QTest::mouseClick(fixture.button(0, 1)->findChild<QPushButton *>(), Qt::LeftButton);
    QCOMPARE(fixture.cardStates(), QStringLiteral("21|0|00"));
    QCOMPARE(counter->text(), QStringLiteral("试题总数：5题      已答：1题"));
    auto *bar = window->findChild<QProgressBar *>(QStringLiteral("progress_question_count"));
    // The maximum is the question total and the value is the answered count, matching the counter
    // text.
    QCOMPARE(bar->maximum(), 5);
    QCOMPARE(bar->value(), 1);
}

void TestExamPartRules::freeTextPartsAreAnsweredAndNothingIsStored()
{
    ExamWindowFixture fixture;
    QVERIFY(fixture.isOpen());
    // Secret paper 1 with a term to explain and a short-answer question: parts A1, 简答题, X,
    // 名词解释 and the case part. Their question ids are those of two bank questions, which
    // an answer written by id would change.
    QVERIFY(SmallBankCopy::exec({
        "insert into mjCateList(cateListId, cateId, queTypeId, publicQueText, ord) values (309, 1, 12, '', 4), "
        "(310, 1, 14, '', 5)",
        "insert into mjQue(queId, cateListId, queText, answer, prompt, ord, IsDel) values "
        "(101, 309, '牙周袋', '病理性加深的龈沟。', '', 1, 0), (102, 310, '简述窝沟封闭的适应证。', '窝沟深。', '', 1, "
        "0)",
    }));
    // Snapshot of the bank rows, compared again after the window has closed.
    const QString before = ExamWindowFixture::bankRows();
    NewTalkExamForm *window = fixture.open([](NewTalkExamForm *exam) { exam->setMiJuanExam(1, 3); });
    QVERIFY(window);
    ExamWindowFixture::closeDialogs();
    // Five sections, one for each part listed in the comment above.
    QCOMPARE(fixture.sections().size(), 5);

    const auto next = [&] { QTest::mouseClick(window->findChild<QPushButton *>("btn_next"), Qt::LeftButton); };
    // Presses Next and expects the part-change dialog. If none is shown, the pending notice
    // becomes the failure message. Deferred deletions are then flushed so the next lookup finds
    // the new part's cell.
    const auto enterNextPart = [&] {
        next();
        QuestionTypeTipDialog2 *ask = ExamWindowFixture::shown<QuestionTypeTipDialog2>().value(0);
        QVERIFY2(ask, qPrintable(ExamWindowFixture::takeNotices()));
        ExamWindowFixture::press(ask, "btn_confirm");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    const auto write = [&](const QString &text) {
        // A cell put in a shown window shows at the next turn of the event loop.
        QCoreApplication::processEvents();
        auto *box = window->findChild<QTextEdit *>(QStringLiteral("textEdit_answer"));
        QVERIFY(box && box->isVisible());
        InputMethodTyping::type(box, text);
    };
    // Flushes deferred deletions first so findChild returns the cell on screen, not one left
    // behind.
    const auto pick = [&](int row) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        window->findChild<QuestionCellForm *>()->chooseOption(row);
    };

    // The single A1 question is answered with row 1 before leaving the part.
    pick(1);
    enterNextPart();
    // An empty answer leaves the part unfinished; a written one finishes it.
    next();
    QCOMPARE(ExamWindowFixture::takeNotices(), QStringLiteral("当前题型[简答题]还有未答完的题，不能进入[X型题]！"));
    write(QStringLiteral("窝沟深、可卡探针的牙。"));
    enterNextPart();
    // Two options on the X question, so the multiple-choice rule lets the part be left.
    pick(0);
    pick(1);
    enterNextPart();
    write(QStringLiteral("龈沟病理性加深"));
    enterNextPart();
    // The case part has two questions, each answered with row 1, which brings the total to six of
    // six.
    pick(1);
    next();
    pick(1);
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("label_question_count"))->text(),
             QStringLiteral("试题总数：6题      已答：6题"));

    // Waits until the fixture no longer has a window, then checks that nothing written reached the
    // bank.
    window->close();
    QTRY_VERIFY_WITH_TIMEOUT(!fixture.window(), kEventWaitMs);
    QCOMPARE(ExamWindowFixture::bankRows(), before);
}

QTEST_MAIN(TestExamPartRules)
#include "TestExamPartRules.moc"
