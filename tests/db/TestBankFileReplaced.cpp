#include "db/BankConnection.h"
#include "db/SqliteClass.h"
#include "support/BankReplacement.h"
#include "support/CraftedBank.h"
#include "support/EventWait.h"
#include "support/SmallBankCopy.h"
#include "support/TempWorkDir.h"

#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>

namespace
{
const char kReplaced[] = "题库已被其他程序替换";

QString questionText(int queId)
{
    return SmallBankCopy::scalar(QStringLiteral("select queText from tQue where queId = %1").arg(queId)).toString();
}
} // namespace

// Another program renames a file over the open bank (a copy tool, a sync, a learner's mv):
// the connection still holds the file that was there, which the engine no longer writes.
// Every write is refused as one into a replaced bank and the screens are told once; the
// file now in the bank's place is opened instead only when it is a whole bank of the
// program, and never under a thread that is still reading rows.
class TestBankFileReplaced : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void renamedFileIsToldAndTaken_data();
    void renamedFileIsToldAndTaken();
    void eachFileRenamedOverIsToldOnce();
    void openingWaitsForRowsBeingRead();

private:
    // What stands at the bank's place afterwards.
    enum Landing { OtherBank, NotABank, Nothing };

    QString bankPath() const { return m_bank->folder() + QStringLiteral("/MedicalDB.db"); }
    QString otherPath() const { return m_bank->folder() + QStringLiteral("/other.db"); }
    // A copy of the bank whose question 101 reads "另一科目的题目".
    bool writeOtherSubject() const;

    TempWorkDir m_workDir;
    QScopedPointer<SmallBankCopy> m_bank;
};

void TestBankFileReplaced::init()
{
    m_bank.reset(new SmallBankCopy);
    QVERIFY(m_bank->isOpen());
}

void TestBankFileReplaced::cleanup()
{
    m_bank.reset();
}

bool TestBankFileReplaced::writeOtherSubject() const
{
    if (!QFile::copy(bankPath(), otherPath()))
        return false;
    BankConnection other(QStringLiteral("other subject"));
    return other.open(otherPath(), false) &&
           QSqlQuery(other.database())
               .exec(QStringLiteral("update tQue set queText = '另一科目的题目' where queId = 101"));
}

void TestBankFileReplaced::renamedFileIsToldAndTaken_data()
{
    QTest::addColumn<int>("landing");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("another subject's bank") << int(OtherBank) << QString();
    QTest::newRow("a file with the program's key and no tables") << int(NotABank) << QStringLiteral("缺少数据表");
    // A bank removed with nothing in its place was not replaced.
    QTest::newRow("nothing") << int(Nothing) << QString();
}

void TestBankFileReplaced::renamedFileIsToldAndTaken()
{
    QFETCH(int, landing);
    QFETCH(QString, refusal);
    SqliteClass *sqlite = SqliteClass::instance();
    const QString shown = questionText(101);
    switch (landing) {
    case OtherBank:
        QVERIFY(writeOtherSubject());
        QVERIFY(BankReplacement::renameOver(otherPath(), bankPath()));
        break;
    case NotABank:
        QVERIFY(CraftedBank::write(CraftedBank::WithoutTables, bankPath(), otherPath()));
        QVERIFY(BankReplacement::renameOver(otherPath(), bankPath()));
        break;
    default:
        QVERIFY(QFile::remove(bankPath()));
        break;
    }
    const bool replaced = landing != Nothing;
    QSignalSpy told(sqlite, &SqliteClass::sendBankReplaced);

    // Every write is refused, as one into a replaced bank when a file stands in its place.
    QCOMPARE(sqlite->setUserFav(101, 1), -1);
    QVERIFY2(sqlite->lastError().contains(QString::fromUtf8(kReplaced)) == replaced, qPrintable(sqlite->lastError()));
    QCOMPARE(sqlite->setSysConfig(QStringLiteral("replaced"), QStringLiteral("1")), -1);
    QVERIFY2(sqlite->lastError().contains(QString::fromUtf8(kReplaced)) == replaced, qPrintable(sqlite->lastError()));
    QCOMPARE(told.count(), replaced ? 1 : 0);

    // Only a whole bank of the program is opened in its place; else the connection stays on
    // the file it had, which reads as before.
    const int opened = sqlite->openReplacingBankFile();
    QVERIFY2(opened == (refusal.isEmpty() ? 0 : -1), qPrintable(sqlite->lastError()));
    if (!refusal.isEmpty())
        QVERIFY2(sqlite->lastError().contains(refusal), qPrintable(sqlite->lastError()));
    const bool taken = landing == OtherBank;
    QCOMPARE(questionText(101), taken ? QStringLiteral("另一科目的题目") : shown);
    QCOMPARE(sqlite->setUserFav(101, 1), taken ? 0 : -1);
    QCOMPARE(QFile::exists(bankPath()), landing != Nothing);
    if (!taken)
        return;
    BankConnection check(QStringLiteral("check"));
    QVERIFY(check.open(bankPath(), true));
    QSqlQuery favourite(check.database());
    QVERIFY(favourite.exec(QStringLiteral("select userFav from tQue where queId = 101")) && favourite.next());
    QCOMPARE(favourite.value(0).toInt(), 1);
}

void TestBankFileReplaced::eachFileRenamedOverIsToldOnce()
{
    SqliteClass *sqlite = SqliteClass::instance();
    QSignalSpy told(sqlite, &SqliteClass::sendBankReplaced);
    for (int round = 1; round <= 2; ++round) {
        QVERIFY(writeOtherSubject());
        QVERIFY(BankReplacement::renameOver(otherPath(), bankPath()));
        QCOMPARE(sqlite->setUserFav(101, round), -1);
        QCOMPARE(sqlite->setUserFav(102, round), -1);
        QCOMPARE(told.count(), round);
        QVERIFY2(sqlite->openReplacingBankFile() == 0, qPrintable(sqlite->lastError()));
    }
}

void TestBankFileReplaced::openingWaitsForRowsBeingRead()
{
    QVERIFY(writeOtherSubject());
    QVERIFY(BankReplacement::renameOver(otherPath(), bankPath()));
    SqliteClass *sqlite = SqliteClass::instance();
    const int questions = SmallBankCopy::scalar(QStringLiteral("select count(*) from tQue")).toInt();
    QVERIFY(questions > 2);

    // A query thread is reading the bank's rows, as a list loading in the background does.
    QSemaphore firstRow;
    int read = 0;
    const QSqlDatabase connection = SmallBankCopy::connection();
    QScopedPointer<QThread> reader(QThread::create([&] {
        QSqlQuery rows(connection);
        if (!rows.exec(QStringLiteral("select queId from tQue")) || !rows.next()) {
            firstRow.release();
            return;
        }
        read = 1;
        firstRow.release();
        QThread::msleep(200);
        while (rows.next())
            ++read;
    }));
    reader->start();
    firstRow.acquire();

    QVERIFY2(sqlite->openReplacingBankFile() == 0, qPrintable(sqlite->lastError()));
    QVERIFY(reader->wait(kEventWaitMs));
    // The reader got every row of the file it began on; the connection reads the new one.
    QCOMPARE(read, questions);
    QCOMPARE(questionText(101), QStringLiteral("另一科目的题目"));
}

QTEST_MAIN(TestBankFileReplaced)
#include "TestBankFileReplaced.moc"
