#ifndef ANSWERJUDGE_H
#define ANSWERJUDGE_H

#include <QString>

// How the question cells compare a learner's answer with the stored one. Banks
// carry right answers typed by hand ("A B", "b", "DBA"), so both sides are
// compared without white space and in upper case, and a multiple choice as a
// set of letters.
class AnswerJudge
{
public:
    // Answer states as the cells report and store them.
    enum State { Unanswered = 0, Right = 1, Wrong = 2 };

    // The answer without any white space, in upper case.
    static QString normalized(const QString &answer);
    // Unanswered for an empty learner's answer, else Right or Wrong. With
    // asLetterSet the order and repetition of the letters do not matter.
    static int judge(const QString &userAnswer, const QString &rightAnswer, bool asLetterSet);
    // The 0-based option row of the first letter of the answer, or -1 when the
    // answer is empty or its first letter is outside A to the row count.
    static int firstLetterRow(const QString &answer, int rowCount);
};

#endif // ANSWERJUDGE_H
