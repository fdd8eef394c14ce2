#ifndef EXAMNUMBERING_H
#define EXAMNUMBERING_H

#include <QList>
#include <QStringList>

struct MainQuestion;

// The number texts of an exam paper, running through all its parts as the lists
// arrive: single questions count 1, 2, 3 …; every question group starts the next
// whole number and numbers its questions with a two-digit sub-index (61.01, 61.02,
// … 61.10), which the answer card shows as 61.1. Kept as a whole number and a
// sub-index, so no sub-question ever rounds into the next number.
class ExamNumbering
{
public:
    void reset();
    // The numbers of one delivered list, in list order. A list of a group type may hold
    // several groups back to back (a simulated exam sends a part at once); a new group
    // id starts a new whole number.
    QStringList numberList(const QList<MainQuestion *> &list, bool groupType);

private:
    int m_whole = 0;
};

#endif // EXAMNUMBERING_H
