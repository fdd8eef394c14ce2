// Times one read workload on a plain question bank and on the same bank encrypted by the page codec,
// and prints the ratio encrypted / plain: cold (a fresh connection per round, every page read from the
// file) and warm (one connection, its page cache filled by a first round). Both banks get the page
// cache the driver gives every connection. The bank is built here (about 50,000 questions with text of
// realistic length) unless a folder from an earlier run is given again.
//
//     cipherbench [--questions N] [--dir FOLDER] [--rounds N]

#include "core/SecretSettings.h"
#include "db/CipherVfs.h"
#include "db/VSQLiteCipherDriver.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <random>
#include <sqlite3.h>
#include <vector>

namespace
{
const int kCategories = 600;
const int kPointReads = 5000;

struct Timings
{
    double scans = 0;
    double pointReads = 0;
    double joins = 0;
    double total() const { return scans + pointReads + joins; }
};

// Ends the process, so callers of exec, prepare and openBank never see a failure; db can be null
// when the open itself did not yield a connection.
[[noreturn]] void fail(sqlite3 *db, const char *what)
{
    std::fprintf(stderr, "%s: %s\n", what, db ? sqlite3_errmsg(db) : "no connection");
    std::exit(1);
}

void exec(sqlite3 *db, const char *sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(db, sql);
}

// The caller owns the statement and must finalize it; the -1 length lets SQLite read up to the
// terminating zero.
sqlite3_stmt *prepare(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        fail(db, sql);
    return statement;
}

sqlite3 *openBank(const QString &path, bool encrypted)
{
    sqlite3 *db = nullptr;
    // Opened read-write with create so the same helper serves building and reading; a non-null VFS
    // name sends every page of the encrypted bank through the codec, while the plain bank uses the
    // default VFS.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, encrypted ? CipherVfs::name() : nullptr) !=
        SQLITE_OK)
        fail(db, "open");
    if (encrypted) {
        const QByteArray passphrase = SecretSettings::databasePassphrase().toUtf8();
        // The key is applied right after the open and before any statement touches a page, so no
        // page is read or written without it; both the build and every benchmark connection take
        // the passphrase from the same settings.
        if (CipherVfs::keyDatabase(db, "main", passphrase.constData(), passphrase.size()) != SQLITE_OK)
            fail(db, "key");
    }
    VSQLiteCipherDriver::sizePageCache(db);
    return db;
}

// Text of Chinese characters drawn from the common range, length in characters.
std::string chineseText(std::mt19937 &random, int minimum, int maximum)
{
    std::uniform_int_distribution<int> length(minimum, maximum);
    // Each code point in this range needs three UTF-8 bytes: a 0xE0 lead carrying the top four
    // bits, then two 0x80 continuation bytes of six bits each. For example 0x4E00 gives E4 B8 80.
    std::uniform_int_distribution<int> character(0x4E00, 0x9FA5);
    std::string text;
    for (int i = length(random); i > 0; --i) {
        const int c = character(random);
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
    return text;
}

void bindText(sqlite3_stmt *statement, int index, const std::string &text)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since the strings passed here are temporaries
    // that die right after the call.
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void buildPlainBank(const QString &path, int questions)
{
    sqlite3 *db = openBank(path, false);
    exec(db, "PRAGMA page_size=4096; BEGIN;"
             "CREATE TABLE category(id INTEGER PRIMARY KEY, parentId INTEGER, name TEXT);"
             "CREATE TABLE question(id INTEGER PRIMARY KEY, categoryId INTEGER, type INTEGER, stem TEXT,"
             " options TEXT, answer TEXT, analysis TEXT, userStatus TEXT, isDel TEXT);");
    // A fixed seed rebuilds the same bank, so timings from separate runs compare.
    std::mt19937 random(20240601);
    sqlite3_stmt *category = prepare(db, "INSERT INTO category VALUES (?, ?, ?)");
    for (int id = 1; id <= kCategories; ++id) {
        sqlite3_bind_int(category, 1, id);
        // Ids 1 to 30 are top-level (parent 0); each later id hangs under 1 + id % 30, so 31 goes
        // under 2 and 60 under 1.
        sqlite3_bind_int(category, 2, id <= 30 ? 0 : 1 + id % 30);
        bindText(category, 3, chineseText(random, 4, 16));
        if (sqlite3_step(category) != SQLITE_DONE)
            fail(db, "insert category");
        sqlite3_reset(category);
    }
    sqlite3_finalize(category);
    // isDel is always '0', so the filter in the scan and the join keeps every row.
    sqlite3_stmt *question = prepare(db, "INSERT INTO question VALUES (?, ?, ?, ?, ?, ?, ?, ?, '0')");
    // Questions go only into categories 31 to 600, so joins for ids 1 to 30 find no rows.
    std::uniform_int_distribution<int> categoryOf(31, kCategories);
    std::uniform_int_distribution<int> typeOf(1, 7);
    std::uniform_int_distribution<int> status(0, 2);
    for (int id = 1; id <= questions; ++id) {
        std::string options;
        for (char letter = 'A'; letter <= 'E'; ++letter)
            options += std::string(1, letter) + "." + chineseText(random, 4, 24) + "|";
        sqlite3_bind_int(question, 1, id);
        sqlite3_bind_int(question, 2, categoryOf(random));
        sqlite3_bind_int(question, 3, typeOf(random));
        bindText(question, 4, chineseText(random, 30, 200));
        bindText(question, 5, options);
        // The answer letter cycles with the id: id 7 gets 'A' + 2, that is 'C'.
        bindText(question, 6, std::string(1, static_cast<char>('A' + id % 5)));
        bindText(question, 7, chineseText(random, 40, 400));
        bindText(question, 8, std::to_string(status(random)));
        if (sqlite3_step(question) != SQLITE_DONE)
            fail(db, "insert question");
        sqlite3_reset(question);
    }
    sqlite3_finalize(question);
    // The index is built after the bulk insert, inside the same transaction; the per-category join
    // relies on it.
    exec(db, "CREATE INDEX question_category ON question(categoryId); COMMIT;");
    sqlite3_close(db);
}

// The encrypted bank holds the same pages: the backup writes them through the codec.
void encryptCopy(const QString &plainPath, const QString &encryptedPath)
{
    sqlite3 *source = openBank(plainPath, false);
    sqlite3 *target = openBank(encryptedPath, true);
    sqlite3_backup *backup = sqlite3_backup_init(target, "main", source, "main");
    // A step of -1 copies every page in one go; if init fails, the error is read from the target
    // connection.
    if (!backup || sqlite3_backup_step(backup, -1) != SQLITE_DONE || sqlite3_backup_finish(backup) != SQLITE_OK)
        fail(target, "backup");
    sqlite3_close(target);
    sqlite3_close(source);
}

double elapsedMs(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

Timings runWorkload(sqlite3 *db, int questions, long long &checksum)
{
    Timings timings;
    QElapsedTimer timer;

    // Each part's time includes preparing its statements, not only stepping them.
    timer.start();
    sqlite3_stmt *scan = prepare(db, "SELECT count(*), sum(length(stem)), sum(length(analysis)) FROM question"
                                     " WHERE isDel <> '1'");
    while (sqlite3_step(scan) == SQLITE_ROW)
        checksum += sqlite3_column_int64(scan, 0) + sqlite3_column_int64(scan, 1) + sqlite3_column_int64(scan, 2);
    sqlite3_finalize(scan);
    // A LIKE with a leading % cannot use an index, so this reads the text of every row a second
    // time.
    sqlite3_stmt *search = prepare(db, "SELECT count(*) FROM question WHERE stem LIKE '%中%' OR options LIKE '%中%'");
    while (sqlite3_step(search) == SQLITE_ROW)
        checksum += sqlite3_column_int64(search, 0);
    sqlite3_finalize(search);
    timings.scans = elapsedMs(timer);

    timer.start();
    // A fixed seed makes every round, on both banks, read the same ids in the same order; the
    // checksum comparison in main depends on this.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> idOf(1, questions);
    sqlite3_stmt *point = prepare(db, "SELECT stem, options, answer, analysis FROM question WHERE id = ?");
    for (int i = 0; i < kPointReads; ++i) {
        sqlite3_bind_int(point, 1, idOf(random));
        while (sqlite3_step(point) == SQLITE_ROW)
            checksum += sqlite3_column_bytes(point, 0) + sqlite3_column_bytes(point, 3);
        sqlite3_reset(point);
    }
    sqlite3_finalize(point);
    timings.pointReads = elapsedMs(timer);

    timer.start();
    sqlite3_stmt *join = prepare(db, "SELECT c.name, count(q.id), sum(q.userStatus = '1'), sum(q.userStatus = '2')"
                                     " FROM category c JOIN question q ON q.categoryId = c.id"
                                     " WHERE c.id = ? AND q.isDel <> '1' GROUP BY c.id");
    // One indexed lookup per category, 600 in all, each grouped to at most one row.
    for (int id = 1; id <= kCategories; ++id) {
        sqlite3_bind_int(join, 1, id);
        while (sqlite3_step(join) == SQLITE_ROW)
            checksum += sqlite3_column_int64(join, 1) + sqlite3_column_int64(join, 2);
        sqlite3_reset(join);
    }
    sqlite3_finalize(join);
    timings.joins = elapsedMs(timer);
    return timings;
}

// One round on a fresh connection, so page 1 and every page of the scans go through the file again.
Timings coldRound(const QString &path, bool encrypted, int questions, long long &checksum)
{
    sqlite3 *db = openBank(path, encrypted);
    const Timings timings = runWorkload(db, questions, checksum);
    sqlite3_close(db);
    return timings;
}

Timings best(const Timings &a, const Timings &b)
{
    // The minimum is taken per part, so the total can combine parts from different rounds.
    return {std::min(a.scans, b.scans), std::min(a.pointReads, b.pointReads), std::min(a.joins, b.joins)};
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Read workload on a plain and an encrypted question bank."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("questions"), QStringLiteral("Questions in the bank built."), QStringLiteral("N"),
                      QStringLiteral("50000")});
    parser.addOption({QStringLiteral("dir"), QStringLiteral("Folder for the two banks; reused when they exist."),
                      QStringLiteral("FOLDER")});
    parser.addOption({QStringLiteral("rounds"), QStringLiteral("Rounds per bank; the best of each part counts."),
                      QStringLiteral("N"), QStringLiteral("5")});
    parser.process(app);
    const int questions = parser.value(QStringLiteral("questions")).toInt();
    // At least one round runs even for 0 or a value that is not a number.
    const int rounds = std::max(1, parser.value(QStringLiteral("rounds")).toInt());

    // Removed with its contents when main returns, so without --dir nothing remains of the banks.
    QTemporaryDir temporary;
    const QString folder = parser.isSet(QStringLiteral("dir")) ? parser.value(QStringLiteral("dir")) : temporary.path();
    QDir().mkpath(folder);
    const QDir dir(folder);
    const QString plainPath = dir.filePath(QStringLiteral("plain.db"));
    const QString encryptedPath = dir.filePath(QStringLiteral("encrypted.db"));
    // Both banks are rebuilt when either is missing, so the encrypted copy always matches the
    // plain one. An existing pair is reused as it stands, whatever --questions says.
    if (!QFile::exists(plainPath) || !QFile::exists(encryptedPath)) {
        QFile::remove(plainPath);
        QFile::remove(encryptedPath);
        buildPlainBank(plainPath, questions);
        encryptCopy(plainPath, encryptedPath);
    }
    std::printf("bank: %d questions, %.1f MB\n", questions, QFile(plainPath).size() / 1e6);

    long long plainChecksum = 0;
    long long encryptedChecksum = 0;
    // The first cold round seeds each result, and the loop adds rounds - 1 more. Plain and
    // encrypted alternate, so neither bank always runs second.
    Timings plainCold = coldRound(plainPath, false, questions, plainChecksum);
    Timings encryptedCold = coldRound(encryptedPath, true, questions, encryptedChecksum);
    for (int round = 1; round < rounds; ++round) {
        plainCold = best(plainCold, coldRound(plainPath, false, questions, plainChecksum));
        encryptedCold = best(encryptedCold, coldRound(encryptedPath, true, questions, encryptedChecksum));
    }
    sqlite3 *plainDb = openBank(plainPath, false);
    sqlite3 *encryptedDb = openBank(encryptedPath, true);
    // Untimed rounds that fill each connection's page cache before the warm timings.
    runWorkload(plainDb, questions, plainChecksum);
    runWorkload(encryptedDb, questions, encryptedChecksum);
    Timings plainWarm = runWorkload(plainDb, questions, plainChecksum);
    Timings encryptedWarm = runWorkload(encryptedDb, questions, encryptedChecksum);
    for (int round = 1; round < rounds; ++round) {
        plainWarm = best(plainWarm, runWorkload(plainDb, questions, plainChecksum));
        encryptedWarm = best(encryptedWarm, runWorkload(encryptedDb, questions, encryptedChecksum));
    }
    sqlite3_close(encryptedDb);
    sqlite3_close(plainDb);
    // Both banks run the same number of rounds with the same reads, so any difference in the
    // checksums means they returned different data.
    if (plainChecksum != encryptedChecksum) {
        std::fprintf(stderr, "the two banks answered differently\n");
        return 1;
    }
    std::printf("page cache: %d MiB per connection\n", VSQLiteCipherDriver::pageCacheMiB());
    const auto table = [](const char *cache, const Timings &plain, const Timings &encrypted) {
        std::printf("%-28s %12s %12s %8s\n", cache, "plain ms", "encrypted ms", "ratio");
        const auto line = [](const char *name, double plainMs, double encryptedMs) {
            // A ratio above 1 means the encrypted bank was slower: 120 ms against 100 ms prints
            // 1.20.
            std::printf("%-28s %12.1f %12.1f %8.2f\n", name, plainMs, encryptedMs, encryptedMs / plainMs);
        };
        line("full scans", plain.scans, encrypted.scans);
        line("point reads by key", plain.pointReads, encrypted.pointReads);
        line("join per category", plain.joins, encrypted.joins);
        line("total", plain.total(), encrypted.total());
    };
    table("cold cache (best of rounds)", plainCold, encryptedCold);
    table("warm cache (best of rounds)", plainWarm, encryptedWarm);
    // Built from best-of totals, so one slow round on either bank does not skew it.
    std::printf("ratio encrypted/plain, cold: %.2f\n", encryptedCold.total() / plainCold.total());
    std::printf("ratio encrypted/plain, warm: %.2f\n", encryptedWarm.total() / plainWarm.total());
    return 0;
}
