/*
 * Drives the login and password-retrieval dialogs through QTest as a user would: clicking their
 * buttons, typing into their fields, dragging them and grabbing their pixels. Each test builds its
 * own dialogs. init gives every test a fresh temporary program folder, and cleanup deletes any
 * login or retrieval dialog still at the top level before dropping that folder. The shown helper
 * finds the visible dialogs of one type, which is how a test learns whether a click opened or
 * closed the other form. The countdown tests call the retrieval dialog's timer slot by hand, so
 * each tick happens exactly when the test wants it.
 */
#include "online/ui/LoginDialog.h"
#include "online/ui/RetrievePasswordDialog.h"
#include "support/EventWait.h"
#include "support/TempWorkDir.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

// The login and password-retrieval forms: they exchange nothing, keep nothing typed,
// count down on the verification button, move only by their title bars and draw
// their own border.
class TestLoginForms : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void loginButtonsOnlyHide_data();
    void loginButtonsOnlyHide();
    void forgottenPasswordOpensRetrieval();
    void countdown();
    void secondPressKeepsTheCount();
    void closingEndsTheCountdown();
    void dragOnlyByTheTitleBar_data();
    void dragOnlyByTheTitleBar();
    void border_data();
    void border();

private:
    template <typename T> static QList<T *> shown();

    // Recreated for every test in init and released in cleanup; loginButtonsOnlyHide checks that
    // nothing was written inside it.
    QScopedPointer<TempWorkDir> m_program;
};

namespace
{
// Passed as the second LoginDialog constructor argument wherever a login dialog is built.
const char kBlue[] = "22,154,218,255";
}

void TestLoginForms::init()
{
    m_program.reset(new TempWorkDir);
}

void TestLoginForms::cleanup()
{
    // Only login and retrieval dialogs are collected and deleted, so ones left open or hidden by a
    // failed test do not carry into the next test.
    QList<QDialog *> dialogs;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<LoginDialog *>(widget) || qobject_cast<RetrievePasswordDialog *>(widget))
            dialogs << qobject_cast<QDialog *>(widget);
    }
    qDeleteAll(dialogs);
    // Dropped only after the dialogs are gone, so none of them outlives the folder.
    m_program.reset();
}

// Only visible top-level widgets count, so a hidden dialog that has not yet been deleted is not
// reported; the list is empty when none is open.
template <typename T> QList<T *> TestLoginForms::shown()
{
    QList<T *> found;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<T *>(widget); dialog && dialog->isVisible())
            found << dialog;
    }
    return found;
}

// Both buttons go through the same checks: each must hide the dialog without deleting it or
// opening the retrieval form.
void TestLoginForms::loginButtonsOnlyHide_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("login") << "pushButton_Login";
    QTest::newRow("exit") << "pushButton_exit";
}

void TestLoginForms::loginButtonsOnlyHide()
{
    QFETCH(QString, button);
    QPointer<LoginDialog> login = new LoginDialog(nullptr, kBlue);
    login->show();
    auto *password = login->findChild<QLineEdit *>("lineEdit_2");
    // The password field masks its text before anything is typed into it.
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    QTest::keyClicks(login->findChild<QLineEdit *>("lineEdit"), "learner");
    QTest::keyClicks(password, "pa55word");
    QTest::mouseClick(login->findChild<QPushButton *>(button), Qt::LeftButton);
    // Runs pending deleteLater calls now, so the QPointer check below sees any deletion the click
    // queued.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A QPointer turns null once its dialog is deleted, so this proves the click only hid it.
    QVERIFY(login);
    QVERIFY(!login->isVisible());
    QVERIFY(shown<RetrievePasswordDialog>().isEmpty());
    // Nothing typed was kept anywhere in the program folder.
    QCOMPARE(QDir(m_program->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    // The test owns this dialog and deletes it here rather than leaving it to cleanup.
    delete login;
}

void TestLoginForms::forgottenPasswordOpensRetrieval()
{
    // On the stack, so it is destroyed when the test returns, before cleanup looks for leftovers.
    LoginDialog login(nullptr, kBlue);
    QVERIFY(login.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(login.isModal());
    // Pressed twice, to show that a second press after the first retrieval form is gone again
    // opens exactly one new form.
    for (int press = 1; press <= 2; ++press) {
        login.show();
        QTest::mouseClick(login.findChild<QPushButton *>("pushButton_ForgetPassword"), Qt::LeftButton);
        QVERIFY(!login.isVisible());
        const QList<RetrievePasswordDialog *> retrieval = shown<RetrievePasswordDialog>();
        // Exactly one visible retrieval form: none would mean the press opened nothing, two would
        // mean the earlier one survived.
        QCOMPARE(retrieval.size(), 1);
        QPointer<RetrievePasswordDialog> dialog = retrieval.first();
        // Closing it deletes it and does not bring the login form back.
        QTest::mouseClick(dialog->findChild<QPushButton *>("pushButton_SubmitVerificationCode"), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(dialog.isNull());
        QVERIFY(!login.isVisible());
    }
}

void TestLoginForms::countdown()
{
    // No real tick is awaited here; each receiveRegisterTimer call stands for one tick.
    RetrievePasswordDialog dialog;
    dialog.show();
    auto *verify = dialog.findChild<QPushButton *>("pushButton_RegisterPhoneNumber");
    QTest::mouseClick(verify, Qt::LeftButton);
    // The press itself leaves the label plain; only the first tick shows a number.
    QCOMPARE(verify->text(), QString("验证"));
    // Ninety ticks show 89 down to 0, so the count starts at 90.
    for (int second = 89; second >= 0; --second) {
        dialog.receiveRegisterTimer();
        QCOMPARE(verify->text(), QString("验证(%1)").arg(second));
        QVERIFY(verify->isEnabled());
    }
    // The ninety-first tick restores the plain label.
    dialog.receiveRegisterTimer();
    QCOMPARE(verify->text(), QString("验证"));
    // Once run down, a press starts no new countdown.
    QTest::mouseClick(verify, Qt::LeftButton);
    dialog.receiveRegisterTimer();
    QCOMPARE(verify->text(), QString("验证"));
}

void TestLoginForms::secondPressKeepsTheCount()
{
    RetrievePasswordDialog dialog;
    dialog.show();
    auto *verify = dialog.findChild<QPushButton *>("pushButton_RegisterPhoneNumber");
    QTest::mouseClick(verify, Qt::LeftButton);
    // Five ticks take the count from 90 to 85.
    for (int i = 0; i < 5; ++i)
        dialog.receiveRegisterTimer();
    QCOMPARE(verify->text(), QString("验证(85)"));
    // A press during the countdown keeps 85 instead of starting over.
    QTest::mouseClick(verify, Qt::LeftButton);
    QCOMPARE(verify->text(), QString("验证(85)"));
    dialog.receiveRegisterTimer();
    QCOMPARE(verify->text(), QString("验证(84)"));
    // The real timer ticks once a second after the press.
    QTRY_COMPARE_WITH_TIMEOUT(verify->text(), QString("验证(83)"), kEventWaitMs);
}

void TestLoginForms::closingEndsTheCountdown()
{
    // On the heap and watched by a QPointer, since closing is expected to delete it.
    QPointer<RetrievePasswordDialog> dialog = new RetrievePasswordDialog;
    dialog->show();
    QTest::mouseClick(dialog->findChild<QPushButton *>("pushButton_RegisterPhoneNumber"), Qt::LeftButton);
    QTest::mouseClick(dialog->findChild<QPushButton *>("pushButton_exit"), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The exit button both closed and deleted the dialog once deferred deletes ran.
    QVERIFY(dialog.isNull());
    // A tick of a timer left behind would reach a deleted dialog.
    QTest::qWait(1200);
}

void TestLoginForms::dragOnlyByTheTitleBar_data()
{
    QTest::addColumn<bool>("login");
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<bool>("moves");
    // Title-bar rows press near the top edge, body rows lower down; points are in dialog
    // coordinates.
    QTest::newRow("login, title bar") << true << QPoint(300, 17) << true;
    QTest::newRow("login, title text") << true << QPoint(50, 17) << true;
    QTest::newRow("login, body") << true << QPoint(30, 150) << false;
    QTest::newRow("retrieval, title bar") << false << QPoint(100, 10) << true;
    QTest::newRow("retrieval, body") << false << QPoint(10, 180) << false;
}

void TestLoginForms::dragOnlyByTheTitleBar()
{
    QFETCH(bool, login);
    QFETCH(QPoint, press);
    QFETCH(bool, moves);
    QScopedPointer<QDialog> dialog(login ? static_cast<QDialog *>(new LoginDialog(nullptr, kBlue))
                                         : new RetrievePasswordDialog);
    // The scoped pointer alone owns the dialog, so closing must not delete it as well.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    // Placed well inside the screen, with room for the 30 by 20 drag.
    dialog->move(200, 200);
    dialog->show();
    // The start position is read only after the window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(dialog.data(), kEventWaitMs));
    const QPoint start = dialog->pos();
    // The press goes to the child under the point, as a real click would, or to the dialog where
    // no child is there; local is the same point in that widget's coordinates.
    QWidget *target = dialog->childAt(press) ? dialog->childAt(press) : dialog.data();
    const QPoint local = target->mapFrom(dialog.data(), press);
    QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, local);
    // Built by hand so the move reports the left button as held, which a drag needs; the global
    // point is the local point plus the offset, mapped to the screen.
    QMouseEvent move(QEvent::MouseMove, local + QPoint(30, 20), target->mapToGlobal(local + QPoint(30, 20)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, local + QPoint(30, 20));
    // A title-bar drag moves the dialog by the mouse offset, so a start of (200, 200) ends at
    // (230, 220); a body press leaves it where it was.
    QCOMPARE(dialog->pos(), moves ? start + QPoint(30, 20) : start);
}

void TestLoginForms::border_data()
{
    QTest::addColumn<bool>("login");
    QTest::newRow("login") << true;
    QTest::newRow("retrieval") << false;
}

void TestLoginForms::border()
{
    QFETCH(bool, login);
    QScopedPointer<QDialog> dialog(login ? static_cast<QDialog *>(new LoginDialog(nullptr, kBlue))
                                         : new RetrievePasswordDialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->show();
    // The grab shows the dialog as it paints itself, border included.
    const QImage image = dialog->grab().toImage();
    // Side columns are sampled three rows above the last row, the bottom edge at the last row
    // itself at mid-width.
    const int bottom = image.height() - 1;
    // A thin dark line along the edge on a white face.
    QCOMPARE(image.pixelColor(3, bottom - 3), QColor(Qt::white));
    // Lightness below 200 counts as dark; on failure the message shows the colour found.
    QVERIFY2(image.pixelColor(0, bottom - 3).lightness() < 200, qPrintable(image.pixelColor(0, bottom - 3).name()));
    QVERIFY(image.pixelColor(image.width() - 1, bottom - 3).lightness() < 200);
    QVERIFY(image.pixelColor(image.width() / 2, bottom).lightness() < 200);
}

QTEST_MAIN(TestLoginForms)
#include "TestLoginForms.moc"
