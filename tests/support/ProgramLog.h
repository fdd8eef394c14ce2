#ifndef PROGRAMLOG_H
#define PROGRAMLOG_H

#include "core/LogHandler.h"

#include <QFile>
#include <QString>
#include <QStringList>

// The program's own log handler, writing logs.txt in the current directory as the
// program does (make a TempWorkDir current first), for the object's lifetime; the
// previous handler comes back afterwards. Unlike LogCapture, what the handler drops
// (warnings) is missing here too. Header only.
class ProgramLog
{
public:
    ProgramLog()
        : m_previous(qInstallMessageHandler(&logMessageHandler))
    {
        QFile::remove(QStringLiteral("logs.txt"));
    }
    ~ProgramLog() { qInstallMessageHandler(m_previous); }
    ProgramLog(const ProgramLog &) = delete;
    ProgramLog &operator=(const ProgramLog &) = delete;

    // The lines of logs.txt that contain the text.
    static QStringList linesWith(const QString &text)
    {
        QFile file(QStringLiteral("logs.txt"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList found;
        for (const QString &line : QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"))) {
            if (line.contains(text))
                found << line;
        }
        return found;
    }

private:
    QtMessageHandler m_previous = nullptr;
};

#endif // PROGRAMLOG_H
