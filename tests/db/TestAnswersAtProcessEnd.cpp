#include "core/LogHandler.h"
#include "core/SecretSettings.h"
#include "db/AnswerSaveQueue.h"
#include "db/SqliteClass.h"
#include "db/WaitingAnswersFile.h"
#include "support/BankLockHolder.h"
#include "support/FifoRescue.h"
#include "support/FileBytes.h"
#include "support/ProgramLog.h"
#include "support/SmallBankCopy.h"
#include "support/TempWorkDir.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <memory>

#include <sys/stat.h>

// Answers waiting for another program's lock when the process ends. An end that did not wait
// for them (a test program, an end past the window) gives them up as the application object
// goes and logs them, and nothing of the queue runs into the end of the process. A kill leaves
// them beside the bank, and the next start stores them in their order. A child process of this
// program ends so while the test holds the lock; two children are two copies of the program on
// one bank. An answer given up leaves the file beside the bank, and what the next start finds
// there is taken only as the queue wrote it, and only while the bank holds nothing later.
class TestAnswersAtProcessEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void answerWaitingAsTheApplicationGoes();
    void answersWaitingWhenKilled_data();
    void answersWaitingWhenKilled();
    void answerGivenUpLeavesTheFile_data();
    void answerGivenUpLeavesTheFile();
    void unusableFileIgnored_data();
    void unusableFileIgnored();
    void fileThatCannotBeWritten();
    void staleFileNeverGivenAgain_data();
    void staleFileNeverGivenAgain();
    void leftAnswersOfThisBankOnly();
    void linkInPlaceOfTheFile();
    void twoCopiesOneKilled();

private:
    static QString storedAnswer(int queId);

    std::unique_ptr<TempWorkDir> m_folder;
};

namespace
{
const char kEndChildBank[] = "ANSWERS_AT_END_CHILD_BANK";
// "killed": the child waits with its answers until it is killed; "drained": it waits for them
// to go in and ends.
const char kEndChildEnding[] = "ANSWERS_AT_END_CHILD_ENDING";
const char kEndChildOpened[] = "BANK OPENED";
const char kEndChildWaiting[] = "ANSWERS WAITING";
const char kEndChildGone[] = "APPLICATION GONE";
const char kEndChildDrained[] = "ANSWERS STORED";
// q104 of the small bank, not answered there.
const int kEndChildQuestion = 104;
// Longer than the test: the lock goes when the test lets go of it.
const unsigned long kLockHeldToTheEndMs = 600000;
const unsigned long kQueueDrainMs = 20000;
const QString kAnswerType = QStringLiteral("001");

// What a child answers while the test holds the lock: one question twice, so that only the
// order in which the bank takes them gives the last answer.
QList<WaitingAnswersFile::Answer> killedChildAnswers()
{
    return {{104, QStringLiteral("C"), QStringLiteral("2"), kAnswerType, QDateTime()},
            {105, QStringLiteral("B"), QStringLiteral("1"), kAnswerType, QDateTime()},
            {104, QStringLiteral("答案E\n第二行"), QStringLiteral("2"), kAnswerType, QDateTime()}};
}

// What the other copy answers while the test holds the lock.
QList<WaitingAnswersFile::Answer> drainedChildAnswers()
{
    return {{106, QStringLiteral("A"), QStringLiteral("1"), kAnswerType, QDateTime()},
            {107, QStringLiteral("B"), QStringLiteral("2"), kAnswerType, QDateTime()}};
}

// A run of the program that is over: nothing holds its file.
const QString kOverRun = QStringLiteral("999999-0");

bool sameAnswers(const QList<WaitingAnswersFile::Answer> &one, const QList<WaitingAnswersFile::Answer> &other)
{
    const auto fields = [](const QList<WaitingAnswersFile::Answer> &answers) {
        QStringList texts;
        for (const WaitingAnswersFile::Answer &answer : answers)
            texts << QStringLiteral("%1|%2|%3|%4")
                         .arg(answer.queId)
                         .arg(answer.userAnswer, answer.userStatus, answer.type);
        return texts;
    };
    return fields(one) == fields(other);
}

void tellParent(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

int runAnswerEndChild(int argc, char *argv[])
{
    auto *application = new QCoreApplication(argc, argv);
    qInstallMessageHandler(logMessageHandler);
    if (SqliteClass::instance()->openDatabase(qEnvironmentVariable(kEndChildBank), SecretSettings::databasePassphrase(),
                                              0) != SqliteClass::Opened)
        return 3;
    // The lock is taken once the bank is open, which reads it.
    tellParent(kEndChildOpened);
    char line[8];
    if (!std::fgets(line, sizeof line, stdin))
        return 5;
    AnswerSaveQueue *queue = AnswerSaveQueue::instance();
    const QString ending = qEnvironmentVariable(kEndChildEnding);
    if (ending == QLatin1String("killed") || ending == QLatin1String("drained")) {
        const bool killed = ending == QLatin1String("killed");
        // As at the program's end, which waits for them as long as the learner lets it.
        queue->waitWithoutLimit(true);
        for (const WaitingAnswersFile::Answer &answer : killed ? killedChildAnswers() : drainedChildAnswers()) {
            if (queue->save(answer.queId, answer.userAnswer, answer.userStatus, answer.type) !=
                AnswerSaveQueue::Waiting)
                return 4;
        }
        tellParent(kEndChildWaiting);
        if (killed) {
            // Killed here.
            std::fgets(line, sizeof line, stdin);
            return 6;
        }
        if (!queue->waitUntilEmpty(kLockHeldToTheEndMs))
            return 7;
        tellParent(kEndChildDrained);
        delete application;
        return 0;
    }
    if (queue->save(kEndChildQuestion, QStringLiteral("C"), QStringLiteral("2"), kAnswerType) !=
        AnswerSaveQueue::Waiting)
        return 4;
    tellParent(kEndChildWaiting);
    if (!std::fgets(line, sizeof line, stdin))
        return 5;
    delete application;
    tellParent(kEndChildGone);
    return 0;
}

// A child process of this test program against the bank in `bankFolder`, its working folder
// (and so its logs.txt) in `workFolder`.
bool startChild(QProcess &child, const QString &bankFolder, const QString &workFolder, const QString &ending)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kEndChildBank), bankFolder);
    environment.insert(QString::fromLatin1(kEndChildEnding), ending);
    child.setProcessEnvironment(environment);
    child.setWorkingDirectory(workFolder);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    return child.waitForStarted();
}

// What the child has written to its standard output once it has written `line`, or has ended.
QByteArray childOutputUpTo(QProcess &child, QByteArray &output, const char *line)
{
    while (!output.contains(line) && child.state() == QProcess::Running && child.waitForReadyRead(60000))
        output += child.readAllStandardOutput();
    return output;
}

// What can stand where the waiting answers are kept, written by someone else or damaged.
enum Unusable { Bytes, Folder, Fifo, LinkToAnswers, LinkToDevice };

// What becomes of an answer whose file cannot follow it.
enum Ending { GivenUpAtTheEnd, LaterAnswerStored, KilledWithALaterAnswerWaiting };

// The answers in the one file beside the bank, as a running copy keeps them.
WaitingAnswersFile::ReadResult readTheOneFile(const QString &bankFolder, QList<WaitingAnswersFile::Answer> *answers)
{
    const QStringList runs = WaitingAnswersFile::runsIn(bankFolder);
    if (runs.size() != 1)
        return WaitingAnswersFile::Refused;
    QString fault;
    return WaitingAnswersFile(bankFolder, runs.first()).read(answers, &fault);
}

bool writeAnswersFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

void TestAnswersAtProcessEnd::initTestCase()
{
    QVERIFY(!DemoBankFixture::smallBankFolder().isEmpty());
}

void TestAnswersAtProcessEnd::init()
{
    m_folder = std::make_unique<TempWorkDir>();
}

void TestAnswersAtProcessEnd::cleanup()
{
    // Nothing of one test waits into the next one's bank.
    WaitingAnswersFile::setFaultForTests(WaitingAnswersFile::NoFault);
    AnswerSaveQueue::instance()->giveUpAll();
    m_folder.reset();
}

QString TestAnswersAtProcessEnd::storedAnswer(int queId)
{
    const QVariant answer =
        SmallBankCopy::scalar(QStringLiteral("select userAnswer from tQue where queId = %1").arg(queId));
    return answer.isValid() ? answer.toString() : QStringLiteral("(not read)");
}

void TestAnswersAtProcessEnd::answerWaitingAsTheApplicationGoes()
{
    SmallBankCopy bank;
    QVERIFY(bank.isOpen());
    const QString before = storedAnswer(kEndChildQuestion);
    QTemporaryDir childFolder;
    QVERIFY(childFolder.isValid());

    QProcess child;
    QVERIFY(startChild(child, bank.folder(), childFolder.path(), QStringLiteral("application goes")));
    QByteArray output;
    QVERIFY2(childOutputUpTo(child, output, kEndChildOpened).contains(kEndChildOpened), output.constData());
    {
        BankLockHolder other(bank.folder() + QStringLiteral("/MedicalDB.db"), kLockHeldToTheEndMs);
        QVERIFY(other.held());
        child.write("go\n");
        QVERIFY2(childOutputUpTo(child, output, kEndChildWaiting).contains(kEndChildWaiting), output.constData());
        QList<WaitingAnswersFile::Answer> kept;
        QCOMPARE(readTheOneFile(bank.folder(), &kept), WaitingAnswersFile::Found);
        QVERIFY(sameAnswers(kept,
                            {{kEndChildQuestion, QStringLiteral("C"), QStringLiteral("2"), kAnswerType, QDateTime()}}));
        child.write("end\n");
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
    QCOMPARE(storedAnswer(kEndChildQuestion), before);
    // Given up, it is not given again at the next start.
    QCOMPARE(WaitingAnswersFile::runsIn(bank.folder()), QStringList());
    AnswerSaveQueue::instance()->takeBackLeftAnswers();
    QCOMPARE(storedAnswer(kEndChildQuestion), before);
}

void TestAnswersAtProcessEnd::answersWaitingWhenKilled_data()
{
    QTest::addColumn<bool>("lockedAtTheStart");
    QTest::addColumn<QString>("takenBack");
    QTest::newRow("the lock has gone by the next start")
        << false << QStringLiteral("上次运行留下3个等待保存的答案:3个已存入题库,0个等待题库放开,0个没有保存.");
    QTest::newRow("the lock is still there at the next start")
        << true << QStringLiteral("上次运行留下3个等待保存的答案:0个已存入题库,3个等待题库放开,0个没有保存.");
}

void TestAnswersAtProcessEnd::answersWaitingWhenKilled()
{
    QFETCH(bool, lockedAtTheStart);
    QFETCH(QString, takenBack);
    SmallBankCopy bank;
    QVERIFY(bank.isOpen());
    const QString logBefore = SmallBankCopy::answerLog();
    QTemporaryDir childFolder;
    QVERIFY(childFolder.isValid());

    QProcess child;
    QVERIFY(startChild(child, bank.folder(), childFolder.path(), QStringLiteral("killed")));
    QByteArray output;
    QVERIFY2(childOutputUpTo(child, output, kEndChildOpened).contains(kEndChildOpened), output.constData());
    auto other = std::make_unique<BankLockHolder>(bank.folder() + QStringLiteral("/MedicalDB.db"), kLockHeldToTheEndMs);
    QVERIFY(other->held());
    child.write("go\n");
    QVERIFY2(childOutputUpTo(child, output, kEndChildWaiting).contains(kEndChildWaiting), output.constData());
    child.kill();
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QList<WaitingAnswersFile::Answer> kept;
    QCOMPARE(readTheOneFile(bank.folder(), &kept), WaitingAnswersFile::Found);
    QVERIFY(sameAnswers(kept, killedChildAnswers()));

    // The next start, in a fresh queue: this process has never had an answer waiting.
    if (!lockedAtTheStart)
        other.reset();
    ProgramLog log;
    AnswerSaveQueue *queue = AnswerSaveQueue::instance();
    QCOMPARE(queue->waitingCount(), 0);
    queue->takeBackLeftAnswers();
    QCOMPARE(ProgramLog::linesWith(QStringLiteral("上次运行留下")).size(), 1);
    QVERIFY2(ProgramLog::linesWith(QStringLiteral("上次运行留下")).first().contains(takenBack),
             qPrintable(ProgramLog::linesWith(QStringLiteral("上次运行留下")).first()));
    QCOMPARE(queue->waitingCount(), lockedAtTheStart ? 3 : 0);
    // Those waiting again are in this run's file, the killed run's file gone.
    QCOMPARE(WaitingAnswersFile::runsIn(bank.folder()).size(), lockedAtTheStart ? 1 : 0);
    other.reset();
    QVERIFY(queue->waitUntilEmpty(kQueueDrainMs));

    QCOMPARE(SmallBankCopy::answerLog(), logBefore + QStringLiteral(";104=C;105=B;104=答案E\n第二行"));
    QCOMPARE(storedAnswer(104), QStringLiteral("答案E\n第二行"));
    QCOMPARE(storedAnswer(105), QStringLiteral("B"));
    QCOMPARE(WaitingAnswersFile::runsIn(bank.folder()), QStringList());
    // Taken back once.
    queue->takeBackLeftAnswers();
    QCOMPARE(SmallBankCopy::answerLog(), logBefore + QStringLiteral(";104=C;105=B;104=答案E\n第二行"));
}

void TestAnswersAtProcessEnd::answerGivenUpLeavesTheFile_data()
{
    QTest::addColumn<bool>("atTheEnd");
    QTest::newRow("locked out for longer than an answer waits") << false;
    QTest::newRow("the learner quits without it at the end") << true;
}

void TestAnswersAtProcessEnd::answerGivenUpLeavesTheFile()
{
    QFETCH(bool, atTheEnd);
    SmallBankCopy bank;
    QVERIFY(bank.isOpen());
    const QString logBefore = SmallBankCopy::answerLog();
    AnswerSaveQueue *queue = AnswerSaveQueue::instance();
    QSignalSpy failed(queue, &AnswerSaveQueue::queuedSaveFailed);
    auto other = std::make_unique<BankLockHolder>(bank.folder() + QStringLiteral("/MedicalDB.db"), kLockHeldToTheEndMs);
    QVERIFY(other->held());

    QCOMPARE(queue->save(kEndChildQuestion, QStringLiteral("C"), QStringLiteral("2"), kAnswerType),
             AnswerSaveQueue::Waiting);
    QCOMPARE(queue->save(105, QStringLiteral("A"), QStringLiteral("1"), kAnswerType), AnswerSaveQueue::Waiting);
    QCOMPARE(WaitingAnswersFile::runsIn(bank.folder()).size(), 1);
    if (atTheEnd) {
        queue->waitWithoutLimit(true);
        QCOMPARE(queue->giveUpAll(), 2);
        queue->waitWithoutLimit(false);
    } else {
        QVERIFY(queue->waitUntilEmpty(kQueueDrainMs));
        QTRY_COMPARE(failed.count(), 2);
    }
    QCOMPARE(WaitingAnswersFile::runsIn(bank.folder()), QStringList());

    other.reset();
    queue->takeBackLeftAnswers();
    QCOMPARE(SmallBankCopy::answerLog(), logBefore);
}

void TestAnswersAtProcessEnd::unusableFileIgnored_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("left");

    const QString notAnswers = QStringLiteral("内容不是等待保存的答案,已删除");
    const QString notSmall = QStringLiteral("不是1048576字节以内的普通文件,已删除");
    const QByteArray first = R"({"queId":104,"userAnswer":"C","userStatus":"2","type":"001","givenAt":1765000000000})";
    const QByteArray valid = R"({"waitingAnswers":[)" + first + "]}";
    const auto withSecond = [first](const QByteArray &second) {
        return R"({"waitingAnswers":[)" + first + "," + second + "]}";
    };
    QTest::newRow("bytes of no meaning") << int(Bytes) << QByteArray("\x00\xff\xfe{[", 5) << notAnswers << false;
    QTest::newRow("cut off") << int(Bytes) << valid.left(valid.size() - 3) << notAnswers << false;
    // As a file that could not be removed is left once none waits: nothing is read, nothing logged.
    QTest::newRow("empty") << int(Bytes) << QByteArray() << QString() << false;
    QTest::newRow("a list, not the answers") << int(Bytes) << QByteArray("[1,2,3]") << notAnswers << false;
    QTest::newRow("no answers") << int(Bytes) << QByteArray(R"({"waitingAnswers":[]})") << notAnswers << false;
    QTest::newRow("another key beside them")
        << int(Bytes) << QByteArray(valid).insert(1, R"("more":1,)") << notAnswers << false;
    const QString secondBroken = QStringLiteral("第2个答案不是程序保存的形式,已删除");
    QTest::newRow("question id as text")
        << int(Bytes)
        << withSecond(R"({"queId":"105","userAnswer":"C","userStatus":"2","type":"001","givenAt":1765000000000})")
        << secondBroken << false;
    QTest::newRow("question id of no question")
        << int(Bytes)
        << withSecond(R"({"queId":0,"userAnswer":"C","userStatus":"2","type":"001","givenAt":1765000000000})")
        << secondBroken << false;
    QTest::newRow("question id with a fraction")
        << int(Bytes)
        << withSecond(R"({"queId":105.5,"userAnswer":"C","userStatus":"2","type":"001","givenAt":1765000000000})")
        << secondBroken << false;
    QTest::newRow("question id past an int")
        << int(Bytes)
        << withSecond(R"({"queId":4294967401,"userAnswer":"C","userStatus":"2","type":"001","givenAt":1765000000000})")
        << secondBroken << false;
    QTest::newRow("answer that is no text")
        << int(Bytes)
        << withSecond(R"({"queId":105,"userAnswer":["C"],"userStatus":"2","type":"001","givenAt":1765000000000})")
        << secondBroken << false;
    QTest::newRow("status that is no number")
        << int(Bytes)
        << withSecond(
               R"({"queId":105,"userAnswer":"C","userStatus":"2'; drop table tQue; --","type":"001","givenAt":1765000000000})")
        << secondBroken << false;
    QTest::newRow("type missing") << int(Bytes)
                                  << withSecond(
                                         R"({"queId":105,"userAnswer":"C","userStatus":"2","givenAt":1765000000000})")
                                  << secondBroken << false;
    QTest::newRow("a field more")
        << int(Bytes)
        << withSecond(
               R"({"queId":105,"userAnswer":"C","userStatus":"2","type":"001","givenAt":1765000000000,"userNote":"x"})")
        << secondBroken << false;
    QTest::newRow("type of the outbox")
        << int(Bytes)
        << withSecond(R"({"queId":105,"userAnswer":"C","userStatus":"2","type":"003","givenAt":1765000000000})")
        << secondBroken << false;
    QTest::newRow("status no cell gives")
        << int(Bytes)
        << withSecond(R"({"queId":105,"userAnswer":"C","userStatus":"7","type":"001","givenAt":1765000000000})")
        << secondBroken << false;
    QTest::newRow("moment missing") << int(Bytes)
                                    << withSecond(
                                           R"({"queId":105,"userAnswer":"C","userStatus":"2","type":"001","x":1})")
                                    << secondBroken << false;
    QTest::newRow("moment as text")
        << int(Bytes)
        << withSecond(R"({"queId":105,"userAnswer":"C","userStatus":"2","type":"001","givenAt":"1765000000000"})")
        << secondBroken << false;
    QTest::newRow("longer than the queue writes")
        << int(Bytes) << QByteArray(valid).insert(valid.size() - 2, QByteArray(1024 * 1024, ' ')) << notSmall << false;
    QTest::newRow("folder") << int(Folder) << QByteArray() << QStringLiteral("不是1048576字节以内的普通文件,它留在原处")
                            << true;
    QTest::newRow("FIFO") << int(Fifo) << QByteArray() << notSmall << false;
    QTest::newRow("link to a file of answers") << int(LinkToAnswers) << valid << notSmall << false;
    QTest::newRow("link to a device") << int(LinkToDevice) << QByteArray() << notSmall << false;
}

void TestAnswersAtProcessEnd::unusableFileIgnored()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, fault);
    QFETCH(bool, left);
    SmallBankCopy bank;
    QVERIFY(bank.isOpen());
    const QString logBefore = SmallBankCopy::answerLog();
    const WaitingAnswersFile file(bank.folder(), kOverRun);
    const QString elsewhere = m_folder->filePath(QStringLiteral("answers.json"));
    std::unique_ptr<FifoRescue> rescue;
    switch (kind) {
    case Bytes: {
        QFile written(file.path());
        QVERIFY(written.open(QIODevice::WriteOnly) && written.write(bytes) == bytes.size());
        break;
    }
    case Folder:
        QVERIFY(QDir().mkpath(file.path()));
        break;
    case Fifo:
        QCOMPARE(::mkfifo(QFile::encodeName(file.path()).constData(), 0600), 0);
        rescue = std::make_unique<FifoRescue>(file.path());
        break;
    case LinkToAnswers: {
        QFile written(elsewhere);
        QVERIFY(written.open(QIODevice::WriteOnly) && written.write(bytes) == bytes.size());
        written.close();
        QVERIFY(QFile::link(elsewhere, file.path()));
        break;
    }
    case LinkToDevice:
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), file.path()));
        break;
    }

    ProgramLog log;
    AnswerSaveQueue::instance()->takeBackLeftAnswers();
    const QStringList logged =
        ProgramLog::linesWith(QStringLiteral("上次运行等待保存的答案文件[%1]没有读取:").arg(file.path()));
    QCOMPARE(logged.size(), fault.isEmpty() ? 0 : 1);
    QVERIFY2(fault.isEmpty() || logged.first().contains(fault), qPrintable(logged.value(0)));
    QCOMPARE(ProgramLog::linesWith(QStringLiteral("上次运行留下")), QStringList());
    QCOMPARE(SmallBankCopy::answerLog(), logBefore);
    const QFileInfo standing(file.path());
    QCOMPARE(standing.exists() || standing.isSymLink(), left);
    if (kind == LinkToAnswers)
        QVERIFY(QFileInfo(elsewhere).isFile());
}

// A file that may not be changed, or anything else that keeps the file from being written: the
// answers wait and go into the bank all the same.
void TestAnswersAtProcessEnd::fileThatCannotBeWritten()
{
    SmallBankCopy bank;
    QVERIFY(bank.isOpen());
    WaitingAnswersFile::setFaultForTests(WaitingAnswersFile::FileUnchangeable);
    ProgramLog log;
    AnswerSaveQueue *queue = AnswerSaveQueue::instance();
    QSignalSpy stored(queue, &AnswerSaveQueue::queuedSaveStored);
    auto other = std::make_unique<BankLockHolder>(bank.folder() + QStringLiteral("/MedicalDB.db"), kLockHeldToTheEndMs);
    QVERIFY(other->held());

    QCOMPARE(queue->save(kEndChildQuestion, QStringLiteral("C"), QStringLiteral("2"), kAnswerType),
             AnswerSaveQueue::Waiting);
    QCOMPARE(ProgramLog::linesWith(QStringLiteral("等待保存的1个答案没有写入[")).size(), 1);
    QVERIFY(queue->isWaiting(kEndChildQuestion));
    other.reset();
    QVERIFY(queue->waitUntilEmpty(kQueueDrainMs));
    QTRY_COMPARE(stored.count(), 1);
    QCOMPARE(storedAnswer(kEndChildQuestion), QStringLiteral("C"));
}

void TestAnswersAtProcessEnd::staleFileNeverGivenAgain_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("ending");
    const int givenUp = int(GivenUpAtTheEnd);
    const int later = int(LaterAnswerStored);
    const int killed = int(KilledWithALaterAnswerWaiting);
    QTest::newRow("read-only folder, given up at the end") << int(WaitingAnswersFile::FolderReadOnly) << givenUp;
    QTest::newRow("read-only folder, a later answer stored") << int(WaitingAnswersFile::FolderReadOnly) << later;
    QTest::newRow("read-only folder, killed with a later answer waiting")
        << int(WaitingAnswersFile::FolderReadOnly) << killed;
    QTest::newRow("unchangeable file, given up at the end") << int(WaitingAnswersFile::FileUnchangeable) << givenUp;
    QTest::newRow("unchangeable file, a later answer stored") << int(WaitingAnswersFile::FileUnchangeable) << later;
    QTest::newRow("unchangeable file, killed with a later answer waiting")
        << int(WaitingAnswersFile::FileUnchangeable) << killed;
    QTest::newRow("full disk, given up at the end") << int(WaitingAnswersFile::DiskFull) << givenUp;
    QTest::newRow("full disk, a later answer stored") << int(WaitingAnswersFile::DiskFull) << later;
    QTest::newRow("full disk, killed with a later answer waiting") << int(WaitingAnswersFile::DiskFull) << killed;
    QTest::newRow("killed before the file changed, a later answer stored") << int(WaitingAnswersFile::NoFault) << later;
}

// The file could not follow what became of its answers: the next start neither stores an answer
// the learner was told was not saved nor puts an older answer over a later one. `B` waits; then,
// with the fault, it is given up at the end, or stored and followed by `BD` stored at once, or
// followed by `BD` waiting too until a kill.
void TestAnswersAtProcessEnd::staleFileNeverGivenAgain()
{
    QFETCH(int, fault);
    QFETCH(int, ending);
    SmallBankCopy bank;
    QVERIFY(bank.isOpen());
    const QString before = storedAnswer(kEndChildQuestion);
    const QString logBefore = SmallBankCopy::answerLog();
    AnswerSaveQueue *queue = AnswerSaveQueue::instance();
    auto other = std::make_unique<BankLockHolder>(bank.folder() + QStringLiteral("/MedicalDB.db"), kLockHeldToTheEndMs);
    QVERIFY(other->held());

    QCOMPARE(queue->save(kEndChildQuestion, QStringLiteral("B"), QStringLiteral("2"), kAnswerType),
             AnswerSaveQueue::Waiting);
    const QStringList runs = WaitingAnswersFile::runsIn(bank.folder());
    QCOMPARE(runs.size(), 1);
    const WaitingAnswersFile ownFile(bank.folder(), runs.first());
    QByteArray asKilled = fileBytes(ownFile.path());
    QVERIFY(!asKilled.isEmpty());
    WaitingAnswersFile::setFaultForTests(WaitingAnswersFile::Fault(fault));
    QString expected = before;
    QString expectedLog = logBefore;
    bool markedAsKilled = false;
    switch (ending) {
    case GivenUpAtTheEnd:
        queue->waitWithoutLimit(true);
        QCOMPARE(queue->giveUpAll(), 1);
        queue->waitWithoutLimit(false);
        break;
    case LaterAnswerStored:
        other.reset();
        QVERIFY(queue->waitUntilEmpty(kQueueDrainMs));
        QCOMPARE(storedAnswer(kEndChildQuestion), QStringLiteral("B"));
        QCOMPARE(queue->save(kEndChildQuestion, QStringLiteral("BD"), QStringLiteral("2"), kAnswerType),
                 AnswerSaveQueue::Stored);
        expected = QStringLiteral("BD");
        expectedLog += QStringLiteral(";104=B;104=BD");
        break;
    case KilledWithALaterAnswerWaiting: {
        QCOMPARE(queue->save(kEndChildQuestion, QStringLiteral("BD"), QStringLiteral("2"), kAnswerType),
                 AnswerSaveQueue::Waiting);
        // What the kill leaves: the file and its mark as they stand now.
        asKilled = fileBytes(ownFile.path());
        const QString mark = QDir(bank.folder()).filePath(QStringLiteral("WaitingAnswers-%1.stale").arg(runs.first()));
        markedAsKilled = QFileInfo::exists(mark);
        queue->giveUpAll();
        // A file that could not be brought up to date is not read; one that was gives both.
        if (!markedAsKilled) {
            expected = QStringLiteral("BD");
            expectedLog += QStringLiteral(";104=B;104=BD");
        }
        break;
    }
    }
    WaitingAnswersFile::setFaultForTests(WaitingAnswersFile::NoFault);
    if (fault == WaitingAnswersFile::NoFault || ending == KilledWithALaterAnswerWaiting) {
        const WaitingAnswersFile killedRun(bank.folder(), kOverRun);
        QVERIFY(writeAnswersFile(killedRun.path(), asKilled));
        if (markedAsKilled)
            QVERIFY(writeAnswersFile(
                QDir(bank.folder()).filePath(QStringLiteral("WaitingAnswers-%1.stale").arg(kOverRun)), QByteArray()));
    }
    other.reset();

    // The next start.
    queue->takeBackLeftAnswers();
    QVERIFY(queue->waitUntilEmpty(kQueueDrainMs));
    QCOMPARE(storedAnswer(kEndChildQuestion), expected);
    QCOMPARE(SmallBankCopy::answerLog(), expectedLog);
    QCOMPARE(WaitingAnswersFile::runsIn(bank.folder()), QStringList());
}

// A file holds answers of questions this bank has not (a file of another bank's folder, or one
// written by hand): only this bank's questions take an answer.
void TestAnswersAtProcessEnd::leftAnswersOfThisBankOnly()
{
    SmallBankCopy bank;
    QVERIFY(bank.isOpen());
    const QString logBefore = SmallBankCopy::answerLog();
    WaitingAnswersFile left(bank.folder(), kOverRun);
    const QDateTime given = QDateTime::currentDateTime();
    QString reason;
    QVERIFY2(left.keep({{999999, QStringLiteral("A"), QStringLiteral("1"), kAnswerType, given},
                        {105, QStringLiteral("B"), QStringLiteral("1"), kAnswerType, given.addMSecs(1)}},
                       &reason),
             qPrintable(reason));

    ProgramLog log;
    AnswerSaveQueue::instance()->takeBackLeftAnswers();
    QCOMPARE(ProgramLog::linesWith(QStringLiteral("上次运行等待保存的题目999999的答案\"A\"没有存入:题库里没有这道题."))
                 .size(),
             1);
    QVERIFY2(ProgramLog::linesWith(QStringLiteral("上次运行留下"))
                 .value(0)
                 .contains(QStringLiteral("上次运行留下2个等待保存的答案:1个已存入题库,0个等待题库放开,1个没有保存.")),
             qPrintable(ProgramLog::linesWith(QStringLiteral("上次运行留下")).value(0)));
    QCOMPARE(SmallBankCopy::answerLog(), logBefore + QStringLiteral(";105=B"));
    QCOMPARE(SmallBankCopy::scalar(QStringLiteral("select count(*) from tQueLog where queId = 999999")).toInt(), 0);
}

// A link put in the file's place while answers wait: the next write replaces the link, and
// what it leads to outside the bank's folder stays as it was.
void TestAnswersAtProcessEnd::linkInPlaceOfTheFile()
{
    SmallBankCopy bank;
    QVERIFY(bank.isOpen());
    AnswerSaveQueue *queue = AnswerSaveQueue::instance();
    auto other = std::make_unique<BankLockHolder>(bank.folder() + QStringLiteral("/MedicalDB.db"), kLockHeldToTheEndMs);
    QVERIFY(other->held());
    QCOMPARE(queue->save(104, QStringLiteral("C"), QStringLiteral("2"), kAnswerType), AnswerSaveQueue::Waiting);
    const QStringList runs = WaitingAnswersFile::runsIn(bank.folder());
    QCOMPARE(runs.size(), 1);
    const WaitingAnswersFile file(bank.folder(), runs.first());
    const QString elsewhere = m_folder->filePath(QStringLiteral("elsewhere.txt"));
    QVERIFY(writeAnswersFile(elsewhere, "not the program's"));
    QVERIFY(QFile::remove(file.path()));
    QVERIFY(QFile::link(elsewhere, file.path()));

    QCOMPARE(queue->save(105, QStringLiteral("A"), QStringLiteral("1"), kAnswerType), AnswerSaveQueue::Waiting);
    QCOMPARE(fileBytes(elsewhere), QByteArray("not the program's"));
    QVERIFY(!QFileInfo(file.path()).isSymLink());
    QList<WaitingAnswersFile::Answer> kept;
    QString fault;
    QCOMPARE(file.read(&kept, &fault), WaitingAnswersFile::Found);
    QVERIFY(sameAnswers(kept, {{104, QStringLiteral("C"), QStringLiteral("2"), kAnswerType, QDateTime()},
                               {105, QStringLiteral("A"), QStringLiteral("1"), kAnswerType, QDateTime()}}));
    other.reset();
    QVERIFY(queue->waitUntilEmpty(kQueueDrainMs));
    QCOMPARE(fileBytes(elsewhere), QByteArray("not the program's"));
}

// Two copies of the program on one bank, both with answers waiting behind a third program's
// lock: the one that gets its answers in leaves the killed one's answers for the next start.
void TestAnswersAtProcessEnd::twoCopiesOneKilled()
{
    SmallBankCopy bank;
    QVERIFY(bank.isOpen());
    const QString logBefore = SmallBankCopy::answerLog();
    QTemporaryDir killedFolder;
    QTemporaryDir drainedFolder;
    QVERIFY(killedFolder.isValid() && drainedFolder.isValid());

    QProcess killed;
    QProcess drained;
    QVERIFY(startChild(killed, bank.folder(), killedFolder.path(), QStringLiteral("killed")));
    QVERIFY(startChild(drained, bank.folder(), drainedFolder.path(), QStringLiteral("drained")));
    QByteArray killedOutput;
    QByteArray drainedOutput;
    QVERIFY2(childOutputUpTo(killed, killedOutput, kEndChildOpened).contains(kEndChildOpened),
             killedOutput.constData());
    QVERIFY2(childOutputUpTo(drained, drainedOutput, kEndChildOpened).contains(kEndChildOpened),
             drainedOutput.constData());
    auto other = std::make_unique<BankLockHolder>(bank.folder() + QStringLiteral("/MedicalDB.db"), kLockHeldToTheEndMs);
    QVERIFY(other->held());
    killed.write("go\n");
    drained.write("go\n");
    QVERIFY2(childOutputUpTo(killed, killedOutput, kEndChildWaiting).contains(kEndChildWaiting),
             killedOutput.constData());
    QVERIFY2(childOutputUpTo(drained, drainedOutput, kEndChildWaiting).contains(kEndChildWaiting),
             drainedOutput.constData());
    QCOMPARE(WaitingAnswersFile::runsIn(bank.folder()).size(), 2);
    killed.kill();
    QVERIFY(killed.waitForFinished(60000));
    other.reset();
    QVERIFY2(childOutputUpTo(drained, drainedOutput, kEndChildDrained).contains(kEndChildDrained),
             drainedOutput.constData());
    QVERIFY(drained.waitForFinished(60000));
    QCOMPARE(drained.exitCode(), 0);
    QCOMPARE(SmallBankCopy::answerLog(), logBefore + QStringLiteral(";106=A;107=B"));

    // The next start.
    AnswerSaveQueue::instance()->takeBackLeftAnswers();
    QCOMPARE(SmallBankCopy::answerLog(), logBefore + QStringLiteral(";106=A;107=B;104=C;105=B;104=答案E\n第二行"));
    QCOMPARE(WaitingAnswersFile::runsIn(bank.folder()), QStringList());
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
