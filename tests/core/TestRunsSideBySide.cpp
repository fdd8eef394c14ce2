#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

#include <cstdio>

#include "support/EventWait.h"

// Two runs of one test class at once on one machine, as two runs of the tests or a second
// start of the same test program make them: each works in files of its own, so files that
// their tests name alike, in the temporary folder or the current one, never meet, and
// nothing of either is left once it has ended.
class TestRunsSideBySide : public QObject
{
    Q_OBJECT
private slots:
    void filesOfOneNameStayApart();
};

namespace
{
// Set in a run this test starts: the text it writes into its files.
const char kSideBySideRunMark[] = "SIDE_BY_SIDE_RUN_MARK";
const char kSideBySideFileName[] = "side-by-side.txt";
const char kSideBySideWrote[] = "WROTE";
const char kSideBySideKept[] = "KEPT";

bool writeSideBySideFile(const QString &path, const QByteArray &mark)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(mark) == mark.size();
}

bool sideBySideFileHolds(const QString &path, const QByteArray &mark)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll() == mark;
}

// A run started by the test: writes its mark into a file of one name in the temporary
// folder and in the current one, tells where, and once told that the other run wrote
// too, tells whether both files still hold its own mark.
int runWritingSideBySide(const QByteArray &mark)
{
    const QStringList files{QDir::temp().filePath(QLatin1String(kSideBySideFileName)),
                            QDir::current().filePath(QLatin1String(kSideBySideFileName))};
    for (const QString &file : files) {
        if (!writeSideBySideFile(file, mark))
            return 1;
    }
    std::printf("%s %s\n%s\n", kSideBySideWrote, qPrintable(QDir::tempPath()), qPrintable(QDir::currentPath()));
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        return 2;
    const bool kept = sideBySideFileHolds(files[0], mark) && sideBySideFileHolds(files[1], mark);
    std::printf("%s\n", kept ? kSideBySideKept : "LOST");
    return 0;
}

struct SideBySideRun
{
    QProcess process;
    QByteArray output;
    QStringList folders;
};
} // namespace

void TestRunsSideBySide::filesOfOneNameStayApart()
{
    SideBySideRun runs[2];
    const QByteArray marks[2] = {"first", "second"};
    for (int i = 0; i < 2; ++i) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(kSideBySideRunMark), QString::fromLatin1(marks[i]));
        runs[i].process.setProcessEnvironment(environment);
        runs[i].process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Named as ctest or a learner names it: a run of its own, not a copy inside this one.
        runs[i].process.start(QCoreApplication::applicationFilePath(),
                              {QString::fromLatin1(metaObject()->className())});
        QVERIFY(runs[i].process.waitForStarted(kEventWaitMs));
    }
    for (SideBySideRun &run : runs) {
        while (run.output.count('\n') < 2 && run.process.state() == QProcess::Running &&
               run.process.waitForReadyRead(kEventWaitMs))
            run.output += run.process.readAllStandardOutput();
        QVERIFY2(run.output.startsWith(kSideBySideWrote), run.output.constData());
        run.folders = QString::fromLocal8Bit(run.output.mid(int(sizeof kSideBySideWrote))).split('\n');
        run.folders.removeAll(QString());
    }
    for (SideBySideRun &run : runs) {
        run.process.write("check\n");
        QVERIFY(run.process.waitForFinished(kEventWaitMs));
        run.output += run.process.readAllStandardOutput();
        QVERIFY2(run.output.trimmed().endsWith(kSideBySideKept), run.output.constData());
    }
    for (const QString &folder : runs[0].folders)
        QVERIFY2(!runs[1].folders.contains(folder), qPrintable(folder));
    for (const SideBySideRun &run : runs) {
        for (const QString &folder : run.folders)
            QVERIFY2(!QFileInfo::exists(folder), qPrintable(folder + " is left"));
    }
}

int main(int argc, char *argv[])
{
    const QByteArray mark = qgetenv(kSideBySideRunMark);
    if (!mark.isEmpty())
        return runWritingSideBySide(mark);
    QCoreApplication application(argc, argv);
    TestRunsSideBySide test;
    return QTest::qExec(&test, argc, argv);
}
#include "TestRunsSideBySide.moc"
