// Times the database upgrade of the large demo bank (about 50,000 questions) against a
// newer large bank, beside a plain file copy of the same bank, and prints the ratio and
// the upgrade's peak memory. Beside them it times one pass of the bank through the page
// cipher (every page read, decrypted, encrypted and written by the engine), the unit in
// which the upgrade's own page work is counted, and prints the ratios
//     ratio upgrade / copy: N
//     ratio upgrade / cipher pass: N
//     ratio extra peak memory / bank size: N
// The two banks are generated unless a folder from an earlier run is given again; each
// round upgrades a fresh copy of the learner's bank.
//
//     upgradebench [--questions N] [--dir FOLDER] [--rounds N]
//
// The measurement runs in a child process of its own, so that the generator's memory
// does not count in the peak.

#include "bench/Median.h"
#include "bench/PeakMemory.h"
#include "db/BankConnection.h"
#include "db/SqliteClass.h"
#include "tools/demobank/DemoBankGenerator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <sqlite3.h>
#include <unistd.h>

namespace
{
const quint32 kReferenceSeed = DemoBankGenerator::kDefaultSeed + 1;

double currentMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * sysconf(_SC_PAGESIZE) / (1024.0 * 1024.0) : 0;
}

bool cipherPass(const QString &bank, const QString &target)
{
    QFile::remove(target);
    BankConnection source(QStringLiteral("bench-source"));
    BankConnection destination(QStringLiteral("bench-destination"));
    if (!source.open(bank, true) || !destination.open(target, false, true))
        return false;
    // Neither journal nor sync: the bare page work, which no upgrade can go below.
    if (sqlite3_exec(destination.handle(), "PRAGMA synchronous=OFF; PRAGMA journal_mode=OFF", nullptr, nullptr,
                     nullptr) != SQLITE_OK)
        return false;
    sqlite3_backup *backup = sqlite3_backup_init(destination.handle(), "main", source.handle(), "main");
    const bool done = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
    return sqlite3_backup_finish(backup) == SQLITE_OK && done;
}

int measure(const QString &dir, int rounds)
{
    const QString bank = dir + QStringLiteral("/old/MedicalDB.db");
    const QString reference = dir + QStringLiteral("/new/MedicalDB.db");
    const QString work = dir + QStringLiteral("/run");
    QDir().mkpath(work);
    const QString target = work + QStringLiteral("/MedicalDB.db");
    const QString copied = work + QStringLiteral("/copy.db");
    const QString passed = work + QStringLiteral("/cipher-pass.db");

    QList<double> copyTimes;
    QList<double> upgradeTimes;
    QList<double> passTimes;
    const double before = currentMiB();
    for (int round = 0; round < rounds; ++round) {
        QFile::remove(copied);
        QElapsedTimer timer;
        timer.start();
        if (!QFile::copy(bank, copied)) {
            std::fprintf(stderr, "cannot copy %s\n", qPrintable(bank));
            return 1;
        }
        copyTimes.append(timer.nsecsElapsed() / 1e6);

        QFile::remove(target);
        QFile::copy(bank, target);
        timer.restart();
        if (SqliteClass::instance()->upgradeDatabase(target, reference) != 0) {
            std::fprintf(stderr, "upgrade failed: %s\n", qPrintable(SqliteClass::instance()->lastError()));
            return 1;
        }
        upgradeTimes.append(timer.nsecsElapsed() / 1e6);
    }
    const double peak = peakResidentMiB();
    // After the upgrades, so that its memory traffic does not change theirs.
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        if (!cipherPass(bank, passed)) {
            std::fprintf(stderr, "cannot write %s through the cipher\n", qPrintable(passed));
            return 1;
        }
        passTimes.append(timer.nsecsElapsed() / 1e6);
    }
    const double copyMs = median(copyTimes);
    const double upgradeMs = median(upgradeTimes);
    std::printf("bank: %.1f MiB, reference %.1f MiB\n", QFileInfo(bank).size() / 1048576.0,
                QFileInfo(reference).size() / 1048576.0);
    std::printf("plain file copy:  %9.1f ms (median of %d)\n", copyMs, rounds);
    std::printf("upgrade:          %9.1f ms (median of %d)\n", upgradeMs, rounds);
    const double passMs = median(passTimes);
    std::printf("one cipher pass:  %9.1f ms (median of %d)\n", passMs, rounds);
    std::printf("ratio upgrade / copy: %.1f\n", copyMs > 0 ? upgradeMs / copyMs : 0.0);
    std::printf("ratio cipher pass / copy: %.1f\n", copyMs > 0 ? passMs / copyMs : 0.0);
    std::printf("ratio upgrade / cipher pass: %.2f\n", passMs > 0 ? upgradeMs / passMs : 0.0);
    const double bankMiB = QFileInfo(bank).size() / 1048576.0;
    std::printf("memory: %.1f MiB resident before the first upgrade, peak %.1f MiB (+%.1f MiB)\n", before, peak,
                peak - before);
    std::printf("ratio extra peak memory / bank size: %.2f\n", bankMiB > 0 ? (peak - before) / bankMiB : 0.0);
    return 0;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption(
        {"questions", "Questions per bank.", "N", QString::number(DemoBankGenerator::kLargeQuestionCount)});
    parser.addOption({"dir", "Folder holding old/ and new/ from an earlier run.", "FOLDER"});
    parser.addOption({"rounds", "Rounds to time.", "N", "3"});
    parser.addOption({"measure", "Internal: time the upgrade in FOLDER.", "FOLDER"});
    parser.process(app);
    const int rounds = qMax(1, parser.value("rounds").toInt());
    if (parser.isSet("measure"))
        return measure(parser.value("measure"), rounds);

    QTemporaryDir temporary;
    QString dir = parser.value("dir");
    if (dir.isEmpty())
        dir = temporary.path();
    if (!QFileInfo::exists(dir + QStringLiteral("/old/MedicalDB.db"))) {
        const int questions = parser.value("questions").toInt();
        DemoBankGenerator learner;
        DemoBankGenerator newer(kReferenceSeed);
        if (!learner.writeLargeBank(dir + QStringLiteral("/old"), questions) ||
            !newer.writeLargeBank(dir + QStringLiteral("/new"), questions)) {
            std::fprintf(stderr, "cannot write the banks: %s %s\n", qPrintable(learner.errorText()),
                         qPrintable(newer.errorText()));
            return 1;
        }
    }
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--measure"), dir, QStringLiteral("--rounds"), QString::number(rounds)});
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit)
        return 1;
    return child.exitCode();
}
