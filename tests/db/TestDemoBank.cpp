/*
 * Checks generated demo question banks through Qt Test. A small bank found by DemoBankFixture is
 * opened once in initTestCase through the SqliteClass singleton, and most slots then query it over
 * the default Qt SQL connection until cleanupTestCase closes it. The scalar and column helpers
 * turn a failed query into a "failed: ..." value, so a broken query shows up as a comparison
 * mismatch. The remaining slots build fresh banks in temporary directories with DemoBankGenerator
 * and open them through CipherTestDatabase with the same passphrase. They check that output
 * follows the seed, that the upgrade pair differs as expected, and that an existing bank file is
 * left untouched.
 */
#include "core/SecretSettings.h"
#include "db/SqliteClass.h"
#include "support/CipherTestDatabase.h"
#include "support/DemoBankFixture.h"
#include "support/TempWorkDir.h"
#include "tools/demobank/DemoBankGenerator.h"

#include <QCryptographicHash>
#include <QDir>
#include <QImageReader>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

// The generated demo subjects: the small bank opens through the singleton and
// holds what docs/demo-bank.md lists; the large bank follows its seed; the
// upgrade pair differs as documented.
class TestDemoBank : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void identity();
    void rowCounts_data();
    void rowCounts();
    void figures_data();
    void figures();
    void columnPositions_data();
    void columnPositions();
    void everyTypeCode();
    void siblingsSortedByOrdNotByInsertion();
    void outlineHasThreeLevels();
    void picturesExistWithTheirHeights();
    void lessonsAreOnTheLoopback();
    void fileIsEncrypted();
    void largeBankFollowsItsSeed();
    void upgradePair();
    void existingBankIsNeverReplaced();

private:
    // Fetches the default connection with open set to false, so nothing is opened here; queries on
    // it only work while the database opened in initTestCase is still open.
    static QSqlDatabase connection();
    static QVariant scalar(QSqlDatabase db, const QString &sql);
    static QStringList column(QSqlDatabase db, const QString &sql);
    static QByteArray fileDigest(const QString &path);

    TempWorkDir m_workDir;
    // Folder of the small bank, set in initTestCase and reused to find its images and its
    // MedicalDB.db file.
    QString m_folder;
};

QSqlDatabase TestDemoBank::connection()
{
    return QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
}

// Returns the first column of the first row; a failed exec or an empty result yields the text
// "failed: " plus the query, which cannot equal any expected figure compared as a string.
QVariant TestDemoBank::scalar(QSqlDatabase db, const QString &sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql) || !query.next())
        return QVariant(QStringLiteral("failed: ") + sql);
    return query.value(0);
}

// Collects the first column of every row as text, in the order the query returns them; an empty
// result gives an empty list, and a failed exec gives a one-element "failed: ..." list.
QStringList TestDemoBank::column(QSqlDatabase db, const QString &sql)
{
    QSqlQuery query(db);
    QStringList values;
    if (!query.exec(sql))
        return {QStringLiteral("failed: ") + sql};
    while (query.next())
        values.append(query.value(0).toString());
    return values;
}

// Hashes the whole file with SHA-256; a file that cannot be opened yields an empty QByteArray
// rather than an error.
QByteArray TestDemoBank::fileDigest(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                          : QByteArray();
}

// Every later slot that calls connection() depends on this open succeeding, so the folder is
// checked for emptiness before openDatabase is asked to return 2.
void TestDemoBank::initTestCase()
{
    m_folder = DemoBankFixture::smallBankFolder();
    QVERIFY(!m_folder.isEmpty());
    QCOMPARE(SqliteClass::instance()->openDatabase(m_folder, SecretSettings::databasePassphrase(), 0), 2);
}

void TestDemoBank::cleanupTestCase()
{
    SqliteClass::instance()->closeDatabase();
}

// getSysConfig returns 0 on success and fills both value and memo; only the host of the study URL
// is checked, so its path and port may change freely.
void TestDemoBank::identity()
{
    SqliteClass *sqlite = SqliteClass::instance();
    QString value;
    QString memo;
    QCOMPARE(sqlite->getSysConfig("sysTypeISN", value, memo), 0);
    QCOMPARE(value, QStringLiteral("[KQ_S]"));
    QCOMPARE(memo, QStringLiteral("口腔执业医师（演示）"));
    QCOMPARE(sqlite->getSysConfig("sysTypeGoods", value, memo), 0);
    QCOMPARE(value, QStringLiteral("201"));
    QCOMPARE(sqlite->getSysConfig("FindTextTagList", value, memo), 0);
    QCOMPARE(value, QString(""));
    QCOMPARE(sqlite->getSysConfig("sysGoodsStudyUrl7", value, memo), 0);
    QCOMPARE(QUrl(value).host(), QStringLiteral("127.0.0.1"));
}

// Each pair becomes one data row named after its table; ConfigTable is expected to exist but hold
// no rows.
void TestDemoBank::rowCounts_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("rows");
    const QList<QPair<const char *, int>> counts = {
        {"tCate", 15},     {"tCateList", 19},  {"tQue", 24},       {"tQueOpt", 97},  {"tQueType", 11},
        {"ytCate", 2},     {"ytCateList", 7},  {"ytQue", 9},       {"ytQueOpt", 42}, {"mjCate", 2},
        {"mjCateList", 6}, {"mjQue", 8},       {"mjQueOpt", 37},   {"vtCate", 3},    {"vtCateList", 5},
        {"vtQue", 6},      {"vtQueOpt", 30},   {"examOutline", 9}, {"vCate", 3},     {"vCateList", 4},
        {"tQueLog", 4},    {"ConfigTable", 0}, {"sysConfig", 7}};
    for (const auto &count : counts)
        QTest::newRow(count.first) << QString::fromLatin1(count.first) << count.second;
}

void TestDemoBank::rowCounts()
{
    QFETCH(QString, table);
    QFETCH(int, rows);
    // The table name is pasted into the SQL text, so it must be a bare identifier.
    QCOMPARE(scalar(connection(), "select count(*) from " + table).toInt(), rows);
}

// Each row pairs a query with its expected first value as text; group_concat results compare as
// comma-joined lists, so their order matters too.
void TestDemoBank::figures_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("value");
    // tQue holds 24 rows; "IsDel != '1'" is not true for NULL, so both 116 (deleted) and 124 (NULL
    // IsDel) are left out: 24 - 2 = 22.
    QTest::newRow("live questions") << "select count(*) from tQue where IsDel != '1'"
                                    << "22";
    QTest::newRow("deleted question") << "select group_concat(queId) from tQue where IsDel = '1'"
                                      << "116";
    QTest::newRow("NULL IsDel") << "select group_concat(queId) from tQue where IsDel is null"
                                << "124";
    // Agrees with the rows below: 101 and 111 right plus 102 and 103 wrong make 4 answered.
    QTest::newRow("answered") << "select count(*) from tQue where userStatus != '0' and IsDel != '1'"
                              << "4";
    QTest::newRow("right") << "select group_concat(queId) from tQue where userStatus = '1'"
                           << "101,111";
    QTest::newRow("wrong") << "select group_concat(queId) from tQue where userStatus = '2'"
                           << "102,103";
    QTest::newRow("favourites") << "select group_concat(queId) from tQue where userFav = '1'"
                                << "101,111";
    QTest::newRow("notes") << "select group_concat(queId) from tQue where userNote != ''"
                           << "102";
    QTest::newRow("answer with a space") << "select answer from tQue where queId = 103"
                                         << "A C";
    QTest::newRow("questions of section 321")
        << "select count(*) from tQue a, tCateList b where a.cateListId = b.cateListId and b.cateId = 321 "
           "and a.IsDel != '1'"
        << "4";
    QTest::newRow("chapter 31's own group") << "select group_concat(cateListId) from tCateList where cateId = 31"
                                            << "16";
    // The ord column, not queId or insertion order, decides the order inside group 8, giving 110
    // before 108.
    QTest::newRow("B1 group in ord order")
        << "select group_concat(queId) from (select queId from tQue where cateListId = 8 order by ord)"
        << "110,108,109";
    QTest::newRow("answer log") << "select count(*) from tQueLog where type = '001'"
                                << "4";
    // One value per tQueType row, eleven in all; the nonzero counts 10+5+2+1+3+1 sum to 22.
    QTest::newRow("exam counts") << "select group_concat(exam_count) from tQueType"
                                 << "10,5,2,1,3,1,0,0,0,0,0";
    // The distinct part types of predicted paper 1 and of secret paper 2 are listed in queTypeId
    // order.
    QTest::newRow("predicted paper parts")
        << "select group_concat(queTypeId) from (select distinct queTypeId from ytCateList where cateId = 1 "
           "order by queTypeId)"
        << "1,3,6";
    QTest::newRow("secret paper parts")
        << "select group_concat(queTypeId) from (select distinct queTypeId from mjCateList where cateId = 2 "
           "order by queTypeId)"
        << "1,7,11";
    QTest::newRow("paper filter") << "select group_concat(cateId) from ytCate where H_type = 2"
                                  << "2";
}

void TestDemoBank::figures()
{
    QFETCH(QString, sql);
    QFETCH(QString, value);
    // Counts are compared through toString, so 22 must match the text "22".
    QCOMPARE(scalar(connection(), sql).toString(), value);
}

// Rows are named from the table and position, for example "tQue 9", so a failing row points to one
// column.
void TestDemoBank::columnPositions_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("name");
    const QList<std::tuple<const char *, int, const char *>> positions = {
        {"tQue", 0, "queId"},          {"tQue", 9, "userStatus"},     {"tQue", 10, "userAnswer"},
        {"tQue", 11, "userTime"},      {"tQue", 12, "userNote"},      {"tQue", 13, "userFav"},
        {"ytQue", 0, "queId"},         {"ytQue", 9, "userStatus"},    {"tCateList", 0, "cateListId"},
        {"tCateList", 1, "cateId"},    {"tCateList", 2, "queTypeId"}, {"tCateList", 3, "publicQueText"},
        {"tQueType", 5, "exam_count"}, {"examOutline", 0, "id"},      {"examOutline", 2, "content"},
        {"ConfigTable", 0, "Key"},     {"ConfigTable", 5, "V5"},      {"vCateList", 2, "cateListName"},
        {"vCateList", 6, "VideoUrl"},  {"vCateList", 7, "choose"},    {"vCateList", 10, "LocalVideoPath"},
        {"vCateList", 11, "EndTime"}};
    for (const auto &entry : positions) {
        QTest::addRow("%s %d", std::get<0>(entry), std::get<1>(entry))
            << QString::fromLatin1(std::get<0>(entry)) << std::get<1>(entry) << QString::fromLatin1(std::get<2>(entry));
    }
}

void TestDemoBank::columnPositions()
{
    QFETCH(QString, table);
    QFETCH(int, position);
    QFETCH(QString, name);
    QSqlQuery query(connection());
    // Selecting every column exposes the stored column order in the query's record.
    QVERIFY(query.exec("select * from " + table));
    // fieldName gives an empty string for a position past the last column, which also fails the
    // comparison.
    QCOMPARE(query.record().fieldName(position), name);
}

void TestDemoBank::everyTypeCode()
{
    // Eleven distinct type codes, the same as the eleven rows in tQueType.
    QCOMPARE(column(connection(), "select distinct queTypeId from tCateList order by queTypeId"),
             QString("1 2 3 4 6 7 10 11 12 14 16").split(' '));
    // The group types hold several questions under one stem.
    QCOMPARE(column(connection(), "select distinct b.queTypeId from tCateList b where (select count(*) from tQue a "
                                  "where a.cateListId = b.cateListId) > 1 order by b.queTypeId"),
             QString("3 4 7").split(' '));
}

// The ord query returns 3 1 2 while the unordered query returns 1 2 3, so a reader sorting by
// insertion order would fail the first comparison.
void TestDemoBank::siblingsSortedByOrdNotByInsertion()
{
    QCOMPARE(column(connection(), "select cateId from tCate where faId = 0 order by ord"), QString("3 1 2").split(' '));
    QCOMPARE(column(connection(), "select cateId from tCate where faId = 0"), QString("1 2 3").split(' '));
    QCOMPARE(column(connection(), "select cateId from tCate where faId = 11 order by ord"),
             QString("112 111").split(' '));
    // Counts root-to-child-to-grandchild chains, so 7 is the number of third-level categories.
    QCOMPARE(column(connection(), "select count(*) from tCate a, tCate b, tCate c where c.faId = b.cateId and "
                                  "b.faId = a.cateId and a.faId = 0"),
             QStringList{"7"});
}

// Ids grow by three-digit segments: "00_" matches only the two top-level ids, while "001%_"
// matches every deeper id that starts with 001.
void TestDemoBank::outlineHasThreeLevels()
{
    QCOMPARE(column(connection(), "select id from examOutline where id like '00_' order by id"),
             QString("001 002").split(' '));
    QCOMPARE(column(connection(), "select id from examOutline where id like '001%_' order by id"),
             QString("001001 001001001 001001002 001002").split(' '));
    // Entries with entries below them carry no text of their own.
    QCOMPARE(column(connection(), "select id from examOutline a where content = '' order by id"),
             column(connection(), "select distinct a.id from examOutline a, examOutline b where b.id like a.id || '_%' "
                                  "order by a.id"));
}

void TestDemoBank::picturesExistWithTheirHeights()
{
    // Picture tags may sit in question text, group stems or option text, so all three are gathered
    // into one list.
    const QStringList texts =
        column(connection(), "select queText from tQue union all select publicQueText from tCateList union all "
                             "select optText from tQueOpt");
    // Captures a file name with an image extension written inside square brackets.
    const QRegularExpression tag(QStringLiteral("\\[([^(\\[)]*\\.(jpg|gif|png|JPG|GIF|PNG|bmp|BMP))\\]"));
    QStringList names;
    for (const QString &text : texts) {
        auto matches = tag.globalMatch(text);
        while (matches.hasNext())
            names.append(matches.next().captured(1));
    }
    // Sorting removes dependence on where each tag appears; a picture tagged twice would be listed
    // twice and fail the comparison with three names.
    names.sort();
    QCOMPARE(names, QString("tu1.png tu2.png tu3.png").split(' '));
    // QImageReader reports the size from the file header, so the heights are checked without
    // loading the whole images.
    QCOMPARE(QImageReader(m_folder + "/images/tu1.png").size().height(), 80);
    QCOMPARE(QImageReader(m_folder + "/images/tu2.png").size().height(), 150);
    QCOMPARE(QImageReader(m_folder + "/images/tu3.png").size().height(), 100);
}

void TestDemoBank::lessonsAreOnTheLoopback()
{
    QSqlQuery query(connection());
    QVERIFY(query.exec("select cateListName, VideoUrl from vCateList"));
    while (query.next()) {
        const QUrl url(query.value(1).toString());
        QCOMPARE(url.host(), QStringLiteral("127.0.0.1"));
        // Each lesson's URL must end in its cateListName plus ".mp4", for example a lesson named X
        // expects "X.mp4".
        QCOMPARE(url.fileName(), query.value(0).toString() + ".mp4");
    }
    // faid is compared as the text '0', and root lessons come back in ord order 2 then 1.
    QCOMPARE(column(connection(), "select cateId from vCate where faid = '0' order by ord"), QString("2 1").split(' '));
}

void TestDemoBank::fileIsEncrypted()
{
    QFile file(m_folder + "/MedicalDB.db");
    QVERIFY(file.open(QIODevice::ReadOnly));
    // An unencrypted database would start with the 16-byte SQLite header, so these bytes must
    // differ.
    QVERIFY(file.read(16) != QByteArray("SQLite format 3\0", 16));
    // Opened without a passphrase: open() succeeds, so the failure has to come from the first real
    // read of sqlite_master.
    CipherTestDatabase plain(m_folder + "/MedicalDB.db");
    QVERIFY(plain.db().open());
    QVERIFY(!plain.run({"select count(*) from sqlite_master"}));
}

void TestDemoBank::largeBankFollowsItsSeed()
{
    QTemporaryDir dir;
    // Seeds 7, 7 and 8 write three 600-question banks, so equal seeds must give byte-identical
    // files and a different seed must not.
    QVERIFY(DemoBankGenerator(7).writeLargeBank(dir.filePath("a"), 600));
    QVERIFY(DemoBankGenerator(7).writeLargeBank(dir.filePath("b"), 600));
    QVERIFY(DemoBankGenerator(8).writeLargeBank(dir.filePath("c"), 600));
    QCOMPARE(fileDigest(dir.filePath("a/MedicalDB.db")), fileDigest(dir.filePath("b/MedicalDB.db")));
    QVERIFY(fileDigest(dir.filePath("a/MedicalDB.db")) != fileDigest(dir.filePath("c/MedicalDB.db")));

    CipherTestDatabase bank(dir.filePath("a/MedicalDB.db"), SecretSettings::databasePassphrase());
    QVERIFY(bank.db().open());
    QCOMPARE(scalar(bank.db(), "select count(*) from tQue").toInt(), 600);
    QCOMPARE(column(bank.db(), "select distinct queTypeId from tCateList order by queTypeId"),
             QString("1 2 3 4 6 7 10 11 12 14 16").split(' '));
    // Every question must belong to an existing group.
    QCOMPARE(scalar(bank.db(), "select count(*) from tQue where cateListId not in (select cateListId from tCateList)")
                 .toInt(),
             0);
    // Every group must hang on a third-level category, that is, a child of a child of a root.
    QCOMPARE(scalar(bank.db(), "select count(*) from tCateList where cateId not in (select cateId from tCate c where "
                               "c.faId in (select cateId from tCate where faId in (select cateId from tCate where "
                               "faId = 0)))")
                 .toInt(),
             0);
    // Every predicted paper has the part types of the secret paper of the same id.
    QCOMPARE(column(bank.db(), "select distinct cateId || ':' || queTypeId from ytCateList order by 1"),
             column(bank.db(), "select distinct cateId || ':' || queTypeId from mjCateList order by 1"));
}

void TestDemoBank::upgradePair()
{
    QTemporaryDir dir;
    QVERIFY(DemoBankGenerator().writeUpgradePair(dir.path()));
    CipherTestDatabase older(DemoBankGenerator::olderBankFolder(dir.path()) + "/MedicalDB.db",
                             SecretSettings::databasePassphrase());
    CipherTestDatabase newer(DemoBankGenerator::newerBankFolder(dir.path()) + "/MedicalDB.db",
                             SecretSettings::databasePassphrase());
    QVERIFY(older.db().open());
    QVERIFY(newer.db().open());

    // The older bank keeps exactly keys 1 and ExamTime and a log ending in one type 002 entry
    // after four 001 entries.
    QCOMPARE(column(older.db(), "select Key from ConfigTable order by Key"), QString("1 ExamTime").split(' '));
    QCOMPARE(column(older.db(), "select type from tQueLog order by logId"), QString("001 001 001 001 002").split(' '));
    QVERIFY(!older.db().tables().contains("tKnowPoint"));

    QCOMPARE(scalar(newer.db(), "select count(*) from tKnowPoint").toInt(), 3);
    QCOMPARE(scalar(newer.db(), "select dflt_value from pragma_table_info('tCate') where name = 'isNew'").toString(),
             QStringLiteral("0"));
    QCOMPARE(
        scalar(newer.db(), "select dflt_value from pragma_table_info('tCateList') where name = 'source'").toString(),
        QStringLiteral("'官方'"));
    // A column with no default gives NULL here; a failed query would return the "failed:" string
    // instead, which is not null.
    QVERIFY(scalar(newer.db(), "select dflt_value from pragma_table_info('tQue') where name = 'videoUrl'").isNull());
    // Every group in the newer bank must carry the text default, so the filtered count equals the
    // total count.
    QCOMPARE(scalar(newer.db(), "select count(*) from tCateList where source = '官方'").toInt(),
             scalar(newer.db(), "select count(*) from tCateList").toInt());

    const QString removedAndAdded = "select group_concat(queId) from (select queId from tQue where queId in "
                                    "(106, 111, 125, 126) order by queId)";
    // Questions 106 and 111 exist only in the older bank and 125 and 126 only in the newer one.
    QCOMPARE(scalar(older.db(), removedAndAdded).toString(), QStringLiteral("106,111"));
    QCOMPARE(scalar(newer.db(), removedAndAdded).toString(), QStringLiteral("125,126"));
    QVERIFY(scalar(older.db(), "select queText from tQue where queId = 101") !=
            scalar(newer.db(), "select queText from tQue where queId = 101"));
    // The newer bank carries no answer state or favourites, so every question starts fresh.
    QCOMPARE(scalar(newer.db(), "select count(*) from tQue where userStatus != 0 or userFav != 0").toInt(), 0);
    QCOMPARE(scalar(newer.db(), "select count(*) from ytQue where queId = 2010").toInt(), 1);
    QVERIFY(QFileInfo::exists(DemoBankGenerator::newerBankFolder(dir.path()) + "/images/tu4.png"));
}

// A folder that already holds a bank must make writeLargeBank refuse, name the file in errorText,
// and leave the file's bytes unchanged.
void TestDemoBank::existingBankIsNeverReplaced()
{
    QTemporaryDir dir;
    QVERIFY(DemoBankFixture::copySmallBankTo(dir.path()));
    const QByteArray before = fileDigest(dir.filePath("MedicalDB.db"));
    DemoBankGenerator generator;
    QVERIFY(!generator.writeLargeBank(dir.path(), 10));
    QVERIFY(generator.errorText().contains("MedicalDB.db"));
    // Comparing digests taken before and after proves the file was not rewritten, even with
    // identical content.
    QCOMPARE(fileDigest(dir.filePath("MedicalDB.db")), before);
}

QTEST_GUILESS_MAIN(TestDemoBank)
#include "TestDemoBank.moc"
