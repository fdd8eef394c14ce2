#ifndef SCREENRESOLUTIONRUN_H
#define SCREENRESOLUTIONRUN_H

#include <QCoreApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <QTest>

#include "support/EventWait.h"

// Runs a test function at another screen resolution. Qt reads the resolution
// (QT_FONT_DPI) once per process, so the test program runs itself again with only
// the current test function, at the resolution asked for; that child run does the
// checks and the parent reads its verdict. A test function asks isChild() to know
// which of the two it is. Header only.
namespace ScreenResolutionRun
{
const char kChildMark[] = "BANK_TEST_RESOLUTION_CHILD";
const char kReportMark[] = "[at this resolution]";

// In a child run: a line for the parent's log, such as one thing that does not fit.
inline void report(const QString &line)
{
    qInfo().noquote() << kReportMark << line;
}

inline bool isChild()
{
    return qEnvironmentVariableIsSet(kChildMark);
}

// The logical dots per inch that point sizes are drawn at in this process.
inline int resolution()
{
    return qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchY());
}

// The rows of a test function checked at the usual resolutions, a column "dpi": every one
// in the parent run, in a child run only the one it runs at.
inline void addUsualResolutions()
{
    QTest::addColumn<int>("dpi");
    // Points grow with the screen's resolution; sizes in pixels do not.
    for (int dpi : {96, 120, 144}) {
        if (!isChild() || resolution() == dpi)
            QTest::addRow("%d dpi", dpi) << dpi;
    }
}

// Runs the current test function in a child at `dpi`; true when every check there
// passed. Otherwise the child's failures and the lines it reported through report()
// go to this test's log, and `summary` holds the first of them.
inline bool runChild(int dpi, QString *summary)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildMark), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_FONT_DPI"), QString::number(dpi));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The program's own arguments first, so a runner that picks the class by argument picks this one.
    const QStringList arguments = QCoreApplication::arguments().mid(1)
                                  << QString::fromLatin1(QTest::currentTestFunction());
    child.start(QCoreApplication::applicationFilePath(), arguments);
    const bool finished = child.waitForStarted(kEventWaitMs) && child.waitForFinished(-1);
    if (finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0)
        return true;
    QStringList seen;
    for (const QString &line : QString::fromLocal8Bit(child.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("FAIL!")) || line.contains(QLatin1String(kReportMark)))
            seen << line;
    }
    for (const QString &line : qAsConst(seen))
        qWarning().noquote() << line;
    *summary = QStringLiteral("at %1 dpi: %2").arg(dpi).arg(seen.value(0, QStringLiteral("the child run failed")));
    return false;
}

// For the current row of a test function made by addUsualResolutions(). In the parent
// run: runs the row in a child, fails the test with what the child found, and returns
// true, the row being done. In the child: fails and returns true when the child does not
// run at `dpi`, else returns false, and the test function goes on with its checks.
inline bool doneElsewhere(int dpi)
{
    if (isChild()) {
        if (resolution() == dpi)
            return false;
        QTest::qFail(qPrintable(QStringLiteral("the child runs at %1 dpi, not %2").arg(resolution()).arg(dpi)),
                     __FILE__, __LINE__);
        return true;
    }
    QString summary;
    if (!runChild(dpi, &summary))
        QTest::qFail(qPrintable(summary), __FILE__, __LINE__);
    return true;
}
} // namespace ScreenResolutionRun

#endif // SCREENRESOLUTIONRUN_H
