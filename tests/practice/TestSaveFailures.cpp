#include <QPushButton>
#include <QSemaphore>
#include <QTableWidget>
#include <QTextEdit>
#include <QThread>
#include <QtTest>

#include <memory>

#include <sqlite3.h>

#include "CellTestBank.h"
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
// the learner may not write it, the disk is full or the device fails: the learner is
// told once, in words, what was not kept and why; the cell shows what the bank holds;
// nothing stored before is lost.
class TestSaveFailures : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void failedSaveIsToldOnce_data();
    void failedSaveIsToldOnce();
    void toldAgainAfterASave();
    void answerOnABusyBank_data();
    void answerOnABusyBank();

private:
    enum Cause { ReadOnly, DiskFull, WriteError };
    // Every learner's column of tQue and every answer-log row, as SQLite quotes them.
    static QStringList learnerRows();
    static void clickOption(QuestionCellForm &cell, int row);
    static NoteDialog *typeNote(QuestionCellForm &cell, const QString &text);
    static void pressSave(NoteDialog *editor);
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

QStringList TestSaveFailures::learnerRows()
{
    return CellTestBank::tableRows(QStringLiteral("tQue")) + CellTestBank::tableRows(QStringLiteral("tQueLog"));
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

void TestSaveFailures::toldAgainAfterASave()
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
    QCOMPARE(SaveFailureBoxes::shown().size(), 1);
    SaveFailureBoxes::closeAll();
    clickWhileWritesFail();
    QVERIFY(SaveFailureBoxes::shown().isEmpty());

    // Once a save of the kind succeeded, its next failure is told again.
    QTest::mouseClick(mark, Qt::LeftButton);
    QCOMPARE(bank.row(queId).fav, 1);
    QCOMPARE(mark->text(), QStringLiteral("已收藏"));
    clickWhileWritesFail();
    QCOMPARE(SaveFailureBoxes::shown().size(), 1);
    QCOMPARE(bank.row(queId).fav, 1);
    QCOMPARE(mark->text(), QStringLiteral("已收藏"));
}

void TestSaveFailures::answerOnABusyBank_data()
{
    QTest::addColumn<bool>("heldByThisProgram");
    QTest::addColumn<QStringList>("told");
    QTest::addColumn<bool>("stored");
    // Another program: the window does not wait for it, the save fails as busy and the
    // learner is told at once.
    QTest::newRow("another program") << false << QStringList{QStringLiteral("答案没有保存:题库正被其他程序占用.")}
                                     << false;
    // This program's own background work (a query thread, an upgrade) lets go soon: the save
    // waits for it and is kept, with nothing to tell.
    QTest::newRow("this program's background work") << true << QStringList() << true;
}

void TestSaveFailures::answerOnABusyBank()
{
    QFETCH(bool, heldByThisProgram);
    QFETCH(QStringList, told);
    QFETCH(bool, stored);
    CellTestBank bank;
    QVERIFY(bank.isOpen());
    MainQuestion *group = bank.group(kGroup);
    QVERIFY(group);
    const QStringList before = learnerRows();
    BankConnection other(QStringLiteral("lock holder"));
    QVERIFY(other.open(bank.folder() + QStringLiteral("/MedicalDB.db"), false));
    QVERIFY(QSqlQuery(other.database()).exec(QStringLiteral("BEGIN EXCLUSIVE")));
    sqlite3 *otherHandle = other.handle();
    QSemaphore holding;
    QScopedPointer<QThread> release(QThread::create([otherHandle, heldByThisProgram, &holding] {
        std::unique_ptr<VSQLiteCipherDriver::OwnLockHolder> ownLock;
        if (heldByThisProgram)
            ownLock.reset(new VSQLiteCipherDriver::OwnLockHolder);
        holding.release();
        QThread::msleep(kLockHeldMs);
        sqlite3_exec(otherHandle, "ROLLBACK", nullptr, nullptr, nullptr);
    }));
    release->start();
    holding.acquire();
    std::unique_ptr<QWidget> widget = CellTestBank::makeCell(group);
    auto *cell = static_cast<QuestionCellForm *>(widget.get());
    cell->show();

    clickOption(*cell, 3);
    const QStringList shown = SaveFailureBoxes::shown();
    QVERIFY(release->wait());

    QCOMPARE(shown, told);
    QCOMPARE(learnerRows() != before, stored);
}

QTEST_MAIN(TestSaveFailures)
#include "TestSaveFailures.moc"
