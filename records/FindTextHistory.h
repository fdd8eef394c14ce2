#ifndef FINDTEXTHISTORY_H
#define FINDTEXTHISTORY_H

#include <QString>
#include <QStringList>

// The keywords of earlier searches that found something, newest first, as the search
// page keeps them and as the settings table stores them: joined by "@".
class FindTextHistory
{
public:
    static const int kMaximum = 10;

    // Every "@" separates, empty parts included; an empty value is no keyword at all.
    static QStringList fromStored(const QString &value);
    static QString toStored(const QStringList &history);
    // Puts the keyword in front unless it is there already (exact, case-sensitive), then
    // keeps the ten newest. A keyword holding the separator is left out: stored, it would
    // come back as two. True when the history changed.
    static bool add(QStringList &history, const QString &keyword);
};

#endif // FINDTEXTHISTORY_H
