#ifndef LOGHANDLER_H
#define LOGHANDLER_H

#include <QString>
#include <QtGlobal>

// Largest size logs.txt may reach; a larger file is deleted before the next record.
constexpr qint64 kMaxLogFileBytes = 4194304;

// Appends one record per message to "logs.txt" in the current directory.
// Warnings are dropped; any thread may log.
void logMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message);

// The record without its line end, as the handler writes it.
QString formatLogRecord(QtMsgType type, const QMessageLogContext &context, const QString &message);

#endif // LOGHANDLER_H
