#ifndef STOREDTIME_H
#define STOREDTIME_H

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

// A time as the bank stores it, the text "yyyy-MM-dd hh:mm:ss" on the learner's wall
// clock, kept as its date and time of day. A list reads one per question, and every
// local QDateTime that Qt 5 builds costs a time-zone look-up (mktime), so the moment is
// resolved only where a time is shown or compared as a moment (toDateTime); the date and
// the time of day need no look-up.
class StoredTime
{
public:
    StoredTime() = default;

    // The stored text read as Qt's own parser of that format reads it; null for an empty
    // text and for one that is no date and time. Texts in the bank's own form are read
    // without the parser, which looks the time zone up even to reject a text.
    static StoredTime fromText(const QString &text);

    // False for a missing or unreadable time. A time that a clock change skips is valid
    // here (a date and a time of day); only its moment is not.
    bool isValid() const { return m_date.isValid(); }
    QDate date() const { return m_date; }
    QTime time() const { return m_time; }
    // The local moment, exactly as QDateTime::fromString reads the stored text: invalid
    // for a missing time and for a time that a clock change skips.
    QDateTime toDateTime() const;
    // The time in the bank's own form "yyyy-MM-dd hh:mm:ss"; empty for a missing one.
    QString toText() const;

    bool operator==(const StoredTime &other) const { return m_date == other.m_date && m_time == other.m_time; }
    bool operator!=(const StoredTime &other) const { return !(*this == other); }

private:
    StoredTime(const QDate &date, const QTime &time);

    QDate m_date;
    QTime m_time;
};

#endif // STOREDTIME_H
