/*
 * Fills two tables with the numbers 1 to 200, then runs worker threads that all share the test's
 * one open connection. The checks confirm that statements interleaved across threads neither lose
 * nor corrupt rows. runThreads starts every worker before waiting for any of them, so the workers
 * overlap. Each worker writes only to its own WorkerOutcome, which the test thread inspects after
 * the threads have ended. One test forces strict alternation of row steps with two semaphores; the
 * other lets two readers and two writers run freely.
 */
#include "db/VSQLiteCipherDriver.h"
#include "support/CipherTestDatabase.h"
#include "support/EventWait.h"

#include <QSemaphore>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <functional>
#include <memory>

// Several threads on the one connection. Qt 5 refuses QSqlDatabase::database()
// off the connection's thread, so workers build their queries from the
// owner's QSqlDatabase object, as the program's background threads do.
class TestCipherDriverThreads : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void twoThreadsStepInTurn();
    void readersAndWriterAtOnce();

private:
    // The expected sums follow from this count, for example 200 * 201 / 2 = 20100 for one full
    // pass over a or b.
    static const int Rows = 200;

    QScopedPointer<QTemporaryDir> m_dir;
    QScopedPointer<CipherTestDatabase> m_connection;
};

namespace
{
// What a worker saw; checked on the test thread after it ended.
struct WorkerOutcome
{
    qlonglong sum = 0;
    int rows = 0;
    // Stays empty unless the worker met a failure; readers stop at the first one.
    QString error;
};

// Every thread is started before the first wait so that the bodies really run at the same time; a
// wait that times out fails the test.
void runThreads(const QVector<std::function<void()>> &bodies)
{
    std::vector<std::unique_ptr<QThread>> threads;
    for (const auto &body : bodies)
        threads.emplace_back(QThread::create(body));
    for (auto &thread : threads)
        thread->start();
    for (auto &thread : threads)
        QVERIFY(thread->wait(kEventWaitMs));
}
} // namespace

void TestCipherDriverThreads::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    m_connection.reset(new CipherTestDatabase(m_dir->filePath("bank.db")));
    QVERIFY(m_connection->db().open());
    QVERIFY(m_connection->run({"CREATE TABLE a (n INTEGER)", "CREATE TABLE b (n INTEGER, label TEXT)",
                               "CREATE TABLE log (thread INTEGER, n INTEGER)"}));
    // All 400 inserts share one transaction. The prepared insert is reused, and each exec() takes
    // its bound value at the first placeholder again.
    QVERIFY(m_connection->db().transaction());
    QSqlQuery insert(m_connection->db());
    for (const char *table : {"a", "b"}) {
        QVERIFY(insert.prepare(QStringLiteral("INSERT INTO %1 (n) VALUES (?)").arg(table)));
        for (int i = 1; i <= Rows; ++i) {
            insert.addBindValue(i);
            QVERIFY(insert.exec());
        }
    }
    // label is derived from n so that readers can check that every joined row pairs the two
    // consistently.
    QVERIFY(m_connection->run({"UPDATE b SET label = 'row ' || n"}));
    QVERIFY(m_connection->db().commit());
}

void TestCipherDriverThreads::cleanup()
{
    m_connection.reset();
}

// The two statements are open at the same time and their steps alternate
// strictly between the threads, row by row.
void TestCipherDriverThreads::twoThreadsStepInTurn()
{
    QSqlDatabase db = m_connection->db();
    // A holds the only permit at the start, so it steps first; each side releases the other's
    // permit after its own step.
    QSemaphore turnA(1);
    QSemaphore turnB(0);
    WorkerOutcome outcomeA;
    WorkerOutcome outcomeB;

    auto worker = [&db](const QString &table, bool forwardOnly, QSemaphore &mine, QSemaphore &other,
                        WorkerOutcome &outcome) {
        QSqlQuery query(db);
        // The a worker is forward-only and the b worker is scrollable, so both result modes are
        // interleaved.
        query.setForwardOnly(forwardOnly);
        if (!query.exec(QStringLiteral("SELECT n FROM %1 ORDER BY n").arg(table)))
            outcome.error = query.lastError().text();
        // Each side takes Rows + 1 steps. The extra step gets false from next(), which finishes
        // the statement, and it keeps the acquires and releases equal so neither thread waits
        // forever.
        for (int step = 0; step <= Rows; ++step) {
            mine.acquire();
            if (query.next()) {
                outcome.sum += query.value(0).toLongLong();
                ++outcome.rows;
            }
            other.release();
        }
        if (query.lastError().isValid())
            outcome.error = query.lastError().text();
    };
    runThreads(
        {[&] { worker("a", true, turnA, turnB, outcomeA); }, [&] { worker("b", false, turnB, turnA, outcomeB); }});

    const qlonglong expectedSum = qlonglong(Rows) * (Rows + 1) / 2;
    for (const WorkerOutcome &outcome : {outcomeA, outcomeB}) {
        QVERIFY2(outcome.error.isEmpty(), qPrintable(outcome.error));
        QCOMPARE(outcome.rows, Rows);
        QCOMPARE(outcome.sum, expectedSum);
    }
}

void TestCipherDriverThreads::readersAndWriterAtOnce()
{
    QSqlDatabase db = m_connection->db();
    const int passes = 5;
    const int writes = 300;
    QVector<WorkerOutcome> outcomes(4);

    auto reader = [&db, passes](WorkerOutcome &outcome) {
        // Each pass opens a new query and reads the full 200-row join.
        for (int pass = 0; pass < passes && outcome.error.isEmpty(); ++pass) {
            QSqlQuery query(db);
            if (!query.exec("SELECT a.n, b.label FROM a JOIN b ON b.n = a.n")) {
                outcome.error = query.lastError().text();
                break;
            }
            while (query.next()) {
                // A label that does not match its n is recorded as the error, and the loop keeps
                // reading to the end of the pass.
                if (query.value(1).toString() != QStringLiteral("row %1").arg(query.value(0).toInt()))
                    outcome.error = QStringLiteral("mismatched row %1").arg(query.value(0).toInt());
                outcome.sum += query.value(0).toLongLong();
                ++outcome.rows;
            }
            if (query.lastError().isValid())
                outcome.error = query.lastError().text();
        }
    };
    // Each writer binds its own thread number, so the two writers' rows can be counted apart.
    auto writer = [&db, writes](int thread, WorkerOutcome &outcome) {
        QSqlQuery insert(db);
        if (!insert.prepare("INSERT INTO log (thread, n) VALUES (?, ?)"))
            outcome.error = insert.lastError().text();
        for (int i = 0; i < writes && outcome.error.isEmpty(); ++i) {
            insert.addBindValue(thread);
            insert.addBindValue(i);
            if (!insert.exec())
                outcome.error = insert.lastError().text();
            ++outcome.rows;
        }
    };
    runThreads({[&] { reader(outcomes[0]); }, [&] { reader(outcomes[1]); }, [&] { writer(1, outcomes[2]); },
                [&] { writer(2, outcomes[3]); }});

    for (const WorkerOutcome &outcome : outcomes)
        QVERIFY2(outcome.error.isEmpty(), qPrintable(outcome.error));
    // Each reader should see five full passes, so 5 * 20100 = 100500.
    const qlonglong expectedSum = qlonglong(passes) * Rows * (Rows + 1) / 2;
    QCOMPARE(outcomes[0].sum, expectedSum);
    QCOMPARE(outcomes[1].sum, expectedSum);

    QSqlQuery count(db);
    // When count(DISTINCT n) equals 300, every i from 0 to 299 landed exactly once per writer,
    // none repeated or lost.
    QVERIFY(count.exec("SELECT thread, count(*), count(DISTINCT n) FROM log GROUP BY thread ORDER BY thread"));
    for (int thread = 1; thread <= 2; ++thread) {
        QVERIFY(count.next());
        QCOMPARE(count.value(0).toInt(), thread);
        QCOMPARE(count.value(1).toInt(), writes);
        QCOMPARE(count.value(2).toInt(), writes);
    }
}

QTEST_GUILESS_MAIN(TestCipherDriverThreads)
#include "TestCipherDriverThreads.moc"
