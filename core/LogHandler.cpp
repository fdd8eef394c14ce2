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

const int kLogTextChars = 120;

// True for what a terminal or an editor takes as more than a letter: controls (CR, LF, ESC,
// BEL ...), format characters (direction overrides) and line and paragraph separators.
bool isControlCharacter(QChar character)
{
    switch (character.category()) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

// `text` with each character for which `escape` holds written as \xNN or \uNNNN.
template <typename Predicate> QString escaped(const QString &text, Predicate escape)
{
    QString out;
    out.reserve(text.size());
    for (const QChar character : text) {
        if (!escape(character))
            out += character;
        else if (character.unicode() < 0x100)
            out += QStringLiteral("\\x%1").arg(character.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += QStringLiteral("\\u%1").arg(character.unicode(), 4, 16, QLatin1Char('0'));
    }
    return out;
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
    return QStringLiteral("%1 %2 %3 %4")
        .arg(labelFor(type), position, escaped(message, isControlCharacter), QStringLiteral("(%1)").arg(stamp));
}

QString logText(const QString &text)
{
    static const QString markup = QStringLiteral("<>&\\\"'");
    const QString shown = escaped(text.left(kLogTextChars), [](QChar character) {
        return isControlCharacter(character) || markup.contains(character);
    });
    return text.size() > kLogTextChars ? shown + QStringLiteral("...") : shown;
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
