/*
 * Formats a moment through the Chinese locale, not the machine's.
 */
#include "ChineseTime.h"

#include <QLocale>

QString chineseTimeText(const QDateTime &time)
{
    return QLocale(QLocale::Chinese, QLocale::China).toString(time, QStringLiteral("yyyy-MM-dd hh:mm:ss ddd"));
}
