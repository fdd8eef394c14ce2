/*
 * Reads values and result metadata back through the cipher driver from a fresh file. The file
 * holds a table with one row under declared column types and a table of the integers 0 to 4. The
 * tests check which QVariant type each storage class arrives as under every numerical precision
 * policy. They also check the names and types in a result's record with and without a row, and
 * that the row count stays unknown. The rest covers how next, previous, first, last and seek move
 * through scrollable and forward-only results. init() must run before each test.
 */
#include "db/VSQLiteCipherDriver.h"
#include "support/CipherTestDatabase.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

// Column values, column records and moving through the rows of a result.
class TestCipherDriverValues : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void valueTypes_data();
    void valueTypes();
    void columnRecord_data();
    void columnRecord();
    void integerColumnArrivesAs64Bit();
    void nonSelectHasNoRecord();
    void sizeIsUnknown();
    void navigation_data();
    void navigation();

private:
    QScopedPointer<QTemporaryDir> m_dir;
    QScopedPointer<CipherTestDatabase> m_connection;
};

using FieldTypes = QVector<int>;

void TestCipherDriverValues::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    m_connection.reset(new CipherTestDatabase(m_dir->filePath("bank.db")));
    QVERIFY(m_connection->db().open());
    // u has no declared type, so its column type can only come from its value. numbers holds 0 to
    // 4 so that navigation can compare each row's value with its index.
    QVERIFY(m_connection->run({
        "CREATE TABLE typed (i INTEGER, r REAL, t TEXT, b BLOB, n NUMERIC(10,2), v VARCHAR(20), f BOOLEAN, u)",
        "INSERT INTO typed VALUES (1, 1.5, 'x', x'00', 2.25, 'y', 1, 'z')",
        "CREATE TABLE numbers (n INTEGER)",
        "INSERT INTO numbers VALUES (0), (1), (2), (3), (4)",
    }));
}

void TestCipherDriverValues::cleanup()
{
    m_connection.reset();
}

void TestCipherDriverValues::valueTypes_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<int>("policy");
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<bool>("null");

    // Every case except REAL is added once per policy, because the policy changes only how
    // floating-point values arrive.
    const QList<QPair<const char *, QSql::NumericalPrecisionPolicy>> policies = {
        {"high", QSql::HighPrecision},
        {"double", QSql::LowPrecisionDouble},
        {"int32", QSql::LowPrecisionInt32},
        {"int64", QSql::LowPrecisionInt64},
    };
    for (const auto &policy : policies) {
        // Row names join the case and the policy, for example "NULL, high".
        auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s, %s", name, policy.first); };
        // NULL comes back as a null QVariant of String type.
        row("NULL") << "NULL" << int(policy.second) << QVariant(QVariant::String) << true;
        // Integers arrive as qlonglong under every policy, HighPrecision included.
        row("INTEGER") << "42" << int(policy.second) << QVariant(qlonglong(42)) << false;
        row("INTEGER beyond 32 bits") << "1099511627776" << int(policy.second) << QVariant(qlonglong(1) << 40) << false;
        row("TEXT") << "'文本'" << int(policy.second) << QVariant(QStringLiteral("文本")) << false;
        row("empty TEXT") << "''" << int(policy.second) << QVariant(QStringLiteral("")) << false;
        row("BLOB") << "x'00ff'" << int(policy.second) << QVariant(QByteArray("\0\xff", 2)) << false;
        row("empty BLOB") << "x''" << int(policy.second) << QVariant(QByteArray("")) << false;
    }
    QTest::newRow("REAL, high") << "2.75" << int(QSql::HighPrecision) << QVariant(2.75) << false;
    QTest::newRow("REAL, double") << "2.75" << int(QSql::LowPrecisionDouble) << QVariant(2.75) << false;
    // Int32 truncates 2.75 to the int 2, and Int64 truncates -2.75 towards zero, giving -2.
    QTest::newRow("REAL, int32") << "2.75" << int(QSql::LowPrecisionInt32) << QVariant(2) << false;
    QTest::newRow("REAL, int64") << "-2.75" << int(QSql::LowPrecisionInt64) << QVariant(qlonglong(-2)) << false;
}

void TestCipherDriverValues::valueTypes()
{
    QFETCH(QString, expression);
    QFETCH(int, policy);
    QFETCH(QVariant, expected);
    QFETCH(bool, null);

    QSqlQuery query(m_connection->db());
    query.setNumericalPrecisionPolicy(QSql::NumericalPrecisionPolicy(policy));
    QVERIFY(query.exec("SELECT " + expression));
    QVERIFY(query.next());
    const QVariant value = query.value(0);
    // Type and null state are compared before equality because QVariant comparison converts
    // between types.
    QCOMPARE(value.userType(), expected.userType());
    QCOMPARE(value.isNull(), null);
    // The query's own isNull() must agree with the value's null state.
    QCOMPARE(query.isNull(0), null);
    QCOMPARE(value, expected);
}

void TestCipherDriverValues::columnRecord_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<FieldTypes>("types");
    QTest::addColumn<FieldTypes>("sqlTypes");

    const QStringList typedNames = {"i", "r", "t", "b", "n", "v", "f", "u"};
    // Seven declared types cover the columns i to f: INTEGER gives Int, REAL and NUMERIC(10,2)
    // give Double, TEXT, VARCHAR(20) and BOOLEAN give String, and BLOB gives ByteArray. The
    // undeclared u is appended per row.
    const FieldTypes declared = {QVariant::Int,    QVariant::Double, QVariant::String, QVariant::ByteArray,
                                 QVariant::Double, QVariant::String, QVariant::String};
    // With a row, u takes String from its text value, and typeID holds each value's storage class,
    // so NUMERIC 2.25 gives SQLITE_FLOAT and BOOLEAN 1 gives SQLITE_INTEGER.
    QTest::newRow("declared types, a row")
        << "SELECT * FROM typed" << typedNames << (FieldTypes(declared) << QVariant::String)
        << FieldTypes({SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB, SQLITE_FLOAT, SQLITE_TEXT,
                       SQLITE_INTEGER, SQLITE_TEXT});
    // Without a row, u has no type and every typeID is -1.
    QTest::newRow("declared types, no row") << "SELECT * FROM typed WHERE 0" << typedNames
                                            << (FieldTypes(declared) << QVariant::Invalid) << FieldTypes(8, -1);
    // Expressions have no declared type, so their types follow the first row's values, and NULL
    // gives Invalid.
    QTest::newRow("expressions, a row")
        << "SELECT 1 AS a, 1.5 AS b, 'x' AS c, x'00' AS d, NULL AS e" << QStringList({"a", "b", "c", "d", "e"})
        << FieldTypes({QVariant::Int, QVariant::Double, QVariant::String, QVariant::ByteArray, QVariant::Invalid})
        << FieldTypes({SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB, SQLITE_NULL});
    QTest::newRow("expressions, no row") << "SELECT 1 AS a, 'x' AS c WHERE 0" << QStringList({"a", "c"})
                                         << FieldTypes({QVariant::Invalid, QVariant::Invalid}) << FieldTypes(2, -1);
    // "typed.i" keeps i after its last dot. The name a."b" keeps "b" after its last dot and then
    // loses the quotes, leaving b.
    QTest::newRow("name after the last dot, quotes removed")
        << "SELECT i AS \"typed.i\", t AS \"a.\"\"b\"\"\" FROM typed" << QStringList({"i", "b"})
        << FieldTypes({QVariant::Int, QVariant::String}) << FieldTypes({SQLITE_INTEGER, SQLITE_TEXT});
}

void TestCipherDriverValues::columnRecord()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, names);
    QFETCH(FieldTypes, types);
    QFETCH(FieldTypes, sqlTypes);

    QSqlQuery query(m_connection->db());
    QVERIFY2(query.exec(sql), qPrintable(query.lastError().text()));
    QVERIFY(query.isSelect());
    // record() is read right after exec(), before any next(), yet the row cases expect types taken
    // from the first row's values.
    const QSqlRecord record = query.record();
    QCOMPARE(record.count(), names.size());
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField field = record.field(i);
        QCOMPARE(field.name(), names.at(i));
        QCOMPARE(int(field.type()), types.at(i));
        QCOMPARE(field.typeID(), sqlTypes.at(i));
    }
}

void TestCipherDriverValues::integerColumnArrivesAs64Bit()
{
    QSqlQuery query(m_connection->db());
    QVERIFY(query.exec("SELECT i FROM typed"));
    QVERIFY(query.next());
    // The record reports an INTEGER column as Int while the value itself arrives as qlonglong.
    QCOMPARE(query.record().field(0).type(), QVariant::Int);
    QCOMPARE(query.value(0).userType(), int(QMetaType::LongLong));
}

void TestCipherDriverValues::nonSelectHasNoRecord()
{
    QSqlQuery query(m_connection->db());
    QVERIFY(query.exec("UPDATE numbers SET n = n + 1"));
    // An UPDATE leaves the query active but with no columns and no rows.
    QVERIFY(query.isActive());
    QVERIFY(!query.isSelect());
    QVERIFY(query.record().isEmpty());
    QVERIFY(!query.next());
}

void TestCipherDriverValues::sizeIsUnknown()
{
    QSqlQuery query(m_connection->db());
    QVERIFY(query.exec("SELECT n FROM numbers"));
    // size() stays -1 even after all five rows have been read.
    QCOMPARE(query.size(), -1);
    int rows = 0;
    while (query.next())
        ++rows;
    QCOMPARE(rows, 5);
    QCOMPARE(query.size(), -1);
}

// Each step is "operation=expected row", with -1 for a move that fails.
void TestCipherDriverValues::navigation_data()
{
    QTest::addColumn<bool>("forwardOnly");
    QTest::addColumn<QStringList>("steps");

    // Here seek9 fails past the end, and previous then returns to the last row, 4.
    QTest::newRow("scrollable") << false
                                << QStringList({"next=0", "next=1", "last=4", "previous=3", "first=0", "seek2=2",
                                                "seek9=-1", "previous=4", "next=-1", "seek1=1"});
    QTest::newRow("scrollable, last first") << false << QStringList({"last=4", "first=0", "next=1", "seek4=4"});
    // A forward-only result can seek ahead, for example from 0 to 3, but refuses previous.
    QTest::newRow("forward only") << true << QStringList({"next=0", "seek3=3", "previous=-1", "next=4", "next=-1"});
    QTest::newRow("forward only, last") << true << QStringList({"next=0", "last=4", "next=-1"});
    // A finished statement must not start over when asked for more rows.
    QTest::newRow("forward only, after the end")
        << true << QStringList({"seek4=4", "next=-1", "seek0=-1", "last=-1", "next=-1"});
    // A scrollable result can return to row 0 after a failed move past the end.
    QTest::newRow("scrollable, after the end") << false << QStringList({"seek5=-1", "next=-1", "seek0=0", "last=4"});
}

void TestCipherDriverValues::navigation()
{
    QFETCH(bool, forwardOnly);
    QFETCH(QStringList, steps);

    QSqlQuery query(m_connection->db());
    query.setForwardOnly(forwardOnly);
    QVERIFY(query.exec("SELECT n FROM numbers ORDER BY n"));
    for (const QString &step : steps) {
        // The text before '=' names the move, and the number after it is both the expected at()
        // and the expected value.
        const QString operation = step.section('=', 0, 0);
        const int expected = step.section('=', 1).toInt();
        bool moved = false;
        if (operation == "next")
            moved = query.next();
        else if (operation == "previous")
            moved = query.previous();
        else if (operation == "first")
            moved = query.first();
        else if (operation == "last")
            moved = query.last();
        else if (operation.startsWith("seek"))
            moved = query.seek(operation.mid(4).toInt());
        else
            QFAIL(qPrintable("unknown step " + step));
        QVERIFY2(moved == (expected >= 0), qPrintable(step));
        // ORDER BY n makes each value equal its row index, so one number checks both position and
        // content.
        if (moved) {
            QCOMPARE(query.at(), expected);
            QCOMPARE(query.value(0).toInt(), expected);
        }
    }
    // Failed moves must not leave an error on the query.
    QVERIFY(!query.lastError().isValid());
}

QTEST_GUILESS_MAIN(TestCipherDriverValues)
#include "TestCipherDriverValues.moc"
