#include "practice/ScrollAreaCellForm.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTextEdit>
#include <QtTest>

#include "CellTestBank.h"
#include "practice/QuestionAnswerCellForm.h"
#include "support/InputMethodTyping.h"

// The yes/no, blank and free-text cells as the exam window shows them through the
// question view, on a copy of the small demo bank: groups 5 (q105, yes/no, right
// with A), 6 (q106, blank), 10, 13 and 18 (q112, q115, q123: free text of types
// 12, 14 and 16). An exam stores nothing, so the learner's tables must stay as
// they were; practice through the same view still stores. The yes/no cell has the
// exam's choice cell's margins, sizes and colours.
class TestExamModeCells : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void answerIsReported_data();
    void answerIsReported();
    void shownAgainWithTheKeptAnswer_data();
    void shownAgainWithTheKeptAnswer();
    void handInShowsAnswerAndClosesAnswering_data();
    void handInShowsAnswerAndClosesAnswering();
    void offersNoButtons_data();
    void offersNoButtons();
    void yesNoLooksLikeTheChoiceCell();

private:
    // The question view of the exam window, with the question shown.
    struct ExamView
    {
        ScrollAreaCellForm view;
        // As the exam window: shows the group at that index, headed by the label.
        void show(MainQuestion *group, int index)
        {
            view.addTalkExamQuestion(group, index, label(index), false);
            settle();
        }
        // A cell put into a shown view is shown from the event loop.
        static void settle() { QCoreApplication::processEvents(); }
        static QString label(int index) { return QString::number(index + 1); }
        QWidget *cell() const
        {
            QLayoutItem *item =
                view.findChild<QWidget *>(QStringLiteral("scrollAreaWidgetContents"))->layout()->itemAt(0);
            return item ? item->widget() : nullptr;
        }
        template <typename Child> Child *child(const QString &name) const
        {
            return cell() ? cell()->findChild<Child *>(name) : nullptr;
        }
    };

    // Runs the learner's steps on the shown cell: "keys:<ascii text>", "commit:<text>" (an input
    // method's), "backspace", "choose:<0 or 1>" (a click on that option) and "showanswer" (a click
    // on the show-answer button).
    static void act(const ExamView &exam, const QStringList &steps);
    static void addCommonColumns();
    static QStringList learnerTables();
};

void TestExamModeCells::initTestCase()
{
    QVERIFY(!DemoBankFixture::smallBankFolder().isEmpty());
}

void TestExamModeCells::act(const ExamView &exam, const QStringList &steps)
{
    auto *edit = exam.child<QTextEdit>(QStringLiteral("textEdit_answer"));
    for (const QString &step : steps) {
        const QString argument = step.section(QLatin1Char(':'), 1);
        if (step.startsWith(QLatin1String("keys:"))) {
            QTest::keyClicks(edit, argument);
        } else if (step.startsWith(QLatin1String("commit:"))) {
            InputMethodTyping::type(edit, argument);
        } else if (step == QLatin1String("backspace")) {
            QTest::keyClick(edit, Qt::Key_Backspace);
        } else if (step.startsWith(QLatin1String("choose:"))) {
            // A radio button takes clicks on its indicator and text only, so the click goes to its left end.
            auto *button = exam.child<QRadioButton>(argument == QLatin1String("0") ? QStringLiteral("radioButton")
                                                                                   : QStringLiteral("radioButton_2"));
            QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(8, button->height() / 2));
        } else if (step == QLatin1String("showanswer")) {
            QTest::mouseClick(exam.child<QPushButton>(QStringLiteral("pushButton_showanswer")), Qt::LeftButton);
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }
    }
}

void TestExamModeCells::addCommonColumns()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<QStringList>("steps");
}

QStringList TestExamModeCells::learnerTables()
{
    return CellTestBank::tableRows(QStringLiteral("tQue")) + CellTestBank::tableRows(QStringLiteral("tQueLog"));
}

void TestExamModeCells::answerIsReported_data()
{
    addCommonColumns();
    QTest::addColumn<bool>("practice");
    // One (state, answer) per report, in order.
    QTest::addColumn<QList<int>>("states");
    QTest::addColumn<QStringList>("answers");

    const QString explained = QStringLiteral("釉柱是釉质的基本结构单位");
    QTest::newRow("blank, typed") << 6 << QStringList{"keys:20"} << false << QList<int>{2, 2} << QStringList{"2", "20"};
    QTest::newRow("blank, Chinese committed") << 6 << QStringList{QStringLiteral("commit:二十颗")} << false
                                              << QList<int>{2} << QStringList{QStringLiteral("二十颗")};
    QTest::newRow("blank, emptied again")
        << 6 << QStringList{"keys:7", "backspace"} << false << QList<int>{2, 0} << QStringList{"7", ""};
    QTest::newRow("short answer (12)") << 10 << QStringList{QStringLiteral("commit:") + explained} << false
                                       << QList<int>{2} << QStringList{explained};
    QTest::newRow("case analysis (14), shortened")
        << 13 << QStringList{QStringLiteral("commit:细菌、食物"), "backspace"} << false << QList<int>{2, 2}
        << QStringList{QStringLiteral("细菌、食物"), QStringLiteral("细菌、食")};
    QTest::newRow("essay (16), emptied again") << 18 << QStringList{"keys:ab", "backspace", "backspace"} << false
                                               << QList<int>{2, 2, 2, 0} << QStringList{"a", "ab", "a", ""};
    QTest::newRow("yes/no, right") << 5 << QStringList{"choose:0"} << false << QList<int>{1} << QStringList{"A"};
    QTest::newRow("yes/no, wrong") << 5 << QStringList{"choose:1"} << false << QList<int>{2} << QStringList{"B"};
    QTest::newRow("yes/no, changed to right")
        << 5 << QStringList{"choose:1", "choose:0"} << false << QList<int>{2, 1} << QStringList{"B", "A"};
    QTest::newRow("practice: yes/no stores")
        << 5 << QStringList{"choose:1"} << true << QList<int>{2} << QStringList{"B"};
    QTest::newRow("practice: blank stores when shown")
        << 6 << QStringList{"keys:20", "showanswer"} << true << QList<int>{2} << QStringList{"20"};
    QTest::newRow("practice: free text stores when shown")
        << 10 << QStringList{QStringLiteral("commit:") + explained, "showanswer"} << true << QList<int>{2}
        << QStringList{""};
}

void TestExamModeCells::answerIsReported()
{
    QFETCH(int, group);
    QFETCH(QStringList, steps);
    QFETCH(bool, practice);
    QFETCH(QList<int>, states);
    QFETCH(QStringList, answers);
    CellTestBank bank;
    QVERIFY(bank.isOpen());
    MainQuestion *question = bank.group(group);
    QVERIFY(question);
    const QStringList before = learnerTables();

    const int index = 6;
    ExamView exam;
    exam.view.show();
    if (practice) {
        exam.view.addQuestion(question, index, 0);
        ExamView::settle();
    } else {
        exam.show(question, index);
    }
    QVERIFY(exam.cell()->isVisible());
    QSignalSpy spy(&exam.view, &ScrollAreaCellForm::sendScrollState);
    act(exam, steps);

    QCOMPARE(spy.count(), states.size());
    for (int i = 0; i < spy.count(); ++i) {
        // The exam's cells report the question by its number, practice by its index.
        QCOMPARE(spy.at(i).at(0).toInt(), practice ? index : index + 1);
        QCOMPARE(spy.at(i).at(1).toInt(), states.at(i));
        QCOMPARE(spy.at(i).at(2).toString(), answers.at(i));
    }
    QCOMPARE(exam.view.getAnswerState(), states.last());
    // Practice shows the answer once it is taken; an exam not before the hand-in.
    QCOMPARE(exam.child<QLabel>(QStringLiteral("label_rigthanswer"))->isVisible(), practice);
    if (practice)
        QVERIFY(learnerTables() != before);
    else
        QCOMPARE(learnerTables(), before);
}

void TestExamModeCells::shownAgainWithTheKeptAnswer_data()
{
    addCommonColumns();
    QTest::addColumn<int>("state");

    QTest::newRow("blank") << 6 << QStringList{QStringLiteral("commit:二十")} << 2;
    QTest::newRow("blank, emptied") << 6 << QStringList{"keys:2", "backspace"} << 0;
    QTest::newRow("free text (14)") << 13 << QStringList{QStringLiteral("commit:细菌\n食物")} << 2;
    QTest::newRow("free text (16), untouched") << 18 << QStringList{} << 0;
    QTest::newRow("yes/no, right") << 5 << QStringList{"choose:0"} << 1;
    QTest::newRow("yes/no, wrong") << 5 << QStringList{"choose:1"} << 2;
}

void TestExamModeCells::shownAgainWithTheKeptAnswer()
{
    QFETCH(int, group);
    QFETCH(QStringList, steps);
    QFETCH(int, state);
    CellTestBank bank;
    QVERIFY(bank.isOpen());
    MainQuestion *question = bank.group(group);
    MainQuestion *other = bank.group(2);
    QVERIFY(question && other);
    const QStringList before = learnerTables();

    ExamView exam;
    exam.view.show();
    // As the exam window keeps answers: in the record on screen, with the view's state.
    SubQuestion *kept = question->queList.first();
    connect(&exam.view, &ScrollAreaCellForm::sendScrollState, &exam.view, [&](int, int, const QString &answer) {
        kept->userAnswer = answer;
        kept->userStatus = exam.view.getAnswerState();
    });
    exam.show(question, 3);
    act(exam, steps);
    QCOMPARE(kept->userStatus, state);
    const QString answer = kept->userAnswer;

    exam.show(other, 4);
    QSignalSpy spy(&exam.view, &ScrollAreaCellForm::sendScrollState);
    exam.show(question, 3);

    QCOMPARE(exam.view.getAnswerState(), state);
    QCOMPARE(spy.count(), 0);
    if (auto *edit = exam.child<QTextEdit>(QStringLiteral("textEdit_answer"))) {
        QCOMPARE(edit->toPlainText(), answer);
    } else {
        QCOMPARE(exam.child<QRadioButton>(QStringLiteral("radioButton"))->isChecked(), answer == QLatin1String("A"));
        QCOMPARE(exam.child<QRadioButton>(QStringLiteral("radioButton_2"))->isChecked(), answer == QLatin1String("B"));
    }
    QCOMPARE(learnerTables(), before);
}

void TestExamModeCells::handInShowsAnswerAndClosesAnswering_data()
{
    addCommonColumns();
    QTest::addColumn<QStringList>("later");
    QTest::addColumn<QString>("answerLine");

    QTest::newRow("blank") << 6 << QStringList{"keys:19"} << QStringList{"backspace", "keys:7"}
                           << QStringLiteral("正确答案: 20");
    QTest::newRow("free text") << 10 << QStringList{QStringLiteral("commit:釉柱")}
                               << QStringList{QStringLiteral("commit:是")}
                               << QStringLiteral("正确答案: 釉柱是釉质的基本结构单位");
    QTest::newRow("yes/no") << 5 << QStringList{"choose:1"} << QStringList{"choose:0"} << QStringLiteral("正确答案: A");
}

void TestExamModeCells::handInShowsAnswerAndClosesAnswering()
{
    QFETCH(int, group);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, later);
    QFETCH(QString, answerLine);
    CellTestBank bank;
    QVERIFY(bank.isOpen());
    MainQuestion *question = bank.group(group);
    QVERIFY(question);
    const QStringList before = learnerTables();

    ExamView exam;
    exam.view.show();
    exam.show(question, 0);
    act(exam, steps);
    const int state = exam.view.getAnswerState();
    QVERIFY(state != 0);

    exam.view.showAnswer();
    auto *line = exam.child<QLabel>(QStringLiteral("label_rigthanswer"));
    QVERIFY(line->isVisible());
    QVERIFY(line->text().startsWith(answerLine));

    QSignalSpy spy(&exam.view, &ScrollAreaCellForm::sendScrollState);
    act(exam, later);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(exam.view.getAnswerState(), state);
    if (auto *edit = exam.child<QTextEdit>(QStringLiteral("textEdit_answer")))
        QVERIFY(edit->isReadOnly());
    else
        QVERIFY(exam.child<QRadioButton>(QStringLiteral("radioButton_2"))->isChecked());

    // Shown again after the hand-in, a question shows its answer at once.
    exam.show(bank.group(2), 1);
    exam.show(question, 0);
    QVERIFY(exam.child<QLabel>(QStringLiteral("label_rigthanswer"))->isVisible());
    QCOMPARE(learnerTables(), before);
}

void TestExamModeCells::offersNoButtons_data()
{
    QTest::addColumn<int>("group");
    QTest::newRow("blank") << 6;
    QTest::newRow("yes/no") << 5;
    QTest::newRow("free text") << 10;
}

void TestExamModeCells::offersNoButtons()
{
    QFETCH(int, group);
    CellTestBank bank;
    QVERIFY(bank.isOpen());
    MainQuestion *question = bank.group(group);
    QVERIFY(question);
    const QStringList before = learnerTables();

    ExamView exam;
    exam.view.show();
    exam.show(question, 60);
    QVERIFY(exam.cell()->isVisible());
    // Favourite and note write to the bank, show-answer reveals the answer before the hand-in.
    for (const char *name : {"pushButton_mark", "pushButton_note", "pushButton_showanswer", "pushButton_error"}) {
        auto *button = exam.child<QPushButton>(QLatin1String(name));
        QVERIFY2(!button->isVisible(), name);
        button->click();
    }
    QVERIFY(!CellTestBank::openNoteEditor());
    QVERIFY(exam.child<QLabel>(QStringLiteral("label_rigthanswer"))->isHidden());
    // The answer card's label heads the question, as in the exam's choice cells.
    QVERIFY(!exam.child<QLabel>(QStringLiteral("label_id"))->isVisible());
    QVERIFY(exam.child<QLabel>(QStringLiteral("textEdit_title"))
                ->text()
                .startsWith(QStringLiteral("(%1) ").arg(ExamView::label(60))));
    QCOMPARE(learnerTables(), before);
}

void TestExamModeCells::yesNoLooksLikeTheChoiceCell()
{
    CellTestBank bank;
    QVERIFY(bank.isOpen());
    // Group 2 (q102, single choice) and group 5 (q105, yes/no), answers shown as after the hand-in.
    ExamView choice;
    ExamView yesNo;
    for (ExamView *exam : {&choice, &yesNo}) {
        exam->view.resize(700, 600);
        exam->view.show();
        exam->show(bank.group(exam == &choice ? 2 : 5), 2);
        exam->view.showAnswer();
        ExamView::settle();
        QVERIFY(exam->cell()->isVisible());
    }
    const auto xIn = [](const ExamView &exam, const QWidget *widget) {
        return widget->mapTo(exam.cell(), QPoint()).x();
    };
    const auto yIn = [](const ExamView &exam, const QWidget *widget) {
        return widget->mapTo(exam.cell(), QPoint()).y();
    };

    // The title: where it starts, its colour and its size.
    auto *choiceTitle = choice.child<QLabel>(QStringLiteral("textEdit_title"));
    auto *yesNoTitle = yesNo.child<QLabel>(QStringLiteral("textEdit_title"));
    QCOMPARE(xIn(yesNo, yesNoTitle), xIn(choice, choiceTitle));
    QCOMPARE(yIn(yesNo, yesNoTitle), yIn(choice, choiceTitle));
    QCOMPARE(yesNoTitle->palette().color(QPalette::WindowText), choiceTitle->palette().color(QPalette::WindowText));
    QCOMPARE(yesNoTitle->fontInfo().pointSize(), choiceTitle->fontInfo().pointSize());

    // The options: the mark where the choice cell's mark is, rows as far apart, texts as large.
    QList<QuestionAnswerCellForm *> rows = choice.cell()->findChildren<QuestionAnswerCellForm *>();
    std::sort(rows.begin(), rows.end(),
              [&choice, &yIn](QWidget *a, QWidget *b) { return yIn(choice, a) < yIn(choice, b); });
    QVERIFY(rows.size() >= 2);
    auto *choiceMark = rows.at(0)->findChild<QLabel *>(QStringLiteral("label_icon"));
    auto *yes = yesNo.child<QRadioButton>(QStringLiteral("radioButton"));
    auto *no = yesNo.child<QRadioButton>(QStringLiteral("radioButton_2"));
    QStyleOptionButton option;
    option.initFrom(yes);
    const int indicator = yes->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, yes).x();
    QVERIFY2(qAbs(xIn(yesNo, yes) + indicator - xIn(choice, choiceMark)) <= 3,
             qPrintable(QStringLiteral("yes/no mark at %1, choice mark at %2")
                            .arg(xIn(yesNo, yes) + indicator)
                            .arg(xIn(choice, choiceMark))));
    QCOMPARE(yIn(yesNo, no) - yIn(yesNo, yes), yIn(choice, rows.at(1)) - yIn(choice, rows.at(0)));
    auto *choiceText = rows.at(0)->findChild<QLabel *>(QStringLiteral("label_text"));
    QCOMPARE(yes->fontInfo().pointSize(), choiceText->fontInfo().pointSize());

    // The right answer, where the choice cell shows it, its text as far inside the shaded
    // box: the yes/no cell shades its answer's label itself.
    auto *yesNoAnswer = yesNo.child<QLabel>(QStringLiteral("label_rigthanswer"));
    auto *choiceAnswer = choice.child<QLabel>(QStringLiteral("label_rigthanswer"));
    auto *choiceBox = choice.child<QWidget>(QStringLiteral("widget_answer"));
    QCOMPARE(xIn(yesNo, yesNoAnswer), xIn(choice, choiceBox));
    const auto textInside = [](const QLabel *label, const QWidget *box) {
        return label->mapTo(box, label->contentsRect().topLeft());
    };
    QCOMPARE(textInside(yesNoAnswer, yesNoAnswer), textInside(choiceAnswer, choiceBox));
}

QTEST_MAIN(TestExamModeCells)
#include "TestExamModeCells.moc"
