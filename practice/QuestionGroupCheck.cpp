/*
 * Each failing check returns false through refuse, which logs one line with the cell's name, the
 * group's category id (or -1 without a group) and the reason. canShow looks at the group, its
 * first question and that question's option count. It then passes that question to
 * canShowQuestion, which checks the group, the question and the type record.
 */
#include "QuestionGroupCheck.h"

#include <QDebug>

#include "core/QuestionRecords.h"

namespace
{
bool refuse(const MainQuestion *group, const QString &cellName, const QString &reason)
{
    qDebug().noquote()
        << QStringLiteral("%1: group %2 not shown: %3").arg(cellName).arg(group ? group->cateListId : -1).arg(reason);
    return false;
}
} // namespace

bool QuestionGroupCheck::canShow(const MainQuestion *group, const QString &cellName, int minOptions)
{
    if (!group)
        return refuse(group, cellName, QStringLiteral("no group"));
    if (group->queList.isEmpty() || !group->queList.first())
        return refuse(group, cellName, QStringLiteral("the group has no questions"));
    // With the default minOptions of 0 this check always passes.
    if (group->queList.first()->options.size() < minOptions)
        return refuse(group, cellName,
                      QStringLiteral("question %1 has %2 options, %3 needed")
                          .arg(group->queList.first()->queId)
                          .arg(group->queList.first()->options.size())
                          .arg(minOptions));
    return canShowQuestion(group, group->queList.first(), cellName);
}

bool QuestionGroupCheck::canShowQuestion(const MainQuestion *group, const SubQuestion *question,
                                         const QString &cellName)
{
    if (!group)
        return refuse(group, cellName, QStringLiteral("no group"));
    if (!question)
        return refuse(group, cellName, QStringLiteral("no question"));
    if (!group->queType)
        return refuse(group, cellName, QStringLiteral("type %1 has no type record").arg(group->queTypeId));
    return true;
}
