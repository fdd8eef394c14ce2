#include "db/AnswerSaveQueue.h"
#include "db/SaveFailureCause.h"
#include "db/SqliteClass.h"
#include "db/VSQLiteCipherDriver.h"
#include "support/EventWait.h"
#include "support/OtherProgramLock.h"
#include "support/SmallBankCopy.h"
#include "support/TempWorkDir.h"

#include <QThread>
#include <QtTest>

#include <atomic>
#include <functional>
#include <memory>

// The learner's writes while another program is in the middle of its own write to the bank,
// holding the bank's write lock: each write takes the lock at its start and waits for it as long
// as its thread allows, the window's thread a moment, a worker as long as a statement may wait.
// A lock let go within that wait leaves the write stored; one held past it leaves an answer
// waiting for the lock and stored once it goes, and a note, a favourite, a lesson's state, the
// clearing of a chapter's records or an exam report refused as the bank being busy, for the
// screen to tell (and the lesson's row to try again). The other program lets go
// when the write has waited as long as the row holds it, whatever the machine's pace.
class TestWritesBesideAnotherWriter : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void writeWhileAnotherProgramWrites_data();
    void writeWhileAnotherProgramWrites();

private:
    TempWorkDir m_workDir;
    std::unique_ptr<SmallBankCopy> m_bank;
};

namespace
{
enum Write { Answer, Note, Favourite, LessonState, Clearing, Report };
enum Outcome { Stored, StoredOnceTheLockGoes, RefusedAsBusy };

const int kQuestion = 104;
const QString kAnswer = QStringLiteral("B");
const QString kNote = QStringLiteral("另一个程序写入时记下的笔记");
const int kLesson = 2;
const SqliteClass::LessonMark kDownloaded{2, 3145728, 3145728};
// A chapter whose questions hold answers, favourites and notes.
const int kChapter = 112;

// What the bank holds of the write, in one text.
QString heldInBank(Write write)
{
    SqliteClass *sqlite = SqliteClass::instance();
    switch (write) {
    case Answer: {
        AnswerMark mark;
        return sqlite->getAnswerMark(kQuestion, mark) == 0 ? mark.answer : sqlite->lastError();
    }
    case Note: {
        QString note;
        return sqlite->getUserNote(kQuestion, note) == 0 ? note : sqlite->lastError();
    }
    case Favourite:
        return SmallBankCopy::scalar(QStringLiteral("select userFav from tQue where queId = %1").arg(kQuestion))
            .toString();
    case LessonState: {
        SqliteClass::LessonMark mark;
        if (sqlite->getVideoState(kLesson, mark) != 0)
            return sqlite->lastError();
        return QStringLiteral("%1 %2 %3").arg(mark.choose).arg(mark.videoSize).arg(mark.playbackProgress);
    }
    case Clearing:
        return SmallBankCopy::scalar(QStringLiteral("select group_concat(ifnull(userAnswer, '') || '|' || "
                                                    "ifnull(userFav, '') || '|' || ifnull(userNote, ''), ';') from "
                                                    "tQue where cateListId in (select cateListId from tCateList "
                                                    "where cateId = %1)")
                                         .arg(kChapter))
            .toString();
    case Report:
        return SmallBankCopy::scalar(QStringLiteral("select count(*) from ConfigTable where cast(V5 as integer) > 0"))
            .toString();
    }
    return QString();
}

// What the bank holds of the write once it went in over `before`.
QString written(Write write, const QString &before)
{
    switch (write) {
    case Answer:
        return kAnswer;
    case Note:
        return kNote;
    case Favourite:
        return QStringLiteral("1");
    case LessonState:
        return QStringLiteral("%1 %2 %3")
            .arg(kDownloaded.choose)
            .arg(kDownloaded.videoSize)
            .arg(kDownloaded.playbackProgress);
    case Clearing: {
        // No answer, no favourite and no note left on any question of the chapter.
        QStringList cleared;
        for (int i = before.count(QLatin1Char(';')); i >= 0; --i)
            cleared << QStringLiteral("|0|");
        return cleared.join(QLatin1Char(';'));
    }
    case Report:
        return QString::number(before.toInt() + 1);
    }
    return QString();
}

// The write through the door a screen uses on the window's thread, or through the database's
// on a worker: true when it went in now, false with the last error when it did not; an answer
// given on the window's thread may wait (`waiting`).
bool writeNow(Write write, bool onWindowThread, bool *waiting)
{
    SqliteClass *sqlite = SqliteClass::instance();
    switch (write) {
    case Answer:
        if (onWindowThread) {
            AnswerMark shown;
            if (sqlite->getAnswerMark(kQuestion, shown) != 0)
                return false;
            const AnswerSaveQueue::Outcome outcome = AnswerSaveQueue::instance()->save(
                kQuestion, kAnswer, QStringLiteral("1"), QStringLiteral("001"), shown);
            *waiting = outcome == AnswerSaveQueue::Waiting;
            return outcome == AnswerSaveQueue::Stored;
        }
        return sqlite->saveAnswer(kQuestion, kAnswer, QStringLiteral("1"), QStringLiteral("001")) == 0;
    case Note:
        return sqlite->setUserNote(kQuestion, kNote) == 0;
    case Favourite:
        return sqlite->setUserFav(kQuestion, 1) == 0;
    case LessonState: {
        SqliteClass::LessonMark held;
        return sqlite->setVideoState(
                   kLesson, kDownloaded, QStringLiteral("lesson"), [](const SqliteClass::LessonMark &) { return true; },
                   &held) == SqliteClass::LessonStateStored;
    }
    case Clearing:
        return sqlite->clearCategoryRecords(QStringLiteral("1,1,1"), kChapter) == 0;
    case Report: {
        SqliteData report;
        report.value3 = QStringLiteral("60");
        report.value4 = QStringLiteral("88");
        report.value5 = QStringLiteral("<report/>");
        return sqlite->insertExamReport(&report) == 0;
    }
    }
    return false;
}
} // namespace

void TestWritesBesideAnotherWriter::init()
{
    m_bank.reset(new SmallBankCopy);
    QVERIFY(m_bank->isOpen());
}

void TestWritesBesideAnotherWriter::cleanup()
{
    VSQLiteCipherDriver::setLockWaitWatcher(nullptr);
    QVERIFY(AnswerSaveQueue::instance()->waitUntilEmpty(kEventWaitMs));
    m_bank.reset();
}

void TestWritesBesideAnotherWriter::writeWhileAnotherProgramWrites_data()
{
    QTest::addColumn<int>("write");
    QTest::addColumn<bool>("onWindowThread");
    QTest::addColumn<int>("heldMs");
    QTest::addColumn<int>("outcome");

    const struct
    {
        const char *name;
        Write write;
    } writes[] = {{"an answer", Answer},
                  {"a note", Note},
                  {"a favourite", Favourite},
                  {"a lesson's state", LessonState},
                  {"clearing a chapter's records", Clearing},
                  {"an exam report", Report}};
    for (const auto &write : writes) {
        for (const bool onWindowThread : {true, false}) {
            for (const int heldMs : {50, 2000}) {
                Outcome outcome = Stored;
                if (onWindowThread && heldMs > VSQLiteCipherDriver::WindowThreadBusyTimeoutMs)
                    outcome = write.write == Answer ? StoredOnceTheLockGoes : RefusedAsBusy;
                QTest::addRow("%s on %s, the lock held %d ms", write.name,
                              onWindowThread ? "the window's thread" : "a worker", heldMs)
                    << int(write.write) << onWindowThread << heldMs << int(outcome);
            }
        }
    }
}

void TestWritesBesideAnotherWriter::writeWhileAnotherProgramWrites()
{
    QFETCH(int, write);
    QFETCH(bool, onWindowThread);
    QFETCH(int, heldMs);
    QFETCH(int, outcome);
    const Write what = Write(write);
    const QString before = heldInBank(what);
    QVERIFY(before != written(what, before));

    OtherProgramLock other(m_bank->folder() + QStringLiteral("/MedicalDB.db"));
    QVERIFY(other.held());
    std::atomic_int longestWait{-1};
    VSQLiteCipherDriver::setLockWaitWatcher([&other, &longestWait, heldMs](int waitedMs) {
        longestWait = qMax(longestWait.load(), waitedMs);
        if (waitedMs >= heldMs)
            other.release();
    });

    bool stored = false;
    bool waiting = false;
    if (onWindowThread) {
        stored = writeNow(what, true, &waiting);
    } else {
        std::unique_ptr<QThread> worker(QThread::create([&] { stored = writeNow(what, false, &waiting); }));
        worker->start();
        QTRY_VERIFY_WITH_TIMEOUT(worker->isFinished(), kEventWaitMs);
    }
    const QString failure = SqliteClass::instance()->lastError();
    VSQLiteCipherDriver::setLockWaitWatcher(nullptr);
    // The write asked for the lock and waited for it, rather than failing at once.
    QVERIFY2(longestWait >= 0, qPrintable(failure));

    switch (Outcome(outcome)) {
    case Stored:
        QVERIFY2(stored, qPrintable(failure));
        QCOMPARE(heldInBank(what), written(what, before));
        break;
    case StoredOnceTheLockGoes:
        QVERIFY(!stored);
        QVERIFY(waiting);
        QCOMPARE(heldInBank(what), before);
        QVERIFY(other.release());
        QVERIFY(AnswerSaveQueue::instance()->waitUntilEmpty(kEventWaitMs));
        QCOMPARE(heldInBank(what), written(what, before));
        break;
    case RefusedAsBusy:
        QVERIFY(!stored);
        QVERIFY2(SaveFailureCause::isInUse(failure), qPrintable(failure));
        QVERIFY(other.release());
        QCOMPARE(heldInBank(what), before);
        break;
    }
}

QTEST_MAIN(TestWritesBesideAnotherWriter)
#include "TestWritesBesideAnotherWriter.moc"
