#include "app/MainWidget.h"
#include "db/BankConnection.h"
#include "db/BankRestoreHold.h"
#include "dialogs/ChoiceDialog.h"
#include "home/ConfigDialog.h"
#include "home/QuestionsMainUI.h"
#include "practice/ExamQuestionsWidget.h"
#include "support/BankLockHolder.h"
#include "support/BankReplacement.h"
#include "support/EventWait.h"
#include "support/FileBytes.h"
#include "support/LoopBound.h"
#include "support/OtherProgramLock.h"
#include "support/SmallBankCopy.h"
#include "support/StandInWindowFixture.h"
#include "widgets/ItemPointer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QThreadPool>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <memory>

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

// The names the chapter page shows: its chapter tree, then the sections of the sub-chapter chosen.
QStringList chapterPageNames()
{
    QStringList names;
    for (auto *page : qApp->allWidgets()) {
        auto *chapters = qobject_cast<ExamQuestionsWidget *>(page);
        if (!chapters || !chapters->isVisible())
            continue;
        const QAbstractItemModel *tree = chapters->findChild<QListView *>(QStringLiteral("listView"))->model();
        for (int row = 0; row < tree->rowCount(); ++row)
            names << tree->index(row, 0).data().toString().trimmed();
        const QAbstractItemModel *sections = chapters->findChild<QListView *>(QStringLiteral("listView_cell"))->model();
        for (int row = 0; row < sections->rowCount(); ++row) {
            const auto *section = ItemPointer::fromVariant<SqliteData>(sections->index(row, 0).data(Qt::UserRole));
            names << (section ? section->value2 : QStringLiteral("?"));
        }
    }
    return names;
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
    void endWhileTheRestoreWaitsChangesNothing();
    void windowCloseWhileTheRestoreWaitsEndsTheProgram();
    void replacementByAnotherProgramReloadsThePage();
    void replacedBankShowsOnlyTheNewSubject_data();
    void replacedBankShowsOnlyTheNewSubject();

private:
    // Opens the backup dialog from the window and confirms a restore: the dialog, or null.
    ConfigDialog *confirmRestore();

    QScopedPointer<SmallBankCopy> m_bank;
    WindowWithBackupDialog *m_window = nullptr;
};

void TestBackupDialogInMainWindow::init()
{
    m_bank.reset(new SmallBankCopy);
    QVERIFY(m_bank->isOpen());
    m_window = new WindowWithBackupDialog;
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window, kEventWaitMs));
}

void TestBackupDialogInMainWindow::cleanup()
{
    delete m_window;
    // A restore left behind by a failed test ends before the bank goes.
    QVERIFY(QThreadPool::globalInstance()->waitForDone(kEventWaitMs));
    m_bank.reset();
}

ConfigDialog *TestBackupDialogInMainWindow::confirmRestore()
{
    m_window->receiveButtonSlot(MainWidget::BackupDialog);
    auto *dialog = visibleTopLevel<ConfigDialog>();
    if (!dialog)
        return nullptr;
    QTest::mouseClick(dialog->findChild<QPushButton *>("pushButton_Reduction"), Qt::LeftButton);
    auto *confirm = visibleTopLevel<ChoiceDialog>();
    if (!confirm)
        return nullptr;
    QTest::mouseClick(confirm->findChild<QPushButton *>("pushButton_save"), Qt::LeftButton);
    return dialog;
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

    QVERIFY(confirmRestore());

    // The page behind the dialog shows what the bank now holds, without leaving it.
    QTRY_COMPARE_WITH_TIMEOUT(answeredCountShown(), QStringLiteral("已做题数：2"), kEventWaitMs);
}

// The program ends while the restore waits for another program: the end is not held up by the
// wait, and the bank is as it was, open to the next restore.
void TestBackupDialogInMainWindow::endWhileTheRestoreWaitsChangesNothing()
{
    const QString bankFile = m_bank->folder() + "/MedicalDB.db";
    const QString backupFile = m_bank->folder() + "/BKMedicalDB.db";
    QVERIFY(QFile::copy(bankFile, backupFile));
    const QVariant backedUp = SmallBankCopy::scalar("select quote(userAnswer) from tQue where queId = 103");
    QVERIFY(SmallBankCopy::exec({"update tQue set userAnswer = 'E' where queId = 103"}));
    const QByteArray bank = fileBytes(bankFile);
    OtherProgramLock other(bankFile);
    QVERIFY(other.held());
    ConfigDialog *dialog = confirmRestore();
    QVERIFY(dialog);
    QTRY_COMPARE_WITH_TIMEOUT(dialog->findChild<QLabel *>("label_text")->text(),
                              QStringLiteral("题库正被其他程序占用,等它放开后开始还原."), kEventWaitMs);

    // As the program's end does, with the dialog still open.
    delete m_window;
    m_window = nullptr;
    QVERIFY(QThreadPool::globalInstance()->waitForDone(kEventWaitMs));
    QCOMPARE(fileBytes(bankFile), bank);
    QVERIFY(other.release());
    QVERIFY2(SqliteClass::instance()->restoreDatabase(backupFile) == 0,
             qPrintable(SqliteClass::instance()->lastError()));
    QCOMPARE(SmallBankCopy::scalar("select quote(userAnswer) from tQue where queId = 103"), backedUp);
}

// The window manager's close of the main window while the restore waits for another program:
// heard as at any other time, it ends the wait with the program, the bank as it was and the
// restore's folder left free.
void TestBackupDialogInMainWindow::windowCloseWhileTheRestoreWaitsEndsTheProgram()
{
    const QString bankFile = m_bank->folder() + "/MedicalDB.db";
    QVERIFY(QFile::copy(bankFile, m_bank->folder() + "/BKMedicalDB.db"));
    QVERIFY(SmallBankCopy::exec({"update tQue set userAnswer = 'E' where queId = 103"}));
    const QByteArray bank = fileBytes(bankFile);
    OtherProgramLock other(bankFile, OtherProgramLock::WholeBank);
    QVERIFY(other.held());
    QPointer<ConfigDialog> dialog = confirmRestore();
    QVERIFY(dialog);
    QTRY_COMPARE_WITH_TIMEOUT(dialog->findChild<QLabel *>("label_text")->text(),
                              QStringLiteral("题库正被其他程序占用,等它放开后开始还原."), kEventWaitMs);

    bool ended = false;
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, m_window, [&ended] { ended = true; });
    const LoopBound bound;
    QTimer::singleShot(0, m_window, [this] { m_window->windowHandle()->close(); });
    QCoreApplication::exec();
    QVERIFY(!bound.timedOut);
    QVERIFY(ended);
    QVERIFY(!m_window->isVisible());

    // As the program's end goes on: the window goes, with the dialog.
    delete m_window;
    m_window = nullptr;
    QVERIFY(dialog.isNull());
    QVERIFY(QThreadPool::globalInstance()->waitForDone(kEventWaitMs));
    QCOMPARE(fileBytes(bankFile), bank);
    QCOMPARE(QDir(BankRestoreHold::folderOf(bankFile)).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList());
    QVERIFY(other.release());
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
    QVERIFY(BankReplacement::restoreInto(older, bankFile));
    const int favourite = SmallBankCopy::scalar("select userFav from tQue where queId = 101").toInt();
    // The next save of the learner's notices it: refused, and the page shows what the bank holds.
    QCOMPARE(SqliteClass::instance()->setUserFav(101, 1 - favourite), -1);
    QTRY_COMPARE_WITH_TIMEOUT(answeredCountShown(), QStringLiteral("已做题数：2"), kEventWaitMs);
    QCOMPARE(SmallBankCopy::scalar("select userFav from tQue where queId = 101").toInt(), favourite);
}

void TestBackupDialogInMainWindow::replacedBankShowsOnlyTheNewSubject_data()
{
    QTest::addColumn<bool>("renamed");
    QTest::addColumn<bool>("heldAMoment"); // by another program, as the new file's check begins
    // Another instance of the program restores another subject's bank into the file.
    QTest::newRow("restored into the bank") << false << false;
    // Another program renames another subject's bank over the open file.
    QTest::newRow("renamed over the bank") << true << false;
    // The check of the new file waits for the lock off the window's thread, and then takes it.
    QTest::newRow("renamed over the bank and held a moment") << true << true;
}

void TestBackupDialogInMainWindow::replacedBankShowsOnlyTheNewSubject()
{
    QFETCH(bool, renamed);
    QFETCH(bool, heldAMoment);
    const QString bankFile = m_bank->folder() + "/MedicalDB.db";
    const QString otherSubject = m_bank->folder() + "/other.db";
    QVERIFY(QFile::copy(bankFile, otherSubject));
    {
        BankConnection other(QStringLiteral("other subject"));
        QVERIFY(other.open(otherSubject, false));
        QVERIFY(QSqlQuery(other.database()).exec(QStringLiteral("update tCate set cateName = '另一科目' || cateName")));
    }
    m_window->receiveButtonSlot(MainWidget::QuestionsPage);
    auto *questions = m_window->findChild<QuestionsMainUI *>();
    QVERIFY(questions);
    questions->receiveStartlearn();
    const QStringList before = chapterPageNames();
    QVERIFY(before.size() > 2);
    QVERIFY(before.filter(QStringLiteral("另一科目")).isEmpty());

    if (renamed)
        QVERIFY(BankReplacement::renameOver(otherSubject, bankFile));
    else
        QVERIFY(BankReplacement::restoreInto(otherSubject, bankFile));
    std::unique_ptr<BankLockHolder> other;
    if (heldAMoment) {
        other = std::make_unique<BankLockHolder>(bankFile, 1000);
        QVERIFY(other->held());
    }
    SqliteClass *sqlite = SqliteClass::instance();
    // The next save of the learner's is refused as one into a replaced bank.
    QCOMPARE(sqlite->setUserFav(101, 1), -1);
    QVERIFY2(sqlite->lastError().contains(QStringLiteral("题库已被其他程序替换")), qPrintable(sqlite->lastError()));

    // The page is read again: every chapter and section it shows is the new subject's.
    QTRY_VERIFY_WITH_TIMEOUT(!chapterPageNames().isEmpty() &&
                                 chapterPageNames().filter(QStringLiteral("另一科目")) == chapterPageNames(),
                             kEventWaitMs);
    QCOMPARE(chapterPageNames().size(), before.size());
    // And what the learner saves now goes into the bank that stands in its place.
    QCOMPARE(sqlite->setUserFav(101, 1), 0);
    BankConnection check(QStringLiteral("check"));
    QVERIFY(check.open(bankFile, true));
    QSqlQuery favourite(check.database());
    QVERIFY(favourite.exec(QStringLiteral("select userFav from tQue where queId = 101")) && favourite.next());
    QCOMPARE(favourite.value(0).toInt(), 1);
}

QTEST_MAIN(TestBackupDialogInMainWindow)
#include "TestBackupDialogInMainWindow.moc"
