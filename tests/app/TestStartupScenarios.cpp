#include "core/SecretSettings.h"
#include "db/SqliteClass.h"
#include "db/WaitingAnswersFile.h"
#include "support/BankLockHolder.h"
#include "support/DemoBankFixture.h"
#include "support/EventWait.h"
#include "support/ProgramFolder.h"
#include "support/SmallBankCopy.h"
#include "support/SqliteCli.h"

#include <QDir>
#include <QtTest>

#include <memory>

// The program's start-up, each scenario in its own installation and process:
// where it finds the bank, the hand-over to the updater, and what the learner
// is told when there is no bank, when it does not open and when another program holds it, and
// the answers a killed run left waiting.
class TestStartupScenarios : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void scenarios_data();
    void scenarios();
    void failedStarts_data();
    void failedStarts();
    void heldBankIsWaitedFor_data();
    void heldBankIsWaitedFor();
    void withoutBankTheCatalogueOpens();
    void answersLeftWaitingGoInAtTheStart();

private:
    static bool putBrokenBank(ProgramFolder &program, const QString &kind);
};

namespace
{
// Records the arguments and the working directory it was started with.
const char kUpdaterStub[] = "#!/bin/sh\n"
                            "echo \"$@\" > \"$(dirname \"$0\")/updater-run.txt\"\n"
                            "pwd >> \"$(dirname \"$0\")/updater-run.txt\"\n";
const char kMainWindowUp[] = "主窗口已启动,题库目录[%1]";
const char kWaitingForHeldBank[] = "题库文件[./data/MedicalDB.db]正被其他程序占用,等待其他程序放开题库.";
// Longer than any row waits: the lock goes when the test lets it go.
const unsigned long kHeldUntilLetGoMs = 600000;
} // namespace

void TestStartupScenarios::initTestCase()
{
    QVERIFY2(!DemoBankFixture::smallBankFolder().isEmpty(), "the demo bank is needed");
    QVERIFY2(ProgramFolder().isValid(), "the program is built with the questionbank target");
}

void TestStartupScenarios::scenarios_data()
{
    QTest::addColumn<QString>("bank");       // folder that gets the demo bank, empty for none
    QTest::addColumn<QString>("configured"); // Data/DBPath
    QTest::addColumn<QString>("discName");   // subject.ini of a first disc start naming this folder
    QTest::addColumn<QString>("model");      // AppModel/model
    QTest::addColumn<bool>("updaterStub");
    QTest::addColumn<bool>("endsByItself");
    QTest::addColumn<QStringList>("logLines");
    QTest::addColumn<QString>("configuredAfter");
    QTest::addColumn<QString>("modelAfter");
    QTest::addColumn<bool>("updaterRuns");

    const auto up = [](const char *folder) { return QString::fromUtf8(kMainWindowUp).arg(folder); };
    // clang-format off
    // setup:   bank, Data/DBPath, disc folder, AppModel/model, updater stub
    // outcome: ends by itself, log lines, Data/DBPath after, AppModel/model after, updater ran
    QTest::newRow("bank in ./data, empty setting")
        << "data"     << ""           << ""       << "1" << false
        << false << QStringList{up("./data")}                          << ""           << "0" << false;
    QTest::newRow("configured folder without bank, bank in ./data")
        << "data"     << "./subject2" << ""       << "1" << false
        << false << QStringList{up("./data")}                          << "./data"     << "0" << false;
    QTest::newRow("configured folder with its bank")
        << "subject2" << "./subject2" << ""       << "1" << false
        << false << QStringList{up("./subject2")}                      << "./subject2" << "0" << false;
    QTest::newRow("first start of a disc edition")
        << "disc"     << ""           << "./disc" << "1" << false
        << false << QStringList{up("./disc")}                          << "./disc"     << "0" << false;
    QTest::newRow("ordinary start hands over to the updater")
        << "data"     << ""           << ""       << "0" << true
        << true  << QStringList{"启动UpdateVelmar.exe成功"}                << ""           << "0" << true;
    QTest::newRow("any value but 1 is an ordinary start")
        << "data"     << ""           << ""       << "2" << true
        << true  << QStringList{"启动UpdateVelmar.exe成功"}                << ""           << "2" << true;
    QTest::newRow("without the updater the program runs")
        << "data"     << ""           << ""       << "0" << false
        << false << QStringList{"启动UpdateVelmar.exe失败.", up("./data")} << ""           << "0" << false;
    QTest::newRow("handed back by the updater")
        << "data"     << ""           << ""       << "1" << true
        << false << QStringList{up("./data")}                          << ""           << "0" << false;
    // clang-format on
}

void TestStartupScenarios::scenarios()
{
    QFETCH(QString, bank);
    QFETCH(QString, configured);
    QFETCH(QString, discName);
    QFETCH(QString, model);
    QFETCH(bool, updaterStub);
    QFETCH(bool, endsByItself);
    QFETCH(QStringList, logLines);
    QFETCH(QString, configuredAfter);
    QFETCH(QString, modelAfter);
    QFETCH(bool, updaterRuns);

    ProgramFolder program;
    QVERIFY(program.isValid());
    program.setIni("Data/DBPath", configured);
    program.setIni("AppModel/model", model);
    // Nothing of a run may reach a real web service.
    program.setIni("WebService/ApiHost", "http://127.0.0.1:9/");
    if (!bank.isEmpty())
        QVERIFY(DemoBankFixture::copySmallBankTo(program.filePath(bank)));
    if (!discName.isEmpty()) {
        program.setIni("pname/IsSave", "", "subject.ini");
        program.setIni("pname/name", discName, "subject.ini");
    }
    if (updaterStub)
        QVERIFY(program.writeFile("UpdateVelmar.exe", kUpdaterStub, true));

    QVERIFY(program.start());
    if (endsByItself)
        QVERIFY(program.waitForCleanExit());
    QVERIFY2(program.waitForLog(logLines.last()), qPrintable(program.log()));
    for (const QString &line : qAsConst(logLines))
        QVERIFY2(program.log().contains(line), qPrintable(line));

    QCOMPARE(program.ini("Data/DBPath"), configuredAfter);
    QCOMPARE(program.ini("AppModel/model"), modelAfter);
    if (updaterRuns) {
        QTRY_COMPARE_WITH_TIMEOUT(program.readFile("updater-run.txt"), "0\n" + program.path().toUtf8() + "\n",
                                  kEventWaitMs);
    } else {
        QVERIFY(!QFile::exists(program.filePath("updater-run.txt")));
    }
}

bool TestStartupScenarios::putBrokenBank(ProgramFolder &program, const QString &kind)
{
    const QString bank = program.filePath("data/MedicalDB.db");
    if (kind == "folder")
        return QDir().mkpath(bank);
    if (kind == "plain")
        return QDir().mkpath(program.filePath("data")) && SqliteCli::run(bank, {"create table tQue(queId, queTitle)"});
    if (kind == "cut") {
        QFile file(bank);
        return DemoBankFixture::copySmallBankTo(program.filePath("data")) && file.resize(file.size() - 100);
    }
    // Whole pages that no key opens: a bank of another installation's key looks the same.
    QByteArray garbage;
    for (int i = 0; i < 4096; ++i)
        garbage.append(char(i * 7 + 3));
    return program.writeFile("data/MedicalDB.db", garbage);
}

void TestStartupScenarios::failedStarts_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message"); // %1: the data folder's absolute path
    QTest::addColumn<bool>("setAside");   // a copy of the bytes is kept beside the bank

    QTest::newRow("a folder named like the bank")
        << "folder"
        << "[./data/MedicalDB.db]不是可读取的题库文件(可能是文件夹或无法读取的文件)." << false;
    QTest::newRow("plain SQLite file") << "plain"
                                       << "[./data/MedicalDB.db]是未加密的普通SQLite数据库,不是本程序的题库文件."
                                       << true;
    QTest::newRow("truncated bank") << "cut"
                                    << "题库文件[./data/MedicalDB.db]不完整或已损坏." << true;
    // The log keeps a message to one line: its line break is written as \x0a.
    QTest::newRow("wrong key") << "garbage"
                               << "[Error:]错误的数据库密码\\x0a题库文件的副本保存在[" << true;
}

void TestStartupScenarios::failedStarts()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QFETCH(bool, setAside);

    ProgramFolder program;
    QVERIFY(program.isValid());
    program.setIni("AppModel/model", "1");
    program.setIni("WebService/ApiHost", "http://127.0.0.1:9/");
    QVERIFY(putBrokenBank(program, kind));
    const QByteArray before = program.readFile("data/MedicalDB.db");
    message.replace("%1", QDir(program.filePath("data")).absolutePath());

    // A learner who does not believe the first notice starts again.
    for (int run = 1; run <= 2; ++run) {
        QVERIFY(program.start());
        QTRY_COMPARE_WITH_TIMEOUT(program.log().count(message), run, kEventWaitMs);
        QVERIFY2(program.log().contains("Critical:"), "the reason is logged as an error");
        // The notice waits for the learner; the main window never came up.
        QVERIFY(!program.log().contains(QString::fromUtf8(kMainWindowUp).arg("")));
        program.stop();
    }

    QCOMPARE(program.readFile("data/MedicalDB.db"), before);
    const QStringList copies = QDir(program.filePath("data")).entryList({"MedicalDB.unopened-*.db"});
    QCOMPARE(copies.size(), setAside ? 1 : 0);
    if (setAside) {
        QCOMPARE(program.readFile("data/" + copies.first()), before);
        QVERIFY2(program.log().contains(QStringLiteral("无法打开的题库已有副本")), qPrintable(program.log()));
        QVERIFY2(program.log().contains(copies.first() + "]."), "the notice names the copy");
    }
}

void TestStartupScenarios::heldBankIsWaitedFor_data()
{
    QTest::addColumn<int>("heldMs");
    QTest::addColumn<bool>("opens"); // while the program runs; else it is ended as it waits

    QTest::newRow("held for 0.3 s") << 300 << true;
    QTest::newRow("held for 2 s") << 2000 << true;
    QTest::newRow("held past the wait, then the program ends") << 60000 << false;
}

void TestStartupScenarios::heldBankIsWaitedFor()
{
    QFETCH(int, heldMs);
    QFETCH(bool, opens);

    ProgramFolder program;
    QVERIFY(program.isValid());
    program.setIni("AppModel/model", "1");
    program.setIni("WebService/ApiHost", "http://127.0.0.1:9/");
    QVERIFY(DemoBankFixture::copySmallBankTo(program.filePath("data")));
    const QByteArray before = program.readFile("data/MedicalDB.db");

    // This test's process is the other program: the lock is on the file, which the program
    // opens from its own process. A short lock may be gone before a busy machine's program
    // comes to the bank; a longer one is held until the program waits for it, and then for its
    // time, however long the program took to come.
    const bool shortLock = heldMs < 1000;
    auto other =
        std::make_unique<BankLockHolder>(program.filePath("data/MedicalDB.db"), shortLock ? heldMs : kHeldUntilLetGoMs);
    QVERIFY(other->held());
    QVERIFY(program.start());
    if (!shortLock) {
        QVERIFY2(program.waitForLog(QString::fromUtf8(kWaitingForHeldBank)), qPrintable(program.log()));
        // Waiting, not ended: the learner decides.
        QVERIFY(program.processId() != 0);
        QVERIFY(!program.log().contains(QString::fromUtf8(kMainWindowUp).arg("")));
        if (opens) {
            QTest::qWait(heldMs);
            other.reset();
        }
    }
    if (opens) {
        QVERIFY2(program.waitForLog(QString::fromUtf8(kMainWindowUp).arg("./data")), qPrintable(program.log()));
        if (program.log().contains(QString::fromUtf8(kWaitingForHeldBank)))
            QVERIFY2(program.log().contains("其他程序已放开题库"), qPrintable(program.log()));
    }
    program.stop();
    other.reset();

    const QString log = program.log();
    QVERIFY2(!log.contains("错误的数据库密码"), qPrintable(log));
    QVERIFY2(!log.contains("Critical:"), "nothing of it is a failure");
    QVERIFY2(!log.contains("没有可用的题库"), "the subject catalogue never comes");
    QCOMPARE(QDir(program.filePath("data")).entryList({"MedicalDB.unopened-*"}), QStringList());
    if (!opens)
        QCOMPARE(program.readFile("data/MedicalDB.db"), before);
}

void TestStartupScenarios::withoutBankTheCatalogueOpens()
{
    ProgramFolder program;
    QVERIFY(program.isValid());
    program.setIni("AppModel/model", "1");
    program.setIni("WebService/ApiHost", "http://127.0.0.1:9/");
    QVERIFY(program.start());
    QVERIFY2(program.waitForLog("没有可用的题库,打开选择科目窗口"), qPrintable(program.log()));
    // The catalogue asks the service, which is not there.
    QVERIFY2(program.waitForLog("SelectSubjectsDialog::receiveerror"), qPrintable(program.log()));
    QVERIFY(!program.log().contains(QString::fromUtf8(kMainWindowUp).arg("")));
    program.stop();
}

void TestStartupScenarios::answersLeftWaitingGoInAtTheStart()
{
    ProgramFolder program;
    QVERIFY(program.isValid());
    program.setIni("AppModel/model", "1");
    program.setIni("WebService/ApiHost", "http://127.0.0.1:9/");
    QVERIFY(DemoBankFixture::copySmallBankTo(program.filePath("data")));
    // As a run killed while another program held the bank left them.
    WaitingAnswersFile left(program.filePath("data"), "1-0");
    const QDateTime given = QDateTime::currentDateTime();
    QString reason;
    // Neither question was answered before; D was given over C.
    QVERIFY2(left.keep({{104, "C", "2", "001", given, {{}}},
                        {105, "A", "1", "001", given.addMSecs(1), {{}}},
                        {104, "D", "2", "001", given.addMSecs(2), {{}, SqliteClass::markOf("C", given)}}},
                       &reason),
             qPrintable(reason));

    QVERIFY(program.start());
    QVERIFY2(program.waitForLog("上次运行留下3个等待保存的答案:3个已存入题库,0个等待题库放开,0个没有保存."),
             qPrintable(program.log()));
    QVERIFY2(program.waitForLog(QString::fromUtf8(kMainWindowUp).arg("./data")), qPrintable(program.log()));
    program.stop();

    QVERIFY(!QFileInfo::exists(left.path()));
    QCOMPARE(SqliteClass::instance()->openDatabase(program.filePath("data"), SecretSettings::databasePassphrase(), 0),
             int(SqliteClass::Opened));
    const QString stored =
        SmallBankCopy::scalar("select group_concat(userAnswer, ',') from "
                              "(select userAnswer from tQue where queId in (104, 105) order by queId)")
            .toString();
    const QString logged = SmallBankCopy::answerLog();
    SqliteClass::instance()->closeDatabase();
    QCOMPARE(stored, QStringLiteral("D,A"));
    QVERIFY2(logged.endsWith(";104=C;105=A;104=D"), qPrintable(logged));
}

QTEST_GUILESS_MAIN(TestStartupScenarios)
#include "TestStartupScenarios.moc"
