#include "StoredTime.h"

namespace
{
const char kStoredFormat[] = "yyyy-MM-dd hh:mm:ss";
// "2024-05-06 09:10:00": where the separators stand; every other character is a digit.
const char kShape[] = "dddd-dd-dd dd:dd:dd";
const int kShapeLength = int(sizeof(kShape)) - 1;

// The number written by the ASCII digits at [from, from + count).
int digitsAt(const QString &text, int from, int count)
{
    int value = 0;
    for (int i = from; i < from + count; ++i)
        value = value * 10 + (text.at(i).unicode() - '0');
    return value;
}

bool hasStoredShape(const QString &text)
{
    if (text.size() != kShapeLength)
        return false;
    for (int i = 0; i < kShapeLength; ++i) {
        const ushort c = text.at(i).unicode();
        if (kShape[i] == 'd' ? (c < '0' || c > '9') : c != ushort(kShape[i]))
            return false;
    }
    return true;
}
} // namespace

StoredTime::StoredTime(const QDate &date, const QTime &time)
    : m_date(date)
    , m_time(time)
{
}

StoredTime StoredTime::fromText(const QString &text)
{
    if (text.isEmpty())
        return StoredTime();
    if (hasStoredShape(text)) {
        const QDate date(digitsAt(text, 0, 4), digitsAt(text, 5, 2), digitsAt(text, 8, 2));
        const QTime time(digitsAt(text, 11, 2), digitsAt(text, 14, 2), digitsAt(text, 17, 2));
        return date.isValid() && time.isValid() ? StoredTime(date, time) : StoredTime();
    }
    // Any other text is read by the parser itself, which alone knows what else it accepts.
    const QDateTime parsed = QDateTime::fromString(text, QLatin1String(kStoredFormat));
    return parsed.isValid() ? StoredTime(parsed.date(), parsed.time()) : StoredTime();
}

QDateTime StoredTime::toDateTime() const
{
    // Through the parser itself, which alone knows how it reads a time that a clock change
    // skips or repeats.
    if (!isValid())
        return QDateTime();
    return QDateTime::fromString(toText(), QLatin1String(kStoredFormat));
}

QString StoredTime::toText() const
{
    // By its parts: a time of day that a clock change skips has no local moment to format.
    if (!isValid())
        return QString();
    return m_date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
           m_time.toString(QStringLiteral("hh:mm:ss"));
}
