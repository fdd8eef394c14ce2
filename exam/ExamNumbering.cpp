/*
 * Numbers delivered question lists with a counter kept across calls until reset, so numbering runs
 * on through a paper's parts.
 */
#include "ExamNumbering.h"

#include "core/QuestionRecords.h"

namespace
{
QString groupNumber(int whole, int sub)
{
    return QStringLiteral("%1.%2").arg(whole).arg(sub, 2, 10, QLatin1Char('0'));
}
} // namespace

void ExamNumbering::reset()
{
    m_whole = 0;
}

QStringList ExamNumbering::numberList(const QList<MainQuestion *> &list, bool groupType)
{
    QStringList numbers;
    if (!groupType) {
        for (int i = 0; i < list.size(); ++i)
            numbers << QString::number(++m_whole);
        return numbers;
    }
    int sub = 0;
    const MainQuestion *previous = nullptr;
    for (const MainQuestion *question : list) {
        // Consecutive questions with the same cateListId share a whole number, and a null question
        // always starts a new one; e.g. with m_whole at 60, group ids A, A, B give 61.01, 61.02,
        // 62.01.
        const bool sameGroup = previous && question && previous->cateListId == question->cateListId;
        if (sameGroup) {
            ++sub;
        } else {
            ++m_whole;
            sub = 1;
        }
        numbers << groupNumber(m_whole, sub);
        previous = question;
    }
    return numbers;
}
