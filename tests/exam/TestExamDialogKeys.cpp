#include "ExamWindowFixture.h"
#include "exam/QuestionTypeTipDialog3.h"
#include "exam/QuestionTypeTipDialog4.h"
#include "practice/QuestionCellForm.h"
#include "support/EventWait.h"

#include <QtTest>

namespace
{
// A key as the window system delivers it: to the window's focus widget, or to the
// window itself when nothing in it takes the keyboard.
void press(QWidget *window, Qt::Key key)
{
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus && focus->window() == window ? focus : window, key);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString titleOf(QWidget *dialog)
{
    return dialog->findChild<QLabel *>(QStringLiteral("title"))->text();
}
} // namespace

// The exam's questions answered from the keyboard: Enter presses the confirming button
// of the paper description; a part change and the hand-in, which cannot be taken back,
// start on 取消, drawn as the default, so Enter leaves the paper as it was and Tab then
// Enter confirms; Esc closes each as its 取消 does, and 4 asks for the hand-in.
class TestExamDialogKeys : public QObject
{
    Q_OBJECT
private slots:
    void questionDialogs_data();
    void questionDialogs();
};

void TestExamDialogKeys::questionDialogs_data()
{
    QTest::addColumn<QString>("dialog");
    // Pressed one after the other.
    QTest::addColumn<QList<int>>("keys");
    // What the learner sees then: the dialogs on show by their titles, and the card.
    QTest::addColumn<QString>("outcome");

    const QList<int> enter{Qt::Key_Return};
    const QList<int> tabEnter{Qt::Key_Tab, Qt::Key_Return};
    const QList<int> escape{Qt::Key_Escape};
    QTest::newRow("paper description, Enter") << "description" << enter << "题型描述 10|0|00";
    QTest::newRow("paper description, keypad Enter")
        << "description" << QList<int>{Qt::Key_Enter} << "题型描述 10|0|00";
    QTest::newRow("paper description, Esc") << "description" << escape << " 10|0|00";
    QTest::newRow("part change, Enter") << "part change" << enter << " 21|0|00";
    QTest::newRow("part change, keypad Enter") << "part change" << QList<int>{Qt::Key_Enter} << " 21|0|00";
    QTest::newRow("part change, Tab and Enter") << "part change" << tabEnter << " 22|1|00";
    QTest::newRow("part change, Esc") << "part change" << escape << " 21|0|00";
    QTest::newRow("hand-in after 4, Enter") << "hand-in" << enter << " 10|0|00";
    QTest::newRow("hand-in after 4, Tab and Enter") << "hand-in" << tabEnter << "score handed in";
    QTest::newRow("hand-in after 4, Esc") << "hand-in" << escape << " 10|0|00";
}

void TestExamDialogKeys::questionDialogs()
{
    QFETCH(QString, dialog);
    QFETCH(QList<int>, keys);
    QFETCH(QString, outcome);

    ExamWindowFixture fixture;
    QVERIFY(fixture.isOpen());
    NewTalkExamForm *window = fixture.open([](NewTalkExamForm *exam) { exam->setYaTiExam(1, 2); });
    QVERIFY(window);
    QList<QuestionTypeTipDialog *> descriptions = ExamWindowFixture::shown<QuestionTypeTipDialog>();
    QCOMPARE(descriptions.size(), 1);
    QDialog *asked = descriptions.first();
    if (dialog != QLatin1String("description")) {
        ExamWindowFixture::closeDialogs();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window, kEventWaitMs));
    }
    if (dialog == QLatin1String("part change")) {
        for (int question = 0; question < 2; ++question) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            window->findChild<QuestionCellForm *>()->chooseOption(0);
            QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("btn_next")), Qt::LeftButton);
        }
        asked = ExamWindowFixture::shown<QuestionTypeTipDialog2>().value(0);
    } else if (dialog == QLatin1String("hand-in")) {
        press(window, Qt::Key_4);
        QTRY_VERIFY_WITH_TIMEOUT(!ExamWindowFixture::shown<QuestionTypeTipDialog3>().isEmpty(), kEventWaitMs);
        asked = ExamWindowFixture::shown<QuestionTypeTipDialog3>().first();
    }
    QVERIFY(asked);
    QVERIFY(QTest::qWaitForWindowActive(asked, kEventWaitMs));
    if (dialog != QLatin1String("description")) {
        auto *cancel = asked->findChild<QPushButton *>(QStringLiteral("btn_cancel"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(cancel));
        QVERIFY(cancel->isDefault());
        QVERIFY(!asked->findChild<QPushButton *>(QStringLiteral("btn_confirm"))->isDefault());
    }

    for (int key : qAsConst(keys))
        press(asked, Qt::Key(key));

    QStringList titles;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() &&
            (qobject_cast<QuestionTypeTipDialog *>(widget) || qobject_cast<QuestionTypeTipDialog2 *>(widget) ||
             qobject_cast<QuestionTypeTipDialog3 *>(widget)))
            titles << titleOf(widget);
    }
    const bool scored = !ExamWindowFixture::shown<QuestionTypeTipDialog4>().isEmpty();
    const QString seen = scored ? QStringLiteral("score handed in")
                                : titles.join(QLatin1Char(',')) + QLatin1Char(' ') + fixture.cardStates();
    QCOMPARE(seen, outcome);
}

QTEST_MAIN(TestExamDialogKeys)
#include "TestExamDialogKeys.moc"
