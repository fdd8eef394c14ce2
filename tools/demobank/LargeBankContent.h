#ifndef LARGEBANKCONTENT_H
#define LARGEBANKCONTENT_H

#include "DemoBankContent.h"

#include <random>

// A large bank for benchmarks: the small bank's types, tables and pictures,
// with question texts composed from phrase lists. The same seed and size give
// the same bank.
class LargeBankContent
{
public:
    LargeBankContent(quint32 seed, int questionCount);
    DemoBankContent bank();

private:
    int below(int bound);
    QString pick(const QStringList &list);
    QStringList pickDistinct(const QStringList &list, int count);
    QString letters(int count) const;

    // Three levels (two when sections is 0); the ids of the lowest level go into leaves.
    DemoFamily categoryTree(int tops, int chapters, int sections, qint64 firstId, QList<qint64> &leaves);
    // Appends groups to the family's leaf categories until it holds questionCount questions.
    void fillGroups(DemoFamily &family, const QList<qint64> &cateIds, const QList<int> &typeCodes, int questionCount,
                    int mixedTypeCount);
    DemoGroup makeGroup(int queTypeId, qint64 cateId, int ord, int questionCount);
    DemoQuestion makeQuestion(int queTypeId, int ord, const QString &topic);
    void addLearnerState(DemoFamily &family, QList<QVariantList> &log);

    std::mt19937 m_random;
    int m_questionCount;
    qint64 m_nextGroupId = 1;
    qint64 m_nextQuestionId = 1;
};

#endif // LARGEBANKCONTENT_H
