#ifndef TALKEDITION_H
#define TALKEDITION_H

#include <QString>

// What the bank's product edition code ("sysTypeGoods") changes in the road into the
// dialogue exam: the editions with a title choice, and those whose page warns that the
// dialogue exam only trains for the exam room. Codes compare whole and case-sensitive.
class TalkEdition
{
public:
    // The code of the open bank; empty when it is missing or cannot be read (the
    // failure is logged).
    static QString code();
    static bool offersTitleChoice(const QString &code);
    static bool showsTrainingHint(const QString &code);
};

#endif // TALKEDITION_H
