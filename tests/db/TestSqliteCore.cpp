#include "db/SqliteClass.h"
#include "support/RecordingWebClient.h"
#include "support/TempWorkDir.h"

#include <QFile>
#include <QPointer>
#include <QtTest>

// The singleton's small services: the text scrambler, the group-type predicate and
// the ownership of the web-service client.
class TestSqliteCore : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void scrambleText_data();
    void scrambleText();
    void isGroupType_data();
    void isGroupType();
    void ownsTheWebClient();

private:
    TempWorkDir m_workDir;
};

void TestSqliteCore::initTestCase()
{
    // A scrambler key of the installation's own, so the vectors do not depend on the built-in one.
    QFile config(m_workDir.filePath("Config.ini"));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write("[Security]\nScramblerKey=QWERTYUIOPASDFGH\n");
}

void TestSqliteCore::scrambleText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("scrambled");
    QTest::newRow("empty") << QStringLiteral("") << QStringLiteral("");
    // The 17th byte is combined with the key's first byte again.
    QTest::newRow("17 characters") << QStringLiteral("abcdefghijklmnopq") << QStringLiteral("MDUmNjE/MiEmOio/KSgoOCA=");
    // Two bytes in GBK (D6 D0), so two key bytes.
    QTest::newRow("one Chinese character") << QStringLiteral("中") << QStringLiteral("h4c=");
    QTest::newRow("mixed") << QStringLiteral("口腔a") << QStringLiteral("7o2C6TU=");
}

void TestSqliteCore::scrambleText()
{
    QFETCH(QString, text);
    QFETCH(QString, scrambled);
    QCOMPARE(SqliteClass::scrambleText(text), scrambled);
}

void TestSqliteCore::isGroupType_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("group");
    // Only A3, A4 and B1 gather several questions under one stem.
    QTest::newRow("0") << 0 << false;
    QTest::newRow("1 A1") << 1 << false;
    QTest::newRow("2 A2") << 2 << false;
    QTest::newRow("3 A3") << 3 << true;
    QTest::newRow("4 A4") << 4 << true;
    QTest::newRow("5") << 5 << false;
    QTest::newRow("6 X") << 6 << false;
    QTest::newRow("7 B1") << 7 << true;
    QTest::newRow("8") << 8 << false;
    QTest::newRow("9") << 9 << false;
    QTest::newRow("10 fill in") << 10 << false;
    QTest::newRow("11 true or false") << 11 << false;
    QTest::newRow("12 term") << 12 << false;
    QTest::newRow("13") << 13 << false;
    QTest::newRow("14 short answer") << 14 << false;
    QTest::newRow("15") << 15 << false;
    QTest::newRow("16 essay") << 16 << false;
}

void TestSqliteCore::isGroupType()
{
    QFETCH(int, code);
    QFETCH(bool, group);
    QCOMPARE(SqliteClass::isGroupType(code), group);
}

void TestSqliteCore::ownsTheWebClient()
{
    SqliteClass *sqlite = SqliteClass::instance();
    QPointer<RecordingWebClient> first = new RecordingWebClient;
    QPointer<RecordingWebClient> second = new RecordingWebClient;
    sqlite->setWebClient(first);
    sqlite->setWebClient(first);
    QVERIFY(first);
    sqlite->setWebClient(second);
    QVERIFY(!first);
    QVERIFY(second);
    sqlite->setWebClient(nullptr);
    QVERIFY(!second);
}

QTEST_GUILESS_MAIN(TestSqliteCore)
#include "TestSqliteCore.moc"
