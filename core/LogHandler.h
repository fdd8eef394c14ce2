#ifndef LOGHANDLER_H
#define LOGHANDLER_H

#include <QString>
#include <QtGlobal>

// Largest size logs.txt may reach; a larger file is deleted before the next record.
constexpr qint64 kMaxLogFileBytes = 4194304;

// Appends one record per message to "logs.txt" in the current directory.
// Warnings are dropped; any thread may log.
void logMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message);

// The record without its line end, as the handler writes it. Line breaks and control
// characters of the message are written as \xNN, so that one message is one line.
QString formatLogRecord(QtMsgType type, const QMessageLogContext &context, const QString &message);

// Text from outside (a reply, a link's target, a name inside a package) as the log takes it:
// its first 120 characters, with control, format and line-break characters, the backslash
// and the characters of markup written as \xNN or \uNNNN, and "..." when it was longer.
// It can then neither end its record nor write one of its own.
QString logText(const QString &text);

#endif // LOGHANDLER_H
