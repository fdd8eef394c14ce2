// Times two pages of the learner's records on the large demo bank (about 50,000
// questions), each against the bare query it is built on, run in the same program:
//   - the review page, from opening it (initData) to its first question shown, with about
//     5,000 questions answered over the last 40 days, against the answered-questions
//     query with its records received and deleted;
//   - a search with thousands of hits, from the button to the last row shown, against the
//     search query alone.
// Both ratios (page over bare query) are printed.
//
//     recordsbench [--questions N] [--dir FOLDER] [--rounds N]
//
// The bank is generated unless the folder from an earlier run is given again; the
// answers are written into a copy of it, so the generated bank stays as it was.

#include "bench/LargeBankRun.h"
#include "bench/Median.h"
#include "core/SecretSettings.h"
#include "db/SqliteClass.h"
#include "records/FindQuestionWidget.h"
#include "records/NewKnowWidget.h"
#include "tests/support/OffscreenWithoutDisplay.h"
#include "widgets/Search_QLineEdit.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace
{
const int kAnswered = 5000;
// A topic of the generated bank that thousands of question texts name.
const char kKeyword[] = "临床表现";

QSqlDatabase connection()
{
    return QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
}

// Forgets the generated answers, then answers the first live questions, right and wrong in
// turn, spread over the last 40 days.
bool answerQuestions()
{
    QSqlQuery query(connection());
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    return query.exec(QStringLiteral("update tQue set userStatus = '0', userTime = NULL")) &&
           query.exec(QStringLiteral("update tQue set userStatus = case when queId % 3 = 0 then '2' else '1' end, "
                                     "userAnswer = 'A', userTime = datetime('%1 12:00:00', '-' || (queId % 40) || "
                                     "' days') where queId in (select queId from tQue where IsDel != '1' order by "
                                     "queId limit %2)")
                          .arg(today)
                          .arg(kAnswered));
}

double timeRounds(int rounds, const std::function<void()> &work)
{
    QList<double> times;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.append(timer.nsecsElapsed() / 1e6);
    }
    return median(times);
}

void waitUntil(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}
} // namespace

int main(int argc, char *argv[])
{
    useOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    LargeBankRun run;
    run.process(app);
    const int rounds = run.rounds();
    const QString bank = run.bankFolder();
    QTemporaryDir copy;
    if (bank.isEmpty() || !copy.isValid() ||
        !QFile::copy(bank + QStringLiteral("/MedicalDB.db"), copy.filePath(QStringLiteral("MedicalDB.db"))))
        return 1;
    SqliteClass *sqlite = SqliteClass::instance();
    if (sqlite->openDatabase(copy.path(), SecretSettings::databasePassphrase(), 0) != SqliteClass::Opened ||
        sqlite->loadQuestionTypes() != 0 || !answerQuestions()) {
        std::fprintf(stderr, "cannot prepare the bank: %s\n", qPrintable(sqlite->lastError()));
        return 1;
    }

    {
        // The review page against its query.
        int received = 0;
        const QMetaObject::Connection counting =
            QObject::connect(sqlite, &SqliteClass::sendNewKnowQuestion, [&received](int, MainQuestion *record) {
                ++received;
                delete record;
            });
        const double bareReviewMs = timeRounds(rounds, [&] {
            received = 0;
            sqlite->loadNewKnowQuestions();
        });
        QObject::disconnect(counting);
        NewKnowWidget review;
        review.setSkinColor(QStringLiteral("41,157,216,255"));
        review.resize(1100, 650);
        review.show();
        QTableWidget *reviewTable = review.findChild<QTableWidget *>(QStringLiteral("tableWidget"));
        const double reviewMs = timeRounds(rounds, [&] {
            review.clearData();
            review.initData();
            waitUntil([&review] { return !review.isLoading(); });
        });
        std::printf("review page: %d questions answered, %d shown today; median of %d rounds\n", received,
                    reviewTable->rowCount(), rounds);
        std::printf("  answered-questions query           %10.1f ms\n", bareReviewMs);
        std::printf("  review page, opening to first shown %9.1f ms   ratio %6.2f\n", reviewMs,
                    reviewMs / bareReviewMs);

        // The search page against its query.
        const QString keyword = QString::fromUtf8(kKeyword);
        int hits = 0;
        const double bareSearchMs = timeRounds(rounds, [&] {
            QList<SqliteData *> list;
            sqlite->searchQuestions(keyword, list);
            hits = list.size();
            qDeleteAll(list);
        });
        FindQuestionWidget search;
        search.setSkinColor(QStringLiteral("41,157,216,255"));
        search.resize(1100, 650);
        search.show();
        search.findChild<Search_QLineEdit *>(QStringLiteral("lineEdit"))->setText(keyword);
        auto *button = search.findChild<QPushButton *>(QStringLiteral("btnSearch"));
        QAbstractItemModel *results = search.findChild<QTableView *>(QStringLiteral("tableView"))->model();
        const double searchMs = timeRounds(rounds, [&] {
            search.clearData();
            button->click();
            waitUntil([&search] { return !search.isSearching(); });
        });
        std::printf("search for %s: %d hits, %d rows shown\n", kKeyword, hits, results->rowCount());
        std::printf("  search query                        %10.1f ms\n", bareSearchMs);
        std::printf("  search page, button to last row     %10.1f ms   ratio %6.2f\n", searchMs,
                    searchMs / bareSearchMs);
        if (results->rowCount() != hits || hits == 0)
            return 1;
    }
    // The pages are gone (the search page stored its history): now the bank may close.
    sqlite->closeDatabase();
    return 0;
}
