/*
 * Builds exam parts from either a fixed dialogue layout table or the learner's chosen types,
 * checking each against the bank through SqliteClass. It can also reorder them so the
 * case-analysis parts come later. Each part is a new ExamPartData the caller owns, and typesOf
 * reads back their type ids in order.
 */
#include "ExamPaperParts.h"

#include <QDebug>

#include "core/QuestionRecords.h"
#include "db/SqliteClass.h"

namespace
{
struct LayoutPart
{
    int count;
    int queTypeId; // 0 stands for the case-analysis type of the bank
    const char *titleTemplate;
};

const int kCaseAnalysis = 0;

QList<LayoutPart> layoutParts(int layout)
{
    switch (layout) {
    case 0:
        return {{25, 6, "多选题(%1)"}, {8, kCaseAnalysis, "案例分析题(%1)"}};
    case 1:
        return {{25, 1, "单项选择题(%1)"}, {15, 6, "多选题(%1)"}, {7, kCaseAnalysis, "案例分析题(%1)"}};
    case 2:
        return {{60, 1, "单项选择题(%1)"}, {10, 7, "配伍题(%1)"}, {8, kCaseAnalysis, "案例分析题(%1)"}};
    default:
        return {};
    }
}

bool isCaseAnalysis(const ExamPartData *part)
{
    return part->queTypeId == 3 || part->queTypeId == 4;
}
} // namespace

QList<ExamPartData *> ExamPaperParts::dialogueExamParts(int layout)
{
    SqliteClass *sqlite = SqliteClass::instance();
    const QList<LayoutPart> layoutList = layoutParts(layout);
    QList<ExamPartData *> parts;
    if (layoutList.isEmpty())
        return parts;
    const int caseType = sqlite->getGroupCountOfType(4) >= 1 ? 4 : 3;
    for (const LayoutPart &layoutPart : layoutList) {
        auto *part = new ExamPartData;
        part->count = layoutPart.count;
        part->queTypeId = layoutPart.queTypeId == kCaseAnalysis ? caseType : layoutPart.queTypeId;
        QuestionTypeData *type = nullptr;
        // A failed lookup is only logged and type may stay null; the title then shows the numeric
        // type id, e.g. 多选题(6).
        if (sqlite->getQuestionType(type, part->queTypeId) != 0)
            qDebug() << sqlite->lastError();
        const QString typeName = type ? type->queTypeName : QString::number(part->queTypeId);
        part->title = QString::fromUtf8(layoutPart.titleTemplate).arg(typeName);
        part->memo = type ? type->memo : QString();
        parts << part;
    }
    return parts;
}

QList<ExamPartData *> ExamPaperParts::simulatedExamParts(const QList<ExamPartData *> &chosen)
{
    QList<ExamPartData *> parts;
    for (const ExamPartData *wanted : chosen) {
        // Null entries, parts asking for no questions and types the bank lacks are skipped, so the
        // result can be shorter than the chosen list.
        if (!wanted || wanted->count <= 0 || !SqliteClass::instance()->hasQuestionType(wanted->queTypeId))
            continue;
        auto *part = new ExamPartData;
        part->count = wanted->count;
        part->title = wanted->title;
        part->queTypeId = wanted->queTypeId;
        part->memo = wanted->memo;
        parts << part;
    }
    return parts;
}

void ExamPaperParts::moveCasePartsBack(QList<ExamPartData *> &parts)
{
    const int n = parts.size();
    int i = 0;
    // Each case part found is swapped with the last element and the index moves on; e.g. with
    // 1,2,3,4,7, the 3 swaps with 7 giving 1,2,7,4,3, then the 4 at index 3 swaps with 3 giving
    // 1,2,7,3,4.
    while (i < n) {
        // The part swapped into place i is not examined again.
        while (i < n - 1 && isCaseAnalysis(parts.at(i))) {
            parts.swapItemsAt(i, n - 1);
            ++i;
        }
        ++i;
    }
}

QList<int> ExamPaperParts::typesOf(const QList<ExamPartData *> &parts)
{
    QList<int> types;
    for (const ExamPartData *part : parts)
        types << part->queTypeId;
    return types;
}
