#include <QPushButton>
#include <QSemaphore>
#include <QTableWidget>
#include <QTextEdit>
#include <QThread>
#include <QtTest>

#include <cstdio>
#include <memory>

#include <sqlite3.h>

#include "CellTestBank.h"
#include "db/AnswerSaveQueue.h"
#include "db/BankConnection.h"
#include "db/VSQLiteCipherDriver.h"
#include "practice/QuestionAnswerCellForm.h"
#include "practice/QuestionCellForm.h"
#include "support/FileSizeLimit.h"
#include "support/InputMethodTyping.h"
#include "support/ProgramLog.h"
#include "support/SaveFailureBoxes.h"
#include "support/TempWorkDir.h"

// A save the learner asks for in a question cell that the bank cannot take, because
// the learner may not write it, the disk is full, the device fails, another program holds
// it or has replaced it: the learner is told in words what was not kept and why (again
// once the notice was closed); the cell shows what the bank holds; nothing stored before
// is lost. An answer that meets a lock is stored once the lock goes.
class TestSaveFailures : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void failedSaveIsToldOnce_data();
    void failedSaveIsToldOnce();
    void toldAgainOnceClosed();
    void answerOnABusyBank_data();
    void answerOnABusyBank();
    void answersDuringAShortLockAreStored();
    void answerIntoAReplacedBankIsRefused_data();
    void answerIntoAReplacedBankIsRefused();

private:
    enum Cause { ReadOnly, DiskFull, WriteError };
    // Every learner's column of tQue and every answer-log row, as SQLite quotes them.
    static QStringList learnerRows(const QSqlDatabase &bank = SmallBankCopy::connection());
    static void clickOption(QuestionCellForm &cell, int row);
    static NoteDialog *typeNote(QuestionCellForm &cell, const QString &text);
    static void pressSave(NoteDialog *editor);
    // Another connection takes the bank's exclusive lock now and lets it go after `heldMs`
    // on a thread of its own, which the returned object joins.
    static QThread *holdBankLock(BankConnection &other, unsigned long heldMs, bool heldByThisProgram = false);
};

namespace
{
// Any write past these bytes fails, as on a device that gives up.
const rlim_t kWriteErrorBytes = 16;
const char kCannotWrite[] = "题库文件或其所在的文件夹不能写入";
const char kDiskFull[] = "磁盘空间不足";
const char kWriteFailed[] = "写入磁盘时出错";
// q104, the single-choice question of group 4: not a favourite, no note, not answered.
const int kGroup = 4;
// Far longer than the window waits for another program's lock, far shorter than other threads wait.
const unsigned long kLockHeldMs = 2500;
// Longer than a waiting answer waits for another program's lock.
const unsigned long kLockOutlastingMs = VSQLiteCipherDriver::DefaultBusyTimeoutMs + 1500;
// Answers that waited for a lock are stored or given up well within this.
const unsigned long kQueueDrainMs = 20000;
} // namespace

void TestSaveFailures::initTestCase()
{
    QVERIFY(!DemoBankFixture::smallBankFolder().isEmpty());
}

void TestSaveFailures::init()
{
    SaveFailureBoxes::reset();
}

void TestSaveFailures::cleanup()
{
    if (NoteDialog *editor = CellTestBank::openNoteEditor())
        editor->close();
    SaveFailureBoxes::reset();
}

QStringList TestSaveFailures::learnerRows(const QSqlDatabase &bank)
{
    return CellTestBank::tableRows(QStringLiteral("tQue"), bank) +
           CellTestBank::tableRows(QStringLiteral("tQueLog"), bank);
}

void TestSaveFailures::clickOption(QuestionCellForm &cell, int row)
{
    auto *table = cell.findChild<QTableWidget *>(QStringLiteral("tableWidget_questions"));
    auto *option = qobject_cast<QuestionAnswerCellForm *>(table->cellWidget(row, 0));
    QTest::mouseClick(option->findChild<QLabel *>(QStringLiteral("label_text")), Qt::LeftButton);
}

NoteDialog *TestSaveFailures::typeNote(QuestionCellForm &cell, const QString &text)
{
    QTest::mouseClick(cell.findChild<QPushButton *>(QStringLiteral("pushButton_note")), Qt::LeftButton);
    NoteDialog *editor = CellTestBank::openNoteEditor();
    if (editor)
        InputMethodTyping::type(editor->findChild<QTextEdit *>(QStringLiteral("textEdit")), text);
    return editor;
}

void TestSaveFailures::pressSave(NoteDialog *editor)
{
    QTest::mouseClick(editor->findChild<QPushButton *>(QStringLiteral("pushButton_save")), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestSaveFailures::failedSaveIsToldOnce_data()
{
    QTest::addColumn<QString>("save");
    QTest::addColumn<int>("cause");
    QTest::addColumn<QString>("notice");

    const struct
    {
        const char *save;
        const char *notKept;
    } saves[] = {{"answer", "答案没有保存"}, {"note", "笔记没有保存"}, {"favourite", "收藏没有保存"}};
    const struct
    {
        const char *name;
        Cause cause;
        const char *words;
    } causes[] = {{"bank read-only", ReadOnly, kCannotWrite},
                  {"disk full", DiskFull, kDiskFull},
                  {"write error", WriteError, kWriteFailed}};
    for (const auto &save : saves) {
        for (const auto &cause : causes) {
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(save.save, cause.name)))
                << save.save << int(cause.cause)
                << QStringLiteral("%1:%2.").arg(QString::fromUtf8(save.notKept), QString::fromUtf8(cause.words));
        }
    }
}

void TestSaveFailures::failedSaveIsToldOnce()
{
    QFETCH(QString, save);
    QFETCH(int, cause);
    QFETCH(QString, notice);

    TempWorkDir programFolder;
    ProgramLog log;
    CellTestBank bank;
    QVERIFY(bank.isOpen());
    MainQuestion *group = bank.group(kGroup);
    QVERIFY(group);
    const int queId = group->queList.first()->queId;
    const QStringList before = learnerRows();
    if (cause == ReadOnly)
        QVERIFY(bank.reopenReadOnly());
    if (cause == DiskFull)
        QVERIFY(SmallBankCopy::failWritesAsOnAFullDisk({"tQue", "tQueLog"}));
    std::unique_ptr<QWidget> widget = CellTestBank::makeCell(group);
    auto *cell = static_cast<QuestionCellForm *>(widget.get());
    cell->show();
    auto *mark = cell->findChild<QPushButton *>(QStringLiteral("pushButton_mark"));
    auto *noteButton = cell->findChild<QPushButton *>(QStringLiteral("pushButton_note"));

    {
        std::unique_ptr<FileSizeLimit> failingDevice;
        if (cause == WriteError) {
            failingDevice = std::make_unique<FileSizeLimit>(kWriteErrorBytes);
            QVERIFY(failingDevice->active());
        }
        // Each save is tried twice: the second failure of the kind is not told again.
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (save == QLatin1String("answer")) {
                clickOption(*cell, attempt == 0 ? 3 : 1);
            } else if (save == QLatin1String("note")) {
                NoteDialog *editor =
                    attempt == 0 ? typeNote(*cell, QStringLiteral("要保留的笔记")) : CellTestBank::openNoteEditor();
                QVERIFY(editor);
                pressSave(editor);
            } else {
                QTest::mouseClick(mark, Qt::LeftButton);
            }
        }
    }

    QCOMPARE(SaveFailureBoxes::shown(), QStringList{notice});
    // Each failure is in the program's log, told once or not (a device that fails every
    // write takes the log's lines with it).
    if (cause != WriteError)
        QCOMPARE(ProgramLog::linesWith(notice).size(), 2);
    // The cell shows what the bank holds, and the learner's note waits in its editor.
    QCOMPARE(mark->text(), QStringLiteral("未收藏"));
    QVERIFY(!mark->isChecked());
    QCOMPARE(noteButton->text(), QStringLiteral("添加笔记"));
    NoteDialog *editor = CellTestBank::openNoteEditor();
    QCOMPARE(editor != nullptr, save == QLatin1String("note"));
    if (editor)
        QCOMPARE(editor->findChild<QTextEdit *>(QStringLiteral("textEdit"))->toPlainText(),
                 QStringLiteral("要保留的笔记"));
    QCOMPARE(learnerRows(), before);
    QCOMPARE(bank.row(queId).fav, 0);
}

void TestSaveFailures::toldAgainOnceClosed()
{
    CellTestBank bank;
    QVERIFY(bank.isOpen());
    MainQuestion *group = bank.group(kGroup);
    QVERIFY(group);
    const int queId = group->queList.first()->queId;
    std::unique_ptr<QWidget> cell = CellTestBank::makeCell(group);
    cell->show();
    auto *mark = cell->findChild<QPushButton *>(QStringLiteral("pushButton_mark"));
    const auto clickWhileWritesFail = [mark] {
        FileSizeLimit failingDevice(kWriteErrorBytes);
        QVERIFY(failingDevice.active());
        QTest::mouseClick(mark, Qt::LeftButton);
    };

    clickWhileWritesFail();
    clickWhileWritesFail();
    // The open notice stands for both.
    QCOMPARE(SaveFailureBoxes::shown().size(), 1);
    SaveFailureBoxes::closeAll();
    // Closed, it is no reason to keep quiet about the next failure.
    clickWhileWritesFail();
    QCOMPARE(SaveFailureBoxes::shown().size(), 1);
    SaveFailureBoxes::closeAll();

    QTest::mouseClick(mark, Qt::LeftButton);
    QCOMPARE(bank.row(queId).fav, 1);
    QCOMPARE(mark->text(), QStringLiteral("已收藏"));
    clickWhileWritesFail();
    QCOMPARE(SaveFailureBoxes::shown().size(), 1);
    QCOMPARE(bank.row(queId).fav, 1);
    QCOMPARE(mark->text(), QStringLiteral("已收藏"));
}

QThread *TestSaveFailures::holdBankLock(BankConnection &other, unsigned long heldMs, bool heldByThisProgram)
{
    if (!QSqlQuery(other.database()).exec(QStringLiteral("BEGIN EXCLUSIVE")))
        return nullptr;
    sqlite3 *otherHandle = other.handle();
    auto holding = std::make_shared<QSemaphore>();
    QThread *release = QThread::create([otherHandle, heldMs, heldByThisProgram, holding] {
        std::unique_ptr<VSQLiteCipherDriver::OwnLockHolder> ownLock;
        if (heldByThisProgram)
            ownLock.reset(new VSQLiteCipherDriver::OwnLockHolder);
        holding->release();
        QThread::msleep(heldMs);
        sqlite3_exec(otherHandle, "ROLLBACK", nullptr, nullptr, nullptr);
    });
    release->start();
    holding->acquire();
    return release;
}

void TestSaveFailures::answerOnABusyBank_data()
{
    QTest::addColumn<bool>("heldByThisProgram");
    QTest::addColumn<int>("heldMs");
    QTest::addColumn<QStringList>("told");
    QTest::addColumn<bool>("stored");
    // Another program: the window does not wait for it; the answer waits off the window's
    // thread and is stored once the lock goes, with nothing to tell.
    QTest::newRow("another program") << false << int(kLockHeldMs) << QStringList() << true;
    // A lock that outlasts the wait: the answer is given up, and the learner is told.
    QTest::newRow("another program, past the wait")
        << false << int(kLockOutlastingMs) << QStringList{QStringLiteral("答案没有保存:题库正被其他程序占用.")}
        << false;
    // This program's own background work (a query thread, an upgrade) lets go soon: the save
    // waits for it and is kept, with nothing to tell.
    QTest::newRow("this program's background work") << true << int(kLockHeldMs) << QStringList() << true;
}

void TestSaveFailures::answerOnABusyBank()
{
    QFETCH(bool, heldByThisProgram);
    QFETCH(int, heldMs);
    QFETCH(QStringList, told);
    QFETCH(bool, stored);
    CellTestBank bank;
    QVERIFY(bank.isOpen());
    MainQuestion *group = bank.group(kGroup);
    QVERIFY(group);
    const QStringList before = learnerRows();
    BankConnection other(QStringLiteral("lock holder"));
    QVERIFY(other.open(bank.folder() + QStringLiteral("/MedicalDB.db"), false));
    QScopedPointer<QThread> release(holdBankLock(other, heldMs, heldByThisProgram));
    QVERIFY(release);
    std::unique_ptr<QWidget> widget = CellTestBank::makeCell(group);
    auto *cell = static_cast<QuestionCellForm *>(widget.get());
    cell->show();

    clickOption(*cell, 3);
    QVERIFY(AnswerSaveQueue::instance()->waitUntilEmpty(kQueueDrainMs));
    QVERIFY(release->wait());

    QTRY_COMPARE(SaveFailureBoxes::shown(), told);
    QCOMPARE(learnerRows() != before, stored);
}

void TestSaveFailures::answersDuringAShortLockAreStored()
{
    CellTestBank bank;
    QVERIFY(bank.isOpen());
    MainQuestion *group = bank.group(kGroup);
    QVERIFY(group);
    const int queId = group->queList.first()->queId;
    std::unique_ptr<QWidget> widget = CellTestBank::makeCell(group);
    auto *cell = static_cast<QuestionCellForm *>(widget.get());
    cell->show();
    // An earlier failure was told, and the learner closed its notice.
    {
        FileSizeLimit failingDevice(kWriteErrorBytes);
        QVERIFY(failingDevice.active());
        clickOption(*cell, 0);
    }
    QCOMPARE(SaveFailureBoxes::shown().size(), 1);
    SaveFailureBoxes::closeAll();
    const int logged = bank.logCount(queId);

    BankConnection other(QStringLiteral("lock holder"));
    QVERIFY(other.open(bank.folder() + QStringLiteral("/MedicalDB.db"), false));
    QScopedPointer<QThread> release(holdBankLock(other, 300));
    QVERIFY(release);
    clickOption(*cell, 3);
    clickOption(*cell, 1);
    QVERIFY(release->wait());
    QVERIFY(AnswerSaveQueue::instance()->waitUntilEmpty(kQueueDrainMs));
    QCoreApplication::processEvents();

    // Both answers, in the order given: the second is what the question holds.
    QCOMPARE(bank.logCount(queId), logged + 2);
    QSqlQuery answers(SmallBankCopy::connection());
    QVERIFY(answers.exec(QStringLiteral("select userAnswer from tQueLog where queId = %1 order by logId").arg(queId)));
    QStringList given;
    while (answers.next())
        given << answers.value(0).toString();
    QCOMPARE(given.mid(logged), (QStringList{QStringLiteral("D"), QStringLiteral("B")}));
    QCOMPARE(bank.row(queId).answer, QStringLiteral("B"));
    QVERIFY(SaveFailureBoxes::shown().isEmpty());
}

void TestSaveFailures::answerIntoAReplacedBankIsRefused_data()
{
    QTest::addColumn<bool>("renamed");
    // A second instance of the program restores another bank into the file.
    QTest::newRow("restored into the bank") << false;
    // Another program renames another bank over the open file, which the program still holds.
    QTest::newRow("renamed over the bank") << true;
}

void TestSaveFailures::answerIntoAReplacedBankIsRefused()
{
    QFETCH(bool, renamed);
    TempWorkDir programFolder;
    CellTestBank bank;
    QVERIFY(bank.isOpen());
    MainQuestion *group = bank.group(kGroup);
    QVERIFY(group);
    const int queId = group->queList.first()->queId;
    std::unique_ptr<QWidget> widget = CellTestBank::makeCell(group);
    auto *cell = static_cast<QuestionCellForm *>(widget.get());
    cell->show();

    // Another subject's bank: the same layout, other questions under the same numbers.
    const QString bankFile = bank.folder() + QStringLiteral("/MedicalDB.db");
    const QString otherSubject = QDir::current().filePath(QStringLiteral("other.db"));
    QVERIFY(QFile::copy(bankFile, otherSubject));
    const int logged = bank.logCount(queId);
    QStringList replaced;
    {
        BankConnection source(QStringLiteral("other subject"));
        QVERIFY(source.open(otherSubject, false));
        QVERIFY(QSqlQuery(source.database()).exec(QStringLiteral("update tQue set queText = '另一科目的题目'")));
        replaced = learnerRows(source.database());
        if (!renamed) {
            BankConnection other(QStringLiteral("second instance"));
            QVERIFY(other.open(bankFile, false));
            sqlite3_backup *copy = sqlite3_backup_init(other.handle(), "main", source.handle(), "main");
            QVERIFY(copy);
            QCOMPARE(sqlite3_backup_step(copy, -1), SQLITE_DONE);
            QCOMPARE(sqlite3_backup_finish(copy), SQLITE_OK);
        }
    }
    if (renamed)
        QCOMPARE(std::rename(QFile::encodeName(otherSubject).constData(), QFile::encodeName(bankFile).constData()), 0);
    QSignalSpy reload(SqliteClass::instance(), &SqliteClass::sendBankReplaced);

    clickOption(*cell, 3);

    QCOMPARE(SaveFailureBoxes::shown(), QStringList{QStringLiteral("答案没有保存:题库已被其他程序替换.")});
    QCOMPARE(reload.count(), 1);
    // What the main window does when told: a file renamed over the bank is read from now on.
    QCOMPARE(SqliteClass::instance()->openReplacingBankFile(), 0);
    QCOMPARE(learnerRows(), replaced);
    // The screens read the bank again; what the learner answers there is stored.
    SaveFailureBoxes::closeAll();
    clickOption(*cell, 1);
    QVERIFY(SaveFailureBoxes::shown().isEmpty());
    QCOMPARE(bank.logCount(queId), logged + 1);
}

QTEST_MAIN(TestSaveFailures)
#include "TestSaveFailures.moc"
