/*
 * Tests the folder walk that FilesThread runs on its own thread. Each test gives the thread a task
 * with setTask and then calls start. The scan helper gathers every sendFindFiles report as
 * "index:relative path" and records the single sendThread end signal. Tests then compare those
 * records with expected lists inside a temporary working folder. The cases cover depth-first order
 * with sub-folders before files, numbering from a chosen start, which extensions are reported, the
 * error text for a missing folder, reuse of one thread, a mode with nothing to do, a link looping
 * back up the tree, and interruption after the first report.
 */
#include "support/EventWait.h"
#include "support/TempWorkDir.h"
#include "video/ui/FilesThread.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

// The folder walk on its own thread: which files it reports, with which
// numbers and in which order, and how it ends.
class TestMediaFolderScan : public QObject
{
    Q_OBJECT
private slots:
    void reportsMediaFilesDepthFirst_data();
    void reportsMediaFilesDepthFirst();
    void missingFolderReportsItsText();
    void otherModeOnlyEnds();
    void linkBackUpTheTreeEnds();
    void interruptionEndsTheWalk();
};

namespace
{
struct Scan
{
    QStringList found;
    // -2 means "no end signal yet". The walk's own results here are 0 or -1, so qWaitFor polls
    // until this changes.
    int result = -2;
    QString error;
};

// Runs one walk with queued signals, as the users receive them.
Scan scan(FilesThread &thread, int mode, const QString &folder, int start)
{
    Scan scan;
    // The receiver lives on the test thread, so both lambdas run queued, only while qWaitFor spins
    // the event loop. It is destroyed on return, which drops both connections before the local
    // scan goes away.
    QObject receiver;
    QObject::connect(&thread, &FilesThread::sendFindFiles, &receiver, [&scan](const QFileInfo &info, int index) {
        // Paths are made relative to the temporary working folder, so the expected strings such as
        // "v/sub/c.mkv" do not depend on where that folder is.
        scan.found << QStringLiteral("%1:%2").arg(index).arg(QDir::current().relativeFilePath(info.filePath()));
    });
    QObject::connect(&thread, &FilesThread::sendThread, &receiver, [&scan](int result, const QString &error) {
        scan.result = result;
        scan.error = error;
    });
    thread.setTask(mode, folder, start);
    thread.start();
    // On timeout the error field gets a readable text, so the caller's comparison fails with a
    // clear message instead of hanging.
    if (!QTest::qWaitFor([&scan] { return scan.result != -2; }, kEventWaitMs))
        scan.error = QStringLiteral("(the walk did not end)");
    // Joining the thread here lets the same FilesThread be started again, as
    // missingFolderReportsItsText does.
    thread.wait();
    return scan;
}

void touch(const QString &path)
{
    // Parent folders are created first. Opening with WriteOnly then creates an empty file.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}
} // namespace

void TestMediaFolderScan::reportsMediaFilesDepthFirst_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("start");
    QTest::addColumn<QStringList>("expected");

    // Inside one folder, names come out sorted (a before b), but only after the sub-folder's
    // contents.
    QTest::newRow("sub-folder first") << QStringList{"v/b.mp4", "v/a.avi", "v/sub/c.mkv"} << 0
                                      << QStringList{"0:v/sub/c.mkv", "1:v/a.avi", "2:v/b.mp4"};
    QTest::newRow("start number") << QStringList{"v/b.mp4", "v/a.avi", "v/sub/c.mkv"} << 5
                                  << QStringList{"5:v/sub/c.mkv", "6:v/a.avi", "7:v/b.mp4"};
    // notes.txt is skipped while y.dat is reported, and the upper- or mixed-case extensions still
    // match.
    QTest::newRow("case and other files") << QStringList{"v/FILM.AVI", "v/notes.txt", "v/clips/x.Mp3", "v/y.dat"} << 0
                                          << QStringList{"0:v/clips/x.Mp3", "1:v/FILM.AVI", "2:v/y.dat"};
    QTest::newRow("numbers run on across folders")
        << QStringList{"v/a/1.mp4", "v/a/2.mp4", "v/b/deep/3.mkv", "v/b/4.wav", "v/5.mts"} << 0
        << QStringList{"0:v/a/1.mp4", "1:v/a/2.mp4", "2:v/b/deep/3.mkv", "3:v/b/4.wav", "4:v/5.mts"};
    // A trailing slash marks a folder to create rather than a file, so "no media" also covers an
    // empty sub-folder.
    QTest::newRow("no media") << QStringList{"v/readme.txt", "v/empty/"} << 0 << QStringList();
}

void TestMediaFolderScan::reportsMediaFilesDepthFirst()
{
    QFETCH(QStringList, files);
    QFETCH(int, start);
    QFETCH(QStringList, expected);
    TempWorkDir work;
    for (const QString &file : files) {
        if (file.endsWith(QLatin1Char('/')))
            QDir().mkpath(file);
        else
            touch(file);
    }
    FilesThread thread;
    const Scan result = scan(thread, FilesThread::ScanFolder, QStringLiteral("v"), start);
    QCOMPARE(result.found, expected);
    QCOMPARE(result.result, 0);
    QCOMPARE(result.error, QString());
}

void TestMediaFolderScan::missingFolderReportsItsText()
{
    TempWorkDir work;
    FilesThread thread;
    const Scan result = scan(thread, FilesThread::ScanFolder, QStringLiteral("gone"), 0);
    QCOMPARE(result.found, QStringList());
    QCOMPARE(result.result, -1);
    // The error text names the failed check and the folder exactly as it was passed in.
    QCOMPARE(result.error, QStringLiteral("[error]:dir.exists(gone)"));

    // The same thread's next task starts clean.
    touch(QStringLiteral("here/a.mp4"));
    const Scan next = scan(thread, FilesThread::ScanFolder, QStringLiteral("here"), 0);
    QCOMPARE(next.found, QStringList{QStringLiteral("0:here/a.mp4")});
    QCOMPARE(next.result, 0);
    QCOMPARE(next.error, QString());
}

void TestMediaFolderScan::otherModeOnlyEnds()
{
    TempWorkDir work;
    touch(QStringLiteral("v/a.mp4"));
    FilesThread thread;
    // The raw mode value 1 produces no reports but still ends with 0 and no error text.
    const Scan result = scan(thread, 1, QStringLiteral("v"), 0);
    QCOMPARE(result.found, QStringList());
    QCOMPARE(result.result, 0);
    QCOMPARE(result.error, QString());
}

void TestMediaFolderScan::linkBackUpTheTreeEnds()
{
    TempWorkDir work;
    touch(QStringLiteral("v/a.mp4"));
    // v/loop points back at v itself. The walk must finish and report a.mp4 once, not follow the
    // link forever.
    QVERIFY(QFile::link(QDir::current().absoluteFilePath(QStringLiteral("v")), QStringLiteral("v/loop")));
    FilesThread thread;
    const Scan result = scan(thread, FilesThread::ScanFolder, QStringLiteral("v"), 0);
    QCOMPARE(result.found, QStringList{QStringLiteral("0:v/a.mp4")});
    QCOMPARE(result.result, 0);
}

void TestMediaFolderScan::interruptionEndsTheWalk()
{
    TempWorkDir work;
    // 200 files ensure the walk is still running when the interruption lands. The names are
    // zero-padded to three digits, for example 7 becomes "007.mp4".
    for (int i = 0; i < 200; ++i)
        touch(QStringLiteral("v/%1.mp4").arg(i, 3, 10, QLatin1Char('0')));
    FilesThread thread;
    QSignalSpy ended(&thread, &FilesThread::sendThread);
    // The request is made from the first report, on the walk's own thread.
    connect(
        &thread, &FilesThread::sendFindFiles, &thread, [&thread] { thread.requestInterruption(); },
        Qt::DirectConnection);
    QSignalSpy found(&thread, &FilesThread::sendFindFiles);
    thread.setTask(FilesThread::ScanFolder, QStringLiteral("v"), 0);
    thread.start();
    QVERIFY(thread.wait(kEventWaitMs));
    // Exactly one report shows the walk stops at once. Exactly one end signal shows it still
    // announces its end when interrupted.
    QCOMPARE(found.count(), 1);
    QCOMPARE(ended.count(), 1);
}

QTEST_GUILESS_MAIN(TestMediaFolderScan)
#include "TestMediaFolderScan.moc"
