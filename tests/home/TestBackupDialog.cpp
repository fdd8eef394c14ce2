#include "db/BankRestoreHold.h"
#include "db/PageCipher.h"
#include "db/VSQLiteCipherDriver.h"
#include "dialogs/ChoiceDialog.h"
#include "home/ConfigDialog.h"
#include "support/BankLockHolder.h"
#include "support/CancelFirstKeys.h"
#include "support/CraftedBank.h"
#include "support/EventWait.h"
#include "support/FileBytes.h"
#include "support/FileSizeLimit.h"
#include "support/OtherProgramLock.h"
#include "support/ProgramLog.h"
#include "support/RestoreHalfway.h"
#include "support/SmallBankCopy.h"
#include "support/TempWorkDir.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QThreadPool>
#include <QtTest>

#include <atomic>

namespace
{
const QString kSkin = QStringLiteral("251,65,65,255");
const QString kWaitingForBank = QStringLiteral("题库正被其他程序占用,等它放开后开始还原.");
const QString kWaitStopped = QStringLiteral("还原没有进行:已停止等待,题库没有改动.");
// Longer than a statement waits for a lock, twice over, with room to spare.
const int kLongerThanAnyWaitMs = 3 * VSQLiteCipherDriver::DefaultBusyTimeoutMs;

// A moment the tests give the backup file, so the texts that show its time are known.
const QDateTime kBackupTime(QDate(2024, 3, 5), QTime(14, 30, 15));

bool setBackupTime(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.setFileTime(kBackupTime, QFileDevice::FileModificationTime);
}

QString answerOf(int queId)
{
    return SmallBankCopy::scalar(QStringLiteral("select ifnull(userAnswer, '-') from tQue where queId = %1").arg(queId))
        .toString();
}
} // namespace

// The backup dialog as the learner uses it: the status line after opening, backing up and
// restoring, the confirmation before a restore, and what each leaves in the subject folder.
class TestBackupDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void openingText_data();
    void openingText();
    void backupWritesTheCopy();
    void failedBackupKeepsTheOldOne();
    void restoreWithoutBackupAsksNothing();
    void confirmedRestoreBringsBackTheBackup();
    void cancelChangesNothingAndTheConfirmationIsReused_data();
    void cancelChangesNothingAndTheConfirmationIsReused();
    void refusedBackupSaysWhy_data();
    void refusedBackupSaysWhy();
    void fullDiskIsNamed_data();
    void fullDiskIsNamed();
    void restoreRunsOffTheWindowThread();
    void restoreWaitsForAnotherProgram_data();
    void restoreWaitsForAnotherProgram();
    void restoreWaitsAsLongAsAnotherProgramHoldsTheBank_data();
    void restoreWaitsAsLongAsAnotherProgramHoldsTheBank();
    void stoppedWaitChangesNothing_data();
    void stoppedWaitChangesNothing();
    void confirmationTakesTheSkinColour();
    void closeButtonDeletesTheDialog();

private:
    QString bankPath() const { return m_bank->folder() + QStringLiteral("/MedicalDB.db"); }
    QString backupPath() const { return m_bank->folder() + QStringLiteral("/BKMedicalDB.db"); }
    QString status() const { return m_dialog->findChild<QLabel *>(QStringLiteral("label_text"))->text(); }
    QProgressBar *bar() const { return m_dialog->findChild<QProgressBar *>(QStringLiteral("progressBar_restore")); }
    QPushButton *stopWaitingButton() const
    {
        return m_dialog->findChild<QPushButton *>(QStringLiteral("pushButton_stopWaiting"));
    }
    // The bar shows that the wait goes on: it moves on by itself.
    bool barMoves() const
    {
        const int shown = bar()->value();
        return QTest::qWaitFor([&] { return bar()->value() != shown; }, kEventWaitMs);
    }
    void click(const char *button)
    {
        QTest::mouseClick(m_dialog->findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
    }
    // The visible confirmation dialog, or null.
    static ChoiceDialog *confirmation();
    static void clickConfirmation(const char *button)
    {
        QTest::mouseClick(confirmation()->findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
    }
    void openDialog();
    // A backup of several parts of the restore's copy, its time kBackupTime, whose question 103
    // holds A where the bank's holds E.
    bool writeBackupOfSeveralParts() const
    {
        return SmallBankCopy::growToSeveralMiB() &&
               SmallBankCopy::exec({"update tQue set userAnswer = 'A' where queId = 103"}) &&
               QFile::copy(bankPath(), backupPath()) && setBackupTime(backupPath()) &&
               SmallBankCopy::exec({"update tQue set userAnswer = 'E' where queId = 103"});
    }

    TempWorkDir m_workDir;
    QScopedPointer<SmallBankCopy> m_bank;
    QPointer<ConfigDialog> m_dialog;
    // How long a restore has waited for another program's lock, as its own turns tell it.
    std::atomic_int m_restoreWaitedMs{-1};
    // How many times it has tried the bank meanwhile.
    std::atomic_int m_restoreTries{0};
};

void TestBackupDialog::init()
{
    m_restoreWaitedMs = -1;
    m_restoreTries = 0;
    m_bank.reset(new SmallBankCopy);
    QVERIFY(m_bank->isOpen());
}

void TestBackupDialog::cleanup()
{
    delete m_dialog;
    // A restore left behind by a failed test ends before the bank goes, and before its wait's
    // watcher does.
    QVERIFY(QThreadPool::globalInstance()->waitForDone(kEventWaitMs));
    VSQLiteCipherDriver::setLockWaitWatcher(nullptr);
    m_bank.reset();
}

void TestBackupDialog::openDialog()
{
    m_dialog = new ConfigDialog;
    m_dialog->setSkinColor(kSkin);
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog, kEventWaitMs));
}

ChoiceDialog *TestBackupDialog::confirmation()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<ChoiceDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

void TestBackupDialog::openingText_data()
{
    QTest::addColumn<bool>("backedUp");
    QTest::addColumn<QString>("text");
    QTest::newRow("no backup yet") << false << QStringLiteral("您还未备份数据库");
    QTest::newRow("a backup") << true << kBackupTime.toString(Qt::TextDate);
}

void TestBackupDialog::openingText()
{
    QFETCH(bool, backedUp);
    QFETCH(QString, text);
    if (backedUp) {
        QVERIFY(QFile::copy(bankPath(), backupPath()));
        QVERIFY(setBackupTime(backupPath()));
    }
    openDialog();
    QCOMPARE(status(), text);
}

void TestBackupDialog::backupWritesTheCopy()
{
    openDialog();
    click("pushButton_databk");
    // The new file's creation time, or its last change where the file system keeps no creation time.
    const QFileInfo backup(backupPath());
    const QDateTime written = backup.birthTime().isValid() ? backup.birthTime() : backup.lastModified();
    QCOMPARE(status(), QStringLiteral("您已备份成功! ") + written.toString(Qt::TextDate));
    QCOMPARE(fileBytes(backupPath()), fileBytes(bankPath()));
    QVERIFY(!QFileInfo::exists(backupPath() + QStringLiteral(".tmp")));
}

void TestBackupDialog::failedBackupKeepsTheOldOne()
{
    QVERIFY(QFile::copy(bankPath(), backupPath()));
    const QByteArray old = fileBytes(backupPath());
    QVERIFY(SmallBankCopy::exec({"update tQue set userAnswer = 'E' where queId = 103"}));
    QVERIFY(QDir(m_bank->folder()).mkdir(QStringLiteral("BKMedicalDB.db.tmp")));
    openDialog();
    click("pushButton_databk");
    QCOMPARE(status(), QStringLiteral("备份失败!"));
    QCOMPARE(fileBytes(backupPath()), old);
}

void TestBackupDialog::restoreWithoutBackupAsksNothing()
{
    const QByteArray bank = fileBytes(bankPath());
    openDialog();
    click("pushButton_Reduction");
    QCOMPARE(status(), QStringLiteral("您还没有备份文件"));
    QVERIFY(!confirmation());
    QCOMPARE(fileBytes(bankPath()), bank);
}

void TestBackupDialog::confirmedRestoreBringsBackTheBackup()
{
    SqliteClass *sqlite = SqliteClass::instance();
    openDialog();
    QCOMPARE(sqlite->saveAnswer(103, QStringLiteral("A"), QStringLiteral("2"), QStringLiteral("001")), 0);
    click("pushButton_databk");
    QVERIFY(setBackupTime(backupPath()));
    QCOMPARE(sqlite->saveAnswer(104, QStringLiteral("B"), QStringLiteral("2"), QStringLiteral("001")), 0);

    click("pushButton_Reduction");
    ChoiceDialog *confirm = confirmation();
    QVERIFY(confirm);
    QCOMPARE(confirm->findChild<QLabel *>(QStringLiteral("label_title"))->text(), QStringLiteral("提示"));
    QCOMPARE(confirm->findChild<QLabel *>(QStringLiteral("label_message"))->text(),
             QStringLiteral("您确定要把备份还原吗？"));
    // What the bank holds when the dialog says that the restore went through.
    QString atSuccess;
    connect(m_dialog, &ConfigDialog::restored, this, [&] { atSuccess = answerOf(103) + status(); });
    clickConfirmation("pushButton_save");

    const QString success = QStringLiteral("还原:%1文件成功.").arg(kBackupTime.toString(Qt::TextDate));
    QTRY_COMPARE_WITH_TIMEOUT(status(), success, kEventWaitMs);
    QCOMPARE(atSuccess, QStringLiteral("A") + success);
    QVERIFY(!confirmation());
    QVERIFY(!m_dialog->findChild<QProgressBar *>(QStringLiteral("progressBar_restore"))->isVisible());
    QCOMPARE(answerOf(103), QStringLiteral("A"));
    QCOMPARE(answerOf(104), QStringLiteral("-"));
    QVERIFY(QFileInfo::exists(backupPath()));
    QVERIFY(m_dialog->isVisible());
}

void TestBackupDialog::cancelChangesNothingAndTheConfirmationIsReused_data()
{
    QTest::addColumn<bool>("byEnter");
    QTest::newRow("取消 clicked") << false;
    // The question starts on 取消: a stray Enter restores nothing.
    QTest::newRow("Enter") << true;
}

void TestBackupDialog::cancelChangesNothingAndTheConfirmationIsReused()
{
    QFETCH(bool, byEnter);
    openDialog();
    click("pushButton_databk");
    QVERIFY(SmallBankCopy::exec({"update tQue set userAnswer = 'E' where queId = 103"}));
    const QString before = status();
    const QByteArray bank = fileBytes(bankPath());

    click("pushButton_Reduction");
    ChoiceDialog *first = confirmation();
    QVERIFY(first);
    if (byEnter) {
        const QString misfit = CancelFirstKeys::misfit(first, QStringLiteral("pushButton_save_2"));
        QVERIFY2(misfit.isEmpty(), qPrintable(misfit));
        CancelFirstKeys::pressEnter(first);
    } else {
        clickConfirmation("pushButton_save_2");
    }
    QVERIFY(!confirmation());
    QCOMPARE(status(), before);
    QCOMPARE(fileBytes(bankPath()), bank);
    QCOMPARE(answerOf(103), QStringLiteral("E"));

    click("pushButton_Reduction");
    QCOMPARE(confirmation(), first);
    clickConfirmation("pushButton_save");
    QTRY_VERIFY_WITH_TIMEOUT(status().startsWith(QStringLiteral("还原:")), kEventWaitMs);
    QVERIFY(answerOf(103) != QStringLiteral("E"));
}

void TestBackupDialog::refusedBackupSaysWhy_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("told");
    const QString refused = QStringLiteral("还原失败:题库文件[BKMedicalDB.db]");
    QTest::newRow("cut short") << -1 << refused + QStringLiteral("不完整或已损坏.");
    QTest::newRow("a damaged middle page")
        << int(CraftedBank::DamagedMiddlePage) << refused + QStringLiteral("不完整或已损坏.");
    // Every table but the one the file holds, in the order the program reads them.
    QTest::newRow("the key without the tables")
        << int(CraftedBank::WithoutTables)
        << refused +
               QStringLiteral("缺少数据表[tCate]、[tCateList]、[tQue]、[tQueOpt]、[tQueType]、[tQueLog]、[ConfigTable],"
                              "不是本程序的题库.");
    QTest::newRow("without a column") << int(CraftedBank::WithoutAColumn)
                                      << refused + QStringLiteral("的数据表[tCate]缺少列[choose],不是本程序的题库.");
    QTest::newRow("another key") << int(CraftedBank::AnotherKey)
                                 << refused + QStringLiteral("不能用本程序的密码打开,不是本程序的题库文件.");
    QTest::newRow("1 KiB pages") << int(CraftedBank::WithSmallPages)
                                 << refused +
                                        QStringLiteral("的文件头与本程序的题库不同:页大小为1024字节(本程序的题库为"
                                                       "4096字节),不能使用.");
    QTest::newRow("an answer log that ignores answers")
        << int(CraftedBank::WithUniqueTypeIgnoringConflicts)
        << refused + QStringLiteral("带有本程序的题库没有的唯一约束、冲突时另行处理的约束,不能使用.");
    QTest::newRow("plain SQLite") << int(CraftedBank::PlainSqlite)
                                  << QStringLiteral("还原失败:[BKMedicalDB.db]是未加密的普通SQLite数据库,"
                                                    "不是本程序的题库文件.");
}

void TestBackupDialog::refusedBackupSaysWhy()
{
    QFETCH(int, kind);
    QFETCH(QString, told);
    if (kind < 0) {
        QVERIFY(QFile::copy(bankPath(), backupPath()));
        QFile backup(backupPath());
        QVERIFY(backup.resize(backup.size() / 2 / 4096 * 4096));
    } else {
        QVERIFY(CraftedBank::write(CraftedBank::Kind(kind), bankPath(), backupPath()));
    }
    QVERIFY(SmallBankCopy::exec({"update tQue set userAnswer = 'E' where queId = 103"}));
    const QByteArray bank = fileBytes(bankPath());
    ProgramLog log;
    openDialog();
    click("pushButton_Reduction");
    QVERIFY(confirmation());
    clickConfirmation("pushButton_save");
    QTRY_COMPARE_WITH_TIMEOUT(status(), told, kEventWaitMs);
    // The words fit the status line whole.
    auto *line = m_dialog->findChild<QLabel *>(QStringLiteral("label_text"));
    QVERIFY2(line->heightForWidth(line->width()) <= line->height(), qPrintable(told));
    QVERIFY(!ProgramLog::linesWith(QStringLiteral("不能还原")).isEmpty());
    QCOMPARE(fileBytes(bankPath()), bank);
    QCOMPARE(answerOf(103), QStringLiteral("E"));
}

void TestBackupDialog::fullDiskIsNamed_data()
{
    QTest::addColumn<bool>("restore");
    QTest::addColumn<QString>("told");
    QTest::newRow("backup") << false << QStringLiteral("备份失败:磁盘空间不足.");
    QTest::newRow("restore") << true << QStringLiteral("还原失败:磁盘空间不足.");
}

void TestBackupDialog::fullDiskIsNamed()
{
    QFETCH(bool, restore);
    QFETCH(QString, told);
    ProgramLog log;
    openDialog();
    click("pushButton_databk");
    const QByteArray backup = fileBytes(backupPath());
    QVERIFY(SmallBankCopy::exec({"update tQue set userAnswer = 'E' where queId = 103"}));
    const QByteArray bank = fileBytes(bankPath());
    if (restore) {
        click("pushButton_Reduction");
        QVERIFY(confirmation());
    }
    {
        // No file may grow past a few pages: the copy beside the backup, or the bank's journal,
        // fails as on a full disk, while the log's lines still fit.
        FileSizeLimit fullDisk(64 * 1024);
        QVERIFY(fullDisk.active());
        if (restore)
            clickConfirmation("pushButton_save");
        else
            click("pushButton_databk");
        // The restore ends off the window's thread, while the limit lasts.
        QTRY_COMPARE_WITH_TIMEOUT(status(), told, kEventWaitMs);
    }
    QVERIFY(!ProgramLog::linesWith(QStringLiteral("File too large")).isEmpty());
    QCOMPARE(fileBytes(backupPath()), backup);
    QCOMPARE(fileBytes(bankPath()), bank);
    QCOMPARE(answerOf(103), QStringLiteral("E"));
}

// A restore leaves the window answering: the dialog shows how far it got, starts nothing more
// and stays open until it ends, and says it went through once the backup's bank is open.
void TestBackupDialog::restoreRunsOffTheWindowThread()
{
    QVERIFY(writeBackupOfSeveralParts());
    const QByteArray bank = fileBytes(bankPath());
    const QByteArray backup = fileBytes(backupPath());
    RestoreHalfway halfway;
    openDialog();
    click("pushButton_Reduction");
    QVERIFY(confirmation());
    clickConfirmation("pushButton_save");

    // The window's thread goes on while the backup is copied halfway.
    QVERIFY(halfway.waitUntilReached());
    QTRY_VERIFY2_WITH_TIMEOUT(status().startsWith(QStringLiteral("正在复制备份文件.")), qPrintable(status()),
                              kEventWaitMs);
    auto *bar = m_dialog->findChild<QProgressBar *>(QStringLiteral("progressBar_restore"));
    QVERIFY(bar);
    QTRY_VERIFY2_WITH_TIMEOUT(bar->value() > 0 && status() == QStringLiteral("正在复制备份文件.%1").arg(bar->text()),
                              qPrintable(status()), kEventWaitMs);
    QVERIFY(bar->isVisible());
    // Neither button starts anything, and the dialog stays.
    click("pushButton_Reduction");
    QVERIFY(!confirmation());
    click("pushButton_databk");
    QCOMPARE(fileBytes(backupPath()), backup);
    click("pushButton");
    QTest::keyClick(m_dialog, Qt::Key_Escape);
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(status(), QStringLiteral("正在还原题库,还原完成后才能关闭."));
    QCOMPARE(fileBytes(bankPath()), bank);

    halfway.letGo();
    QTRY_COMPARE_WITH_TIMEOUT(status(), QStringLiteral("还原:%1文件成功.").arg(kBackupTime.toString(Qt::TextDate)),
                              kEventWaitMs);
    QVERIFY(!bar->isVisible());
    QCOMPARE(answerOf(103), QStringLiteral("A"));
    click("pushButton");
    QVERIFY(!m_dialog->isVisible());
}

void TestBackupDialog::restoreWaitsForAnotherProgram_data()
{
    QTest::addColumn<int>("hold");
    QTest::newRow("another program reads and writes the bank") << int(BankLockHolder::WholeBank);
    QTest::newRow("another program writes the bank") << int(BankLockHolder::WritesOnly);
}

// A restore asked for while another program holds the bank says that it waits for it and
// copies nothing meanwhile; once the lock goes, it shows the copy's progress and goes through.
void TestBackupDialog::restoreWaitsForAnotherProgram()
{
    QFETCH(int, hold);
    QVERIFY(writeBackupOfSeveralParts());
    const QByteArray bank = fileBytes(bankPath());
    RestoreHalfway halfway;
    // Held until the test lets go of it.
    auto other = std::make_unique<BankLockHolder>(bankPath(), 600000, false, BankLockHolder::Hold(hold));
    QVERIFY(other->held());
    openDialog();
    click("pushButton_Reduction");
    clickConfirmation("pushButton_save");

    QTRY_COMPARE_WITH_TIMEOUT(status(), kWaitingForBank, kEventWaitMs);
    QVERIFY(bar()->isVisible());
    QVERIFY(barMoves());
    QVERIFY(!halfway.isReached());
    QCOMPARE(fileBytes(bankPath()), bank);

    other.reset();
    QVERIFY(halfway.waitUntilReached(kEventWaitMs));
    QTRY_VERIFY2_WITH_TIMEOUT(bar()->value() > 0 &&
                                  status() == QStringLiteral("正在复制备份文件.%1").arg(bar()->text()),
                              qPrintable(status()), kEventWaitMs);
    // Nothing is waited for any more: there is nothing to stop.
    QVERIFY(!stopWaitingButton()->isVisible());
    halfway.letGo();
    QTRY_COMPARE_WITH_TIMEOUT(status(), QStringLiteral("还原:%1文件成功.").arg(kBackupTime.toString(Qt::TextDate)),
                              kEventWaitMs);
    QCOMPARE(answerOf(103), QStringLiteral("A"));
}

void TestBackupDialog::restoreWaitsAsLongAsAnotherProgramHoldsTheBank_data()
{
    QTest::addColumn<int>("hold");
    QTest::newRow("another program reads and writes the bank") << int(OtherProgramLock::WholeBank);
    QTest::newRow("another program writes the bank") << int(OtherProgramLock::WritesOnly);
}

// Another process holds the bank far longer than any statement waits for a lock: the restore
// says that it waits, and does, with the bar moving and a way to stop waiting, until the other
// process lets go; then it goes through. Its tries keep the key the first one derived: each
// derivation costs thousands of digests, and a wait may last minutes.
void TestBackupDialog::restoreWaitsAsLongAsAnotherProgramHoldsTheBank()
{
    QFETCH(int, hold);
    QVERIFY(writeBackupOfSeveralParts());
    const QByteArray bank = fileBytes(bankPath());
    OtherProgramLock other(bankPath(), OtherProgramLock::Hold(hold));
    QVERIFY(other.held());
    VSQLiteCipherDriver::setLockWaitWatcher([this](int waited) {
        ++m_restoreTries;
        m_restoreWaitedMs = qMax(m_restoreWaitedMs.load(), waited);
    });
    openDialog();
    click("pushButton_Reduction");
    clickConfirmation("pushButton_save");

    QTRY_COMPARE_WITH_TIMEOUT(status(), kWaitingForBank, kEventWaitMs);
    const quint64 keysAtTheFirstTry = PageCipher::derivedKeys();
    QTRY_VERIFY_WITH_TIMEOUT(m_restoreWaitedMs >= kLongerThanAnyWaitMs || status() != kWaitingForBank, kEventWaitMs);
    // Still waiting, and saying so: the words are kept.
    QCOMPARE(status(), kWaitingForBank);
    QVERIFY2(m_restoreTries > 2, qPrintable(QString::number(m_restoreTries)));
    QCOMPARE(PageCipher::derivedKeys(), keysAtTheFirstTry);
    QVERIFY(bar()->isVisible());
    QVERIFY(barMoves());
    QVERIFY(stopWaitingButton()->isVisible());
    QCOMPARE(stopWaitingButton()->text(), QStringLiteral("停止等待"));
    QCOMPARE(fileBytes(bankPath()), bank);

    QVERIFY(other.release());
    QTRY_COMPARE_WITH_TIMEOUT(status(), QStringLiteral("还原:%1文件成功.").arg(kBackupTime.toString(Qt::TextDate)),
                              kEventWaitMs);
    QVERIFY(!stopWaitingButton()->isVisible());
    QVERIFY(!bar()->isVisible());
    QCOMPARE(answerOf(103), QStringLiteral("A"));
}

void TestBackupDialog::stoppedWaitChangesNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("停止等待") << QStringLiteral("pushButton_stopWaiting");
    QTest::newRow("Esc") << QString();
    QTest::newRow("the close button") << QStringLiteral("pushButton");
}

// The learner stops waiting for another program: the restore is not done and the dialog says
// so, with the bank and the backup as they were; a restore asked for again once the other
// program has let go goes through.
void TestBackupDialog::stoppedWaitChangesNothing()
{
    QFETCH(QString, how);
    QVERIFY(writeBackupOfSeveralParts());
    const QByteArray bank = fileBytes(bankPath());
    const QByteArray backup = fileBytes(backupPath());
    OtherProgramLock other(bankPath());
    QVERIFY(other.held());
    openDialog();
    click("pushButton_Reduction");
    clickConfirmation("pushButton_save");
    QTRY_COMPARE_WITH_TIMEOUT(status(), kWaitingForBank, kEventWaitMs);

    if (how.isEmpty())
        QTest::keyClick(m_dialog, Qt::Key_Escape);
    else
        click(qPrintable(how));
    QTRY_COMPARE_WITH_TIMEOUT(status(), kWaitStopped, kEventWaitMs);
    QVERIFY(m_dialog->isVisible());
    QVERIFY(!bar()->isVisible());
    QVERIFY(!stopWaitingButton()->isVisible());
    QCOMPARE(fileBytes(bankPath()), bank);
    QCOMPARE(fileBytes(backupPath()), backup);
    QCOMPARE(QDir(BankRestoreHold::folderOf(bankPath())).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList());
    // The other program's hold was never touched.
    QVERIFY(other.release());
    QCOMPARE(answerOf(103), QStringLiteral("E"));

    click("pushButton_Reduction");
    clickConfirmation("pushButton_save");
    QTRY_COMPARE_WITH_TIMEOUT(status(), QStringLiteral("还原:%1文件成功.").arg(kBackupTime.toString(Qt::TextDate)),
                              kEventWaitMs);
    QCOMPARE(answerOf(103), QStringLiteral("A"));
    // Nothing runs: the close button closes.
    click("pushButton");
    QVERIFY(!m_dialog->isVisible());
}

void TestBackupDialog::confirmationTakesTheSkinColour()
{
    QVERIFY(QFile::copy(bankPath(), backupPath()));
    openDialog();
    click("pushButton_Reduction");
    ChoiceDialog *confirm = confirmation();
    QVERIFY(confirm);
    auto *ok = confirm->findChild<QPushButton *>(QStringLiteral("pushButton_save"));
    // A corner of the button, inside its rounding and away from its text.
    const QImage picture = ok->grab().toImage();
    QCOMPARE(picture.pixelColor(8, 8), QColor(251, 65, 65));
    clickConfirmation("pushButton_save_2");
}

void TestBackupDialog::closeButtonDeletesTheDialog()
{
    openDialog();
    click("pushButton");
    QVERIFY(!m_dialog->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(m_dialog.isNull());
}

QTEST_MAIN(TestBackupDialog)
#include "TestBackupDialog.moc"
