#ifndef SMALLBANKCONTENT_H
#define SMALLBANKCONTENT_H

#include "DemoBankContent.h"

// The small demo subject: hand-written sample questions of a dental subject,
// small enough to check by hand. It is the shared test fixture; every count
// and id is listed in docs/demo-bank.md, so change both together.
class SmallBankContent
{
public:
    static DemoBankContent bank();

    // Options A, B, C, ... with these texts.
    static QList<DemoOption> lettered(const QStringList &texts);
    static DemoQuestion question(qint64 queId, const QString &text, const QString &answer, const QString &prompt,
                                 const QList<DemoOption> &options = QList<DemoOption>(), int ord = 1);
    // A null stem is written as an empty text, not NULL.
    static DemoGroup group(qint64 cateListId, qint64 cateId, int queTypeId, int ord,
                           const QList<DemoQuestion> &questions, const QString &stem = QString());

private:
    static QList<QVariantList> questionTypes();
    static DemoFamily bankFamily();
    static DemoFamily predictedPapers();
    static DemoFamily secretPapers();
    static DemoFamily lessonBank();
    static void applyLearnerState(DemoFamily &family, QList<QVariantList> &log);
};

#endif // SMALLBANKCONTENT_H
