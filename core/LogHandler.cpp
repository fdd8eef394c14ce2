#include "LogHandler.h"

#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include "core/ChineseTime.h"

namespace
{
const char kLogFileName[] = "logs.txt";

QString labelFor(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return QStringLiteral("Debug:");
    case QtWarningMsg:
        return QStringLiteral("Warning:");
    case QtCriticalMsg:
        return QStringLiteral("Critical:");
    case QtFatalMsg:
        return QStringLiteral("Fatal:");
    default:
        return QString();
    }
}

QMutex &logMutex()
{
    static QMutex mutex;
    return mutex;
}
} // namespace

QString formatLogRecord(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QString position = QStringLiteral("File:(%1) Line:(%2)")
                                 .arg(context.file ? QString::fromUtf8(context.file) : QString())
                                 .arg(context.line);
    const QString stamp = chineseTimeText(QDateTime::currentDateTime());
    return QStringLiteral("%1 %2 %3 %4").arg(labelFor(type), position, message, QStringLiteral("(%1)").arg(stamp));
}

void logMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg)
        return;
    const QByteArray record = (formatLogRecord(type, context, message) + QStringLiteral("\r\n")).toUtf8();

    // Checking the size and deleting under the lock keeps another thread from
    // appending to a file that is being unlinked.
    QMutexLocker locker(&logMutex());
    QFile file(QString::fromLatin1(kLogFileName));
    if (file.size() > kMaxLogFileBytes)
        file.remove();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write(record);
    file.close();
}
