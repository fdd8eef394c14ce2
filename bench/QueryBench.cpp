// Times two list loads of the question-bank queries on the large demo bank (about 50,000
// questions), each beside one bare statement that reads the same rows, as a ratio:
//   - every group of the largest category with its questions and options
//     (SqliteClass::getQuestionGroupsByCategory, the practice page's load);
//   - the statistics of the whole category tree (SqliteClass::getChildCategoriesWithStats
//     for every category that has children, as the chapter trees read it).
// Both run once with the bank's indexes and once after dropping them, and the program's
// first open of an index-less bank is timed, which is when it creates them. The start-up
// figure follows the program from opening the bank to the first page's data (types,
// subject settings, the right-status repair, the chapter tree with its child counts, the
// first sub-chapter's sections with their statistics) beside bare SQLite doing the same
// reads on a plain, page-for-page copy of the bank, each on a fresh connection. Last, with every
// question answered, the answered list runs on a background query thread as a screen runs
// it: how soon its first rows reach this (the GUI) thread and how long this thread's event
// loop stalls at most while they arrive, each also as a share of the whole task, in batches
// and, for comparison, in one batch at the end.
//
//     querybench [--questions N] [--dir FOLDER] [--rounds N]
//
// The bank is generated unless the folder from an earlier run is given again.

#include "bench/LargeBankRun.h"
#include "bench/Median.h"
#include "core/SecretSettings.h"
#include "db/DataToUiThreadClass.h"
#include "db/SqliteClass.h"
#include "db/VSQLiteCipherDriver.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>

#include <climits>
#include <cstdio>
#include <functional>
#include <sqlite3.h>

namespace
{
QSqlDatabase connection()
{
    return QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
}

double medianMs(int rounds, const std::function<bool()> &work)
{
    QList<double> times;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        if (!work())
            return -1;
        times.append(timer.nsecsElapsed() / 1e6);
    }
    return median(times);
}

// Steps through every row of the statement, reading each column, as a reader of records would.
bool readAllRows(const QString &sql, const QVariantList &values, qint64 &rows)
{
    QSqlQuery query(connection());
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        return false;
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (!query.exec())
        return false;
    rows = 0;
    const int columns = query.record().count();
    while (query.next()) {
        for (int column = 0; column < columns; ++column)
            query.value(column);
        ++rows;
    }
    return true;
}

int largestCategory(int &questions)
{
    QSqlQuery query(connection());
    if (!query.exec(QStringLiteral("select b.cateId, count(*) n from tQue a, tCateList b where a.cateListId = "
                                   "b.cateListId and a.IsDel != '1' group by b.cateId order by n desc limit 1")) ||
        !query.next())
        return -1;
    questions = query.value(1).toInt();
    return query.value(0).toInt();
}

QList<int> parentCategories()
{
    QList<int> parents{0};
    QSqlQuery query(connection());
    query.exec(QStringLiteral("select distinct faId from tCate where faId != 0"));
    while (query.next())
        parents.append(query.value(0).toInt());
    return parents;
}

QStringList userIndexes()
{
    QStringList names;
    QSqlQuery query(connection());
    query.exec(QStringLiteral("select name from sqlite_master where type = 'index' and sql is not null"));
    while (query.next())
        names.append(query.value(0).toString());
    return names;
}

void printRow(const char *what, double methodMs, double bareMs, qint64 rows)
{
    std::printf("  %-34s %9.1f ms   bare SQL %8.1f ms (%lld rows)   ratio %6.1f\n", what, methodMs, bareMs,
                static_cast<long long>(rows), bareMs > 0 ? methodMs / bareMs : 0.0);
}

bool measureQueries(int rounds)
{
    SqliteClass *sqlite = SqliteClass::instance();
    int questions = 0;
    const int cateId = largestCategory(questions);
    if (cateId < 0)
        return false;

    qint64 groupCount = 0;
    const double groupsMs = medianMs(rounds, [&] {
        QList<MainQuestion *> groups;
        const bool ok = sqlite->getQuestionGroupsByCategory(groups, cateId) == 0;
        groupCount = groups.size();
        qDeleteAll(groups);
        return ok;
    });
    qint64 groupRows = 0;
    const double groupsBareMs = medianMs(rounds, [&] {
        return readAllRows(
            QStringLiteral("select b.cateListId, b.queTypeId, b.publicQueText, a.queId, a.queText, a.answer, a.IsDel, "
                           "a.userNote, a.userStatus, a.userAnswer, a.userTime, a.userFav, a.prompt, o.optId, "
                           "o.optName, o.optText from tCateList b join tQue a on a.cateListId = b.cateListId and "
                           "a.IsDel != '1' left join tQueOpt o on o.queId = a.queId where b.cateId = ? "
                           "order by b.ord, a.ord"),
            {cateId}, groupRows);
    });
    const QString groupsLabel =
        QStringLiteral("groups of category %1 (%2 groups, %3 q.)").arg(cateId).arg(groupCount).arg(questions);
    printRow(qPrintable(groupsLabel), groupsMs, groupsBareMs, groupRows);

    const QList<int> parents = parentCategories();
    qint64 rowCount = 0;
    const double treeMs = medianMs(rounds, [&] {
        QList<SqliteData *> rows;
        bool ok = true;
        for (int faId : parents)
            ok = ok && sqlite->getChildCategoriesWithStats(rows, faId) == 0;
        rowCount = rows.size();
        qDeleteAll(rows);
        return ok;
    });
    qint64 treeRows = 0;
    const double treeBareMs = medianMs(rounds, [&] {
        qint64 categories = 0;
        return readAllRows(QStringLiteral("select cateId, cateName, choose, faId from tCate order by faId, ord"), {},
                           categories) &&
               readAllRows(QStringLiteral("select b.cateId, count(a.queId), sum(a.userStatus = '1'), "
                                          "sum(a.userStatus != '0'), max(case when a.userStatus != '0' then "
                                          "a.userTime end) from tCateList b join tQue a on a.cateListId = "
                                          "b.cateListId where a.IsDel != '1' group by b.cateId"),
                           {}, treeRows) &&
               (treeRows += categories, true);
    });
    const QString treeLabel = QStringLiteral("tree statistics (%1 categories)").arg(rowCount);
    printRow(qPrintable(treeLabel), treeMs, treeBareMs, treeRows);
    return groupsMs >= 0 && groupsBareMs >= 0 && treeMs >= 0 && treeBareMs >= 0;
}

// The answered list (task 10) as a screen receives it, with a 0-ms timer that notes every
// turn of the event loop: the longest time between two turns is the longest stall.
bool streamAnsweredList(const char *what, int signalsPerBatch, int batchMilliseconds, double *firstShare = nullptr)
{
    DataToUiThreadClass thread;
    thread.setBatchLimits(signalsPerBatch, batchMilliseconds);
    QElapsedTimer clock;
    qint64 firstRowsNs = -1;
    qint64 lastTurnNs = 0;
    qint64 longestStallNs = 0;
    qint64 rows = 0;
    int result = -1;
    QEventLoop loop;
    QObject::connect(&thread, QOverload<int, MainQuestion *>::of(&DataToUiThreadClass::sendNewKnowQuestion), &loop,
                     [&](int, MainQuestion *record) {
                         if (firstRowsNs < 0)
                             firstRowsNs = clock.nsecsElapsed();
                         ++rows;
                         delete record;
                     });
    QObject::connect(&thread, QOverload<int>::of(&DataToUiThreadClass::sendNewKnowQuestion), &loop, [&](int finished) {
        result = finished;
        loop.quit();
    });
    QTimer turns;
    turns.setInterval(0);
    QObject::connect(&turns, &QTimer::timeout, &loop, [&] {
        const qint64 now = clock.nsecsElapsed();
        longestStallNs = qMax(longestStallNs, now - lastTurnNs);
        lastTurnNs = now;
    });
    thread.setTask(10, 0);
    clock.start();
    turns.start();
    thread.start(QThread::InheritPriority);
    loop.exec();
    const qint64 taskNs = clock.nsecsElapsed();
    // The turn that delivered the finishing signal counts too.
    longestStallNs = qMax(longestStallNs, taskNs - lastTurnNs);
    thread.wait();
    if (result != 0 || rows == 0)
        return false;
    std::printf("  %-32s task %8.1f ms   first rows after %8.1f ms (ratio %.3f)   longest stall %8.1f ms "
                "(ratio %.3f)\n",
                what, taskNs / 1e6, firstRowsNs / 1e6, double(firstRowsNs) / taskNs, longestStallNs / 1e6,
                double(longestStallNs) / taskNs);
    if (firstShare)
        *firstShare = double(firstRowsNs) / taskNs;
    return true;
}

bool measureListStream()
{
    QSqlQuery answer(connection());
    if (!answer.exec(QStringLiteral("update tQue set userStatus = '1', userAnswer = 'A', "
                                    "userTime = '2024-05-01 08:00:00'")))
        return false;
    std::printf("answered list of %d questions on a background query thread:\n", answer.numRowsAffected());
    double firstShare = 0;
    if (!streamAnsweredList("in batches (200 rows or 50 ms)", 200, 50, &firstShare) ||
        !streamAnsweredList("in one batch at the end", INT_MAX, INT_MAX))
        return false;
    std::printf("ratio first batch / whole list: %.3f\n", firstShare);
    return true;
}

// The program's start, from opening the bank to the data of the first page it shows.
bool startAsTheProgram(const QString &folder)
{
    SqliteClass *sqlite = SqliteClass::instance();
    if (sqlite->openDatabase(folder, SecretSettings::databasePassphrase(), 0) != SqliteClass::Opened ||
        sqlite->loadQuestionTypes() != 0)
        return false;
    QString value;
    QString memo;
    bool ok = sqlite->getSysConfig(QStringLiteral("sysTypeISN"), value, memo) == 0 &&
              sqlite->getSysConfig(QStringLiteral("sysTypeGoods"), value, memo) == 0 &&
              sqlite->rebuildRightStatus() == 0;
    // The chapter tree: every chapter with its sub-chapters; the first one's sub-chapter opens.
    QList<SqliteData *> chapters;
    ok = ok && sqlite->getChildCategoriesWithChoose(chapters, 0) == 0;
    int firstSubChapter = -1;
    for (const SqliteData *chapter : qAsConst(chapters)) {
        QList<SqliteData *> children;
        ok = ok && sqlite->getChildCategoriesWithChoose(children, chapter->value1.toInt()) == 0;
        if (firstSubChapter < 0 && !children.isEmpty())
            firstSubChapter = children.first()->value1.toInt();
        qDeleteAll(children);
    }
    qDeleteAll(chapters);
    QList<SqliteData *> sections;
    ok = ok && firstSubChapter >= 0 && sqlite->getChildCategoriesWithStats(sections, firstSubChapter) == 0;
    qDeleteAll(sections);
    sqlite->closeDatabase();
    return ok;
}

// Steps through the statement's rows reading every column as text; false on a failure.
bool readBare(sqlite3 *db, const char *sql, const QByteArray &value, QList<QByteArray> *firstColumn = nullptr)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        return false;
    if (!value.isNull())
        sqlite3_bind_text(statement, 1, value.constData(), value.size(), SQLITE_TRANSIENT);
    int result = SQLITE_ROW;
    while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
        for (int column = 0; column < sqlite3_column_count(statement); ++column)
            sqlite3_column_text(statement, column);
        if (firstColumn)
            firstColumn->append(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    }
    sqlite3_finalize(statement);
    return result == SQLITE_DONE;
}

// The same reads in bare SQLite on the plain copy, with the statements the program runs.
bool startBare(const QString &plainPath)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(plainPath).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    const auto children = [db](const QByteArray &faId, QList<QByteArray> &ids) {
        QList<QByteArray> read;
        if (!readBare(db, "select cateId,cateName,choose from tCate where faId =? ORDER BY ord", faId, &read))
            return false;
        for (const QByteArray &id : qAsConst(read)) {
            if (!readBare(db, "select count(cateId) from tCate where faId =? ORDER BY ord", id))
                return false;
        }
        ids = read;
        return true;
    };
    QList<QByteArray> chapters;
    bool ok = readBare(db, "select name,sql from sqlite_master where type = 'table'", QByteArray()) &&
              readBare(db, "select * from tQueType", QByteArray()) &&
              readBare(db, "select value,memo from sysConfig  where key=?", "sysTypeISN") &&
              readBare(db, "select value,memo from sysConfig  where key=?", "sysTypeGoods") &&
              readBare(db,
                       "update tQue set userStatus = '1' where cast(IsDel as integer) != 1 and userAnswer!='' and "
                       "replace(ifnull(answer, ''), ' ', '') = replace(userAnswer, ' ', '') and "
                       "ifnull(cast(userStatus as integer), 0) != 1",
                       QByteArray()) &&
              children("0", chapters);
    QByteArray firstSubChapter;
    for (const QByteArray &chapter : qAsConst(chapters)) {
        QList<QByteArray> subChapters;
        ok = ok && children(chapter, subChapters);
        if (firstSubChapter.isNull() && !subChapters.isEmpty())
            firstSubChapter = subChapters.first();
    }
    ok = ok && !firstSubChapter.isNull() &&
         readBare(db,
                  "select c.cateId, c.cateName, c.choose, t.questions, t.rightCount, t.answered, t.lastAnswer from "
                  "tCate c left join (select c.cateId, count(a.queId) questions, count(distinct case when "
                  "a.userStatus = '1' then a.queId end) rightCount, count(distinct case when a.userStatus != '0' "
                  "then a.queId end) answered, max(case when a.userStatus != '0' then a.userTime end) lastAnswer "
                  "from tCate c, tCateList b, tQue a where c.faId = ?1 and b.cateId = c.cateId and a.cateListId = "
                  "b.cateListId and a.IsDel != '1' group by c.cateId) t on t.cateId = c.cateId where c.faId = ?1 "
                  "order by c.ord",
                  firstSubChapter);
    return sqlite3_close(db) == SQLITE_OK && ok;
}

// A plain copy of the open bank, page for page as the bank stores them.
bool writePlainCopy(const QString &plainPath)
{
    sqlite3 *plain = nullptr;
    QFile::remove(plainPath);
    const int opened = sqlite3_open_v2(QFile::encodeName(plainPath).constData(), &plain,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto *bank = qvariant_cast<sqlite3 *>(connection().driver()->handle());
    sqlite3_backup *backup = opened == SQLITE_OK ? sqlite3_backup_init(plain, "main", bank, "main") : nullptr;
    const bool copied = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
    sqlite3_backup_finish(backup);
    return sqlite3_close(plain) == SQLITE_OK && copied;
}

bool measureStartUp(const QString &folder, int rounds)
{
    const QString plainPath = folder + QStringLiteral("/plain.db");
    if (!writePlainCopy(plainPath))
        return false;
    SqliteClass::instance()->closeDatabase();
    const double programMs = medianMs(rounds, [&] { return startAsTheProgram(folder); });
    const double bareMs = medianMs(rounds, [&] { return startBare(plainPath); });
    std::printf("start-up to the first page's data, fresh connection each round:\n"
                "  the program on the bank %9.1f ms   bare SQLite on a plain copy %8.1f ms   ratio %6.1f\n",
                programMs, bareMs, bareMs > 0 ? programMs / bareMs : 0.0);
    QFile::remove(plainPath);
    return programMs >= 0 && bareMs >= 0;
}

bool openBank(const QString &folder, double &openMs)
{
    QElapsedTimer timer;
    timer.start();
    const int code = SqliteClass::instance()->openDatabase(folder, SecretSettings::databasePassphrase(), 0);
    openMs = timer.nsecsElapsed() / 1e6;
    return code == SqliteClass::Opened && SqliteClass::instance()->loadQuestionTypes() == 0;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    LargeBankRun run;
    run.process(app);
    const int rounds = run.rounds();
    const QString dir = run.dir();
    const QString generated = run.bankFolder();
    if (generated.isEmpty())
        return 1;
    // Every run works on a copy, so that dropped indexes never reach the generated bank.
    const QString work = dir + QStringLiteral("/run");
    QDir(work).removeRecursively();
    QDir().mkpath(work);
    if (!QFile::copy(generated + QStringLiteral("/MedicalDB.db"), work + QStringLiteral("/MedicalDB.db"))) {
        std::fprintf(stderr, "cannot copy the bank\n");
        return 1;
    }
    std::printf("bank: %.1f MiB, median of %d rounds\n",
                QFileInfo(work + QStringLiteral("/MedicalDB.db")).size() / 1048576.0, rounds);

    SqliteClass *sqlite = SqliteClass::instance();
    double openMs = 0;
    if (!openBank(work, openMs)) {
        std::fprintf(stderr, "cannot open the bank: %s\n", qPrintable(sqlite->lastError()));
        return 1;
    }
    const QStringList indexes = userIndexes();
    std::printf("with the indexes (%s), open %.1f ms:\n", qPrintable(indexes.join(QStringLiteral(", "))), openMs);
    if (!measureQueries(rounds))
        return 1;
    if (!measureStartUp(work, rounds) || !openBank(work, openMs)) {
        std::fprintf(stderr, "the start-up failed: %s\n", qPrintable(sqlite->lastError()));
        return 1;
    }

    QSqlQuery drop(connection());
    for (const QString &index : indexes)
        drop.exec(QStringLiteral("drop index \"%1\"").arg(index));
    // Slow enough that one round tells.
    std::printf("without them (one round):\n");
    if (!measureQueries(1))
        return 1;

    sqlite->closeDatabase();
    if (!openBank(work, openMs)) {
        std::fprintf(stderr, "cannot reopen the bank: %s\n", qPrintable(sqlite->lastError()));
        return 1;
    }
    std::printf("reopened without indexes: open %.1f ms, indexes afterwards: %s\n", openMs,
                qPrintable(userIndexes().join(QStringLiteral(", "))));
    if (!measureListStream()) {
        std::fprintf(stderr, "the answered list failed: %s\n", qPrintable(sqlite->lastError()));
        return 1;
    }
    sqlite->closeDatabase();
    return 0;
}
