#include "core/LogHandler.h"
#include "core/SecretSettings.h"
#include "db/AnswerSaveQueue.h"
#include "db/SaveFailureCause.h"
#include "db/SqliteClass.h"
#include "db/WaitingAnswersFile.h"
#include "support/BankLockHolder.h"
#include "support/EventWait.h"
#include "support/FifoRescue.h"
#include "support/FileBytes.h"
#include "support/KilledWhileWaiting.h"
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

#include <signal.h>
#include <sys/stat.h>

// Answers waiting for another program's lock when the process ends. An end that did not wait
// for them (a test program, an end past the window) gives them up as the application object
// goes and logs them, and nothing of the queue runs into the end of the process. A kill leaves
// them beside the bank, and the next start stores them in their order. A child process of this
// program ends so while the test holds the lock; two children are two copies of the program on
// one bank. An answer given up leaves the file beside the bank, and what the next start finds
// there is taken only as the queue wrote it. A waiting answer, of this run, of another copy or
// of a run killed, goes in only over what the question held when it was given or an answer
// given before it, whatever the clock and whichever copy gets to the bank first.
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
    void twoCopiesOnOneQuestion_data();
    void twoCopiesOnOneQuestion();
    void keptAnswerAgainstWhatTheBankHolds_data();
    void keptAnswerAgainstWhatTheBankHolds();
    void answerGivenJustAfterTheStoredOneOutlivesAKill();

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
// What became of the one answer of a copy that answers one question ("answer:<text>").
const char kEndChildKept[] = "ANSWER KEPT";
const char kEndChildLeftOut[] = "ANSWER LEFT OUT";
const QString kOneAnswerEnding = QStringLiteral("answer:");
// q104 of the small bank, not answered there.
const int kEndChildQuestion = 104;
// Longer than the test: the lock goes when the test lets go of it.
const unsigned long kLockHeldToTheEndMs = 600000;
const QString kAnswerType = QStringLiteral("001");

// What a child answers while the test holds the lock: one question twice, so that only the
// order in which the bank takes them gives the last answer.
QList<WaitingAnswersFile::Answer> killedChildAnswers()
{
    return {{104, QStringLiteral("C"), QStringLiteral("2"), kAnswerType, QDateTime(), {}},
            {105, QStringLiteral("B"), QStringLiteral("1"), kAnswerType, QDateTime(), {}},
            {104, QStringLiteral("答案E\n第二行"), QStringLiteral("2"), kAnswerType, QDateTime(), {}}};
}

// What the other copy answers while the test holds the lock.
QList<WaitingAnswersFile::Answer> drainedChildAnswers()
{
    return {{106, QStringLiteral("A"), QStringLiteral("1"), kAnswerType, QDateTime(), {}},
            {107, QStringLiteral("B"), QStringLiteral("2"), kAnswerType, QDateTime(), {}}};
}

using KilledWhileWaiting::kOverRun;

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

// What the question shows the learner before an answer: what the bank holds for it now.
AnswerMark shownNow(int queId)
{
    AnswerMark shown;
    if (SqliteClass::instance()->getAnswerMark(queId, shown) != 0)
        qWarning() << "the question's answer was not read" << SqliteClass::instance()->lastError();
    return shown;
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
    // What the learner sees before answering, read before the lock comes.
    QHash<int, AnswerMark> shown;
    for (const int queId : {104, 105, 106, 107})
        shown.insert(queId, shownNow(queId));
    // The lock is taken once the bank is open, which reads it.
    tellParent(kEndChildOpened);
    char line[8];
    if (!std::fgets(line, sizeof line, stdin))
        return 5;
    AnswerSaveQueue *queue = AnswerSaveQueue::instance();
    const QString ending = qEnvironmentVariable(kEndChildEnding);
    if (ending.startsWith(kOneAnswerEnding)) {
        QAtomicInt leftOut;
        QObject::connect(
            queue, &AnswerSaveQueue::queuedSaveLeftOut, queue, [&leftOut] { leftOut.storeRelease(1); },
            Qt::DirectConnection);
        queue->waitWithoutLimit(true);
        if (queue->save(kEndChildQuestion, ending.mid(kOneAnswerEnding.size()), QStringLiteral("2"), kAnswerType,
                        shown.value(kEndChildQuestion)) != AnswerSaveQueue::Waiting)
            return 4;
        tellParent(kEndChildWaiting);
        if (!queue->waitUntilEmpty(kLockHeldToTheEndMs))
            return 7;
        tellParent(leftOut.loadAcquire() ? kEndChildLeftOut : kEndChildKept);
        tellParent(kEndChildDrained);
        delete application;
        return 0;
    }
    if (ending == QLatin1String("killed") || ending == QLatin1String("drained")) {
        const bool killed = ending == QLatin1String("killed");
        // As at the program's end, which waits for them as long as the learner lets it.
        queue->waitWithoutLimit(true);
        for (const WaitingAnswersFile::Answer &answer : killed ? killedChildAnswers() : drainedChildAnswers()) {
            if (queue->save(answer.queId, answer.userAnswer, answer.userStatus, answer.type,
                            shown.value(answer.queId)) != AnswerSaveQueue::Waiting)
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
    if (queue->save(kEndChildQuestion, QStringLiteral("C"), QStringLiteral("2"), kAnswerType,
                    shown.value(kEndChildQuestion)) != AnswerSaveQueue::Waiting)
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
    return child.waitForStarted(kEventWaitMs);
}

// What the child has written to its standard output once it has written `line`, or has ended.
QByteArray childOutputUpTo(QProcess &child, QByteArray &output, const char *line)
{
    while (!output.contains(line) && child.state() == QProcess::Running && child.waitForReadyRead(kEventWaitMs))
        output += child.readAllStandardOutput();
    return output;
}

// Whether the process has stopped on a signal, as the kernel tells its state.
bool isStopped(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // The state follows the program's name, which stands in parentheses and may hold blanks.
    const int nameEnd = line.lastIndexOf(')');
    return nameEnd > 0 && line.mid(nameEnd + 2, 1) == "T";
}

// What can stand where the waiting answers are kept, written by someone else or damaged.
enum Unusable { Bytes, Folder, Fifo, LinkToAnswers, LinkToDevice };

// What becomes of an answer whose file cannot follow it.
enum Ending { GivenUpAtTheEnd, LaterAnswerStored, KilledWithALaterAnswerWaiting };

// What happened to the bank after BD was kept in the file of a run that was then killed.
enum AfterKept {
    NothingMore,
    AnotherAnswerStored,
    TakenBeforeTheKill,
    TakenThenAnotherStored,
    TakenThenCleared,
    // BD was given and stored before B too, in the same second.
    AlsoGivenBeforeB
};

// What the next start makes of BD.
enum KeptOutcome { StoredNow, AlreadyIn, LeftOut };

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
        QVERIFY(sameAnswers(
            kept, {{kEndChildQuestion, QStringLiteral("C"), QStringLiteral("2"), kAnswerType, QDateTime(), {}}}));
        child.write("end\n");
        QVERIFY(child.waitForFinished(kEventWaitMs));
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
    QVERIFY(child.waitForFinished(kEventWaitMs));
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
    QVERIFY(queue->waitUntilEmpty(kEventWaitMs));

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
    const AnswerMark shown104 = shownNow(kEndChildQuestion);
    const AnswerMark shown105 = shownNow(105);
    auto other = std::make_unique<BankLockHolder>(bank.folder() + QStringLiteral("/MedicalDB.db"), kLockHeldToTheEndMs);
    QVERIFY(other->held());

    QCOMPARE(queue->save(kEndChildQuestion, QStringLiteral("C"), QStringLiteral("2"), kAnswerType, shown104),
             AnswerSaveQueue::Waiting);
    QCOMPARE(queue->save(105, QStringLiteral("A"), QStringLiteral("1"), kAnswerType, shown105),
             AnswerSaveQueue::Waiting);
    QCOMPARE(WaitingAnswersFile::runsIn(bank.folder()).size(), 1);
    if (atTheEnd) {
        queue->waitWithoutLimit(true);
        QCOMPARE(queue->giveUpAll(), 2);
        queue->waitWithoutLimit(false);
    } else {
        QVERIFY(queue->waitUntilEmpty(kEventWaitMs));
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 2, kEventWaitMs);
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
    const QByteArray first =
        R"({"queId":104,"userAnswer":"C","userStatus":"2","type":"001","givenAt":1765000000000,"over":[{"time":"","answer":""}]})";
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
        << withSecond(
               R"({"queId":"105","userAnswer":"C","userStatus":"2","type":"001","givenAt":1765000000000,"over":[{"time":"","answer":""}]})")
        << secondBroken << false;
    QTest::newRow("question id of no question")
        << int(Bytes)
        << withSecond(
               R"({"queId":0,"userAnswer":"C","userStatus":"2","type":"001","givenAt":1765000000000,"over":[{"time":"","answer":""}]})")
        << secondBroken << false;
    QTest::newRow("question id with a fraction")
        << int(Bytes)
        << withSecond(
               R"({"queId":105.5,"userAnswer":"C","userStatus":"2","type":"001","givenAt":1765000000000,"over":[{"time":"","answer":""}]})")
        << secondBroken << false;
    QTest::newRow("question id past an int")
        << int(Bytes)
        << withSecond(
               R"({"queId":4294967401,"userAnswer":"C","userStatus":"2","type":"001","givenAt":1765000000000,"over":[{"time":"","answer":""}]})")
        << secondBroken << false;
    QTest::newRow("answer that is no text")
        << int(Bytes)
        << withSecond(
               R"({"queId":105,"userAnswer":["C"],"userStatus":"2","type":"001","givenAt":1765000000000,"over":[{"time":"","answer":""}]})")
        << secondBroken << false;
    QTest::newRow("status that is no number")
        << int(Bytes)
        << withSecond(
               R"({"queId":105,"userAnswer":"C","userStatus":"2'; drop table tQue; --","type":"001","givenAt":1765000000000,"over":[{"time":"","answer":""}]})")
        << secondBroken << false;
    QTest::newRow("type missing")
        << int(Bytes)
        << withSecond(
               R"({"queId":105,"userAnswer":"C","userStatus":"2","givenAt":1765000000000,"over":[{"time":"","answer":""}]})")
        << secondBroken << false;
    QTest::newRow("a field more")
        << int(Bytes)
        << withSecond(
               R"({"queId":105,"userAnswer":"C","userStatus":"2","type":"001","givenAt":1765000000000,"over":[{"time":"","answer":""}],"userNote":"x"})")
        << secondBroken << false;
    QTest::newRow("type of the outbox")
        << int(Bytes)
        << withSecond(
               R"({"queId":105,"userAnswer":"C","userStatus":"2","type":"003","givenAt":1765000000000,"over":[{"time":"","answer":""}]})")
        << secondBroken << false;
    QTest::newRow("status no cell gives")
        << int(Bytes)
        << withSecond(
               R"({"queId":105,"userAnswer":"C","userStatus":"7","type":"001","givenAt":1765000000000,"over":[{"time":"","answer":""}]})")
        << secondBroken << false;
    QTest::newRow("moment missing")
        << int(Bytes)
        << withSecond(
               R"({"queId":105,"userAnswer":"C","userStatus":"2","type":"001","x":1,"over":[{"time":"","answer":""}]})")
        << secondBroken << false;
    QTest::newRow("moment as text")
        << int(Bytes)
        << withSecond(
               R"({"queId":105,"userAnswer":"C","userStatus":"2","type":"001","givenAt":"1765000000000","over":[{"time":"","answer":""}]})")
        << secondBroken << false;
    QTest::newRow("nothing to go in over")
        << int(Bytes)
        << withSecond(
               R"({"queId":105,"userAnswer":"C","userStatus":"2","type":"001","givenAt":1765000000000,"over":[]})")
        << secondBroken << false;
    QTest::newRow("what it goes in over, timed not as the bank times")
        << int(Bytes)
        << withSecond(
               R"({"queId":105,"userAnswer":"C","userStatus":"2","type":"001","givenAt":1765000000000,"over":[{"time":"2025-12-06 5:46:40","answer":""}]})")
        << secondBroken << false;
    QTest::newRow("what it goes in over, with a field more")
        << int(Bytes)
        << withSecond(
               R"({"queId":105,"userAnswer":"C","userStatus":"2","type":"001","givenAt":1765000000000,"over":[{"time":"","answer":"","logId":7}]})")
        << secondBroken << false;
    // An answer of a file that did not say what it may go in over could go in over a later one.
    QTest::newRow("nothing said of what it goes in over")
        << int(Bytes)
        << withSecond(R"({"queId":105,"userAnswer":"C","userStatus":"2","type":"001","givenAt":1765000000000})")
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
    const AnswerMark shown = shownNow(kEndChildQuestion);
    auto other = std::make_unique<BankLockHolder>(bank.folder() + QStringLiteral("/MedicalDB.db"), kLockHeldToTheEndMs);
    QVERIFY(other->held());

    QCOMPARE(queue->save(kEndChildQuestion, QStringLiteral("C"), QStringLiteral("2"), kAnswerType, shown),
             AnswerSaveQueue::Waiting);
    QCOMPARE(ProgramLog::linesWith(QStringLiteral("等待保存的1个答案没有写入[")).size(), 1);
    QVERIFY(queue->isWaiting(kEndChildQuestion));
    other.reset();
    QVERIFY(queue->waitUntilEmpty(kEventWaitMs));
    QTRY_COMPARE_WITH_TIMEOUT(stored.count(), 1, kEventWaitMs);
    QCOMPARE(storedAnswer(kEndChildQuestion), QStringLiteral("C"));
}

void TestAnswersAtProcessEnd::staleFileNeverGivenAgain_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("ending");
    // The files the next start finds marked: only a file that may not be changed stays so.
    QTest::addColumn<int>("staleFiles");
    const int readOnly = int(WaitingAnswersFile::FolderReadOnly);
    const int unchangeable = int(WaitingAnswersFile::FileUnchangeable);
    const int full = int(WaitingAnswersFile::DiskFull);
    const int givenUp = int(GivenUpAtTheEnd);
    const int later = int(LaterAnswerStored);
    const int killed = int(KilledWithALaterAnswerWaiting);
    QTest::newRow("read-only folder, given up at the end") << readOnly << givenUp << 0;
    QTest::newRow("read-only folder, a later answer stored") << readOnly << later << 0;
    QTest::newRow("read-only folder, killed with a later answer waiting") << readOnly << killed << 0;
    QTest::newRow("unchangeable file, given up at the end") << unchangeable << givenUp << 1;
    QTest::newRow("unchangeable file, a later answer stored") << unchangeable << later << 1;
    // The run's own file, and the one its kill leaves.
    QTest::newRow("unchangeable file, killed with a later answer waiting") << unchangeable << killed << 2;
    QTest::newRow("full disk, given up at the end") << full << givenUp << 0;
    QTest::newRow("full disk, a later answer stored") << full << later << 0;
    QTest::newRow("full disk, killed with a later answer waiting") << full << killed << 0;
    QTest::newRow("killed before the file changed, a later answer stored")
        << int(WaitingAnswersFile::NoFault) << later << 0;
}

// The file could not follow what became of its answers: the next start neither stores an answer
// the learner was told was not saved nor puts an older answer over a later one. `B` waits; then,
// with the fault, it is given up at the end, or stored and followed by `BD` stored at once, or
// followed by `BD` waiting too until a kill.
void TestAnswersAtProcessEnd::staleFileNeverGivenAgain()
{
    QFETCH(int, fault);
    QFETCH(int, ending);
    QFETCH(int, staleFiles);
    SmallBankCopy bank;
    QVERIFY(bank.isOpen());
    const QString before = storedAnswer(kEndChildQuestion);
    const QString logBefore = SmallBankCopy::answerLog();
    AnswerSaveQueue *queue = AnswerSaveQueue::instance();
    const AnswerMark shown = shownNow(kEndChildQuestion);
    auto other = std::make_unique<BankLockHolder>(bank.folder() + QStringLiteral("/MedicalDB.db"), kLockHeldToTheEndMs);
    QVERIFY(other->held());

    QCOMPARE(queue->save(kEndChildQuestion, QStringLiteral("B"), QStringLiteral("2"), kAnswerType, shown),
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
        QVERIFY(queue->waitUntilEmpty(kEventWaitMs));
        QCOMPARE(storedAnswer(kEndChildQuestion), QStringLiteral("B"));
        QCOMPARE(queue->save(kEndChildQuestion, QStringLiteral("BD"), QStringLiteral("2"), kAnswerType,
                             shownNow(kEndChildQuestion)),
                 AnswerSaveQueue::Stored);
        expected = QStringLiteral("BD");
        expectedLog += QStringLiteral(";104=B;104=BD");
        break;
    case KilledWithALaterAnswerWaiting: {
        QCOMPARE(queue->save(kEndChildQuestion, QStringLiteral("BD"), QStringLiteral("2"), kAnswerType, shown),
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
    const AnswerSaveQueue::LeftAnswers taken = queue->takeBackLeftAnswers();
    // A marked file's answers may have gone in: it is counted apart from the unreadable, and
    // none of them as not stored.
    QCOMPARE(taken.staleFiles, staleFiles);
    QCOMPARE(taken.unreadFiles, 0);
    QCOMPARE(taken.notStored, 0);
    QVERIFY(queue->waitUntilEmpty(kEventWaitMs));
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
    QVERIFY2(
        left.keep({{999999, QStringLiteral("A"), QStringLiteral("1"), kAnswerType, given, {{}}},
                   {105, QStringLiteral("B"), QStringLiteral("1"), kAnswerType, given.addMSecs(1), {shownNow(105)}}},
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
    const AnswerMark shown104 = shownNow(104);
    const AnswerMark shown105 = shownNow(105);
    auto other = std::make_unique<BankLockHolder>(bank.folder() + QStringLiteral("/MedicalDB.db"), kLockHeldToTheEndMs);
    QVERIFY(other->held());
    QCOMPARE(queue->save(104, QStringLiteral("C"), QStringLiteral("2"), kAnswerType, shown104),
             AnswerSaveQueue::Waiting);
    const QStringList runs = WaitingAnswersFile::runsIn(bank.folder());
    QCOMPARE(runs.size(), 1);
    const WaitingAnswersFile file(bank.folder(), runs.first());
    const QString elsewhere = m_folder->filePath(QStringLiteral("elsewhere.txt"));
    QVERIFY(writeAnswersFile(elsewhere, "not the program's"));
    QVERIFY(QFile::remove(file.path()));
    QVERIFY(QFile::link(elsewhere, file.path()));

    QCOMPARE(queue->save(105, QStringLiteral("A"), QStringLiteral("1"), kAnswerType, shown105),
             AnswerSaveQueue::Waiting);
    QCOMPARE(fileBytes(elsewhere), QByteArray("not the program's"));
    QVERIFY(!QFileInfo(file.path()).isSymLink());
    QList<WaitingAnswersFile::Answer> kept;
    QString fault;
    QCOMPARE(file.read(&kept, &fault), WaitingAnswersFile::Found);
    QVERIFY(sameAnswers(kept, {{104, QStringLiteral("C"), QStringLiteral("2"), kAnswerType, QDateTime(), {}},
                               {105, QStringLiteral("A"), QStringLiteral("1"), kAnswerType, QDateTime(), {}}}));
    other.reset();
    QVERIFY(queue->waitUntilEmpty(kEventWaitMs));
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
    QVERIFY(killed.waitForFinished(kEventWaitMs));
    other.reset();
    QVERIFY2(childOutputUpTo(drained, drainedOutput, kEndChildDrained).contains(kEndChildDrained),
             drainedOutput.constData());
    QVERIFY(drained.waitForFinished(kEventWaitMs));
    QCOMPARE(drained.exitCode(), 0);
    QCOMPARE(SmallBankCopy::answerLog(), logBefore + QStringLiteral(";106=A;107=B"));

    // The next start.
    AnswerSaveQueue::instance()->takeBackLeftAnswers();
    QCOMPARE(SmallBankCopy::answerLog(), logBefore + QStringLiteral(";106=A;107=B;104=C;105=B;104=答案E\n第二行"));
    QCOMPARE(WaitingAnswersFile::runsIn(bank.folder()), QStringList());
}

void TestAnswersAtProcessEnd::twoCopiesOnOneQuestion_data()
{
    QTest::addColumn<bool>("laterFirst");
    QTest::newRow("the copy of the earlier answer gets to the bank first") << false;
    QTest::newRow("the copy of the later answer gets to the bank first") << true;
}

// Two copies of the program answer one question behind a third program's lock, one after the
// other: whichever gets to the bank first once the lock goes (the other one stopped meanwhile),
// the bank ends with the answer given last, and the copy whose answer was left out says so.
void TestAnswersAtProcessEnd::twoCopiesOnOneQuestion()
{
    QFETCH(bool, laterFirst);
    SmallBankCopy bank;
    QVERIFY(bank.isOpen());
    const QString logBefore = SmallBankCopy::answerLog();
    QTemporaryDir earlierFolder;
    QTemporaryDir laterFolder;
    QVERIFY(earlierFolder.isValid() && laterFolder.isValid());
    QProcess earlier;
    QProcess later;
    QVERIFY(startChild(earlier, bank.folder(), earlierFolder.path(), kOneAnswerEnding + QStringLiteral("E")));
    QVERIFY(startChild(later, bank.folder(), laterFolder.path(), kOneAnswerEnding + QStringLiteral("L")));
    QByteArray earlierOutput;
    QByteArray laterOutput;
    QVERIFY2(childOutputUpTo(earlier, earlierOutput, kEndChildOpened).contains(kEndChildOpened),
             earlierOutput.constData());
    QVERIFY2(childOutputUpTo(later, laterOutput, kEndChildOpened).contains(kEndChildOpened), laterOutput.constData());
    auto other = std::make_unique<BankLockHolder>(bank.folder() + QStringLiteral("/MedicalDB.db"), kLockHeldToTheEndMs);
    QVERIFY(other->held());
    earlier.write("go\n");
    QVERIFY2(childOutputUpTo(earlier, earlierOutput, kEndChildWaiting).contains(kEndChildWaiting),
             earlierOutput.constData());
    later.write("go\n");
    QVERIFY2(childOutputUpTo(later, laterOutput, kEndChildWaiting).contains(kEndChildWaiting), laterOutput.constData());

    QProcess &first = laterFirst ? later : earlier;
    QProcess &second = laterFirst ? earlier : later;
    QByteArray &firstOutput = laterFirst ? laterOutput : earlierOutput;
    QByteArray &secondOutput = laterFirst ? earlierOutput : laterOutput;
    QCOMPARE(::kill(pid_t(second.processId()), SIGSTOP), 0);
    // Stopped before the lock goes: a copy stopped a moment later could hold the bank, in the
    // middle of storing its answer, for as long as it is stopped.
    QTRY_VERIFY_WITH_TIMEOUT(isStopped(second.processId()), kEventWaitMs);
    other.reset();
    const bool firstDrained = childOutputUpTo(first, firstOutput, kEndChildDrained).contains(kEndChildDrained);
    QCOMPARE(::kill(pid_t(second.processId()), SIGCONT), 0);
    QVERIFY2(firstDrained, firstOutput.constData());
    QVERIFY2(childOutputUpTo(second, secondOutput, kEndChildDrained).contains(kEndChildDrained),
             secondOutput.constData());
    QVERIFY(earlier.waitForFinished(kEventWaitMs) && later.waitForFinished(kEventWaitMs));
    QCOMPARE(earlier.exitCode(), 0);
    QCOMPARE(later.exitCode(), 0);

    QCOMPARE(storedAnswer(kEndChildQuestion), QStringLiteral("L"));
    QVERIFY2(laterOutput.contains(kEndChildKept), laterOutput.constData());
    QVERIFY2(earlierOutput.contains(laterFirst ? kEndChildLeftOut : kEndChildKept), earlierOutput.constData());
    QCOMPARE(SmallBankCopy::answerLog(),
             logBefore + (laterFirst ? QStringLiteral(";104=L") : QStringLiteral(";104=E;104=L")));
    const QByteArray earlierLog = fileBytes(QDir(earlierFolder.path()).filePath(QStringLiteral("logs.txt")));
    QCOMPARE(QString::fromUtf8(earlierLog).contains(QStringLiteral("题目104的答案\"E\"没有存入:")), laterFirst);
}

void TestAnswersAtProcessEnd::keptAnswerAgainstWhatTheBankHolds_data()
{
    QTest::addColumn<qint64>("givenAfterMs");
    QTest::addColumn<int>("afterwards");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("kept");
    const int nothing = int(NothingMore);
    const int storedNow = int(StoredNow);
    QTest::newRow("given at once, in the second of the one stored")
        << qint64(0) << nothing << storedNow << QStringLiteral("BD");
    QTest::newRow("given 500 ms after") << qint64(500) << nothing << storedNow << QStringLiteral("BD");
    QTest::newRow("given 999 ms after") << qint64(999) << nothing << storedNow << QStringLiteral("BD");
    QTest::newRow("given 1,000 ms after") << qint64(1000) << nothing << storedNow << QStringLiteral("BD");
    QTest::newRow("given with the clock an hour back")
        << qint64(-3600000) << nothing << storedNow << QStringLiteral("BD");
    QTest::newRow("another copy stored an answer after it was given")
        << qint64(500) << int(AnotherAnswerStored) << int(LeftOut) << QStringLiteral("C");
    QTest::newRow("the bank already took it")
        << qint64(500) << int(TakenBeforeTheKill) << int(AlreadyIn) << QStringLiteral("BD");
    QTest::newRow("it took it, then another answer was stored")
        << qint64(500) << int(TakenThenAnotherStored) << int(AlreadyIn) << QStringLiteral("C");
    QTest::newRow("it took it, then the records were cleared")
        << qint64(500) << int(TakenThenCleared) << int(AlreadyIn) << QString();
    QTest::newRow("given before B too, in the same second")
        << qint64(500) << int(AlsoGivenBeforeB) << storedNow << QStringLiteral("BD");
}

// A run killed with BD waiting, given while the question showed what it held before B, which
// the run stored a moment before: the next start stores BD, with the moment it was given, unless
// the bank has taken another answer since; that one stays, and BD is logged and counted for the
// learner as left out. A BD the bank took before the kill is stored already, whatever the
// question holds since: it is neither told as left out nor stored again over a clearing.
void TestAnswersAtProcessEnd::keptAnswerAgainstWhatTheBankHolds()
{
    QFETCH(qint64, givenAfterMs);
    QFETCH(int, afterwards);
    QFETCH(int, outcome);
    QFETCH(QString, kept);
    SmallBankCopy bank;
    QVERIFY(bank.isOpen());
    SqliteClass *sqlite = SqliteClass::instance();
    const QDateTime stored(QDate(2030, 3, 4), QTime(8, 0, 0));
    const QDateTime given = stored.addMSecs(givenAfterMs);
    if (afterwards == AlsoGivenBeforeB)
        QCOMPARE(sqlite->saveAnswer(kEndChildQuestion, QStringLiteral("BD"), QStringLiteral("2"), kAnswerType, given),
                 0);
    const AnswerMark shown = shownNow(kEndChildQuestion);
    QCOMPARE(sqlite->saveAnswer(kEndChildQuestion, QStringLiteral("B"), QStringLiteral("2"), kAnswerType, stored), 0);
    WaitingAnswersFile left(bank.folder(), kOverRun);
    QString reason;
    QVERIFY2(left.keep({{kEndChildQuestion,
                         QStringLiteral("BD"),
                         QStringLiteral("2"),
                         kAnswerType,
                         given,
                         {shown, SqliteClass::markOf(QStringLiteral("B"), stored)}}},
                       &reason),
             qPrintable(reason));
    if (afterwards == TakenBeforeTheKill || afterwards == TakenThenAnotherStored || afterwards == TakenThenCleared)
        QCOMPARE(sqlite->saveAnswer(kEndChildQuestion, QStringLiteral("BD"), QStringLiteral("2"), kAnswerType, given),
                 0);
    if (afterwards == AnotherAnswerStored || afterwards == TakenThenAnotherStored)
        QCOMPARE(sqlite->saveAnswer(kEndChildQuestion, QStringLiteral("C"), QStringLiteral("2"), kAnswerType,
                                    given.addMSecs(600)),
                 0);
    if (afterwards == TakenThenCleared) {
        const int category = SmallBankCopy::scalar(QStringLiteral("select cateId from tCateList where cateListId = "
                                                                  "(select cateListId from tQue where queId = %1)")
                                                       .arg(kEndChildQuestion))
                                 .toInt();
        QVERIFY2(sqlite->clearCategoryRecords(QStringLiteral("1,0,0"), category) == 0, qPrintable(sqlite->lastError()));
    }
    const QString logBefore = SmallBankCopy::answerLog();

    ProgramLog log;
    const AnswerSaveQueue::LeftAnswers taken = AnswerSaveQueue::instance()->takeBackLeftAnswers();
    QCOMPARE(storedAnswer(kEndChildQuestion), kept);
    const bool leftOut = outcome == LeftOut;
    QCOMPARE(taken.found, 1);
    QCOMPARE(taken.stored, leftOut ? 0 : 1);
    QCOMPARE(taken.notStored, leftOut ? 1 : 0);
    QCOMPARE(taken.causes, leftOut ? QStringList{SaveFailureCause::answerOvertaken()} : QStringList());
    QCOMPARE(ProgramLog::linesWith(QStringLiteral("题目104的答案\"BD\"没有存入:题库里这道题现在的答案\"C\"")).size(),
             leftOut ? 1 : 0);
    QCOMPARE(SmallBankCopy::answerLog(), outcome == StoredNow ? logBefore + QStringLiteral(";104=BD") : logBefore);
    // Stored with the moment it was given, in the question and in its log row.
    if (outcome == StoredNow) {
        const QString givenText = given.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        QCOMPARE(SmallBankCopy::scalar(QStringLiteral("select userTime from tQue where queId = 104")).toString(),
                 givenText);
        QCOMPARE(SmallBankCopy::scalar(QStringLiteral("select userTime from tQueLog where queId = 104 "
                                                      "order by rowid desc limit 1"))
                     .toString(),
                 givenText);
    }
}

// B goes in; another program takes the bank and BD, given a moment later in the same second
// over the B the window showed before, waits; the program is killed. The next start stores BD.
void TestAnswersAtProcessEnd::answerGivenJustAfterTheStoredOneOutlivesAKill()
{
    SmallBankCopy bank;
    QVERIFY(bank.isOpen());
    const QString logBefore = SmallBankCopy::answerLog();
    AnswerSaveQueue *queue = AnswerSaveQueue::instance();
    // What the cell showed when the learner gave B, and still shows as read from the bank.
    const AnswerMark shown = shownNow(kEndChildQuestion);
    QCOMPARE(queue->save(kEndChildQuestion, QStringLiteral("B"), QStringLiteral("2"), kAnswerType, shown),
             AnswerSaveQueue::Stored);
    auto other = std::make_unique<BankLockHolder>(bank.folder() + QStringLiteral("/MedicalDB.db"), kLockHeldToTheEndMs);
    QVERIFY(other->held());
    QCOMPARE(queue->save(kEndChildQuestion, QStringLiteral("BD"), QStringLiteral("2"), kAnswerType, shown),
             AnswerSaveQueue::Waiting);
    QVERIFY(KilledWhileWaiting::killNow(bank.folder()));
    other.reset();

    const AnswerSaveQueue::LeftAnswers taken = queue->takeBackLeftAnswers();
    QCOMPARE(taken.stored, 1);
    QCOMPARE(taken.notStored, 0);
    QCOMPARE(storedAnswer(kEndChildQuestion), QStringLiteral("BD"));
    QCOMPARE(SmallBankCopy::answerLog(), logBefore + QStringLiteral(";104=B;104=BD"));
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
