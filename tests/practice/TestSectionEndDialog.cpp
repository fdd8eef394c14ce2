/*
 * Qt Test cases drive ReturnQuestionsDialog and InterpretationForm as real top-level windows and
 * check what they emit, show and style. Each data function fills a table, and Qt Test runs the
 * matching test once per row. Windows are shown and waited on for up to kEventWaitMs before any
 * input is sent. Deferred deletions are then flushed by hand, so a QPointer shows whether a widget
 * freed itself.
 */
#include "practice/InterpretationForm.h"
#include "practice/ReturnQuestionsDialog.h"
#include "support/EventWait.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

// The end-of-section dialog: which choice each way of leaving it sends in each
// section mode, that it always deletes itself, its texts and its colours; and
// the question-type hint that hides when the pointer leaves it.
class TestSectionEndDialog : public QObject
{
    Q_OBJECT
private slots:
    void leaving_data();
    void leaving();
    void texts_data();
    void texts();
    void skinColour();
    void hintHidesOnLeave();
};

void TestSectionEndDialog::leaving_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("way");
    QTest::addColumn<QList<int>>("sent");
    // In modes 0 to 2, return always sends 1, next sends 0 except in mode 1, where it sends
    // nothing, and the close button or Esc never sends anything. Mode 5 checks that next sends
    // nothing for a mode outside that range.
    for (int mode : {0, 1, 2}) {
        const QList<int> next = mode == 1 ? QList<int>() : QList<int>{0};
        QTest::addRow("mode %d, next", mode) << mode << "pushButton_next" << next;
        QTest::addRow("mode %d, return", mode) << mode << "pushButton_returnquestions" << QList<int>{1};
        QTest::addRow("mode %d, close button", mode) << mode << "pushButton_exit" << QList<int>();
        QTest::addRow("mode %d, Esc", mode) << mode << "Esc" << QList<int>();
    }
    QTest::newRow("unknown mode, next") << 5 << "pushButton_next" << QList<int>();
}

void TestSectionEndDialog::leaving()
{
    QFETCH(int, mode);
    QFETCH(QString, way);
    QFETCH(QList<int>, sent);

    // With no parent, the dialog is freed only by itself, and QPointer becomes null once that
    // happens.
    QPointer<ReturnQuestionsDialog> dialog = new ReturnQuestionsDialog(nullptr);
    QSignalSpy spy(dialog.data(), &ReturnQuestionsDialog::sendReturnQuestions);
    dialog->setMessage(QStringLiteral("text"), mode);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog, kEventWaitMs));
    QVERIFY(dialog->isModal());
    if (way == QLatin1String("Esc"))
        QTest::keyClick(dialog, Qt::Key_Escape);
    else
        QTest::mouseClick(dialog->findChild<QPushButton *>(way), Qt::LeftButton);

    QList<int> received;
    // Each spy entry holds the arguments of one emission, so a second emission would add a value
    // and fail the comparison.
    for (const QList<QVariant> &arguments : qAsConst(spy))
        received.append(arguments.at(0).toInt());
    QCOMPARE(received, sent);
    // deleteLater only posts a DeferredDelete event, so flushing it here lets the null check show
    // that leaving deleted the dialog.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!dialog);
}

void TestSectionEndDialog::texts_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("nextText");
    QTest::newRow("section") << 0 << "下一节";
    QTest::newRow("last section") << 1 << "取消";
    QTest::newRow("from the study home page") << 2 << "下一节";
}

void TestSectionEndDialog::texts()
{
    QFETCH(int, mode);
    QFETCH(QString, nextText);
    ReturnQuestionsDialog dialog;
    // Before setMessage is called, the label shows its built-in placeholder.
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("label_text"))->text(),
             QStringLiteral("正确多少题错误多少题。"));
    const QString message = QStringLiteral("小节最后一页了，您真棒!\n 总题数:3 正确:1 错误:2 未答:0");
    dialog.setMessage(message, mode);
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("label_text"))->text(), message);
    // Only mode 1 labels next differently, matching the row in which next sends nothing.
    QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("pushButton_next"))->text(), nextText);
    QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("pushButton_returnquestions"))->text(),
             QStringLiteral("返回题库"));
    // The mask limits the check to these two flags and ignores any others that are set.
    QCOMPARE(dialog.windowFlags() & (Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
             Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    QVERIFY(dialog.testAttribute(Qt::WA_DeleteOnClose));
}

void TestSectionEndDialog::skinColour()
{
    ReturnQuestionsDialog dialog;
    auto *next = dialog.findChild<QPushButton *>(QStringLiteral("pushButton_next"));
    auto *back = dialog.findChild<QPushButton *>(QStringLiteral("pushButton_returnquestions"));
    QVERIFY(next->styleSheet().contains(QStringLiteral("rgb(85, 170, 0)")));
    // The skin string goes into rgb() as given, and the expected hover colour raises the first two
    // components by 20 (39 to 59, 153 to 173) while the third stays 250.
    dialog.setSkinColor(QStringLiteral("39,153,250,255"));
    for (QPushButton *button : {next, back}) {
        QVERIFY(button->styleSheet().contains(QStringLiteral("background-color: rgb(39,153,250,255);")));
        QVERIFY(
            button->styleSheet().contains(QStringLiteral("QPushButton:hover{background-color: rgb(59,173,250,255);}")));
    }
}

void TestSectionEndDialog::hintHidesOnLeave()
{
    QPointer<InterpretationForm> hint = new InterpretationForm(nullptr);
    hint->show();
    QVERIFY(QTest::qWaitForWindowExposed(hint, kEventWaitMs));
    QCOMPARE(hint->size(), QSize(580, 340));
    // sendEvent delivers the event synchronously, so the form must already be hidden on the next
    // line.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(hint, &leave);
    QVERIFY(hint->isHidden());
    // The form survives the flush, because leaving only hides it, so the test deletes it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(hint);
    delete hint;
}

QTEST_MAIN(TestSectionEndDialog)
#include "TestSectionEndDialog.moc"
