#include "app/MainWidget.h"
#include "db/BankConnection.h"
#include "dialogs/ChoiceDialog.h"
#include "home/ConfigDialog.h"
#include "support/SmallBankCopy.h"
#include "support/StandInWindowFixture.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include <sqlite3.h>

namespace
{
// The main window with its real backup dialog and question-bank page, and stand-ins for
// every other screen.
class WindowWithBackupDialog : public StandInWindowFixture
{
protected:
    Page createPage(int id) override
    {
        return id == QuestionsPage ? MainWidget::createPage(id) : StandInWindowFixture::createPage(id);
    }
    Dialog createDialog(int id) override
    {
        return id == BackupDialog ? MainWidget::createDialog(id) : StandInWindowFixture::createDialog(id);
    }
};

QString answeredCountShown()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *label = widget->findChild<QLabel *>(QStringLiteral("label_yizuo")); label && label->isVisible())
            return label->text();
    }
    return QString();
}

template <typename T> T *visibleTopLevel()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<T *>(widget); found && found->isVisible())
            return found;
    }
    return nullptr;
}
} // namespace

// Id 12 of the main window: a new backup dialog per request, without parent and in the
// window's skin, which reaches its confirmation dialog.
class TestBackupDialogInMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opensASkinnedDialogPerRequest();
    void restoreShowsTheRestoredCounts();
    void replacementByAnotherProgramReloadsThePage();

private:
    QScopedPointer<SmallBankCopy> m_bank;
    WindowWithBackupDialog *m_window = nullptr;
};

void TestBackupDialogInMainWindow::init()
{
    m_bank.reset(new SmallBankCopy);
    QVERIFY(m_bank->isOpen());
    m_window = new WindowWithBackupDialog;
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestBackupDialogInMainWindow::cleanup()
{
    delete m_window;
    m_bank.reset();
}

void TestBackupDialogInMainWindow::opensASkinnedDialogPerRequest()
{
    QVERIFY(QFile::copy(m_bank->folder() + "/MedicalDB.db", m_bank->folder() + "/BKMedicalDB.db"));
    m_window->receiveButtonSlot(MainWidget::BackupDialog);
    QPointer<ConfigDialog> first = visibleTopLevel<ConfigDialog>();
    QVERIFY(first);
    QVERIFY(!first->parent());
    QVERIFY(first->isModal());

    QTest::mouseClick(first->findChild<QPushButton *>("pushButton_Reduction"), Qt::LeftButton);
    auto *confirm = visibleTopLevel<ChoiceDialog>();
    QVERIFY(confirm);
    const QImage ok = confirm->findChild<QPushButton *>("pushButton_save")->grab().toImage();
    QCOMPARE(ok.pixelColor(8, 8), QColor(95, 182, 2));
    QTest::mouseClick(confirm->findChild<QPushButton *>("pushButton_save_2"), Qt::LeftButton);

    QTest::mouseClick(first->findChild<QPushButton *>("pushButton"), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first.isNull());
    m_window->receiveButtonSlot(MainWidget::BackupDialog);
    QVERIFY(visibleTopLevel<ConfigDialog>());
}

void TestBackupDialogInMainWindow::restoreShowsTheRestoredCounts()
{
    QVERIFY(SmallBankCopy::exec(
        {"update tQue set userStatus = '0'", "update tQue set userStatus = '1' where queId between 101 and 102"}));
    QVERIFY(QFile::copy(m_bank->folder() + "/MedicalDB.db", m_bank->folder() + "/BKMedicalDB.db"));
    QVERIFY(SmallBankCopy::exec({"update tQue set userStatus = '2' where queId between 103 and 106"}));
    m_window->receiveButtonSlot(MainWidget::QuestionsPage);
    QCOMPARE(answeredCountShown(), QStringLiteral("已做题数：6"));

    m_window->receiveButtonSlot(MainWidget::BackupDialog);
    auto *dialog = visibleTopLevel<ConfigDialog>();
    QVERIFY(dialog);
    QTest::mouseClick(dialog->findChild<QPushButton *>("pushButton_Reduction"), Qt::LeftButton);
    auto *confirm = visibleTopLevel<ChoiceDialog>();
    QVERIFY(confirm);
    QTest::mouseClick(confirm->findChild<QPushButton *>("pushButton_save"), Qt::LeftButton);

    // The page behind the dialog shows what the bank now holds, without leaving it.
    QCOMPARE(answeredCountShown(), QStringLiteral("已做题数：2"));
}

void TestBackupDialogInMainWindow::replacementByAnotherProgramReloadsThePage()
{
    QVERIFY(SmallBankCopy::exec(
        {"update tQue set userStatus = '0'", "update tQue set userStatus = '1' where queId between 101 and 102"}));
    const QString bankFile = m_bank->folder() + "/MedicalDB.db";
    const QString older = m_bank->folder() + "/older.db";
    QVERIFY(QFile::copy(bankFile, older));
    QVERIFY(SmallBankCopy::exec({"update tQue set userStatus = '2' where queId between 103 and 106"}));
    m_window->receiveButtonSlot(MainWidget::QuestionsPage);
    QCOMPARE(answeredCountShown(), QStringLiteral("已做题数：6"));

    // Another instance of the program restores an older state of the bank.
    {
        BankConnection source(QStringLiteral("older state"));
        BankConnection other(QStringLiteral("second instance"));
        QVERIFY(source.open(older, true));
        QVERIFY(other.open(bankFile, false));
        sqlite3_backup *copy = sqlite3_backup_init(other.handle(), "main", source.handle(), "main");
        QVERIFY(copy);
        QCOMPARE(sqlite3_backup_step(copy, -1), SQLITE_DONE);
        QCOMPARE(sqlite3_backup_finish(copy), SQLITE_OK);
    }
    const int favourite = SmallBankCopy::scalar("select userFav from tQue where queId = 101").toInt();
    // The next save of the learner's notices it: refused, and the page shows what the bank holds.
    QCOMPARE(SqliteClass::instance()->setUserFav(101, 1 - favourite), -1);
    QTRY_COMPARE(answeredCountShown(), QStringLiteral("已做题数：2"));
    QCOMPARE(SmallBankCopy::scalar("select userFav from tQue where queId = 101").toInt(), favourite);
}

QTEST_MAIN(TestBackupDialogInMainWindow)
#include "TestBackupDialogInMainWindow.moc"
