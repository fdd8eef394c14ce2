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
    for (int code = -1; code <= 17; ++code)
        QTest::addRow("code %d", code) << code << (code == 3 || code == 4 || code == 7);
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
