/*
 * Builds the two demo banks for the upgrade tests, each starting from a fresh copy of the small
 * bank's content. The older bank keeps that content and adds learner rows to the config and log
 * tables. The newer reference clears the log rows and every question's learner fields. It then
 * adds columns and a new table with rows, renames and retexts entries, removes and adds questions
 * in the "t" and "yt" families, and patches single cells of the type and config rows. The helpers
 * in the anonymous namespace work on a family by question id.
 */
#include "UpgradePairContent.h"

#include "SmallBankContent.h"

namespace
{
// Appends to every table of that name; a name that matches no table changes nothing.
void appendColumn(QList<BankSchema::Table> &tables, const QString &table, const BankSchema::Column &column)
{
    for (BankSchema::Table &entry : tables) {
        if (entry.name == table)
            entry.columns.append(column);
    }
}

// Resets status, answer, time, note and favourite on each question of each group.
void clearLearnerState(DemoFamily &family)
{
    for (DemoGroup &group : family.groups) {
        for (DemoQuestion &question : group.questions) {
            question.userStatus = 0;
            question.userAnswer.clear();
            question.userTime.clear();
            question.userNote.clear();
            question.userFav = 0;
        }
    }
}

void removeQuestion(DemoFamily &family, qint64 queId)
{
    for (DemoGroup &group : family.groups) {
        // Walks backwards so that removeAt does not skip the question after a removed one; every
        // match is removed, in every group.
        for (int i = group.questions.size() - 1; i >= 0; --i) {
            if (group.questions.at(i).queId == queId)
                group.questions.removeAt(i);
        }
    }
}

// Returns the first question with the id, or nullptr; the ids used below must exist in the family,
// because the results are dereferenced at once.
DemoQuestion *findQuestion(DemoFamily &family, qint64 queId)
{
    for (DemoGroup &group : family.groups) {
        for (DemoQuestion &question : group.questions) {
            if (question.queId == queId)
                return &question;
        }
    }
    return nullptr;
}
} // namespace

DemoBankContent UpgradePairContent::olderBank()
{
    DemoBankContent content = SmallBankContent::bank();
    // Key, V1, V2, V3, V4, V5: the exam date after one change, and one saved simulated-exam report.
    content.rows["ConfigTable"] = {{"ExamTime", "2025-08-23", "", "", "", 0},
                                   {"1", "2024-05-08 21:00:00", "1", "<p>模拟考场成绩报告</p>", "10/6/3", 1}};
    // logId, queId, type, userStatus, userAnswer, userTime, userNote: a feedback kept while offline.
    content.rows["tQueLog"].append(
        {QVariant(), QVariant(), "002", QVariant(), QVariant(), "2024-05-08 21:30:00", "希望增加更多病例分析题"});
    return content;
}

DemoBankContent UpgradePairContent::newerReference()
{
    DemoBankContent content = SmallBankContent::bank();
    // The reference holds no learner state, so the log starts empty.
    content.rows["tQueLog"].clear();

    // One column with a default and one without (videoUrl, below) make two kinds of added column.
    appendColumn(content.tables, "tCate", {"isNew", "INTEGER DEFAULT 0"});
    appendColumn(content.tables, "tCateList", {"source", "TEXT DEFAULT '官方'"});
    appendColumn(content.tables, "tQue", {"videoUrl", "TEXT"});
    content.tables.append(
        {"tKnowPoint",
         {{"pointId", "INTEGER PRIMARY KEY"}, {"cateId", "INTEGER"}, {"title", "TEXT"}, {"content", "TEXT"}}});
    // Values follow the column order just declared: pointId, cateId, title, content.
    content.rows.insert("tKnowPoint", {{1, 112, "切牙的外形", "切牙唇面略呈梯形，切1/3有两条纵行发育沟。"},
                                       {2, 311, "四联因素", "细菌、食物、宿主和时间共同作用导致龋病。"},
                                       {3, 321, "急性牙髓炎的疼痛", "自发痛、夜间痛、放射痛，不能定位。"}});

    DemoFamily &bank = content.families["t"];
    clearLearnerState(bank);
    for (DemoCategory &category : bank.categories) {
        if (category.cateId == 12)
            category.name = QStringLiteral("颌面部骨骼与神经");
        // Each category gets exactly one extra value: 1 for 211 and 111, 0 for every other.
        category.extraValues = {category.cateId == 211 || category.cateId == 111 ? 1 : 0};
    }
    findQuestion(bank, 101)->text = QStringLiteral("上颌中切牙唇面的主要形态特点是");
    findQuestion(bank, 101)->extraValues = {QStringLiteral("http://127.0.0.1:8765/lessons/01-牙体解剖概论.mp4")};
    findQuestion(bank, 107)->prompt =
        QStringLiteral("颏孔位于下颌第二前磨牙下方或第一、二前磨牙之间的下方，是颏神经、血管穿出之处。");
    removeQuestion(bank, 106);
    removeQuestion(bank, 111);
    // Removing questions 106 and 111 can empty a group; empty groups are dropped, again walking
    // backwards.
    for (int i = bank.groups.size() - 1; i >= 0; --i) {
        if (bank.groups.at(i).questions.isEmpty())
            bank.groups.removeAt(i);
    }
    // Arguments are cateListId 20, cateId 211, queTypeId 1, ord 4; the text refers to tu4.png,
    // which is added to images at the end.
    const DemoGroup picture = SmallBankContent::group(
        20, 211, 1, 4,
        {SmallBankContent::question(125, "图中所示结构[tu4.png]为釉质中的", "A",
                                    "釉柱横断面呈鱼鳞状，是釉质的基本结构单位。",
                                    SmallBankContent::lettered({"釉柱", "釉丛", "釉梭", "釉板", "绞釉"}))});
    const DemoGroup fill = SmallBankContent::group(
        21, 111, 10, 4,
        {SmallBankContent::question(126, "恒牙列中，每个象限有____颗恒牙。", "8", "恒牙列共32颗，每个象限8颗。")});
    bank.groups << picture << fill;

    DemoFamily &papers = content.families["yt"];
    findQuestion(papers, 2002)->text = QStringLiteral("临床上判断牙髓活力最常用的检查方法是");
    papers.groups << SmallBankContent::group(
        208, 2, 1, 4,
        {SmallBankContent::question(2010, "窝沟封闭最适宜的时机是", "C",
                                    "牙齿完全萌出、尚未发生龋坏时进行窝沟封闭效果最好。",
                                    SmallBankContent::lettered({"牙齿萌出前", "牙齿部分萌出时",
                                                                "牙齿完全萌出且未龋坏时", "发生深龋后", "成年以后"}))});

    // Overwrites one cell in place: the third value of the first tQueType row, and below the
    // second value of the seventh sysConfig row; the small bank must already hold these rows.
    content.rows["tQueType"][0][2] = QStringLiteral("单句型最佳选择题：每道题有五个备选答案，请选出一个最佳答案。");
    content.rows["sysConfig"][6][1] = QStringLiteral("http://127.0.0.1:8765/study/community2.html");
    content.images.append({"tu4.png", 160, 60});
    return content;
}
