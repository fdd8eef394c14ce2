/*
 * Counts seconds, carrying into minutes and hours, and prints each part as two zero-padded digits.
 */
#include "ElapsedClock.h"

namespace
{
QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}
} // namespace

void ElapsedClock::tick()
{
    // For example, 00:59:59 ticks to 01:00:00.
    if (++seconds == 60) {
        seconds = 0;
        if (++minutes == 60) {
            minutes = 0;
            ++hours;
        }
    }
}

QString ElapsedClock::text() const
{
    return QStringLiteral("%1:%2:%3").arg(twoDigits(hours), twoDigits(minutes), twoDigits(seconds));
}
