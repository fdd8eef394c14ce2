#ifndef LESSONTOOLRUN_H
#define LESSONTOOLRUN_H

#include <QProcess>
#include <QStringList>

#include "support/BuildTree.h"

// One run of the built lesson tool: its exit code, its output lines and its
// error text. The tool reads the scramble amount from the current folder.
struct LessonToolRun
{
    int exitCode = -1;
    QStringList lines;
    QString errorText;

    explicit LessonToolRun(const QStringList &arguments)
    {
        QProcess process;
        process.start(BuildTree::builtFile(QStringLiteral("tools/lessontool/lessontool")), arguments);
        if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit)
            return;
        exitCode = process.exitCode();
        lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        errorText = QString::fromUtf8(process.readAllStandardError());
    }
};

#endif // LESSONTOOLRUN_H
