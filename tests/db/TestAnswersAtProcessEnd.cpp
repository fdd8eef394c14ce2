#include "core/LogHandler.h"
#include "core/SecretSettings.h"
#include "db/AnswerSaveQueue.h"
#include "db/BankConnection.h"
#include "db/SqliteClass.h"
#include "support/SmallBankCopy.h"

#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

// An answer still waiting for another program's lock when the application object goes, by
// an end that did not wait for it (a test program, an end past the window): the queue gives
// it up and logs it before the object is gone, and the process ends normally, with nothing
// of the queue left running into the end of the process. A child process of this program
// ends so while the test holds the lock.
class TestAnswersAtProcessEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void answerWaitingAsTheApplicationGoes();
};

namespace
{
const char kEndChildBank[] = "ANSWERS_AT_END_CHILD_BANK";
const char kEndChildOpened[] = "BANK OPENED";
const char kEndChildGone[] = "APPLICATION GONE";
// q104 of the small bank, not answered there.
const int kEndChildQuestion = 104;

int runAnswerEndChild(int argc, char *argv[])
{
    auto *application = new QCoreApplication(argc, argv);
    qInstallMessageHandler(logMessageHandler);
    if (SqliteClass::instance()->openDatabase(qEnvironmentVariable(kEndChildBank), SecretSettings::databasePassphrase(),
                                              0) != SqliteClass::Opened)
        return 3;
    // The lock is taken once the bank is open, which reads it.
    std::printf("%s\n", kEndChildOpened);
    std::fflush(stdout);
    char line[8];
    if (!std::fgets(line, sizeof line, stdin))
        return 5;
    if (AnswerSaveQueue::instance()->save(kEndChildQuestion, QStringLiteral("C"), QStringLiteral("2"),
                                          QStringLiteral("001")) != AnswerSaveQueue::Waiting)
        return 4;
    delete application;
    std::printf("%s\n", kEndChildGone);
    std::fflush(stdout);
    return 0;
}
} // namespace

void TestAnswersAtProcessEnd::initTestCase()
{
    QVERIFY(!DemoBankFixture::smallBankFolder().isEmpty());
}

void TestAnswersAtProcessEnd::answerWaitingAsTheApplicationGoes()
{
    SmallBankCopy bank;
    QVERIFY(bank.isOpen());
    const auto storedAnswer = [] {
        QSqlQuery query(SmallBankCopy::connection());
        if (!query.exec(QStringLiteral("select userAnswer from tQue where queId = %1").arg(kEndChildQuestion)) ||
            !query.next())
            return QStringLiteral("(not read)");
        return query.value(0).toString();
    };
    const QString before = storedAnswer();
    QTemporaryDir childFolder;
    QVERIFY(childFolder.isValid());

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kEndChildBank), bank.folder());
    child.setProcessEnvironment(environment);
    child.setWorkingDirectory(childFolder.path());
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(child.waitForStarted());
    QByteArray output;
    while (!output.contains(kEndChildOpened) && child.state() == QProcess::Running && child.waitForReadyRead(60000))
        output += child.readAllStandardOutput();
    QVERIFY2(output.contains(kEndChildOpened), output.constData());
    {
        BankConnection other(QStringLiteral("another program"));
        QVERIFY(other.open(bank.folder() + QStringLiteral("/MedicalDB.db"), false));
        QVERIFY(QSqlQuery(other.database()).exec(QStringLiteral("BEGIN EXCLUSIVE")));
        child.write("go\n");
        QVERIFY(child.waitForFinished(120000));
    }

    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    output += child.readAllStandardOutput();
    QVERIFY2(output.contains(kEndChildGone), output.constData());
    QFile log(childFolder.filePath(QStringLiteral("logs.txt")));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    QVERIFY2(logged.contains(QStringLiteral("题目%1的答案\"C\"没有保存:题库正被其他程序占用,程序结束时它仍在等待.")
                                 .arg(kEndChildQuestion)),
             qPrintable(logged));
    QCOMPARE(storedAnswer(), before);
}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet(kEndChildBank))
        return runAnswerEndChild(argc, argv);
    QCoreApplication app(argc, argv);
    TestAnswersAtProcessEnd test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "TestAnswersAtProcessEnd.moc"
