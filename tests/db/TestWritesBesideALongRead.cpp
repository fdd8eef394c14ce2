#include "db/AnswerSaveQueue.h"
#include "db/SaveFailureCause.h"
#include "db/SqliteClass.h"
#include "db/VSQLiteCipherDriver.h"
#include "support/EventWait.h"
#include "support/OtherProgramLock.h"
#include "support/SmallBankCopy.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

#include <sqlite3.h>

// The learner's writes on the window's thread while a read of a worker thread steps through rows
// on the connection the threads share, and another program holds the bank's write lock: the
// engine keeps one error per connection, and each of the read's rows sets it. A write that met
// the lock is told as the lock, with its own text, however often the read steps in between: an
// answer waits for the lock and goes in once it goes, a favourite or a note is refused as the
// bank being busy; none is taken for a disk error.
class TestWritesBesideALongRead : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void writeMeetsTheLockWhileAReadSteps_data();
    void writeMeetsTheLockWhileAReadSteps();

private:
    std::unique_ptr<SmallBankCopy> m_bank;
};

namespace
{
enum LearnerWrite { AnswerGiven, FavouriteMarked, NoteWritten };

const int kWrittenQuestion = 104;
// Each try meets the read's rows between the write's step and the reading of its error.
const int kWriteTries = 12;

// A read on the shared connection that hands over row after row until it is told to stop, as a
// list page's read of a large bank does.
class SteppingRead
{
public:
    explicit SteppingRead(sqlite3 *connection)
        : m_thread(QThread::create([this, connection] { stepUntilStopped(connection); }))
    {
        m_thread->start();
    }
    ~SteppingRead() { stop(); }
    bool stepping() const { return m_rows.load() > 0; }
    void stop()
    {
        m_stop = true;
        m_thread->wait();
    }

private:
    void stepUntilStopped(sqlite3 *connection)
    {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(connection,
                               "with recursive n(i) as (select 1 union all select i + 1 from n) select i from n", -1,
                               &statement, nullptr) != SQLITE_OK)
            return;
        while (!m_stop && sqlite3_step(statement) == SQLITE_ROW)
            ++m_rows;
        sqlite3_finalize(statement);
    }

    std::atomic_bool m_stop{false};
    std::atomic_llong m_rows{0};
    std::unique_ptr<QThread> m_thread;
};
} // namespace

void TestWritesBesideALongRead::init()
{
    m_bank.reset(new SmallBankCopy);
    QVERIFY(m_bank->isOpen());
}

void TestWritesBesideALongRead::cleanup()
{
    QVERIFY(AnswerSaveQueue::instance()->waitUntilEmpty(kEventWaitMs));
    m_bank.reset();
}

void TestWritesBesideALongRead::writeMeetsTheLockWhileAReadSteps_data()
{
    QTest::addColumn<int>("write");
    QTest::newRow("an answer") << int(AnswerGiven);
    QTest::newRow("a favourite") << int(FavouriteMarked);
    QTest::newRow("a note") << int(NoteWritten);
}

void TestWritesBesideALongRead::writeMeetsTheLockWhileAReadSteps()
{
    QFETCH(int, write);
    SqliteClass *sqlite = SqliteClass::instance();
    auto *connection = qvariant_cast<sqlite3 *>(QSqlDatabase::database().driver()->handle());
    QVERIFY(connection);
    OtherProgramLock other(m_bank->folder() + QStringLiteral("/MedicalDB.db"));
    QVERIFY(other.held());
    SteppingRead read(connection);
    QVERIFY(QTest::qWaitFor([&read] { return read.stepping(); }, kEventWaitMs));

    QString lastAnswer;
    for (int i = 0; i < kWriteTries; ++i) {
        const QString given = QStringLiteral("%1").arg(QChar('A' + i % 4));
        switch (LearnerWrite(write)) {
        case AnswerGiven: {
            AnswerMark shown;
            QVERIFY2(sqlite->getAnswerMark(kWrittenQuestion, shown) == 0, qPrintable(sqlite->lastError()));
            const AnswerSaveQueue::Outcome outcome = AnswerSaveQueue::instance()->save(
                kWrittenQuestion, given, QStringLiteral("1"), QStringLiteral("001"), shown);
            QVERIFY2(outcome == AnswerSaveQueue::Waiting, qPrintable(sqlite->lastError()));
            lastAnswer = given;
            // Each try on its own: an answer given while one waits goes behind it untried.
            if (i + 1 < kWriteTries)
                AnswerSaveQueue::instance()->giveUpAll();
            continue;
        }
        case FavouriteMarked:
            QCOMPARE(sqlite->setUserFav(kWrittenQuestion, i % 2), -1);
            break;
        case NoteWritten:
            QCOMPARE(sqlite->setUserNote(kWrittenQuestion, given), -1);
            break;
        }
        const QString failure = sqlite->lastError();
        QVERIFY2(SaveFailureCause::isInUse(failure), qPrintable(failure));
        QCOMPARE(SaveFailureCause::ofEngineText(failure), QStringLiteral("题库正被其他程序占用"));
        QVERIFY2(!failure.contains(QLatin1String(sqlite3_errstr(SQLITE_ROW))), qPrintable(failure));
    }
    read.stop();
    QVERIFY(other.release());
    if (LearnerWrite(write) == AnswerGiven) {
        QVERIFY(AnswerSaveQueue::instance()->waitUntilEmpty(kEventWaitMs));
        AnswerMark held;
        QCOMPARE(sqlite->getAnswerMark(kWrittenQuestion, held), 0);
        QCOMPARE(held.answer, lastAnswer);
    }
}

QTEST_MAIN(TestWritesBesideALongRead)
#include "TestWritesBesideALongRead.moc"
