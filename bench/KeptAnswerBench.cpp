// Times the store of an answer that waited for another program's lock (saveKeptAnswer), which
// looks for the answer's own row and those of what it goes in over in the answer log inside the
// write that stores it: with an answer log of 1,000 rows and of 1,000,000, and at that size once
// more without the log's index on the question, as a bank opened before the program added it.
// The bank is not flushed to the disk at each commit, which would take most of the time.
//
//     keptanswerbench [--rounds N]
//
// Prints the median store at each size and how many times the smallest it costs.

#include "bench/Median.h"
#include "bench/SmallBankRun.h"
#include "db/SqliteClass.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>

namespace
{
// q104 of the small demo bank.
const int kQuestion = 104;

bool run(const QString &statement, const QVariantList &values = {})
{
    QSqlQuery query(QSqlDatabase::database());
    query.prepare(statement);
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (query.exec())
        return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(statement), qPrintable(query.lastError().text()));
    return false;
}

// Fills the answer log up to `rows` rows of other questions' answers, as years of practice leave it.
bool fillLogTo(qint64 rows)
{
    return run(QStringLiteral("with recursive n(i) as (select (select count(*) from tQueLog) + 1 union all "
                              "select i + 1 from n where i < ?) insert into tQueLog (queId, type, userStatus, "
                              "userAnswer, userTime) select 100000 + i % 50000, '001', '2', 'A', "
                              "'2024-01-01 08:00:00' from n"),
               {rows});
}

// The median milliseconds of `rounds` stores of a waited answer over what the question holds,
// each given at a moment of its own, so that none finds a row of its own in the log.
double medianStore(int rounds, int *stored)
{
    static const QDateTime start = QDateTime::currentDateTime();
    static int given = 0;
    SqliteClass *sqlite = SqliteClass::instance();
    QList<double> times;
    for (int round = 0; round < rounds; ++round) {
        AnswerMark held;
        if (sqlite->getAnswerMark(kQuestion, held) != 0)
            return -1;
        const QDateTime givenAt = start.addSecs(++given);
        QElapsedTimer clock;
        clock.start();
        const SqliteClass::KeptAnswerResult result =
            sqlite->saveKeptAnswer(kQuestion, round % 2 ? QStringLiteral("B") : QStringLiteral("C"),
                                   QStringLiteral("2"), QStringLiteral("001"), givenAt, {held}, &held);
        times << clock.nsecsElapsed() / 1e6;
        *stored += result == SqliteClass::KeptAnswerStored ? 1 : 0;
    }
    return median(times);
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    SmallBankRun bank(app.arguments(), 21);
    if (!bank.open())
        return 1;
    const int rounds = bank.rounds();
    // The disk's flush of each commit would hide what the store reads.
    if (!run(QStringLiteral("PRAGMA synchronous = OFF")))
        return 1;
    std::printf("store of an answer that waited for another program's lock, median of %d rounds\n", rounds);
    double smallest = 0;
    for (const qint64 rows : {1000LL, 1000000LL}) {
        if (!fillLogTo(rows))
            return 1;
        int stored = 0;
        const double milliseconds = medianStore(rounds, &stored);
        if (smallest == 0)
            smallest = milliseconds;
        std::printf("  answer log of %7lld rows: %.3f ms (%.1fx), stored %d of %d\n", static_cast<long long>(rows),
                    milliseconds, milliseconds / smallest, stored, rounds);
    }
    if (!run(QStringLiteral("drop index idx_tQueLog_queId")))
        return 1;
    int stored = 0;
    const double withoutIndex = medianStore(rounds, &stored);
    std::printf("  the same without the log's index on the question: %.3f ms (%.1fx), stored %d of %d\n", withoutIndex,
                withoutIndex / smallest, stored, rounds);
    SqliteClass::instance()->closeDatabase();
    return 0;
}
