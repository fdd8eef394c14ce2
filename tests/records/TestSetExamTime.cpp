/*
 * Tests the exam-date dialog SetExamTime on its own. saving fills the date field, may press Down
 * on it and clicks save, then checks the single date carried by sendDateTime. It also checks that
 * the dialog deletes itself, seen through a QPointer turning null. exitSendsNothing closes the
 * dialog without a signal. chineseDateField checks the field's text format, its calendar and its
 * window attributes. drag feeds raw mouse events to the frameless dialog through sendMouse and
 * compares its position.
 */
#include "records/SetExamTime.h"
#include "support/EventWait.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace
{
QDateEdit *dateEdit(const SetExamTime &dialog)
{
    return dialog.findChild<QDateEdit *>("dateEdit");
}

void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &global, Qt::MouseButton button, Qt::MouseButtons held)
{
    // The local position is mapped from the global one, so both stay consistent after the dialog
    // has moved.
    QMouseEvent event(type, widget->mapFromGlobal(global), global, button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}
} // namespace

// The exam-date dialog on its own: the date it sends, its Chinese date field and calendar,
// closing, and dragging the frameless window.
class TestSetExamTime : public QObject
{
    Q_OBJECT
private slots:
    void saving_data();
    void saving();
    void exitSendsNothing();
    void chineseDateField();
    void drag_data();
    void drag();
};

void TestSetExamTime::saving_data()
{
    QTest::addColumn<QDate>("given");
    QTest::addColumn<int>("yearsDown");
    QTest::addColumn<QDate>("sent");

    const QDate today = QDate::currentDate();
    // Without setDate the field starts on today, so saving untouched sends the current date.
    QTest::newRow("untouched: today") << QDate() << 0 << today;
    QTest::newRow("untouched: the stored date") << QDate(2027, 8, 23) << 0 << QDate(2027, 8, 23);
    // Three Down presses lower the year section by 3: 2027-08-23 becomes 2024-08-23, with month
    // and day kept.
    QTest::newRow("a past year typed") << QDate(2027, 8, 23) << 3 << QDate(2024, 8, 23);
    // A date in the past is sent unchanged, not raised to today.
    QTest::newRow("a past date given") << QDate(2001, 2, 3) << 0 << QDate(2001, 2, 3);
}

void TestSetExamTime::saving()
{
    QFETCH(QDate, given);
    QFETCH(int, yearsDown);
    QFETCH(QDate, sent);

    // A QPointer is used because the dialog deletes itself on close; a plain pointer would dangle
    // after save.
    QPointer<SetExamTime> dialog = new SetExamTime;
    dialog->setSkinColor("95,182,2,255");
    if (given.isValid())
        dialog->setDate(given);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.data(), kEventWaitMs));
    QSignalSpy dates(dialog.data(), &SetExamTime::sendDateTime);
    // The year is the section the keys change.
    for (int i = 0; i < yearsDown; ++i)
        QTest::keyClick(dateEdit(*dialog), Qt::Key_Down);
    QTest::mouseClick(dialog->findChild<QPushButton *>("pushButton_save"), Qt::LeftButton);
    QCOMPARE(dates.size(), 1);
    QCOMPARE(dates.first().first().toDate(), sent);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog, kEventWaitMs);
}

void TestSetExamTime::exitSendsNothing()
{
    QPointer<SetExamTime> dialog = new SetExamTime;
    dialog->show();
    QSignalSpy dates(dialog.data(), &SetExamTime::sendDateTime);
    QTest::mouseClick(dialog->findChild<QPushButton *>("pushButton_exit"), Qt::LeftButton);
    // Exit hides the dialog at once, deletion follows later, and sendDateTime never fires.
    QVERIFY(!dialog->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!dialog, kEventWaitMs);
    QCOMPARE(dates.size(), 0);
}

void TestSetExamTime::chineseDateField()
{
    SetExamTime dialog;
    dialog.setDate(QDate(2026, 3, 10));
    // The field shows year/month/day without leading zeros.
    QCOMPARE(dateEdit(dialog)->text(), QString("2026/3/10"));
    QCalendarWidget *calendar = dateEdit(dialog)->calendarWidget();
    QCOMPARE(calendar->locale().language(), QLocale::Chinese);
    QCOMPARE(calendar->width(), dateEdit(dialog)->width());
    QVERIFY(dialog.testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(dialog.isModal());
    QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
}

void TestSetExamTime::drag_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("rightReleaseBetween");
    QTest::addColumn<QPoint>("moved");

    // A left-button drag moves the dialog by the mouse offset, here (50, 20). A right-button drag
    // leaves it where it is.
    QTest::newRow("left button moves") << int(Qt::LeftButton) << false << QPoint(50, 20);
    QTest::newRow("right button does not") << int(Qt::RightButton) << false << QPoint(0, 0);
    // A right-button release during a left drag does not end the drag.
    QTest::newRow("right release keeps the left drag") << int(Qt::LeftButton) << true << QPoint(50, 20);
}

void TestSetExamTime::drag()
{
    QFETCH(int, button);
    const auto pressed = Qt::MouseButton(button);
    QFETCH(bool, rightReleaseBetween);
    QFETCH(QPoint, moved);

    SetExamTime dialog;
    dialog.move(100, 100);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog, kEventWaitMs));
    const QPoint start = dialog.pos();
    // A free point of the dialog, left of the date field.
    const QPoint press = dialog.mapToGlobal(QPoint(20, 100));
    sendMouse(&dialog, QEvent::MouseButtonPress, press, pressed, pressed);
    if (rightReleaseBetween)
        sendMouse(&dialog, QEvent::MouseButtonRelease, press, Qt::RightButton, pressed);
    sendMouse(&dialog, QEvent::MouseMove, press + QPoint(50, 20), Qt::NoButton, pressed);
    QCOMPARE(dialog.pos(), start + moved);
    sendMouse(&dialog, QEvent::MouseButtonRelease, press + QPoint(50, 20), pressed, Qt::NoButton);
    // After the release a move with another button held leaves the dialog where it is (a
    // move without any button never reaches it).
    sendMouse(&dialog, QEvent::MouseMove, press + QPoint(90, 60), Qt::NoButton, Qt::RightButton);
    QCOMPARE(dialog.pos(), start + moved);
}

QTEST_MAIN(TestSetExamTime)
#include "TestSetExamTime.moc"
