#ifndef CHINESETIME_H
#define CHINESETIME_H

#include <QDateTime>
#include <QString>

// A moment as the program shows and logs it, "yyyy-MM-dd hh:mm:ss" and the short
// weekday in Chinese (周二) whatever the machine's locale is.
QString chineseTimeText(const QDateTime &time);

#endif // CHINESETIME_H
