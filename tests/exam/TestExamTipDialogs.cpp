/*
 * Tests each exam dialog class alone, without an exam window: the texts its setters compose, the
 * signal its buttons emit, and whether a press deletes it, hides it or turns a page. open() shows
 * a new dialog and records it in a QPointer. After each press, processDeletions() delivers pending
 * deferred deletions, so a null pointer shows the dialog has deleted itself. cleanup() then
 * deletes any dialog still alive after each test function. Labels are read and buttons pressed by
 * object name.
 */
#include "exam/HelpDialog.h"
#include "exam/QuestionTypeTipDialog.h"
#include "exam/QuestionTypeTipDialog2.h"
#include "exam/QuestionTypeTipDialog3.h"
#include "exam/QuestionTypeTipDialog4.h"
#include "exam/QuestionTypeTipDialog5.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// The dialogs the exam window opens over the exam: the texts their setters
// compose, what their buttons send, and how they go away.
class TestExamTipDialogs : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void partNames_data();
    void partNames();
    void introductionHasTwoPages();
    void introductionWithoutDescriptionsClosesAtOnce();
    void partTexts_data();
    void partTexts();
    void buttonSendsAndCloses_data();
    void buttonSendsAndCloses();
    void helpOnlyHides();

private:
    // Shows the dialog as the exam window does and keeps track of it.
    template <typename Dialog> Dialog *open(Dialog *dialog);
    // Returns the text of the QLabel child with the given object name.
    static QString text(QDialog *dialog, const char *name)
    {
        return dialog->findChild<QLabel *>(QLatin1String(name))->text();
    }
    static void press(QDialog *dialog, const QString &button)
    {
        QTest::mouseClick(dialog->findChild<QPushButton *>(button), Qt::LeftButton);
    }
    // Delivers pending deleteLater events at once, so m_dialog is already null when a pressed
    // dialog has deleted itself.
    static void processDeletions() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Becomes null when the tracked dialog is destroyed. Only the most recently opened dialog is
    // tracked.
    QPointer<QDialog> m_dialog;
};

template <typename Dialog> Dialog *TestExamTipDialogs::open(Dialog *dialog)
{
    m_dialog = dialog;
    dialog->show();
    return dialog;
}

void TestExamTipDialogs::cleanup()
{
    // Deleting a null QPointer does nothing, so dialogs that already deleted themselves need no
    // special case.
    delete m_dialog;
}

void TestExamTipDialogs::partNames_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("content");

    // Each name gets the prefix "第N部分：" numbered from 1, and the lines are joined with "\r\n".
    QTest::newRow("two parts") << QStringList{QStringLiteral("A1型题"), QStringLiteral("B1型题")}
                               << QStringLiteral("第1部分：A1型题\r\n第2部分：B1型题");
    // No names gives empty content.
    QTest::newRow("no parts") << QStringList{} << QString();
    // The %2 and %1 markers come out unchanged, so a name is not passed through a second
    // QString::arg.
    QTest::newRow("a name with markers") << QStringList{QStringLiteral("%2题%1")} << QStringLiteral("第1部分：%2题%1");
}

void TestExamTipDialogs::partNames()
{
    QFETCH(QStringList, names);
    QFETCH(QString, content);

    auto *dialog = open(new QuestionTypeTipDialog);
    dialog->setPartNames(names);
    QCOMPARE(text(dialog, "content"), content);
    // Setting names leaves the first page's title in place.
    QCOMPARE(text(dialog, "title"), QStringLiteral("试卷描述"));
}

void TestExamTipDialogs::introductionHasTwoPages()
{
    auto *dialog = open(new QuestionTypeTipDialog);
    QVERIFY(dialog->isModal());
    QVERIFY(dialog->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    dialog->setPartNames({QStringLiteral("A1型题"), QStringLiteral("B1型题")});
    dialog->setPartDescriptions(
        {QStringLiteral("每一道题下面有A、B、C、D、E五个备选答案。"), QStringLiteral("配伍题")});

    // With descriptions set, the first press turns the page instead of closing. The dialog stays
    // alive and visible, and its content is the first description followed by two newlines.
    press(dialog, QStringLiteral("btn_confirm"));
    processDeletions();
    QVERIFY(m_dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(text(dialog, "title"), QStringLiteral("题型描述"));
    QCOMPARE(text(dialog, "content"), QStringLiteral("每一道题下面有A、B、C、D、E五个备选答案。\n\n"));

    // The second press closes the dialog and deletes it.
    press(dialog, QStringLiteral("btn_confirm"));
    processDeletions();
    QVERIFY(!m_dialog);
}

void TestExamTipDialogs::introductionWithoutDescriptionsClosesAtOnce()
{
    auto *dialog = open(new QuestionTypeTipDialog);
    dialog->setPartNames({QStringLiteral("A1型题")});
    // Without descriptions there is no second page, so the first press already deletes the dialog.
    press(dialog, QStringLiteral("btn_confirm"));
    processDeletions();
    QVERIFY(!m_dialog);
}

void TestExamTipDialogs::partTexts_data()
{
    QTest::addColumn<QString>("nextDescription");
    QTest::addColumn<QString>("currentTitle");
    QTest::addColumn<QString>("nextTitle");
    QTest::addColumn<QString>("content");

    // The content is built in this order: the next title, the current title, the description, and
    // the next title again, with blank lines between them.
    QTest::newRow("plain texts") << QStringLiteral("以下提供若干个案例。") << QStringLiteral("A1型题")
                                 << QStringLiteral("A3型题")
                                 << QStringLiteral("进入[A3型题]后，[A1型题]部分已答题目无法修改。\n\n"
                                                   "以下提供若干个案例。\n\n是否进[A3型题]答题？");
    // Markers in any of the three texts survive, so inserted text is not scanned again for
    // substitution.
    QTest::newRow("texts with markers") << QStringLiteral("说明%1%4") << QStringLiteral("题%3")
                                        << QStringLiteral("型%2")
                                        << QStringLiteral("进入[型%2]后，[题%3]部分已答题目无法修改。\n\n"
                                                          "说明%1%4\n\n是否进[型%2]答题？");
    // An empty description still leaves its empty paragraph between the two blank lines.
    QTest::newRow("empty description") << QString() << QStringLiteral("A1型题") << QStringLiteral("B1型题")
                                       << QStringLiteral("进入[B1型题]后，[A1型题]部分已答题目无法修改。\n\n"
                                                         "\n\n是否进[B1型题]答题？");
}

void TestExamTipDialogs::partTexts()
{
    QFETCH(QString, nextDescription);
    QFETCH(QString, currentTitle);
    QFETCH(QString, nextTitle);
    QFETCH(QString, content);

    auto *dialog = open(new QuestionTypeTipDialog2);
    dialog->setPartTexts(nextDescription, currentTitle, nextTitle);
    QCOMPARE(text(dialog, "content"), content);
}

void TestExamTipDialogs::buttonSendsAndCloses_data()
{
    // The kind is the class number suffix: 2 to 4 pick QuestionTypeTipDialog2 to 4, and any other
    // value falls to QuestionTypeTipDialog5.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("button");
    // -1: the dialog sends nothing.
    QTest::addColumn<int>("sent");

    // Confirming a part change emits the value given to setValue, here 3. Cancelling emits
    // nothing.
    QTest::newRow("part change, 确定") << 2 << QStringLiteral("btn_confirm") << 3;
    QTest::newRow("part change, 取消") << 2 << QStringLiteral("btn_cancel") << -1;
    // Confirming the hand-in dialog emits 0.
    QTest::newRow("hand-in, 确定") << 3 << QStringLiteral("btn_confirm") << 0;
    QTest::newRow("hand-in, 取消") << 3 << QStringLiteral("btn_cancel") << -1;
    QTest::newRow("score, 确定") << 4 << QStringLiteral("btn_confirm") << -1;
    QTest::newRow("score, 取消") << 4 << QStringLiteral("btn_cancel") << -1;
    QTest::newRow("notice, 确定") << 5 << QStringLiteral("btn_confirm") << -1;
}

void TestExamTipDialogs::buttonSendsAndCloses()
{
    QFETCH(int, kind);
    QFETCH(QString, button);
    QFETCH(int, sent);

    // Only kinds 2 and 3 get a spy. For kinds 4 and 5 the test checks only that the dialog goes
    // away.
    std::unique_ptr<QSignalSpy> spy;
    QDialog *dialog = nullptr;
    switch (kind) {
    case 2: {
        auto *partChange = open(new QuestionTypeTipDialog2);
        partChange->setValue(3);
        spy.reset(new QSignalSpy(partChange, &QuestionTypeTipDialog2::sendNextSignal));
        dialog = partChange;
        break;
    }
    case 3: {
        auto *handIn = open(new QuestionTypeTipDialog3);
        handIn->setContent(QStringLiteral("您还有5道题未答，确定交卷吗？"));
        spy.reset(new QSignalSpy(handIn, &QuestionTypeTipDialog3::sendSignal));
        dialog = handIn;
        break;
    }
    case 4:
        dialog = open(new QuestionTypeTipDialog4);
        break;
    default:
        dialog = open(new QuestionTypeTipDialog5);
        break;
    }
    // All four dialog kinds are modal and frameless and carry the system menu hint.
    QVERIFY(dialog->isModal());
    QVERIFY(dialog->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(dialog->windowFlags().testFlag(Qt::WindowSystemMenuHint));

    press(dialog, button);
    processDeletions();
    // In every row, whichever button is pressed, the dialog deletes itself.
    QVERIFY(!m_dialog);
    if (spy) {
        // The expectation is either no emission or exactly one emission carrying the single int
        // argument.
        const QList<QList<QVariant>> expected =
            sent < 0 ? QList<QList<QVariant>>{} : QList<QList<QVariant>>{{QVariant(sent)}};
        QCOMPARE(*spy, expected);
    }
}

void TestExamTipDialogs::helpOnlyHides()
{
    auto *dialog = open(new HelpDialog);
    QVERIFY(dialog->isModal());
    QVERIFY(dialog->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // This is the label text before any description is set.
    QCOMPARE(text(dialog, "label_text"), QStringLiteral("题型说明"));
    dialog->setTypeDescription(QStringLiteral("以下每一道题下面有A、B、C、D、E五个备选答案。"));
    QCOMPARE(text(dialog, "label_text"), QStringLiteral("以下每一道题下面有A、B、C、D、E五个备选答案。"));

    // Confirm hides HelpDialog but does not delete it, so m_dialog stays set and cleanup() deletes
    // it.
    press(dialog, QStringLiteral("btn_confirm"));
    processDeletions();
    QVERIFY(m_dialog);
    QVERIFY(!dialog->isVisible());
}

QTEST_MAIN(TestExamTipDialogs)
#include "TestExamTipDialogs.moc"
