// Opens the exam window on the subject in the given program folder, as the exam
// entries open it, and walks it the way a learner would: a dialogue exam of the
// layout without a title choice (the loading veil, the paper description turning
// into the first part's description, the first number orange, an answer turning
// it blue), then predicted paper 1 (a part end with a gap refused, the part change
// asked and confirmed, Left refused in the new part, one option of a
// multiple-choice question refused), a hand-in with the report list, predicted
// paper 2's yes/no question beside its single-choice one, the dialogue exam's clock
// running out while the program's end waits for an answer another program keeps out, and
// twice more while its description and a save notice are open, the hand-in question and then
// the score coming over them, and last predicted paper 2 handed in while another program
// holds the bank, its report waiting and then saved. Buttons and options are clicked with
// mouse events, the arrow keys pressed on the X server's keyboard (xdotool). Each step's
// window is saved as a picture in the output folder, and on a real X display the whole
// screen where a dialog belongs to the step. The walk fails when a step does not show what it must: the titles,
// the notices, the colours of the numbers. With WALK_MAXIMISED=1 the exam windows and the
// report list are maximised.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTextEdit>
#include <QTextStream>
#include <QTimer>
#include <QtTest>

#include <functional>

#include "core/PublicData.h"
#include "core/SecretSettings.h"
#include "db/AnswerSaveQueue.h"
#include "db/ReportSaveQueue.h"
#include "db/SqliteClass.h"
#include "dialogs/AnswersWaitingDialog.h"
#include "dialogs/ChoiceDialog.h"
#include "dialogs/MyMessageBox.h"
#include "dialogs/ReportWaitingNotice.h"
#include "dialogs/SaveFailureNotice.h"
#include "exam/HelpDialog.h"
#include "exam/LabelForm.h"
#include "exam/LearnReportCell.h"
#include "exam/LearnReportWidget.h"
#include "exam/NewTalkExamCell.h"
#include "exam/NewTalkExamForm.h"
#include "exam/QuestionTypeTipDialog.h"
#include "exam/QuestionTypeTipDialog2.h"
#include "exam/QuestionTypeTipDialog3.h"
#include "exam/QuestionTypeTipDialog4.h"
#include "exam/QuestionTypeTipDialog5.h"
#include "exam/WaitingForm.h"
#include "practice/QuestionAnswerCellForm.h"
#include "practice/QuestionCellForm.h"
#include "tools/walkcommon/ExamWindowWalk.h"
#include "tools/walkcommon/OtherProgramHold.h"
#include "tools/walkcommon/PopupStep.h"
#include "widgets/AnswerCell_QLabel.h"

namespace
{
const QColor kOrange(255, 96, 0);
const QColor kBlue(41, 157, 216);

// The calculator's window is on the screen: the X server knows a shown window of its class.
bool calculatorShown()
{
    QProcess search;
    search.setStandardOutputFile(QProcess::nullDevice());
    search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                             QStringLiteral("--class"), QStringLiteral("xcalc")});
    return search.waitForFinished() && search.exitStatus() == QProcess::NormalExit && search.exitCode() == 0;
}

class Walk : private ExamWindowWalk
{
public:
    explicit Walk(const QString &outputFolder)
        : ExamWindowWalk(QStringLiteral("examwalk"), outputFolder)
    {
    }

    int run();

private:
    bool open(const std::function<void(NewTalkExamForm *)> &setUp, const QString &picture);
    bool expectNotice(const QString &text, const QString &picture);
    bool expectColour(int part, int index, const QColor &colour, const QString &what);
    LabelForm *button(int part, int index) const;
    NewTalkExamCell *section(int part) const;

    bool dialogueExam();
    bool predictedPaper();
    bool handInPaper();
    bool reportList();
    bool yesNoBesideChoice();
    bool clockRunsOutAtTheEnd();
    bool handInOverTheWaitingDialog(OtherProgramHold *otherProgram);
    // What tells the learner while the clock runs out: the paper's description and a save notice.
    struct WhatTells
    {
        QPointer<QuestionTypeTipDialog> description;
        QPointer<MyMessageBox> notice;
    };
    QuestionTypeTipDialog3 *askAtZeroOverWhatTells(const QString &loadingPicture, const QString &beforePicture,
                                                   WhatTells *telling);
    bool enterCloses(QWidget *window, const QString &what);
    bool stackedInFront(QWidget *window);
    bool leftToRead(const WhatTells &telling, const QString &picture);
    bool clockRunsOutOverWhatTells();
    bool scoreOverWhatTells();
    bool reportWaitsForTheBank();
};

bool Walk::open(const std::function<void(NewTalkExamForm *)> &setUp, const QString &picture)
{
    m_window = new NewTalkExamForm(nullptr);
    m_window->setSkinColor(PublicData::getPublicData()->skinColor);
    m_window->show();
    if (!sizeAsWalked(m_window))
        return false;
    setUp(m_window);
    auto *veil = m_window->findChild<WaitingForm *>();
    if (!veil || !veil->isVisible())
        return fail(QStringLiteral("no loading veil over the window"));
    save(m_window, picture);
    if (!waitFor([veil] { return !veil->isVisible(); }))
        return fail(QStringLiteral("the paper did not finish loading"));
    QTest::qWait(300);
    return true;
}

NewTalkExamCell *Walk::section(int part) const
{
    QList<NewTalkExamCell *> sections = m_window->findChildren<NewTalkExamCell *>();
    std::sort(sections.begin(), sections.end(), [](NewTalkExamCell *a, NewTalkExamCell *b) { return a->y() < b->y(); });
    return sections.value(part);
}

LabelForm *Walk::button(int part, int index) const
{
    NewTalkExamCell *cell = section(part);
    auto *grid = cell ? cell->findChild<QGridLayout *>(QStringLiteral("gridLayout")) : nullptr;
    QLayoutItem *item = grid ? grid->itemAtPosition(index / 5, index % 5) : nullptr;
    return item ? qobject_cast<LabelForm *>(item->widget()) : nullptr;
}

// Waits for the number to show the colour: a key reaches the window when the X server and
// the event loop have passed it on.
bool Walk::expectColour(int part, int index, const QColor &colour, const QString &what)
{
    LabelForm *number = button(part, index);
    if (!number)
        return fail(QStringLiteral("no number %1 in part %2").arg(index + 1).arg(part + 1));
    // Inside the grey border, left of the number text.
    const auto seen = [number] { return number->grab().toImage().pixelColor(4, number->height() / 2); };
    if (!waitFor([&] { return seen() == colour; }))
        return fail(QStringLiteral("%1: number %2 shows %3, not %4")
                        .arg(what, number->getText(), seen().name(), colour.name()));
    return true;
}

bool Walk::expectNotice(const QString &text, const QString &picture)
{
    if (!waitFor([] { return shown<QuestionTypeTipDialog5>() != nullptr; }))
        return fail(QStringLiteral("no notice; expected \"%1\"").arg(text));
    QuestionTypeTipDialog5 *notice = shown<QuestionTypeTipDialog5>();
    if (textOf(notice, "content") != text)
        return fail(QStringLiteral("the notice says \"%1\", expected \"%2\"").arg(textOf(notice, "content"), text));
    save(notice, picture + QStringLiteral(".png"));
    saveScreen(picture + QStringLiteral("-screen.png"));
    say(QStringLiteral("notice: %1").arg(text));
    press(notice, "btn_confirm");
    return waitFor([] { return shown<QuestionTypeTipDialog5>() == nullptr; });
}

bool Walk::dialogueExam()
{
    if (!open([](NewTalkExamForm *exam) { exam->setTalkExam(2, 0); }, QStringLiteral("01-dialogue-loading.png")) ||
        !readDescription(QStringLiteral("02-dialogue-description")))
        return false;
    if (!button(0, 5))
        return fail(QStringLiteral("the first part has fewer than six numbers, no second row to look at"));
    if (button(0, 5)->y() <= button(0, 0)->y() || button(0, 5)->x() != button(0, 0)->x())
        return fail(QStringLiteral("the sixth number does not start the second row"));
    if (!expectColour(0, 0, kOrange, QStringLiteral("first question on screen")))
        return false;
    save(m_window, QStringLiteral("03-dialogue-first-question.png"));

    if (!chooseOption(0))
        return false;
    auto *counter = m_window->findChild<QLabel *>(QStringLiteral("label_question_count"));
    if (!waitFor([counter] { return counter->text().endsWith(QStringLiteral("已答：1题")); }))
        return fail(QStringLiteral("after one answer the counter shows %1").arg(counter->text()));
    if (!pressKey(QStringLiteral("Right")) || !expectColour(0, 0, kBlue, QStringLiteral("answered question left")) ||
        !expectColour(0, 1, kOrange, QStringLiteral("second question on screen")))
        return false;
    save(m_window, QStringLiteral("04-dialogue-answered.png"));
    return closeWindow();
}

bool Walk::predictedPaper()
{
    if (!open([](NewTalkExamForm *exam) { exam->setYaTiExam(1, 2); }, QStringLiteral("05-paper-loading.png")) ||
        !readDescription(QStringLiteral("06-paper-description")))
        return false;
    save(m_window, QStringLiteral("07-paper-first-question.png"));
    if (!chooseOption(0) || !pressKey(QStringLiteral("Right")) ||
        !expectColour(0, 1, kOrange, QStringLiteral("second question on screen")) ||
        !pressKey(QStringLiteral("Right")) ||
        !expectNotice(QStringLiteral("当前题型[A1型题]还有未答完的题，不能进入[X型题]！"),
                      QStringLiteral("08-part-end-with-gap")))
        return false;

    if (!chooseOption(1) || !pressKey(QStringLiteral("Right")))
        return false;
    if (!waitFor([] { return shown<QuestionTypeTipDialog2>() != nullptr; }))
        return fail(QStringLiteral("a complete part did not ask for the part change"));
    QuestionTypeTipDialog2 *ask = shown<QuestionTypeTipDialog2>();
    say(QStringLiteral("part change: %1").arg(textOf(ask, "content")));
    save(ask, QStringLiteral("09-part-change.png"));
    saveScreen(QStringLiteral("09-part-change-screen.png"));
    press(ask, "btn_confirm");
    if (!expectColour(1, 0, kOrange, QStringLiteral("first question of the second part")))
        return false;
    save(m_window, QStringLiteral("10-second-part.png"));

    if (!pressKey(QStringLiteral("Left")) ||
        !expectNotice(QStringLiteral("不可返回上一题型。"), QStringLiteral("11-no-way-back")))
        return false;
    if (!chooseOption(0) || !pressKey(QStringLiteral("Right")) ||
        !expectNotice(QStringLiteral("当前题型为多选题，必须选择两个及以上或者不选才能进入下一题。"),
                      QStringLiteral("12-one-option-of-many")))
        return false;
    save(m_window, QStringLiteral("13-one-option-chosen.png"));
    return closeWindow();
}

// Predicted paper 1 again, handed in with key 4: the unanswered numbers listed, the
// score, the card recoloured, a second key 4 told off; the calculator (key 2) and help
// (key 3) over the reviewed paper.
bool Walk::handInPaper()
{
    if (!open([](NewTalkExamForm *exam) { exam->setYaTiExam(1, 2); }, QStringLiteral("14-hand-in-loading.png")) ||
        !readDescription(QStringLiteral("15-hand-in-description")))
        return false;
    // The first question right, the second wrong.
    if (!chooseOption(0) || !pressKey(QStringLiteral("Right")) ||
        !expectColour(0, 1, kOrange, QStringLiteral("second question on screen")) || !chooseOption(0))
        return false;
    const HandIn handedIn = handIn(QStringLiteral("16-hand-in"));
    if (handedIn.asked != QStringLiteral("您有[3, 4, 5.1, 5.2, 项]没有选择答案.确定要提交试卷吗?"))
        return fail(QStringLiteral("the hand-in asks \"%1\"").arg(handedIn.asked));
    if (handedIn.score != QStringLiteral("本次共[6]题\n正确: 1题  错误: 1题  未答: 4题"))
        return fail(QStringLiteral("the score says \"%1\"").arg(handedIn.score));
    if (!expectColour(0, 0, kBlue, QStringLiteral("right answer after hand-in")) ||
        !expectColour(0, 1, kOrange, QStringLiteral("wrong answer after hand-in")))
        return false;
    save(m_window, QStringLiteral("18-handed-in.png"));

    // Told off by the program's own message box, closed as soon as it shows, however late the key comes.
    QString told;
    PopupStep readTheBox([]() -> QWidget * { return shown<MyMessageBox>(); },
                         [this, &told](QWidget *box) {
                             told = textOf(box, "label_message");
                             save(box, QStringLiteral("19-handed-in-already.png"));
                             box->close();
                             return true;
                         });
    if (!pressKey(QStringLiteral("4")) || !waitFor([&readTheBox] { return readTheBox.isOver(); }))
        return fail(QStringLiteral("a second key 4 told nothing"));
    if (told != QStringLiteral("您已经提交过了。"))
        return fail(QStringLiteral("a second key 4 says \"%1\"").arg(told));

    if (!pressKey(QStringLiteral("2")))
        return false;
    // The window starts it once the key has come, and it runs once the system has started it.
    const auto calculator = [this] { return m_window->findChild<QProcess *>(QStringLiteral("calculator")); };
    if (!waitFor([&calculator] { return calculator() && calculator()->state() != QProcess::Starting; }) ||
        calculator()->state() != QProcess::Running)
        return fail(QStringLiteral("key 2 started no calculator"));
    if (!waitFor([] { return calculatorShown(); }))
        return fail(QStringLiteral("the calculator showed no window"));
    saveScreen(QStringLiteral("20-calculator-screen.png"));
    if (!pressKey(QStringLiteral("3")) || !waitFor([] { return shown<HelpDialog>() != nullptr; }))
        return fail(QStringLiteral("key 3 showed no help"));
    save(shown<HelpDialog>(), QStringLiteral("21-help.png"));
    saveScreen(QStringLiteral("21-help-screen.png"));
    press(shown<HelpDialog>(), "btn_confirm");
    return closeWindow();
}

// The predicted papers' saved reports in a window of their own: the report just handed
// in listed first, its counts those of the score, the text at size 30, the default
// colours restored, the report deleted after the confirmation.
bool Walk::reportList()
{
    LearnReportWidget page;
    page.setSkinColor(PublicData::getPublicData()->skinColor);
    page.resize(1024, 700);
    page.show();
    if (!sizeAsWalked(&page))
        return false;
    page.setReportType(2);
    auto *table = page.findChild<QTableWidget *>(QStringLiteral("tableWidget"));
    if (!waitFor([table] { return table->rowCount() > 0; }))
        return fail(QStringLiteral("the list shows no saved report"));
    const int rows = table->rowCount();
    auto *newest = qobject_cast<LearnReportCell *>(table->cellWidget(0, 0));
    if (!newest)
        return fail(QStringLiteral("the list's first row is not a report row"));
    QTest::mouseClick(newest->findChild<QLabel *>(QStringLiteral("label_text")), Qt::LeftButton);
    auto *counts = page.findChild<QLabel *>(QStringLiteral("label_question"));
    const QString expected = QStringLiteral("总题：6  正确：1  错误：<font color=\"#FF0000\">1</font> 未做:<font "
                                            "color=\"#FF0000\">4</font>");
    if (!waitFor([counts, &expected] { return counts->text() == expected; }))
        return fail(QStringLiteral("the newest report shows \"%1\"").arg(counts->text()));
    auto *text = page.findChild<QTextEdit *>(QStringLiteral("textEdit"));
    if (!waitFor([text] { return text->toPlainText().contains(QStringLiteral("牙周膜中数量最多的细胞是")); }))
        return fail(QStringLiteral("the report's text did not show: %1").arg(text->toPlainText().left(200)));
    QTest::qWait(300);
    save(&page, QStringLiteral("22-report-list.png"));

    auto *size = page.findChild<QComboBox *>(QStringLiteral("fontsizecomboBox"));
    size->setCurrentIndex(size->findText(QStringLiteral("30")));
    QTest::qWait(300);
    save(&page, QStringLiteral("23-report-size-30.png"));
    QTest::mouseClick(page.findChild<QPushButton *>(QStringLiteral("pushButton_reductionDefault")), Qt::LeftButton);
    QTest::qWait(300);
    save(&page, QStringLiteral("24-report-defaults.png"));

    QTest::mouseClick(newest->findChild<QPushButton *>(QStringLiteral("pushButton")), Qt::LeftButton);
    if (!waitFor([] { return shown<ChoiceDialog>() != nullptr; }))
        return fail(QStringLiteral("delete asked nothing"));
    ChoiceDialog *ask = shown<ChoiceDialog>();
    if (textOf(ask, "label_message") != QStringLiteral("您确定要删除该学习记录吗？"))
        return fail(QStringLiteral("delete asks \"%1\"").arg(textOf(ask, "label_message")));
    saveScreen(QStringLiteral("25-report-delete-screen.png"));
    press(ask, "pushButton_save");
    if (!waitFor([table, rows] { return table->rowCount() == rows - 1; }))
        return fail(QStringLiteral("the confirmed delete left the row"));
    QTest::qWait(300);
    save(&page, QStringLiteral("26-report-deleted.png"));
    return true;
}

// Predicted paper 2, handed in at once: its yes/no question beside its single-choice
// question, both with their answers shown, in the margins, size and colour of the same
// question view.
bool Walk::yesNoBesideChoice()
{
    if (!open([](NewTalkExamForm *exam) { exam->setYaTiExam(2, 2); }, QStringLiteral("27-yes-no-loading.png")) ||
        !readDescription(QStringLiteral("28-yes-no-description")))
        return false;
    if (handIn(QStringLiteral("29-yes-no-hand-in")).score.isEmpty())
        return false;
    LabelForm *choice = button(0, 0);
    NewTalkExamCell *last = section(2);
    LabelForm *yesNo = button(2, 0);
    if (!choice || !yesNo ||
        last->findChild<QLabel *>(QStringLiteral("label_title"))->text() != QStringLiteral("判断题"))
        return fail(QStringLiteral("predicted paper 2 has no single-choice and yes/no parts"));
    QTest::mouseClick(choice->findChild<QPushButton *>(), Qt::LeftButton);
    QTest::qWait(300);
    save(m_window, QStringLiteral("30-choice-question.png"));
    QTest::mouseClick(yesNo->findChild<QPushButton *>(), Qt::LeftButton);
    QTest::qWait(300);
    save(m_window, QStringLiteral("31-yes-no-question.png"));
    return closeWindow();
}

// The dialogue exam's clock runs out while the program's end waits for an answer that
// another program's lock keeps out of the bank: the waiting dialog, then the hand-in
// question alone before the learner, then the dialog back once 取消 is pressed; the end is
// over once the lock goes.
bool Walk::clockRunsOutAtTheEnd()
{
    if (!open([](NewTalkExamForm *exam) { exam->setTalkExam(2, 0); }, QStringLiteral("32-end-loading.png")) ||
        !readDescription(QStringLiteral("33-end-description")))
        return false;
    auto *countdown = m_window->findChild<QTimer *>(QStringLiteral("countdown"));
    if (!countdown)
        return fail(QStringLiteral("the exam has no clock"));
    // On to a second before the end of the paper's hour and a half, which has begun.
    countdown->stop();
    auto *clock = m_window->findChild<QLabel *>(QStringLiteral("label_time"));
    for (int second = 0; second < 5400 && !clock->text().endsWith(QStringLiteral("01:29:59")); ++second)
        QMetaObject::invokeMethod(m_window, "receiveTimeOut", Qt::DirectConnection);
    if (shown<QuestionTypeTipDialog3>())
        return fail(QStringLiteral("the clock asked for the hand-in before its end"));
    // What the learner saw of the question before answering it.
    AnswerMark shown;
    if (SqliteClass::instance()->getAnswerMark(104, shown) != 0)
        return fail(QStringLiteral("cannot read the question's answer"));
    OtherProgramHold otherProgram(QStringLiteral("exam walk's other program"));
    if (!otherProgram.held())
        return fail(QStringLiteral("cannot hold the bank as another program would"));
    if (AnswerSaveQueue::instance()->save(104, QStringLiteral("B"), QStringLiteral("1"), QStringLiteral("001"),
                                          shown) != AnswerSaveQueue::Waiting)
        return fail(QStringLiteral("the answer did not wait for the other program's lock"));
    bool walked = false;
    // Walked while the end waits, from within its wait.
    QTimer::singleShot(0, m_window, [this, &walked, &otherProgram] {
        walked = handInOverTheWaitingDialog(&otherProgram);
        // A walk that failed lets the end go on.
        if (!walked)
            otherProgram.release();
    });
    AnswersWaitingDialog::waitAtEnd(m_window);
    if (!walked)
        return false;
    if (AnswerSaveQueue::instance()->waitingCount() != 0)
        return fail(QStringLiteral("the end was over with the answer still waiting"));
    return closeWindow();
}

bool Walk::handInOverTheWaitingDialog(OtherProgramHold *otherProgram)
{
    QPointer<AnswersWaitingDialog> waiting;
    if (!waitFor([&waiting] { return (waiting = shown<AnswersWaitingDialog>()) != nullptr; }))
        return fail(QStringLiteral("the end showed no waiting dialog"));
    QTest::qWait(500);
    saveScreen(QStringLiteral("34-end-waiting-screen.png"));
    say(QStringLiteral("the end waits: %1").arg(textOf(waiting, "label_message")));

    QMetaObject::invokeMethod(m_window, "receiveTimeOut", Qt::DirectConnection);
    const auto askedAlone = [&waiting] {
        QuestionTypeTipDialog3 *ask = shown<QuestionTypeTipDialog3>();
        return ask && QApplication::activeWindow() == ask && waiting && !waiting->isVisible();
    };
    if (!waitFor(askedAlone))
        return fail(QStringLiteral("the hand-in question did not show alone and active over the waiting dialog"));
    QuestionTypeTipDialog3 *ask = shown<QuestionTypeTipDialog3>();
    QTest::qWait(500);
    save(ask, QStringLiteral("35-end-hand-in.png"));
    saveScreen(QStringLiteral("35-end-hand-in-screen.png"));
    say(QStringLiteral("the clock ran out while the end waits: %1").arg(textOf(ask, "content")));

    press(ask, "btn_cancel");
    if (!waitFor([&waiting] { return waiting && waiting->isVisible() && QApplication::activeWindow() == waiting; }))
        return fail(QStringLiteral("the waiting dialog did not come back once the hand-in was answered"));
    QTest::qWait(500);
    saveScreen(QStringLiteral("36-end-waiting-again-screen.png"));

    if (!otherProgram->release())
        return fail(QStringLiteral("the other program could not let go of the bank"));
    if (!waitFor([&waiting] { return !waiting || !waiting->isVisible(); }))
        return fail(QStringLiteral("the end kept waiting once the other program's lock went"));
    return true;
}

// A dialogue exam whose clock runs out while the paper's description and a save notice are open,
// both on top: the hand-in question comes over them, in front on the screen with the keyboard.
// The question; null when a step did not show what it must.
QuestionTypeTipDialog3 *Walk::askAtZeroOverWhatTells(const QString &loadingPicture, const QString &beforePicture,
                                                     WhatTells *telling)
{
    if (!open([](NewTalkExamForm *exam) { exam->setTalkExam(2, 0); }, loadingPicture))
        return nullptr;
    if (!waitFor([] { return shown<QuestionTypeTipDialog>() != nullptr; })) {
        fail(QStringLiteral("no paper description after loading"));
        return nullptr;
    }
    telling->description = shown<QuestionTypeTipDialog>();
    SaveFailureNotice::failed(SaveFailureNotice::Answer,
                              QStringLiteral("[Error:]insert into tQueLog:database is locked"), m_window, 104);
    if (!waitFor([] { return shown<MyMessageBox>() != nullptr; })) {
        fail(QStringLiteral("the save notice did not show"));
        return nullptr;
    }
    telling->notice = shown<MyMessageBox>();
    QTest::qWait(500);
    saveScreen(beforePicture);

    m_window->findChild<QTimer *>(QStringLiteral("countdown"))->stop();
    for (int second = 0; second < 5400 && !shown<QuestionTypeTipDialog3>(); ++second)
        QMetaObject::invokeMethod(m_window, "receiveTimeOut", Qt::DirectConnection);
    if (!waitFor([] {
            return shown<QuestionTypeTipDialog3>() && QApplication::activeWindow() == shown<QuestionTypeTipDialog3>();
        })) {
        fail(QStringLiteral("the hand-in question did not take the keyboard"));
        return nullptr;
    }
    QuestionTypeTipDialog3 *ask = shown<QuestionTypeTipDialog3>();
    if (!stackedInFront(ask)) {
        fail(QStringLiteral("the hand-in question is behind another window"));
        return nullptr;
    }
    say(QStringLiteral("the clock ran out over the description and a notice: %1").arg(textOf(ask, "content")));
    return ask;
}

// The learner's Enter on the X server's keyboard closes `window`, the one in front.
bool Walk::enterCloses(QWidget *window, const QString &what)
{
    const QPointer<QWidget> watched(window);
    if (!pressOnKeyboard(QStringLiteral("Return")))
        return false;
    return waitFor([&watched] { return !watched || !watched->isVisible(); }) ||
           fail(QStringLiteral("Enter did not close %1").arg(what));
}

bool Walk::stackedInFront(QWidget *window)
{
    // The window the screen shows at its middle is the window itself, once the window manager
    // has stacked what it was given.
    const QPointer<QWidget> watched(window);
    const QPoint middle = window->mapToGlobal(window->rect().center());
    return waitFor([&watched, middle] { return watched && QApplication::topLevelAt(middle) == watched; });
}

bool Walk::leftToRead(const WhatTells &telling, const QString &picture)
{
    if (!telling.notice || !telling.notice->isVisible() || !telling.description || !telling.description->isVisible())
        return fail(QStringLiteral("the Enter meant for the window in front closed a window behind it"));
    QTest::qWait(500);
    saveScreen(picture);
    telling.notice->close();
    telling.description->close();
    return closeWindow();
}

// The clock runs out over what tells, and the learner's Enter answers the hand-in question
// (取消) while the description and the notice stay to be read.
bool Walk::clockRunsOutOverWhatTells()
{
    WhatTells telling;
    QuestionTypeTipDialog3 *ask = askAtZeroOverWhatTells(
        QStringLiteral("37-tells-loading.png"), QStringLiteral("38-tells-before-the-end-screen.png"), &telling);
    if (!ask)
        return false;
    QTest::qWait(500);
    saveScreen(QStringLiteral("39-hand-in-over-what-tells-screen.png"));
    return enterCloses(ask, QStringLiteral("the hand-in question")) &&
           leftToRead(telling, QStringLiteral("40-what-tells-left-to-read-screen.png"));
}

// The clock runs out over what tells once more, and the learner hands in (Tab to 确定, Enter):
// the score comes over the description and the notice, in front with the keyboard, and the
// learner's next Enter closes the score they read while those stay to be read.
bool Walk::scoreOverWhatTells()
{
    WhatTells telling;
    QuestionTypeTipDialog3 *ask = askAtZeroOverWhatTells(
        QStringLiteral("41-score-loading.png"), QStringLiteral("42-score-before-the-end-screen.png"), &telling);
    if (!ask)
        return false;
    if (!tabTo(ask->findChild<QPushButton *>(QStringLiteral("btn_confirm"))))
        return fail(QStringLiteral("Tab did not reach the hand-in question's 确定"));
    if (!enterCloses(ask, QStringLiteral("the hand-in question")))
        return false;
    if (!waitFor([] {
            return shown<QuestionTypeTipDialog4>() && QApplication::activeWindow() == shown<QuestionTypeTipDialog4>();
        }))
        return fail(QStringLiteral("the score did not take the keyboard"));
    QPointer<QuestionTypeTipDialog4> score = shown<QuestionTypeTipDialog4>();
    if (!stackedInFront(score))
        return fail(QStringLiteral("the score is behind another window"));
    QTest::qWait(500);
    saveScreen(QStringLiteral("43-score-over-what-tells-screen.png"));
    say(QStringLiteral("the score came over the description and a notice: %1").arg(textOf(score, "content")));

    return enterCloses(score, QStringLiteral("the score")) &&
           leftToRead(telling, QStringLiteral("44-what-tells-left-after-the-score-screen.png"));
}

// Predicted paper 2 handed in while another program holds the bank's write lock: the score
// shows, the report waits, a notice over the exam window says so, and once the lock goes the
// notice says the report is saved and the report list shows it.
bool Walk::reportWaitsForTheBank()
{
    QList<SqliteData *> before;
    if (SqliteClass::instance()->getExamReports(before, 2) != 0)
        return fail(QStringLiteral("cannot read the predicted papers' reports"));
    const int listed = before.size();
    qDeleteAll(before);
    if (!open([](NewTalkExamForm *exam) { exam->setYaTiExam(2, 2); }, QStringLiteral("45-report-wait-loading.png")) ||
        !readDescription(QStringLiteral("46-report-wait-description")))
        return false;
    OtherProgramHold otherProgram(QStringLiteral("exam walk's other program"), OtherProgramHold::WritesOnly);
    if (!otherProgram.held())
        return fail(QStringLiteral("cannot hold the bank as another program would"));
    if (handIn(QStringLiteral("47-report-wait-hand-in")).score.isEmpty())
        return false;
    const auto notice = [] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible() && widget->objectName() == QLatin1String("reportWaitingMessageBox"))
                return widget;
        }
        return static_cast<QWidget *>(nullptr);
    };
    if (!waitFor([&notice] { return notice() != nullptr; }))
        return fail(QStringLiteral("nothing said that the report waits"));
    if (ReportSaveQueue::instance()->waitingCount() != 1)
        return fail(QStringLiteral("the report does not wait for the other program's lock"));
    QTest::qWait(300);
    saveScreen(QStringLiteral("48-report-waiting-screen.png"));
    say(QStringLiteral("the report waits: %1").arg(textOf(notice(), "label_message")));
    if (!otherProgram.release())
        return fail(QStringLiteral("the other program could not let the bank go"));
    if (!waitFor([&notice] {
            return notice() && textOf(notice(), "label_message") == ReportWaitingNotice::message(0, true);
        }))
        return fail(QStringLiteral("the notice did not say the report was saved"));
    QList<SqliteData *> after;
    const bool read = SqliteClass::instance()->getExamReports(after, 2) == 0;
    const int listedAfter = after.size();
    qDeleteAll(after);
    if (!read || listedAfter != listed + 1)
        return fail(QStringLiteral("the list holds %1 reports, not %2").arg(listedAfter).arg(listed + 1));
    QTest::qWait(300);
    saveScreen(QStringLiteral("49-report-saved-screen.png"));
    say(QStringLiteral("the report is saved: %1").arg(textOf(notice(), "label_message")));
    notice()->close();
    return closeWindow();
}

// Predicted paper 1 of the demo subject has one multiple-choice question; a second
// one gives the rule about leaving it with one option room to show itself.
bool widenPredictedPaper()
{
    QSqlDatabase db = QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
    QStringList statements = {
        "insert into ytCateList(cateListId, cateId, queTypeId, publicQueText, ord) values (208, 1, 6, '', 5)",
        "insert into ytQue(queId, cateListId, queText, answer, prompt, ord, IsDel) values "
        "(2010, 208, '下列属于牙体硬组织的是', 'ABC', '牙体硬组织包括釉质、牙本质和牙骨质。', 1, 0)",
    };
    const QStringList options = {"釉质", "牙本质", "牙骨质", "牙髓", "牙周膜"};
    for (int i = 0; i < options.size(); ++i)
        statements << QStringLiteral(
                          "insert into ytQueOpt(optId, queId, optName, optText) values (%1, 2010, '%2', '%3')")
                          .arg(90001 + i)
                          .arg(QChar('A' + i))
                          .arg(options.at(i));
    for (const QString &statement : statements) {
        QSqlQuery query(db);
        if (!query.exec(statement))
            return false;
    }
    return true;
}

int Walk::run()
{
    SqliteClass *sqlite = SqliteClass::instance();
    if (sqlite->openDatabase(QStringLiteral("data"), SecretSettings::databasePassphrase(), 0) != SqliteClass::Opened ||
        sqlite->loadQuestionTypes() != 0) {
        fail(QStringLiteral("cannot open the subject in data/: %1").arg(sqlite->lastError()));
        return 1;
    }
    if (!widenPredictedPaper()) {
        fail(QStringLiteral("cannot add the second multiple-choice question to predicted paper 1"));
        return 1;
    }
    const bool walked = dialogueExam() && predictedPaper() && handInPaper() && reportList() && yesNoBesideChoice() &&
                        clockRunsOutAtTheEnd() && clockRunsOutOverWhatTells() && scoreOverWhatTells() &&
                        reportWaitsForTheBank();
    delete m_window.data();
    sqlite->closeDatabase();
    return walked ? 0 : 1;
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString outputFolder = WalkLog::prepareWalk("examwalk", argc, argv);
    if (outputFolder.isEmpty())
        return 2;
    PublicData::getPublicData()->applySkin(QString());

    Walk walk(outputFolder);
    return walk.run();
}
