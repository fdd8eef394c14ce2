/*
 * Generates a large bank that comes out the same for the same seed and size. bank starts from
 * SmallBankContent::bank, keeping its question types, config and pictures. It then replaces the
 * main, predicted-paper, secret-paper and lesson families and the log, outline and video rows with
 * generated ones. Every random choice runs through below on one mt19937, so the order of calls to
 * below, pick and pickDistinct fixes the output: moving or adding a single draw changes every
 * later value. Group and question ids come from member counters that keep running across the
 * families.
 */
#include "LargeBankContent.h"

#include "SmallBankContent.h"

#include <QDateTime>
#include <QHash>

namespace
{
// Nine subject names: bank reads them by index for nine tops and nine outline units, and
// categoryTree reads them modulo the list size.
const QStringList kSubjects = {"口腔解剖生理学", "口腔组织病理学", "牙体牙髓病学", "牙周病学",    "口腔黏膜病学",
                               "儿童口腔医学",   "口腔颌面外科学", "口腔修复学",   "口腔预防医学"};
const QStringList kTopics = {"龋病",       "急性牙髓炎",     "慢性牙髓炎", "急性根尖周炎",     "慢性根尖周炎",
                             "慢性牙周炎", "侵袭性牙周炎",   "牙龈炎",     "复发性阿弗他溃疡", "口腔扁平苔藓",
                             "口腔白斑病", "口腔念珠菌病",   "智齿冠周炎", "颌面部间隙感染",   "颌骨骨折",
                             "唇腭裂",     "错牙合畸形",     "牙列缺损",   "牙列缺失",         "颞下颌关节紊乱病",
                             "涎腺炎症",   "口腔鳞状细胞癌", "三叉神经痛", "面神经麻痹",       "牙外伤",
                             "乳牙龋",     "氟牙症",         "四环素牙",   "楔状缺损",         "牙本质敏感症"};
const QStringList kAspects = {"病因",     "临床表现", "诊断要点", "鉴别诊断",   "治疗原则",
                              "预防措施", "病理特点", "好发部位", "常见并发症", "预后"};
const QStringList kStatements = {
    "与牙菌斑密切相关", "多见于青少年",         "以手术治疗为主",   "常伴有自发性疼痛",   "X线片可见骨质破坏",
    "需要长期随访观察", "与遗传因素有关",       "首选药物治疗",     "部分病例可自行愈合", "好发于下颌后牙区",
    "常双侧对称发生",   "与全身疾病关系不大",   "早期症状不明显",   "可出现牙齿松动",     "必要时需转诊专科",
    "女性多于男性",     "与不良习惯有关",       "病程常呈慢性经过", "可反复发作",         "局部可见红肿",
    "常有明显的诱因",   "疼痛可放射至头面部",   "治疗后需定期复查", "与咬合创伤有关",     "可导致牙列缺损",
    "以对症治疗为主",   "需要去除局部刺激因素", "儿童较成人多见",   "病变多局限于黏膜",   "可伴有淋巴结肿大"};
const QStringList kComplaints = {"牙痛",     "牙龈出血", "口腔溃疡", "面部肿胀",   "牙齿松动",
                                 "咀嚼无力", "张口受限", "牙齿缺失", "冷热刺激痛", "口腔异味"};
const QStringList kFindings = {"局部红肿",         "探诊出血",       "叩诊疼痛",       "牙齿松动Ⅱ度",
                               "黏膜可见白色条纹", "龋洞深达牙本质", "颌下淋巴结肿大", "牙周袋深约5mm"};
const QStringList kExaminations = {"X线片检查", "血常规", "牙髓活力测验", "牙周探诊", "病理活检", "CT检查", "咬合检查"};
const QStringList kTreatments = {"根管治疗", "牙周基础治疗", "手术切除", "局部用药",
                                 "拔除患牙", "充填治疗",     "义齿修复", "观察随访"};
// Question n of a case group asks entry (n - 1) modulo 4, and the wording of that entry also
// chooses which list makeQuestion takes the options from.
const QStringList kCaseQuestions = {"最可能的诊断是", "首选的检查是", "首选的治疗是", "该病最常见的并发症是"};

// Question type codes and their weights in the bank: mostly single choice, every type present.
const QList<QPair<int, int>> kTypeWeights = {{1, 40}, {2, 15}, {3, 7},  {4, 4},  {6, 10}, {7, 6},
                                             {10, 4}, {11, 6}, {12, 3}, {14, 3}, {16, 2}};
} // namespace

LargeBankContent::LargeBankContent(quint32 seed, int questionCount)
    : m_random(seed)
    , m_questionCount(questionCount)
{
}

int LargeBankContent::below(int bound)
{
    // The modulo of the raw engine output, unlike the standard distributions, is the same on every platform.
    return int(m_random() % quint32(bound));
}

QString LargeBankContent::pick(const QStringList &list)
{
    return list.at(below(list.size()));
}

// Draws without replacement from a copy, one draw per item, so five of the 30 statements cost five
// draws. A count larger than the list returns the whole list in random order.
QStringList LargeBankContent::pickDistinct(const QStringList &list, int count)
{
    QStringList pool = list;
    QStringList result;
    while (result.size() < count && !pool.isEmpty())
        result.append(pool.takeAt(below(pool.size())));
    return result;
}

QString LargeBankContent::letters(int count) const
{
    QString result;
    for (int i = 0; i < count; ++i)
        result.append(QChar('A' + i));
    return result;
}

DemoFamily LargeBankContent::categoryTree(int tops, int chapters, int sections, qint64 firstId, QList<qint64> &leaves)
{
    DemoFamily family;
    // Ids run depth-first from firstId. With 9 tops, 6 chapters and 6 sections starting at id 1,
    // top 1 has chapter 2 with sections 3 to 8, then chapter 9 with sections 10 to 15, and so on.
    // Each top therefore spans 43 ids, and the next top is 44.
    qint64 nextId = firstId;
    // Siblings get a permuted `ord`, so that insertion order never equals display order.
    auto scrambled = [](int index, int count) { return (index * 5 + 2) % count + 1; };
    // For a count of 6, scrambled gives ord 3, 2, 1, 6, 5, 4 to indexes 0 to 5.
    for (int t = 0; t < tops; ++t) {
        const qint64 topId = nextId++;
        family.categories.append({topId,
                                  QStringLiteral("第%1部分 %2").arg(t + 1).arg(kSubjects.at(t % kSubjects.size())),
                                  0,
                                  scrambled(t, tops),
                                  0,
                                  {}});
        for (int c = 0; c < chapters; ++c) {
            const qint64 chapterId = nextId++;
            family.categories.append({chapterId,
                                      QStringLiteral("第%1章 %2").arg(c + 1).arg(pick(kTopics)),
                                      topId,
                                      scrambled(c, chapters),
                                      0,
                                      {}});
            // With no sections the chapters themselves are the leaves, as in the lesson tree.
            if (sections == 0)
                leaves.append(chapterId);
            for (int s = 0; s < sections; ++s) {
                leaves.append(nextId);
                family.categories.append({nextId++,
                                          QStringLiteral("第%1节 %2").arg(s + 1).arg(pick(kAspects)),
                                          chapterId,
                                          scrambled(s, sections),
                                          0,
                                          {}});
            }
        }
    }
    return family;
}

// Draws in a fixed order: the exam year (one of ten consecutive years), difficulty 1 to 3, then
// the aspect and statement for the prompt, then the type's own draws, then the picture and
// deletion checks. The topic comes from the group, so every question in a group shares it.
DemoQuestion LargeBankContent::makeQuestion(int queTypeId, int ord, const QString &topic)
{
    DemoQuestion question;
    question.queId = m_nextQuestionId++;
    question.ord = ord;
    question.examYear = QString::number(2015 + below(10));
    question.difficulty = 1 + below(3);
    const QString aspect = pick(kAspects);
    const QString statement = pick(kStatements);
    question.prompt = QStringLiteral("本题考查%1的%2：%3。").arg(topic, aspect, statement);
    switch (queTypeId) {
    case 1:
        question.text = QStringLiteral("关于%1的%2，下列说法正确的是").arg(topic, aspect);
        // The correct letter, A to E, is drawn independently of the option texts.
        question.options = SmallBankContent::lettered(pickDistinct(kStatements, 5));
        question.answer = QString(QChar('A' + below(5)));
        break;
    case 2:
        question.text = QStringLiteral("患者，%1，%2岁。因%3%4天就诊。检查：%5。最可能的诊断是")
                            .arg(below(2) ? "男" : "女")
                            .arg(12 + below(60))
                            .arg(pick(kComplaints))
                            .arg(1 + below(30))
                            .arg(pick(kFindings));
        question.options = SmallBankContent::lettered(pickDistinct(kTopics, 5));
        question.answer = QString(QChar('A' + below(5)));
        break;
    case 3:
    case 4: {
        // Position picks the question: ord 1 asks the diagnosis, 2 the examination, 3 the
        // treatment and 4 the complication, and ord 5 wraps back to the diagnosis. Wording that
        // contains the examination or treatment word takes that list; the rest take topics.
        const QString asked = kCaseQuestions.at((ord - 1) % kCaseQuestions.size());
        question.text = asked;
        const QStringList &choices = asked.contains(QStringLiteral("检查"))   ? kExaminations
                                     : asked.contains(QStringLiteral("治疗")) ? kTreatments
                                                                              : kTopics;
        question.options = SmallBankContent::lettered(pickDistinct(choices, 5));
        question.answer = QString(QChar('A' + below(5)));
        break;
    }
    case 6: {
        question.text = QStringLiteral("%1的%2包括").arg(topic, aspect);
        question.options = SmallBankContent::lettered(pickDistinct(kStatements, 5));
        QString answer;
        // Each letter is kept on a one-in-two draw, always five draws in all: draws 1, 0, 0, 1, 1
        // give "ADE". If fewer than two letters are kept the answer falls back to "AC", so every
        // answer of this type has at least two letters.
        for (int i = 0; i < 5; ++i) {
            if (below(2))
                answer.append(QChar('A' + i));
        }
        question.answer = answer.size() >= 2 ? answer : QStringLiteral("AC");
        break;
    }
    case 7:
        question.text = QStringLiteral("以“%1”为主要特点的是").arg(statement);
        question.answer = QString(QChar('A' + below(5)));
        break;
    case 10:
        question.text = QStringLiteral("%1的%2之一是____。").arg(topic, aspect);
        question.answer = statement;
        break;
    case 11:
        question.text = QStringLiteral("%1%2。").arg(topic, statement);
        question.options = SmallBankContent::lettered({QStringLiteral("正确"), QStringLiteral("错误")});
        question.answer = below(2) ? QStringLiteral("A") : QStringLiteral("B");
        break;
    case 12:
        question.text = topic;
        question.answer =
            QStringLiteral("%1是口腔科常见疾病，其特点是%2，且%3。").arg(topic, statement, pick(kStatements));
        break;
    case 14:
        question.text = QStringLiteral("简述%1的%2。").arg(topic, aspect);
        question.answer = pickDistinct(kStatements, 3).join(QStringLiteral("；")) + QStringLiteral("。");
        break;
    default:
        question.text = QStringLiteral("试述%1的%2与%3。").arg(topic, aspect, pick(kAspects));
        question.answer = pickDistinct(kStatements, 4).join(QStringLiteral("；")) + QStringLiteral("。");
        break;
    }
    // Both checks draw for every question: about one in 200 gets a reference to tu1 to tu3, the
    // pictures the small bank lists, and about one in 200 is marked deleted.
    if (below(200) == 0)
        question.text += QStringLiteral("[tu%1.png]").arg(1 + below(3));
    if (below(200) == 0)
        question.isDel = 1;
    return question;
}

// The topic is picked once, so every question in the group shares it; the case stem counts the
// group's questions, for example "1～3". For type 7 the five picked topics become both the stem
// text and every question's options.
DemoGroup LargeBankContent::makeGroup(int queTypeId, qint64 cateId, int ord, int questionCount)
{
    DemoGroup group;
    group.cateListId = m_nextGroupId++;
    group.cateId = cateId;
    group.queTypeId = queTypeId;
    group.ord = ord;
    group.stem = QStringLiteral("");
    const QString topic = pick(kTopics);
    if (queTypeId == 3 || queTypeId == 4) {
        group.stem = QStringLiteral("（1～%1题共用题干）患者，%2，%3岁。%4%5天。检查：%6，%7。")
                         .arg(questionCount)
                         .arg(below(2) ? "男" : "女")
                         .arg(12 + below(60))
                         .arg(pick(kComplaints))
                         .arg(1 + below(30))
                         .arg(pick(kFindings), pick(kFindings));
    }
    QList<DemoOption> shared;
    if (queTypeId == 7) {
        const QStringList choices = pickDistinct(kTopics, 5);
        shared = SmallBankContent::lettered(choices);
        QStringList parts;
        for (const DemoOption &option : shared)
            parts.append(option.name + QStringLiteral("．") + option.text);
        group.stem = QStringLiteral("（共用备选答案）") + parts.join(QStringLiteral("　"));
    }
    for (int i = 0; i < questionCount; ++i) {
        DemoQuestion question = makeQuestion(queTypeId, i + 1, topic);
        if (queTypeId == 7)
            question.options = shared;
        group.questions.append(question);
    }
    return group;
}

void LargeBankContent::fillGroups(DemoFamily &family, const QList<qint64> &cateIds, const QList<int> &typeCodes,
                                  int questionCount, int mixedTypeCount)
{
    // Only the listed types count toward the weight: all eleven sum to 100, the paper types 1, 2,
    // 3, 6, 7, 11 to 84, and the lesson types 1, 3, 6 to 57.
    int totalWeight = 0;
    for (const auto &entry : kTypeWeights) {
        if (typeCodes.contains(entry.first))
            totalWeight += entry.second;
    }
    QHash<qint64, int> groupsPerCategory;
    int written = 0;
    // Categories are used round-robin, and the loop stops once written reaches questionCount. The
    // qMin below trims the last group so the total is exact: a size-3 group with 2 questions left
    // holds 2.
    for (int step = 0; written < questionCount; ++step) {
        const qint64 cateId = cateIds.at(step % cateIds.size());
        int type = typeCodes.first();
        // The mixed phase uses no random draw and shifts the type index by one per full round of
        // categories. With six papers and six types, paper 1 gets types 1, 2, 3, 6, 7, 11 in
        // rounds one to six, so the predicted and secret papers open with the same types.
        if (step < mixedTypeCount) {
            // Every listed type first, so that even a small bank holds each of them and each
            // category of a full round holds every type.
            type = typeCodes.at((step + step / cateIds.size()) % typeCodes.size());
        } else {
            // The roll walks the weights in table order: with all types, a roll of 50 passes type
            // 1 (weight 40), leaves 10, and lands in type 2 (weight 15).
            int roll = below(totalWeight);
            for (const auto &entry : kTypeWeights) {
                if (!typeCodes.contains(entry.first))
                    continue;
                if (roll < entry.second) {
                    type = entry.first;
                    break;
                }
                roll -= entry.second;
            }
        }
        // Groups of type 3 and 7 hold 2 or 3 questions, type 4 groups hold 3 or 4, and all other
        // types hold 1.
        int size = 1;
        if (type == 3 || type == 7)
            size = 2 + below(2);
        else if (type == 4)
            size = 3 + below(2);
        size = qMin(size, questionCount - written);
        // The counter numbers the groups of each category. One group in four then takes ord minus
        // 2, at least 1, so the third group of a category may get ord 1 and share it with the
        // first.
        const int ord = ++groupsPerCategory[cateId];
        // Later groups get lower `ord` now and then, so that reading order differs from insertion order.
        family.groups.append(makeGroup(type, cateId, below(4) == 0 ? qMax(1, ord - 2) : ord, size));
        written += size;
    }
}

// Each question is answered with odds of 1 in 10, and the right-or-wrong draw is always taken for
// an answered question; questions without options always count as right. Status 1 means right and
// 2 wrong, and a wrong answer is stored as "E". Answer times run 97 seconds apart in answer order
// from a fixed start, and each answer adds a log row with a null log id. Draws for favourite (1 in
// 50) and note (1 in 100) follow for every question.
void LargeBankContent::addLearnerState(DemoFamily &family, QList<QVariantList> &log)
{
    const QDateTime start(QDate(2024, 3, 1), QTime(8, 0));
    int answered = 0;
    for (DemoGroup &group : family.groups) {
        for (DemoQuestion &question : group.questions) {
            if (below(10) == 0) {
                const bool right = below(10) < 7 || question.options.isEmpty();
                question.userStatus = right ? 1 : 2;
                question.userAnswer = right ? question.answer : QStringLiteral("E");
                question.userTime =
                    start.addSecs(qint64(answered++) * 97).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
                log.append(
                    {QVariant(), question.queId, "001", question.userStatus, question.userAnswer, question.userTime});
            }
            if (below(50) == 0)
                question.userFav = 1;
            if (below(100) == 0)
                question.userNote = QStringLiteral("复习时注意%1。").arg(pick(kStatements));
        }
    }
}

DemoBankContent LargeBankContent::bank()
{
    DemoBankContent content = SmallBankContent::bank();
    // Row 1, column 2 of sysConfig is the display name in the small bank's second config row.
    content.rows["sysConfig"][1][2] = QStringLiteral("口腔执业医师（演示·大题库）");

    const QList<int> allTypes = {1, 2, 3, 4, 6, 7, 10, 11, 12, 14, 16};
    QList<qint64> sections;
    // 9 tops by 6 chapters by 6 sections give 387 categories with ids 1 to 387, and 324 section
    // leaves.
    DemoFamily bank = categoryTree(9, 6, 6, 1, sections);
    // A mixedTypeCount of 11 puts one group of each type into the first eleven sections before the
    // weighted rolls take over.
    fillGroups(bank, sections, allTypes, m_questionCount, allTypes.size());
    QList<QVariantList> log;
    addLearnerState(bank, log);
    content.families["t"] = bank;
    content.rows["tQueLog"] = log;

    // Predicted and secret papers share ids and part types: the parts of both are read from the predicted ones.
    const QList<int> paperTypes = {1, 2, 3, 6, 7, 11};
    // Each prefix gets six papers with ids 1 to 6. ord 7 - p shows them in reverse, so paper 1 has
    // ord 6, and the flag alternates 2, 1, 2. Each family holds 360 questions, and the 36-step
    // mixed phase gives every paper each of the six types once.
    for (const QString &prefix : {QStringLiteral("yt"), QStringLiteral("mj")}) {
        DemoFamily papers;
        QList<qint64> ids;
        for (int p = 1; p <= 6; ++p) {
            const QString title =
                prefix == QLatin1String("yt") ? QStringLiteral("考前押题卷（%1）") : QStringLiteral("考前密卷（%1）");
            papers.categories.append({p, title.arg(p), 0, 7 - p, 1 + p % 2, {}});
            ids.append(p);
        }
        fillGroups(papers, ids, paperTypes, 360, paperTypes.size() * ids.size());
        content.families[prefix] = papers;
    }
    QList<qint64> chapters;
    // One top (id 1) with five chapters (ids 2 to 6), which serve as the leaves for 300 questions
    // of types 1, 3 and 6.
    DemoFamily lessons = categoryTree(1, 5, 0, 1, chapters);
    fillGroups(lessons, chapters, {1, 3, 6}, 300, 3);
    content.families["vt"] = lessons;

    QList<QVariantList> outline;
    QList<QVariantList> videoCategories;
    QList<QVariantList> videoLessons;
    const QString lessonUrl = QStringLiteral("http://127.0.0.1:8765/lessons/%1.mp4");
    // Outline codes add three digits per level: top "003", its chapter 2 "003002", and section 1
    // of that chapter "003002001". Video categories and lessons are ordered in reverse, and
    // lessons take ids (t - 1) * 5 + l, from 1 to 45.
    for (int t = 1; t <= 9; ++t) {
        const QString top = QStringLiteral("00%1").arg(t);
        outline.append({top, kSubjects.at(t - 1), ""});
        videoCategories.append({t, kSubjects.at(t - 1), 0, 10 - t});
        for (int c = 1; c <= 6; ++c) {
            const QString chapter = top + QStringLiteral("%1").arg(c, 3, 10, QLatin1Char('0'));
            outline.append({chapter, QStringLiteral("第%1章 %2").arg(c).arg(pick(kTopics)), ""});
            for (int s = 1; s <= 3; ++s) {
                const QString topic = pick(kTopics);
                outline.append({chapter + QStringLiteral("%1").arg(s, 3, 10, QLatin1Char('0')),
                                QStringLiteral("%1的%2").arg(topic, pick(kAspects)),
                                QStringLiteral("掌握%1的%2；熟悉其%3。").arg(topic, pick(kAspects), pick(kAspects))});
            }
        }
        for (int l = 1; l <= 5; ++l) {
            const int id = (t - 1) * 5 + l;
            const QString name = QStringLiteral("%1-%2").arg(id, 2, 10, QLatin1Char('0')).arg(pick(kTopics));
            videoLessons.append({id, t, name, 6 - l, "演示讲师", "00:40:00", lessonUrl.arg(name), 0, "0", "0", "",
                                 "2030-12-31 23:59:59"});
        }
    }
    content.rows["examOutline"] = outline;
    content.rows["vCate"] = videoCategories;
    content.rows["vCateList"] = videoLessons;
    return content;
}
