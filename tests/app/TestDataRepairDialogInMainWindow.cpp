/*
 * Checks that the main window's data-repair dialog opens as a modal top-level window in the skin's
 * green, and that a finished repair closes it and starts the program again. WindowWithRepairDialog
 * builds the real dialog only for its own id. visibleRepairDialog finds that dialog among the
 * top-level widgets. The test routes the detached start through a recording function, so no
 * process is launched.
 */
#include "app/MainWidget.h"
#include "core/Platform.h"
#include "online/ui/DataRecoveryWidget.h"
#include "support/EventWait.h"
#include "support/SmallBankCopy.h"
#include "support/StandInWindowFixture.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

namespace
{
// The main window with its real data-repair dialog and stand-ins for every other screen.
class WindowWithRepairDialog : public StandInWindowFixture
{
protected:
    Dialog createDialog(int id) override
    {
        return id == DataRepairDialog ? MainWidget::createDialog(id) : StandInWindowFixture::createDialog(id);
    }
};

DataRecoveryWidget *visibleRepairDialog()
{
    // The dialog has no parent, so it is sought among top-level widgets; the first visible one is
    // returned, and nullptr means none is shown.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<DataRecoveryWidget *>(widget); found && found->isVisible())
            return found;
    }
    return nullptr;
}
} // namespace

// Id 14 of the main window: a repair dialog without parent in the window's skin, whose
// finished repair closes it and restarts the program.
class TestDataRepairDialogInMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void finishedRepairClosesAndRestarts();
};

void TestDataRepairDialogInMainWindow::finishedRepairClosesAndRestarts()
{
    SmallBankCopy bank;
    QVERIFY(bank.isOpen());
    WindowWithRepairDialog window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, kEventWaitMs));
    window.receiveButtonSlot(MainWidget::DataRepairDialog);
    QPointer<DataRecoveryWidget> dialog = visibleRepairDialog();
    QVERIFY(dialog);
    QVERIFY(!dialog->parent());
    QVERIFY(dialog->isModal());
    const QImage start = dialog->findChild<QPushButton *>("pushButton_startdatarecovery")->grab().toImage();
    // The pixel three rows down at mid-width of the start button must be the skin colour 95,182,2.
    QCOMPARE(start.pixelColor(start.width() / 2, 3), QColor(95, 182, 2));

    QStringList started;
    // The recorder is installed only around the emit and cleared right after; it notes the program
    // path and reports success without starting anything.
    Platform::setDetachedStarter([&](const QString &program, const QStringList &, const QString &) {
        started << program;
        return true;
    });
    emit dialog->sendDataRecovery();
    Platform::setDetachedStarter({});
    // The dialog is deleted later, so posted DeferredDelete events are flushed before the QPointer
    // is checked for null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(dialog.isNull());
    QCOMPARE(started, QStringList{QCoreApplication::applicationFilePath()});
}

QTEST_MAIN(TestDataRepairDialogInMainWindow)
#include "TestDataRepairDialogInMainWindow.moc"
