/*
 * Qt Test cases for the schema side of VSQLiteCipherDriver: listing tables by type, describing a
 * table's columns and primary key as a QSqlRecord and QSqlIndex, and quoting identifiers. init()
 * creates a fresh file holding three tables, a view and a temporary table. cleanup() destroys the
 * connection before the next row. describe() flattens each record into "name:type:flags" strings,
 * so a whole table can be checked against one QStringList.
 */
#include "db/VSQLiteCipherDriver.h"
#include "support/CipherTestDatabase.h"

#include <QSqlField>
#include <QSqlIndex>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

// Table lists, table descriptions and identifier escaping.
class TestCipherDriverSchema : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void tables_data();
    void tables();
    void tableDescription_data();
    void tableDescription();
    void closedDriverDescribesNothing();
    void escapeIdentifier_data();
    void escapeIdentifier();

private:
    QScopedPointer<QTemporaryDir> m_dir;
    // Reset in cleanup(), so the connection is closed before the next init() replaces the
    // directory that holds its file.
    QScopedPointer<CipherTestDatabase> m_connection;
};

// One field as "name:type:flags", flags from r (required), a (auto value) and
// "=default".
static QString describe(const QSqlField &field)
{
    // Flags are appended in the fixed order r, a, then =default; for example queId yields
    // "queId:int:r=7".
    QString flags;
    if (field.requiredStatus() == QSqlField::Required)
        flags += 'r';
    if (field.isAutoValue())
        flags += 'a';
    if (!field.defaultValue().isNull())
        flags += '=' + field.defaultValue().toString();
    // The type part is the QVariant type name, such as int, double, QString or QByteArray.
    return QStringLiteral("%1:%2:%3").arg(field.name(), QString::fromLatin1(QVariant::typeToName(field.type())), flags);
}

static QStringList describe(const QSqlRecord &record)
{
    QStringList fields;
    for (int i = 0; i < record.count(); ++i)
        fields << describe(record.field(i));
    return fields;
}

void TestCipherDriverSchema::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    m_connection.reset(new CipherTestDatabase(m_dir->filePath("bank.db")));
    QVERIFY(m_connection->db().open());
    // answers has a composite key of two INTEGER columns, items an INTEGER PRIMARY KEY that
    // aliases the row id, and codes an INT key that does not; scratch lives in the temp schema.
    QVERIFY(m_connection->run({
        "CREATE TABLE answers (userId INTEGER NOT NULL, queId INTEGER NOT NULL DEFAULT 7, note VARCHAR(200),"
        " score REAL, PRIMARY KEY (queId, userId))",
        "CREATE TABLE items (id INTEGER PRIMARY KEY, data BLOB, code INT)",
        "CREATE TABLE codes (code INT PRIMARY KEY, label TEXT DEFAULT 'none')",
        "CREATE VIEW answered AS SELECT queId FROM answers",
        "CREATE TEMP TABLE scratch (k TEXT PRIMARY KEY)",
    }));
}

void TestCipherDriverSchema::cleanup()
{
    m_connection.reset();
}

void TestCipherDriverSchema::tables_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("names");

    // Names come in creation order, with the temporary table after main's objects; sqlite_master
    // appears only when system tables are asked for.
    QTest::newRow("tables") << int(QSql::Tables) << QStringList({"answers", "items", "codes", "scratch"});
    QTest::newRow("views") << int(QSql::Views) << QStringList({"answered"});
    QTest::newRow("tables and views") << int(QSql::Tables | QSql::Views)
                                      << QStringList({"answers", "items", "codes", "answered", "scratch"});
    QTest::newRow("system tables") << int(QSql::SystemTables) << QStringList({"sqlite_master"});
    QTest::newRow("all") << int(QSql::AllTables)
                         << QStringList({"answers", "items", "codes", "answered", "scratch", "sqlite_master"});
}

void TestCipherDriverSchema::tables()
{
    QFETCH(int, type);
    QFETCH(QStringList, names);
    QCOMPARE(m_connection->db().tables(QSql::TableType(type)), names);
}

void TestCipherDriverSchema::tableDescription_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("record");
    QTest::addColumn<QStringList>("primaryIndex");

    // An INTEGER column in a composite key is no row id: the caller supplies it.
    QTest::newRow("composite key") << "answers"
                                   << QStringList({"userId:int:r", "queId:int:r=7", "note:QString:", "score:double:"})
                                   << QStringList({"userId:int:r", "queId:int:r=7"});
    const QStringList items = {"id:int:a", "data:QByteArray:", "code:int:"};
    QTest::newRow("row id key") << "items" << items << QStringList({"id:int:a"});
    // A quoted name and a schema-qualified name resolve to the same table as the bare name.
    QTest::newRow("escaped name") << "\"items\"" << items << QStringList({"id:int:a"});
    QTest::newRow("schema and name") << "main.items" << items << QStringList({"id:int:a"});
    QTest::newRow("INT key is no row id")
        << "codes" << QStringList({"code:int:", "label:QString:='none'"}) << QStringList({"code:int:"});
    QTest::newRow("temporary table") << "temp.scratch" << QStringList({"k:QString:"}) << QStringList({"k:QString:"});
    // A missing table, including a name with an embedded quote, gives an empty record and index
    // rather than an error.
    QTest::newRow("missing table") << "nowhere" << QStringList() << QStringList();
    QTest::newRow("name with a quote") << "no\"where" << QStringList() << QStringList();
}

void TestCipherDriverSchema::tableDescription()
{
    QFETCH(QString, table);
    QFETCH(QStringList, record);
    QFETCH(QStringList, primaryIndex);

    QCOMPARE(describe(m_connection->db().record(table)), record);
    QCOMPARE(describe(m_connection->db().primaryIndex(table)), primaryIndex);
}

void TestCipherDriverSchema::closedDriverDescribesNothing()
{
    m_connection->db().close();
    // Once closed, the driver answers every schema query with an empty result.
    QVERIFY(m_connection->driver()->tables(QSql::AllTables).isEmpty());
    QVERIFY(m_connection->driver()->record("answers").isEmpty());
    QVERIFY(m_connection->driver()->primaryIndex("answers").isEmpty());
}

void TestCipherDriverSchema::escapeIdentifier_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("escaped");

    // Each dot-separated part is quoted separately and inner quotes are doubled; a name already in
    // quotes, one that only starts with a quote, and an empty name are all returned unchanged.
    QTest::newRow("plain") << "tQue"
                           << "\"tQue\"";
    QTest::newRow("schema and table") << "main.tQue"
                                      << "\"main\".\"tQue\"";
    QTest::newRow("inner quote doubled") << "a\"b"
                                         << "\"a\"\"b\"";
    QTest::newRow("already escaped") << "\"tQue\""
                                     << "\"tQue\"";
    QTest::newRow("starts with a quote") << "\"tQue"
                                         << "\"tQue";
    QTest::newRow("empty") << ""
                           << "";
}

void TestCipherDriverSchema::escapeIdentifier()
{
    QFETCH(QString, identifier);
    QFETCH(QString, escaped);
    VSQLiteCipherDriver *driver = m_connection->driver();
    // Table names and field names must be escaped alike.
    QCOMPARE(driver->escapeIdentifier(identifier, QSqlDriver::TableName), escaped);
    QCOMPARE(driver->escapeIdentifier(identifier, QSqlDriver::FieldName), escaped);
}

QTEST_GUILESS_MAIN(TestCipherDriverSchema)
#include "TestCipherDriverSchema.moc"
