// Times the installation of a large subject package (the large demo bank and 2,000
// pictures in its images.zip) by the safe unpacker, beside QuaZip's whole-archive
// extraction of the same package and its pictures, and prints the ratio. The package
// is built with the system's zip tool once per --dir; each round unpacks afresh.
//
//     unpackbench [--questions N] [--dir FOLDER] [--rounds N]

#include "LargeBankRun.h"
#include "Median.h"
#include "online/PackageUnpacker.h"
#include "tests/support/OffscreenWithoutDisplay.h"
#include "tools/demobank/DemoImages.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>

#include <quazip/JlCompress.h>

#include <cstdio>

namespace
{
const int kPictures = 2000;

// Zips the entries, named as listed below the folder (with "-j": by their file names alone).
bool zip(const QString &folder, const QString &archive, const QStringList &entries, const QString &mode = "-r")
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral("zip"), QStringList{QStringLiteral("-q"), mode, archive} + entries);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The package beside the bank, made once.
QString package(const QString &dir, const QString &bankFolder)
{
    const QString path = dir + QStringLiteral("/installnew_bench.zip");
    if (QFileInfo::exists(path))
        return path;
    const QString pictures = dir + QStringLiteral("/pictures");
    QDir().mkpath(pictures + QStringLiteral("/images"));
    for (int i = 0; i < kPictures; ++i) {
        if (!DemoImages::save(pictures + QStringLiteral("/images"), QStringLiteral("p%1.png").arg(i), 120, 80, i))
            return QString();
    }
    if (!zip(pictures, QStringLiteral("images.zip"), {QStringLiteral("images")}) ||
        !zip(dir, path, {bankFolder + QStringLiteral("/MedicalDB.db"), pictures + QStringLiteral("/images.zip")},
             QStringLiteral("-j")))
        return QString();
    return path;
}
} // namespace

int main(int argc, char *argv[])
{
    useOffscreenWithoutDisplay();
    QGuiApplication app(argc, argv);
    LargeBankRun run;
    run.process(app);
    const QString bank = run.bankFolder();
    const QString packagePath = bank.isEmpty() ? QString() : package(run.dir(), bank);
    if (packagePath.isEmpty()) {
        std::fprintf(stderr, "cannot build the package\n");
        return 1;
    }
    QList<double> safe, whole;
    for (int round = 0; round < run.rounds(); ++round) {
        const QString work = run.dir() + QStringLiteral("/run");
        QDir(work).removeRecursively();
        QElapsedTimer timer;
        timer.start();
        PackageUnpacker unpacker;
        if (!unpacker.install(packagePath, work + QStringLiteral("/data/safe"))) {
            std::fprintf(stderr, "safe unpacking failed: %s\n", qPrintable(unpacker.errorText()));
            return 1;
        }
        safe << timer.nsecsElapsed() / 1e6;

        timer.restart();
        const QString plain = work + QStringLiteral("/data/plain");
        JlCompress::extractDir(packagePath, plain);
        JlCompress::extractDir(plain + QStringLiteral("/images.zip"), plain);
        whole << timer.nsecsElapsed() / 1e6;
    }
    std::printf("package %.1f MiB, %d pictures\n", QFileInfo(packagePath).size() / 1048576.0, kPictures);
    std::printf("safe unpacking  %.1f ms\nextractDir      %.1f ms\nratio           %.2f\n", median(safe), median(whole),
                median(safe) / median(whole));
    return 0;
}
