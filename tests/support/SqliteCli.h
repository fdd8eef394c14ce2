#ifndef SQLITECLI_H
#define SQLITECLI_H

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include "support/EventWait.h"

// Debian's sqlite3 command on a plain, unencrypted bank file: an engine the
// program's code has no part in, to hold the program's results against.
// Header only.
class SqliteCli
{
public:
    using Rows = QList<QStringList>;

    // Runs the statements in order in one sqlite3 process, which stops at the first
    // that fails. `rows` receives the rows of every select, each as its cell texts
    // (NULL as an empty text); `error` the command's message when it fails.
    static bool run(const QString &file, const QStringList &statements, Rows *rows = nullptr, QString *error = nullptr)
    {
        const QString cli = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        if (cli.isEmpty())
            return fail(error, QStringLiteral("the sqlite3 command is not installed"));
        QProcess process;
        // ASCII mode separates cells and rows by control characters, so texts may hold
        // line breaks and "|".
        process.start(cli, {QStringLiteral("-batch"), QStringLiteral("-bail"), QStringLiteral("-ascii"), file});
        if (!process.waitForStarted(kEventWaitMs))
            return fail(error, process.errorString());
        process.write(statements.join(QStringLiteral(";\n")).toUtf8() + ";\n");
        process.closeWriteChannel();
        if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return fail(error, QString::fromUtf8(process.readAllStandardError()));
        if (rows) {
            rows->clear();
            QList<QByteArray> lines = process.readAllStandardOutput().split('\x1e');
            lines.removeLast(); // after the last row separator
            for (const QByteArray &line : qAsConst(lines)) {
                QStringList cells;
                for (const QByteArray &cell : line.split('\x1f'))
                    cells.append(QString::fromUtf8(cell));
                rows->append(cells);
            }
        }
        return true;
    }

private:
    static bool fail(QString *error, const QString &text)
    {
        if (error)
            *error = text;
        return false;
    }
};

#endif // SQLITECLI_H
