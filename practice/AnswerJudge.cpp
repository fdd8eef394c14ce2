/*
 * Strips every white-space character and upper-cases the rest, then compares answers either as
 * strings or as sets of letters, and maps an answer's first letter to an option row.
 */
#include "AnswerJudge.h"

#include <QSet>

QString AnswerJudge::normalized(const QString &answer)
{
    QString result;
    result.reserve(answer.size());
    for (const QChar c : answer) {
        if (!c.isSpace())
            result.append(c.toUpper());
    }
    return result;
}

int AnswerJudge::judge(const QString &userAnswer, const QString &rightAnswer, bool asLetterSet)
{
    const QString user = normalized(userAnswer);
    if (user.isEmpty())
        return Unanswered;
    const QString right = normalized(rightAnswer);
    if (!asLetterSet)
        return user == right ? Right : Wrong;
    const QSet<QChar> userLetters(user.cbegin(), user.cend());
    const QSet<QChar> rightLetters(right.cbegin(), right.cend());
    // As sets, "DBA" and "A B D" both become {A,B,D} and judge Right, and a repeated letter, as in
    // "AAB", counts once.
    return userLetters == rightLetters ? Right : Wrong;
}

int AnswerJudge::firstLetterRow(const QString &answer, int rowCount)
{
    const QString letters = normalized(answer);
    if (letters.isEmpty())
        return -1;
    // For "c" with 4 rows: 'C' - 'A' = 2, so row 2; 'E' or a digit falls outside and gives -1.
    const int row = letters.at(0).unicode() - 'A';
    return row >= 0 && row < rowCount ? row : -1;
}
