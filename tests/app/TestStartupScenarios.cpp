#include "support/DemoBankFixture.h"
#include "support/ProgramFolder.h"

#include <QDir>
#include <QtTest>

// The program's start-up, each scenario in its own installation and process:
// where it finds the bank, the hand-over to the updater, and a bank that does
// not open.
class TestStartupScenarios : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void scenarios_data();
    void scenarios();
};

namespace
{
// Records the arguments and the working directory it was started with.
const char kUpdaterStub[] = "#!/bin/sh\n"
                            "echo \"$@\" > \"$(dirname \"$0\")/updater-run.txt\"\n"
                            "pwd >> \"$(dirname \"$0\")/updater-run.txt\"\n";
const char kMainWindowUp[] = "主窗口已启动,题库目录[%1]";
} // namespace

void TestStartupScenarios::initTestCase()
{
    QVERIFY2(!DemoBankFixture::smallBankFolder().isEmpty(), "the demo bank is needed");
    QVERIFY2(ProgramFolder().isValid(), "the program is built with the questionbank target");
}

void TestStartupScenarios::scenarios_data()
{
    QTest::addColumn<QString>("bank");       // folder that gets the demo bank, empty for none
    QTest::addColumn<bool>("garbageBank");   // ./data/MedicalDB.db holds bytes that are no bank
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
    // setup:   bank, garbage bank, Data/DBPath, disc folder, AppModel/model, updater stub
    // outcome: ends by itself, log lines, Data/DBPath after, AppModel/model after, updater ran
    QTest::newRow("no bank anywhere")
        << ""         << false << ""           << ""       << "1" << false
        << true  << QStringList{"选择科目窗口尚未提供"}                          << ""           << "0" << false;
    QTest::newRow("bank in ./data, empty setting")
        << "data"     << false << ""           << ""       << "1" << false
        << false << QStringList{up("./data")}                          << ""           << "0" << false;
    QTest::newRow("configured folder without bank, bank in ./data")
        << "data"     << false << "./subject2" << ""       << "1" << false
        << false << QStringList{up("./data")}                          << "./data"     << "0" << false;
    QTest::newRow("configured folder with its bank")
        << "subject2" << false << "./subject2" << ""       << "1" << false
        << false << QStringList{up("./subject2")}                      << "./subject2" << "0" << false;
    QTest::newRow("first start of a disc edition")
        << "disc"     << false << ""           << "./disc" << "1" << false
        << false << QStringList{up("./disc")}                          << "./disc"     << "0" << false;
    QTest::newRow("ordinary start hands over to the updater")
        << "data"     << false << ""           << ""       << "0" << true
        << true  << QStringList{"启动UpdateVelmar.exe成功"}                << ""           << "0" << true;
    QTest::newRow("any value but 1 is an ordinary start")
        << "data"     << false << ""           << ""       << "2" << true
        << true  << QStringList{"启动UpdateVelmar.exe成功"}                << ""           << "2" << true;
    QTest::newRow("without the updater the program runs")
        << "data"     << false << ""           << ""       << "0" << false
        << false << QStringList{"启动UpdateVelmar.exe失败.", up("./data")} << ""           << "0" << false;
    QTest::newRow("handed back by the updater")
        << "data"     << false << ""           << ""       << "1" << true
        << false << QStringList{up("./data")}                          << ""           << "0" << false;
    QTest::newRow("a bank that does not open")
        << ""         << true  << ""           << ""       << "1" << false
        << false << QStringList{"Critical:", "[Error:]"}               << ""           << "0" << false;
    // clang-format on
}

void TestStartupScenarios::scenarios()
{
    QFETCH(QString, bank);
    QFETCH(bool, garbageBank);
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
    QByteArray garbage;
    if (garbageBank) {
        for (int i = 0; i < 4096; ++i)
            garbage.append(char(i * 7 + 3));
        QVERIFY(program.writeFile("data/MedicalDB.db", garbage));
    }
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
        QTRY_COMPARE(program.readFile("updater-run.txt"), "0\n" + program.path().toUtf8() + "\n");
    } else {
        QVERIFY(!QFile::exists(program.filePath("updater-run.txt")));
    }
    if (garbageBank) {
        // The learner's file stays as it was, and a copy of it is set aside.
        QVERIFY(!program.log().contains(QString::fromUtf8(kMainWindowUp).arg("")));
        QCOMPARE(program.readFile("data/MedicalDB.db"), garbage);
        const QStringList copies = QDir(program.filePath("data")).entryList({"MedicalDB.unopened-*.db"});
        QCOMPARE(copies.size(), 1);
        QCOMPARE(program.readFile("data/" + copies.first()), garbage);
    }
}

QTEST_GUILESS_MAIN(TestStartupScenarios)
#include "TestStartupScenarios.moc"
