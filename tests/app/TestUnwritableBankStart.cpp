#include "app/MainWidget.h"
#include "db/SqliteClass.h"
#include "support/DemoBankFixture.h"
#include "support/ProgramLog.h"
#include "support/SaveFailureBoxes.h"
#include "support/SmallBankCopy.h"
#include "support/TempWorkDir.h"

#include <QCryptographicHash>
#include <QtTest>

#include <memory>

// A bank that opens but that the learner's account cannot write: the learner is told
// once at start that answers, notes and favourites will not be kept and why, and the
// program goes on reading the bank; a save of another kind is told at its first failure.
// The reason is in logs.txt.
class TestUnwritableBankStart : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startUp_data();
    void startUp();

private:
    static QByteArray bankDigest();

    std::unique_ptr<TempWorkDir> m_folder;
};

void TestUnwritableBankStart::init()
{
    m_folder = std::make_unique<TempWorkDir>();
    QVERIFY(DemoBankFixture::copySmallBankTo(m_folder->filePath("data")));
    SaveFailureBoxes::reset();
}

void TestUnwritableBankStart::cleanup()
{
    SmallBankCopy::connection().setConnectOptions(QString());
    SqliteClass::instance()->closeDatabase();
    SaveFailureBoxes::reset();
    m_folder.reset();
}

QByteArray TestUnwritableBankStart::bankDigest()
{
    QFile bank(QStringLiteral("data/MedicalDB.db"));
    return bank.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(bank.readAll(), QCryptographicHash::Sha256)
                                          : QByteArray();
}

void TestUnwritableBankStart::startUp_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QStringList>("told");
    QTest::addColumn<QStringList>("toldAfterExamDate");
    QTest::newRow("bank that can be written") << false << QStringList() << QStringList();
    const QString atStart =
        QStringLiteral("题库文件[./data/MedicalDB.db]不能写入,本次做题的答案、笔记和收藏都不会被保存.");
    QTest::newRow("bank the engine may only read")
        << true << QStringList{atStart}
        << QStringList{QStringLiteral("考试日期没有保存:题库文件或其所在的文件夹不能写入."), atStart};
}

void TestUnwritableBankStart::startUp()
{
    QFETCH(bool, readOnly);
    QFETCH(QStringList, told);
    QFETCH(QStringList, toldAfterExamDate);
    ProgramLog log;
    // As the engine opens a file that the learner may not write (tests run as root).
    if (readOnly)
        SmallBankCopy::connection().setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    const QByteArray before = bankDigest();

    MainWidget window;
    QCOMPARE(window.initUi(), 0);
    QCOMPARE(SaveFailureBoxes::allShown(), told);
    QCOMPARE(ProgramLog::linesWith(QStringLiteral("题库文件[./data/MedicalDB.db]不能写入")).size(), readOnly ? 1 : 0);

    // The program goes on: a save the learner asks for is stored, or its kind is told once.
    const QDate examDate = QDate::currentDate().addDays(30);
    window.receiveDateTime(examDate);
    const QVariant stored = SmallBankCopy::scalar("select V1 from ConfigTable where Key = 'ExamTime'");
    QCOMPARE(stored, readOnly ? QVariant() : QVariant(examDate.toString("yyyy-MM-dd")));
    window.receiveDateTime(examDate);
    QCOMPARE(SaveFailureBoxes::allShown(), toldAfterExamDate);
    if (readOnly)
        QCOMPARE(bankDigest(), before);
}

QTEST_MAIN(TestUnwritableBankStart)
#include "TestUnwritableBankStart.moc"
