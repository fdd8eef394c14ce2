/*
 * Turns the keyword history into its stored string and back, and puts new keywords in front of it.
 */
#include "FindTextHistory.h"

namespace
{
const QChar kSeparator = QLatin1Char('@');
}

QStringList FindTextHistory::fromStored(const QString &value)
{
    return value.isEmpty() ? QStringList() : value.split(kSeparator);
}

QString FindTextHistory::toStored(const QStringList &history)
{
    return history.join(kSeparator);
}

bool FindTextHistory::add(QStringList &history, const QString &keyword)
{
    if (keyword.contains(kSeparator) || history.contains(keyword))
        return false;
    history.prepend(keyword);
    // With ten already kept, a new keyword pushes the oldest off the end.
    while (history.size() > kMaximum)
        history.removeLast();
    return true;
}
