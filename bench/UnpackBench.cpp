// Times the installation of a large subject package (the large demo bank and 2,000
// pictures in its images.zip) by the safe unpacker, beside QuaZip's whole-archive
// extraction of the same package and its pictures, and prints the ratio. The package
// is built with the system's zip tool once per --dir; each round unpacks afresh.
// Then times the removal of staging folders of 30,000 and 60,000 folders, as long chains (as
// packages unpacked without a bound on folders left them) and fanned out a few levels
// deep, each in a process of its own, with the peak memory the removal adds.
// Last, installs packages of 49,000 pictures in folders four deep (196,000 folders), with the
// large bank and without a bank, as the screens do (PackageInstallTask), removes the installed
// one as the catalogue does, and prints the longest time the window's event loop went
// without a turn in each (--stalls: only this part); then removes a subject as large while
// another copy's start removes a leftover as large, and prints the same.
//
//     unpackbench [--questions N] [--dir FOLDER] [--rounds N] [--removal chains:N|fan-out:N] [--stalls]

#include "LargeBankRun.h"
#include "Median.h"
#include "PeakMemory.h"
#include "WindowStall.h"
#include "online/DownLoadQThread.h"
#include "online/LeftoverCleanup.h"
#include "online/PackageInstallTask.h"
#include "online/PackageUnpacker.h"
#include "tests/support/DeepFolderPackage.h"
#include "tests/support/OffscreenWithoutDisplay.h"
#include "tools/demobank/DemoImages.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <quazip/JlCompress.h>

#include <cstdio>
#include <functional>

namespace
{
const int kPictures = 2000;
const int kChainDepth = 1500;
const int kFanOut = 250;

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
// A staging folder of `folders` folders, as chains of kChainDepth one-letter folders side by
// side, each holding a small file at its end, or fanned out as images/<a>/<b>.
bool makeStagingTree(const QString &folder, bool chains, int folders)
{
    if (!chains) {
        for (int a = 0; a < folders / kFanOut; ++a) {
            for (int b = 0; b < kFanOut; ++b) {
                if (!QDir().mkpath(QStringLiteral("%1/images/%2/%3").arg(folder).arg(a).arg(b)))
                    return false;
            }
        }
        return true;
    }
    const QString chain = QStringLiteral("/d").repeated(kChainDepth - 1);
    for (int c = 0; c < folders / kChainDepth; ++c) {
        const QString end = QStringLiteral("%1/c%2").arg(folder).arg(c) + chain;
        QFile last(end + QStringLiteral("/x"));
        if (!QDir().mkpath(end) || !last.open(QIODevice::WriteOnly) || last.write("x") != 1)
            return false;
    }
    return true;
}

// Makes the tree that `shape` names ("chains:N" or "fan-out:N") and prints the time and the
// peak memory that its removal adds to this process.
bool timeRemoval(const QString &work, const QString &shape)
{
    const QString staging = work + QStringLiteral("/.p.staging-bench");
    const int folders = shape.section(':', 1).toInt();
    if (folders <= 0 || !makeStagingTree(staging, shape.startsWith(QLatin1String("chains")), folders))
        return false;
    resetPeakResident();
    const double before = peakResidentMiB();
    QElapsedTimer timer;
    timer.start();
    const bool removed = DownLoadQThread::removeDirWithContent(staging) == 0;
    const double ms = timer.nsecsElapsed() / 1e6;
    std::printf("removing %-14s %9.1f ms, %6.1f us a folder, peak memory +%.1f MiB\n", qPrintable(shape), ms,
                ms * 1000 / folders, peakResidentMiB() - before);
    return removed && !QFileInfo::exists(staging);
}

// Each removal in a process of its own, so that none finds the heap another one grew.
bool timeRemovals(const QString &dir)
{
    for (const char *shape : {"chains:30000", "chains:60000", "fan-out:30000", "fan-out:60000"}) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--dir"), dir, QStringLiteral("--removal"), QString::fromLatin1(shape)});
        if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
            return false;
    }
    return true;
}
// Installs a copy of the package into target as the screens do; prints the stall and the time.
bool timeInstall(const QString &package, const QString &target, const char *what, bool installs)
{
    const QString copy = package + QStringLiteral(".copy");
    QFile::remove(copy);
    if (!QFile::copy(package, copy))
        return false;
    bool installed = false;
    QString error;
    QElapsedTimer timer;
    timer.start();
    const WindowStall stall = longestStall([&](QEventLoop &loop) {
        PackageInstallTask *task = PackageInstallTask::start(copy, target);
        QObject::connect(task, &PackageInstallTask::finished, [&](bool done, const QString &errorText) {
            installed = done;
            error = errorText;
            loop.quit();
        });
    });
    std::printf("%-34s %8.1f ms in all, longest window stall %6.1f ms at %.0f ms (%s)\n", what,
                timer.nsecsElapsed() / 1e6, stall.longestMs, stall.atMs, installed ? "installed" : qPrintable(error));
    return installed == installs;
}

// Removes the folder as the catalogue deletes a subject, after `before` has begun its work;
// prints the stall and the time.
void timeSubjectRemoval(const QString &folder, const char *what, const std::function<void()> &before = {})
{
    QElapsedTimer timer;
    timer.start();
    const WindowStall stall = longestStall([&](QEventLoop &loop) {
        if (before)
            before();
        DownLoadQThread::removeDirInBackground(folder);
        auto *poll = new QTimer(&loop);
        QObject::connect(poll, &QTimer::timeout, [&loop] {
            if (QThreadPool::globalInstance()->activeThreadCount() == 0)
                loop.quit();
        });
        poll->start(5);
    });
    std::printf("%-34s %8.1f ms in all, longest window stall %6.1f ms at %.0f ms\n", what, timer.nsecsElapsed() / 1e6,
                stall.longestMs, stall.atMs);
}

// A subject removed while another copy's start removes a leftover as large, in the one program
// folder (the start runs here: the system tells two holds of one process apart as it tells two
// processes). The window must not wait for the other copy's hold.
bool timeRemovalBesideAnotherStart(const QString &work, int folders)
{
    const QString subject = work + QStringLiteral("/data/other");
    const QString leftover = work + QStringLiteral("/data/.other.staging-bench1");
    if (!makeStagingTree(subject, false, folders) || !makeStagingTree(leftover, false, folders))
        return false;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(work);
    timeSubjectRemoval(subject, "removing beside another start", [&] {
        LeftoverCleanup::startRemoving(work, QString());
        // Until the start has taken the leftover from its place, which it does alone.
        while (QFileInfo::exists(leftover))
            QThread::yieldCurrentThread();
    });
    QDir::setCurrent(previous);
    return !QFileInfo::exists(subject) &&
           QDir(work + QStringLiteral("/data"))
               .entryList({QStringLiteral(".*")}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
               .isEmpty();
}

bool timeStalls(const QString &dir, const QString &bankFolder)
{
    const int entries = 49000;
    const QString withBank = dir + QStringLiteral("/deep-with-bank.zip");
    const QString withoutBank = dir + QStringLiteral("/deep-without-bank.zip");
    if ((!QFileInfo::exists(withBank) &&
         !DeepFolderPackage::write(withBank, entries, bankFolder + QStringLiteral("/MedicalDB.db"))) ||
        (!QFileInfo::exists(withoutBank) && !DeepFolderPackage::write(withoutBank, entries)))
        return false;
    const QString work = dir + QStringLiteral("/stalls");
    QDir(work).removeRecursively();
    // What the machine alone costs the loop: the floor under the figures below.
    const WindowStall idle = longestStall([](QEventLoop &loop) { QTimer::singleShot(2000, &loop, &QEventLoop::quit); });
    std::printf("idle event loop for 2 s:           longest window stall %6.1f ms\n", idle.longestMs);
    std::printf("packages of %d pictures, %d folders:\n", entries, entries * DeepFolderPackage::kFoldersPerEntry);
    if (!timeInstall(withoutBank, work + QStringLiteral("/data/nobank"), "refusing the package without a bank",
                     false) ||
        !timeInstall(withBank, work + QStringLiteral("/data/deep"), "installing the package with a bank", true))
        return false;
    timeSubjectRemoval(work + QStringLiteral("/data/deep"), "removing the installed subject");
    return timeRemovalBesideAnotherStart(work, entries * DeepFolderPackage::kFoldersPerEntry);
}
} // namespace

int main(int argc, char *argv[])
{
    useOffscreenWithoutDisplay();
    QGuiApplication app(argc, argv);
    LargeBankRun run;
    run.addOption({"removal", "Only time removing one staging tree: chains:N or fan-out:N folders.", "SHAPE"});
    run.addOption({"stalls", "Only time the window's stalls while large packages install."});
    run.process(app);
    if (!run.value("removal").isEmpty())
        return timeRemoval(run.dir() + QStringLiteral("/run"), run.value("removal")) ? 0 : 1;
    const QString bank = run.bankFolder();
    if (run.isSet("stalls"))
        return !bank.isEmpty() && timeStalls(run.dir(), bank) ? 0 : 1;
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
    std::fflush(stdout);
    if (!timeRemovals(run.dir())) {
        std::fprintf(stderr, "a staging tree was not made or not removed\n");
        return 1;
    }
    std::fflush(stdout);
    if (!timeStalls(run.dir(), bank)) {
        std::fprintf(stderr, "a large package was not made, or not installed or refused as it should be\n");
        return 1;
    }
    return 0;
}
