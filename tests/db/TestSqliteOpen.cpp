#include "core/SecretSettings.h"
#include "db/SqliteClass.h"
#include "support/DemoBankFixture.h"
#include "support/TempWorkDir.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QtTest>

// Opening the bank: the result codes, their messages, what the connection and
// the file look like afterwards.
class TestSqliteOpen : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void openCodes_data();
    void openCodes();
    void fileModeDoesNotChangeTheDatabaseDirectory();
    void closedConnectionOpensAgain();

private:
    static bool connectionIsOpen();
    static QByteArray digest(const QString &path);

    TempWorkDir m_workDir;
    QTemporaryDir m_dir;
};

bool TestSqliteOpen::connectionIsOpen()
{
    return QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false).isOpen();
}

QByteArray TestSqliteOpen::digest(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

void TestSqliteOpen::init()
{
    QVERIFY(m_dir.isValid());
    // A known earlier failure, so that every row can see whether the text changed.
    SqliteClass::instance()->openDatabase(m_dir.filePath("no-such-folder/x.db"), QString(), 1);
}

void TestSqliteOpen::cleanup()
{
    SqliteClass::instance()->closeDatabase();
}

void TestSqliteOpen::openCodes_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("code");
    // %1 = the folder passed in, %2 = the path of the failure before
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("openAfterwards");
    QTest::addColumn<bool>("fileAfterwards");

    const QString passphrase = SecretSettings::databasePassphrase();
    const QString unchanged = QStringLiteral("[Error:]打开[%2]数据库失败.");
    QTest::newRow("missing file") << "missing" << passphrase << 1 << "[Error:]缺少[%1]数据库文件." << false << false;
    QTest::newRow("0-byte file") << "empty" << passphrase << 1 << "[Error:]缺少[%1]数据库文件." << true << true;
    QTest::newRow("right key") << "bank" << passphrase << 2 << unchanged << true << true;
    QTest::newRow("wrong key") << "bank" << QStringLiteral("not-the-passphrase") << 0 << "[Error:]错误的数据库密码"
                               << false << true;
    QTest::newRow("no key on a keyed bank") << "bank" << QString() << 0 << "[Error:]错误的数据库密码" << false << true;
    QTest::newRow("folder missing") << "no folder" << passphrase << -1 << "[Error:]打开[%1]数据库失败." << false
                                    << false;
    QTest::newRow("a folder in place of the file")
        << "folder as file" << passphrase << -1 << "[Error:]打开[%1]数据库失败." << false << true;
}

void TestSqliteOpen::openCodes()
{
    QFETCH(QString, setup);
    QFETCH(QString, password);
    QFETCH(int, code);
    QFETCH(QString, message);
    QFETCH(bool, openAfterwards);
    QFETCH(bool, fileAfterwards);

    const QString folder = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
    if (setup != QLatin1String("no folder"))
        QVERIFY(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/MedicalDB.db");
    if (setup == QLatin1String("empty")) {
        QFile empty(file);
        QVERIFY(empty.open(QIODevice::WriteOnly));
    } else if (setup == QLatin1String("bank")) {
        QVERIFY(DemoBankFixture::copySmallBankTo(folder));
    } else if (setup == QLatin1String("folder as file")) {
        QVERIFY(QDir().mkpath(file));
    }
    const QByteArray before = digest(file);

    SqliteClass *sqlite = SqliteClass::instance();
    QCOMPARE(sqlite->openDatabase(folder, password, 0), code);

    QCOMPARE(sqlite->lastError(),
             QString(message).replace("%1", folder).replace("%2", m_dir.filePath("no-such-folder/x.db")));
    QCOMPARE(sqlite->getDatabaseDir(), folder);
    QCOMPARE(connectionIsOpen(), openAfterwards);
    QCOMPARE(QFileInfo::exists(file), fileAfterwards);
    if (setup == QLatin1String("bank") || setup == QLatin1String("empty"))
        QCOMPARE(digest(file), before);
}

void TestSqliteOpen::fileModeDoesNotChangeTheDatabaseDirectory()
{
    const QString folder = m_dir.filePath("file-mode");
    QVERIFY(DemoBankFixture::copySmallBankTo(folder));
    SqliteClass *sqlite = SqliteClass::instance();
    sqlite->openDatabase(m_dir.path(), SecretSettings::databasePassphrase(), 0);
    sqlite->closeDatabase();

    QCOMPARE(sqlite->openDatabase(folder + "/MedicalDB.db", SecretSettings::databasePassphrase(), 1), 2);
    QCOMPARE(sqlite->getDatabaseDir(), m_dir.path());
}

void TestSqliteOpen::closedConnectionOpensAgain()
{
    const QString folder = m_dir.filePath("reopen");
    QVERIFY(DemoBankFixture::copySmallBankTo(folder));
    SqliteClass *sqlite = SqliteClass::instance();
    QCOMPARE(sqlite->openDatabase(folder, SecretSettings::databasePassphrase(), 0), 2);
    sqlite->closeDatabase();
    QVERIFY(!connectionIsOpen());
    QCOMPARE(sqlite->openDatabase(folder, SecretSettings::databasePassphrase(), 0), 2);
    QVERIFY(sqlite->checkKey());
}

QTEST_GUILESS_MAIN(TestSqliteOpen)
#include "TestSqliteOpen.moc"
