#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QTextEdit>
#include <QtTest>

#include <memory>

#include <sqlite3.h>

#include "CellTestBank.h"
#include "db/AnswerSaveQueue.h"
#include "db/BankConnection.h"
#include "db/VSQLiteCipherDriver.h"
#include "db/WaitingFile.h"
#include "practice/QuestionAnswerCellForm.h"
#include "practice/QuestionCellForm.h"
#include "support/BankLockHolder.h"
#include "support/BankReplacement.h"
#include "support/CellAnswering.h"
#include "support/EventWait.h"
#include "support/FileSizeLimit.h"
#include "support/InputMethodTyping.h"
#include "support/ProgramLog.h"
#include "support/SaveFailureBoxes.h"
#include "support/TempWorkDir.h"

// A save the learner asks for in a question cell that the bank cannot take, because
// the learner may not write it, the disk is full, the device fails, another program holds
// it or has replaced it: the learner is told in words what was not kept and why (again
// once the notice was closed); the cell shows what the bank holds; nothing stored before
// is lost. An answer that meets a lock is stored once the lock goes; the cell says while
// it waits, and shows what the bank holds when it was given up, or left out because the bank
// took an answer meanwhile that the cell did not show.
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
    void earlierWaitingAnswerFollowsItsFile();
    void answersDuringAShortLockAreStored();
    void clickOnALockedBankMeetsTheLockOnce();
    void answerWaitingOnlyInMemorySaysSo_data();
    void answerWaitingOnlyInMemorySaysSo();
    void givenUpAnswerShowsWhatTheBankHolds_data();
    void givenUpAnswerShowsWhatTheBankHolds();
    void answerLeftOutOverAnAnswerNotShown();
    void answerIntoAReplacedBankIsRefused_data();
    void answerIntoAReplacedBankIsRefused();

private:
    enum Cause { ReadOnly, DiskFull, WriteError };
    // Every learner's column of tQue and every answer-log row, as SQLite quotes them.
    static QStringList learnerRows(const QSqlDatabase &bank = SmallBankCopy::connection());
    // Empty when the words of the line above the cell's buttons end where the buttons' row
    // ends; else where each ends.
    static QString lineOffTheButtons(QWidget *cell);
    // The lines of logs.txt that name the answer to the question as not kept.
    static QStringList notKeptLines(int queId, const QString &answer);
    static NoteDialog *typeNote(QuestionCellForm &cell, const QString &text);
    static void pressSave(NoteDialog *editor);
    QString bankFile() const { return m_bank->folder() + QStringLiteral("/MedicalDB.db"); }

    // Each test's program folder with its logs.txt, and its copy of the bank opened for the cells.
    QScopedPointer<TempWorkDir> m_programFolder;
    QScopedPointer<ProgramLog> m_log;
    QScopedPointer<CellTestBank> m_bank;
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
// A group of another question, for a second cell beside the first.
const int kOtherGroup = 1;
// Far longer than the window waits for another program's lock, far shorter than other threads wait.
const unsigned long kLockHeldMs = 2500;
// Longer than any test: the holder lets go when it goes.
const unsigned long kHeldUntilLetGoMs = 600000;
// Longer than a waiting answer waits for another program's lock.
const unsigned long kLockOutlastingMs = VSQLiteCipherDriver::DefaultBusyTimeoutMs + 1500;
// Answers that waited for a lock are stored or given up well within this.
} // namespace

void TestSaveFailures::initTestCase()
{
    QVERIFY(!DemoBankFixture::smallBankFolder().isEmpty());
}

void TestSaveFailures::init()
{
    SaveFailureBoxes::reset();
    m_programFolder.reset(new TempWorkDir);
    m_log.reset(new ProgramLog);
    m_bank.reset(new CellTestBank);
    QVERIFY(m_bank->isOpen());
}

void TestSaveFailures::cleanup()
{
    if (NoteDialog *editor = CellTestBank::openNoteEditor())
        editor->close();
    SaveFailureBoxes::reset();
    WaitingFile::setFaultForTests(WaitingFile::NoFault);
    // Answers a failed test left waiting go in before its bank does, not into the next test's.
    QVERIFY(AnswerSaveQueue::instance()->waitUntilEmpty(kEventWaitMs));
    m_bank.reset();
    m_log.reset();
    m_programFolder.reset();
}

QStringList TestSaveFailures::learnerRows(const QSqlDatabase &bank)
{
    return CellTestBank::tableRows(QStringLiteral("tQue"), bank) +
           CellTestBank::tableRows(QStringLiteral("tQueLog"), bank);
}

QString TestSaveFailures::lineOffTheButtons(QWidget *cell)
{
    auto *line = cell->findChild<QLabel *>(QStringLiteral("answerSaveStateLabel"));
    const QRect shown = line->geometry();
    const int wordsEnd = shown.left() + line->contentsRect().right();
    // The row right below the line.
    int buttonsEnd = -1;
    for (auto *button : line->parentWidget()->findChildren<QPushButton *>(QString(), Qt::FindDirectChildrenOnly)) {
        const int below = button->geometry().top() - shown.bottom();
        if (button->isVisible() && below > 0 && below < 40)
            buttonsEnd = qMax(buttonsEnd, button->geometry().right());
    }
    if (qAbs(wordsEnd - buttonsEnd) <= 1)
        return QString();
    return QStringLiteral("the line's words end at %1, its buttons at %2").arg(wordsEnd).arg(buttonsEnd);
}

QStringList TestSaveFailures::notKeptLines(int queId, const QString &answer)
{
    return ProgramLog::linesWith(QStringLiteral("题目%1的答案\"%2\"没有保存").arg(queId).arg(answer));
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

    MainQuestion *group = m_bank->group(kGroup);
    QVERIFY(group);
    const int queId = group->queList.first()->queId;
    const QStringList before = learnerRows();
    if (cause == ReadOnly)
        QVERIFY(m_bank->reopenReadOnly());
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
                CellAnswering::clickOption(cell, attempt == 0 ? 3 : 1);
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
    QCOMPARE(CellAnswering::shown(cell), QString());
    QCOMPARE(CellAnswering::saveState(cell),
             save == QLatin1String("answer") ? QStringLiteral("答案没有保存") : QString());
    NoteDialog *editor = CellTestBank::openNoteEditor();
    QCOMPARE(editor != nullptr, save == QLatin1String("note"));
    if (editor)
        QCOMPARE(editor->findChild<QTextEdit *>(QStringLiteral("textEdit"))->toPlainText(),
                 QStringLiteral("要保留的笔记"));
    QCOMPARE(learnerRows(), before);
    QCOMPARE(m_bank->row(queId).fav, 0);
}

void TestSaveFailures::toldAgainOnceClosed()
{
    MainQuestion *group = m_bank->group(kGroup);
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
    QCOMPARE(m_bank->row(queId).fav, 1);
    QCOMPARE(mark->text(), QStringLiteral("已收藏"));
    clickWhileWritesFail();
    QCOMPARE(SaveFailureBoxes::shown().size(), 1);
    QCOMPARE(m_bank->row(queId).fav, 1);
    QCOMPARE(mark->text(), QStringLiteral("已收藏"));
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
    MainQuestion *group = m_bank->group(kGroup);
    QVERIFY(group);
    const int queId = group->queList.first()->queId;
    const QStringList before = learnerRows();
    BankLockHolder lock(bankFile(), heldMs, heldByThisProgram);
    QVERIFY(lock.held());
    // The cell in a page too low for it, whose fold lies above the cell's buttons.
    QScrollArea page;
    page.setWidgetResizable(true);
    page.setWidget(CellTestBank::makeCell(group).release());
    auto *cell = static_cast<QuestionCellForm *>(page.widget());
    page.resize(800, 200);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page, kEventWaitMs));
    const auto *line = cell->findChild<QLabel *>(QStringLiteral("answerSaveStateLabel"));
    const auto lineInSight = [&page, line] {
        return page.viewport()->rect().contains(QRect(line->mapTo(page.viewport(), QPoint()), line->size()));
    };

    CellAnswering::clickOption(cell, 3);
    // An answer that waits says so on the cell, in the page's sight.
    QCOMPARE(CellAnswering::saveState(cell),
             heldByThisProgram ? QString() : QStringLiteral("答案等待保存:题库正被其他程序占用"));
    if (!heldByThisProgram)
        QTRY_VERIFY_WITH_TIMEOUT(lineInSight(), kEventWaitMs);
    QVERIFY(AnswerSaveQueue::instance()->waitUntilEmpty(kEventWaitMs));
    // Given up, it is logged there and then, before the window's thread hears of it.
    QCOMPARE(notKeptLines(queId, QStringLiteral("D")).size(), stored ? 0 : 1);
    QVERIFY(lock.waitUntilGone());

    QTRY_COMPARE_WITH_TIMEOUT(SaveFailureBoxes::shown(), told, kEventWaitMs);
    QCOMPARE(learnerRows() != before, stored);
    // Once: the notice does not log it again.
    QCOMPARE(notKeptLines(queId, QStringLiteral("D")).size(), stored ? 0 : 1);
    QTRY_COMPARE_WITH_TIMEOUT(CellAnswering::saveState(cell), stored ? QString() : QStringLiteral("答案没有保存"),
                              kEventWaitMs);
    QCOMPARE(CellAnswering::shown(cell), stored ? QStringLiteral("D") : QString());
    if (!stored)
        QVERIFY(lineInSight());
}

// The window waits for another program's lock once per click, not once per read of the write's
// checks: the statements the window's thread starts for the click are counted, each of which
// may wait for the lock. The write's transaction takes the lock at its start, so that one is its
// begin.
void TestSaveFailures::clickOnALockedBankMeetsTheLockOnce()
{
    MainQuestion *group = m_bank->group(kGroup);
    QVERIFY(group);
    auto cell = CellTestBank::makeCell(group);
    cell->show();
    QVERIFY(QTest::qWaitForWindowExposed(cell.get(), kEventWaitMs));
    BankLockHolder lock(bankFile(), kLockHeldMs);
    QVERIFY(lock.held());
    auto *handle = qvariant_cast<sqlite3 *>(QSqlDatabase::database().driver()->handle());
    QVERIFY(handle);
    struct Reads
    {
        QThread *window;
        QStringList statements;
    } reads{QThread::currentThread(), {}};
    sqlite3_trace_v2(
        handle, SQLITE_TRACE_STMT,
        [](unsigned, void *context, void *statement, void *) {
            auto *seen = static_cast<Reads *>(context);
            const QString sql = QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt *>(statement)));
            if (QThread::currentThread() == seen->window && !sql.startsWith(QLatin1String("ROLLBACK")))
                seen->statements << sql;
            return 0;
        },
        &reads);
    CellAnswering::clickOption(cell.get(), 3);
    sqlite3_trace_v2(handle, 0, nullptr, nullptr);

    QCOMPARE(CellAnswering::saveState(cell.get()), QStringLiteral("答案等待保存:题库正被其他程序占用"));
    QCOMPARE(reads.statements, QStringList{QStringLiteral("BEGIN IMMEDIATE")});
    QVERIFY(AnswerSaveQueue::instance()->waitUntilEmpty(kEventWaitMs));
}

// An answer that waits for the lock but whose waiting file could not be written lives only in
// memory: the cell says what a kill or a power cut then loses, and the log keeps the cause.
void TestSaveFailures::answerWaitingOnlyInMemorySaysSo_data()
{
    QTest::addColumn<int>("fault");
    QTest::newRow("a full disk") << int(WaitingFile::DiskFull);
    QTest::newRow("a file that may not be changed") << int(WaitingFile::FileUnchangeable);
}

void TestSaveFailures::answerWaitingOnlyInMemorySaysSo()
{
    QFETCH(int, fault);
    MainQuestion *group = m_bank->group(kGroup);
    QVERIFY(group);
    auto cell = CellTestBank::makeCell(group);
    cell->show();
    QVERIFY(QTest::qWaitForWindowExposed(cell.get(), kEventWaitMs));
    ProgramLog log;
    WaitingFile::setFaultForTests(WaitingFile::Fault(fault));
    {
        BankLockHolder lock(bankFile(), kLockHeldMs);
        QVERIFY(lock.held());
        CellAnswering::clickOption(cell.get(), 3);
        WaitingFile::setFaultForTests(WaitingFile::NoFault);
        QCOMPARE(
            CellAnswering::saveState(cell.get()),
            QStringLiteral("答案等待保存:题库正被其他程序占用;它没能写入磁盘,题库放开前程序结束的话这个答案会丢失"));
        QCOMPARE(ProgramLog::linesWith(QStringLiteral("等待保存的1个答案没有写入")).size(), 1);
    }
    QVERIFY(AnswerSaveQueue::instance()->waitUntilEmpty(kEventWaitMs));
    QCOMPARE(CellAnswering::shown(cell.get()), QStringLiteral("D"));
}

// The waiting answers share one file: when a later answer's write of it fails, or succeeds
// again, an answer that waited before says so as well.
void TestSaveFailures::earlierWaitingAnswerFollowsItsFile()
{
    MainQuestion *first = m_bank->group(kGroup);
    MainQuestion *second = m_bank->group(kOtherGroup);
    QVERIFY(first && second);
    auto earlier = CellTestBank::makeCell(first);
    auto later = CellTestBank::makeCell(second);
    earlier->show();
    later->show();
    QVERIFY(QTest::qWaitForWindowExposed(later.get(), kEventWaitMs));
    const QString waiting = QStringLiteral("答案等待保存:题库正被其他程序占用");
    const QString onlyInMemory = waiting + QStringLiteral(";它没能写入磁盘,题库放开前程序结束的话这个答案会丢失");
    {
        // Held until the checks are done, however slow the machine.
        BankLockHolder lock(bankFile(), kHeldUntilLetGoMs);
        QVERIFY(lock.held());
        CellAnswering::clickOption(earlier.get(), 3);
        QCOMPARE(CellAnswering::saveState(earlier.get()), waiting);

        // A full disk still lets the file standing be rewritten in place; this one may not be.
        WaitingFile::setFaultForTests(WaitingFile::FileUnchangeable);
        CellAnswering::clickOption(later.get(), 0);
        QCOMPARE(CellAnswering::saveState(later.get()), onlyInMemory);
        QCOMPARE(CellAnswering::saveState(earlier.get()), onlyInMemory);

        WaitingFile::setFaultForTests(WaitingFile::NoFault);
        CellAnswering::clickOption(later.get(), 1);
        QCOMPARE(CellAnswering::saveState(later.get()), waiting);
        QCOMPARE(CellAnswering::saveState(earlier.get()), waiting);
    }
    QVERIFY(AnswerSaveQueue::instance()->waitUntilEmpty(kEventWaitMs));
    QCOMPARE(CellAnswering::shown(earlier.get()), QStringLiteral("D"));
}

void TestSaveFailures::answersDuringAShortLockAreStored()
{
    MainQuestion *group = m_bank->group(kGroup);
    QVERIFY(group);
    const int queId = group->queList.first()->queId;
    std::unique_ptr<QWidget> widget = CellTestBank::makeCell(group);
    auto *cell = static_cast<QuestionCellForm *>(widget.get());
    cell->show();
    // An earlier failure was told, and the learner closed its notice.
    {
        FileSizeLimit failingDevice(kWriteErrorBytes);
        QVERIFY(failingDevice.active());
        CellAnswering::clickOption(cell, 0);
    }
    QCOMPARE(SaveFailureBoxes::shown().size(), 1);
    SaveFailureBoxes::closeAll();
    const int logged = m_bank->logCount(queId);

    BankLockHolder lock(bankFile(), 300);
    QVERIFY(lock.held());
    CellAnswering::clickOption(cell, 3);
    CellAnswering::clickOption(cell, 1);
    QVERIFY(lock.waitUntilGone());
    QVERIFY(AnswerSaveQueue::instance()->waitUntilEmpty(kEventWaitMs));
    QCoreApplication::processEvents();

    // Both answers, in the order given: the second is what the question holds.
    QCOMPARE(m_bank->logCount(queId), logged + 2);
    QSqlQuery answers(SmallBankCopy::connection());
    QVERIFY(answers.exec(QStringLiteral("select userAnswer from tQueLog where queId = %1 order by logId").arg(queId)));
    QStringList given;
    while (answers.next())
        given << answers.value(0).toString();
    QCOMPARE(given.mid(logged), (QStringList{QStringLiteral("D"), QStringLiteral("B")}));
    QCOMPARE(m_bank->row(queId).answer, QStringLiteral("B"));
    QVERIFY(SaveFailureBoxes::shown().isEmpty());
}

void TestSaveFailures::givenUpAnswerShowsWhatTheBankHolds_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QStringList>("stores");
    QTest::addColumn<QString>("later");
    QTest::addColumn<bool>("typed");

    QTest::newRow("single choice") << 4 << QStringList{"B"} << QStringList{"B"} << QStringLiteral("D") << false;
    // Each tick stores the ticks so far; neither is kept, and the page must not go on from them.
    QTest::newRow("multiple choice, two ticks")
        << 11 << QStringList{"B", "C"} << QStringList{"B", "BC"} << QStringLiteral("D") << false;
    QTest::newRow("yes or no") << 5 << QStringList{"B"} << QStringList{"B"} << QStringLiteral("A") << false;
    QTest::newRow("matching") << 8 << QStringList{"B"} << QStringList{"B"} << QStringLiteral("C") << false;
    // What the learner typed stays to be stored again; the cell says it was not.
    QTest::newRow("fill in the blank") << 6 << QStringList{"typed"} << QStringList{"typed"} << QStringLiteral("typed")
                                       << true;
}

void TestSaveFailures::givenUpAnswerShowsWhatTheBankHolds()
{
    QFETCH(int, group);
    QFETCH(QStringList, given);
    QFETCH(QStringList, stores);
    QFETCH(QString, later);
    QFETCH(bool, typed);
    MainQuestion *question = m_bank->group(group);
    QVERIFY(question);
    const int queId = question->queList.first()->queId;
    const QString held = m_bank->row(queId).answer;
    std::unique_ptr<QWidget> cell = CellTestBank::makeCell(question);
    cell->show();
    QCOMPARE(CellAnswering::shown(cell.get()), held);

    BankLockHolder lock(bankFile(), kLockOutlastingMs);
    QVERIFY(lock.held());
    for (const QString &answer : qAsConst(given))
        CellAnswering::give(cell.get(), answer);
    QCOMPARE(CellAnswering::saveState(cell.get()), QStringLiteral("答案等待保存:题库正被其他程序占用"));
    const QString misfit = lineOffTheButtons(cell.get());
    QVERIFY2(misfit.isEmpty(), qPrintable(misfit));
    QCOMPARE(CellAnswering::shown(cell.get()), typed ? given.last() : stores.last());
    QVERIFY(AnswerSaveQueue::instance()->waitUntilEmpty(kEventWaitMs));

    QTRY_COMPARE_WITH_TIMEOUT(CellAnswering::saveState(cell.get()), QStringLiteral("答案没有保存"), kEventWaitMs);
    QCOMPARE(CellAnswering::shown(cell.get()), typed ? given.last() : held);
    QCOMPARE(SaveFailureBoxes::shown(), QStringList{QStringLiteral("答案没有保存:题库正被其他程序占用.")});
    for (const QString &answer : qAsConst(stores))
        QCOMPARE(notKeptLines(queId, answer).size(), 1);
    QCOMPARE(m_bank->row(queId).answer, held);

    // Once the lock has gone, the next answer goes in, and the cell and the bank agree.
    QVERIFY(lock.waitUntilGone());
    SaveFailureBoxes::closeAll();
    CellAnswering::give(cell.get(), later);
    QCOMPARE(CellAnswering::shown(cell.get()), later);
    QCOMPARE(m_bank->row(queId).answer, later);
    QCOMPARE(CellAnswering::saveState(cell.get()), QString());
    QVERIFY(SaveFailureBoxes::shown().isEmpty());
}

// Another program holds the bank and writes its own answer to the question while the learner's
// next one waits: that answer stays; the learner's is left out, told on the cell and in a notice,
// and logged; the cell shows what the bank holds, and an answer given over it goes in.
void TestSaveFailures::answerLeftOutOverAnAnswerNotShown()
{
    MainQuestion *group = m_bank->group(kGroup);
    QVERIFY(group);
    const int queId = group->queList.first()->queId;
    std::unique_ptr<QWidget> widget = CellTestBank::makeCell(group);
    auto *cell = static_cast<QuestionCellForm *>(widget.get());
    cell->show();
    CellAnswering::clickOption(cell, 1);
    QCOMPARE(m_bank->row(queId).answer, QStringLiteral("B"));
    const int logged = m_bank->logCount(queId);

    auto lock = std::make_unique<BankLockHolder>(bankFile(), kLockOutlastingMs);
    QVERIFY(lock->held());
    QVERIFY(lock->write(QStringLiteral("update tQue set userAnswer = 'C', userStatus = '2', "
                                       "userTime = '2030-03-04 08:00:00' where queId = %1")
                            .arg(queId)));
    CellAnswering::clickOption(cell, 3);
    QCOMPARE(CellAnswering::saveState(cell), QStringLiteral("答案等待保存:题库正被其他程序占用"));
    lock.reset();
    QVERIFY(AnswerSaveQueue::instance()->waitUntilEmpty(kEventWaitMs));

    QTRY_COMPARE_WITH_TIMEOUT(CellAnswering::saveState(cell), QStringLiteral("答案没有保存"), kEventWaitMs);
    QCOMPARE(CellAnswering::shown(cell), QStringLiteral("C"));
    QCOMPARE(SaveFailureBoxes::shown(),
             QStringList{QStringLiteral("答案没有保存:题库里的答案已换成作答时没有看到的答案.")});
    QCOMPARE(ProgramLog::linesWith(QStringLiteral("题目%1的答案\"D\"没有存入:题库里这道题现在的答案\"C\"(2030-03-04 "
                                                  "08:00:00)既不是作答时看到的,也不是在它之前给出的.")
                                       .arg(queId))
                 .size(),
             1);
    QCOMPARE(m_bank->row(queId).answer, QStringLiteral("C"));
    QCOMPARE(m_bank->logCount(queId), logged);

    // The next answer, given over the C the cell now shows, goes in once the bank is free again.
    SaveFailureBoxes::closeAll();
    lock = std::make_unique<BankLockHolder>(bankFile(), kLockHeldMs);
    QVERIFY(lock->held());
    CellAnswering::clickOption(cell, 0);
    QCOMPARE(CellAnswering::saveState(cell), QStringLiteral("答案等待保存:题库正被其他程序占用"));
    lock.reset();
    QVERIFY(AnswerSaveQueue::instance()->waitUntilEmpty(kEventWaitMs));
    QTRY_COMPARE_WITH_TIMEOUT(CellAnswering::saveState(cell), QString(), kEventWaitMs);
    QCOMPARE(CellAnswering::shown(cell), QStringLiteral("A"));
    QCOMPARE(m_bank->row(queId).answer, QStringLiteral("A"));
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
    MainQuestion *group = m_bank->group(kGroup);
    QVERIFY(group);
    const int queId = group->queList.first()->queId;
    std::unique_ptr<QWidget> widget = CellTestBank::makeCell(group);
    auto *cell = static_cast<QuestionCellForm *>(widget.get());
    cell->show();

    // Another subject's bank: the same layout, other questions under the same numbers.
    const QString otherSubject = QDir::current().filePath(QStringLiteral("other.db"));
    QVERIFY(QFile::copy(bankFile(), otherSubject));
    const int logged = m_bank->logCount(queId);
    QStringList replaced;
    {
        BankConnection source(QStringLiteral("other subject"));
        QVERIFY(source.open(otherSubject, false));
        QVERIFY(QSqlQuery(source.database()).exec(QStringLiteral("update tQue set queText = '另一科目的题目'")));
        replaced = learnerRows(source.database());
    }
    if (renamed)
        QVERIFY(BankReplacement::renameOver(otherSubject, bankFile()));
    else
        QVERIFY(BankReplacement::restoreInto(otherSubject, bankFile()));
    QSignalSpy reload(SqliteClass::instance(), &SqliteClass::sendBankReplaced);

    CellAnswering::clickOption(cell, 3);

    QCOMPARE(SaveFailureBoxes::shown(), QStringList{QStringLiteral("答案没有保存:题库已被其他程序替换.")});
    QCOMPARE(reload.count(), 1);
    // What the main window does when told: a file renamed over the bank is read from now on.
    QCOMPARE(SqliteClass::instance()->openReplacingBankFile(), 0);
    QCOMPARE(learnerRows(), replaced);
    // The screens read the bank again; what the learner answers there is stored.
    SaveFailureBoxes::closeAll();
    CellAnswering::clickOption(cell, 1);
    QVERIFY(SaveFailureBoxes::shown().isEmpty());
    QCOMPARE(m_bank->logCount(queId), logged + 1);
}

QTEST_MAIN(TestSaveFailures)
#include "TestSaveFailures.moc"
