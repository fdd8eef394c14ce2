/*
 * Assembles the small hand-written bank that LargeBankContent also starts from. It builds category
 * trees and question groups for the main, predicted-paper, secret-paper and lesson families, plus
 * plain rows for question types, the answer log, the exam outline, video categories and lessons,
 * system config and the picture list. The helpers category, group, question and lettered fill the
 * content structs, and bank joins the parts. applyLearnerState has to run on the main family after
 * it is inserted, because it edits those questions in place and writes the matching log rows. The
 * data holds edge cases such as a deleted question, a null isDel and ord values that differ from
 * id order.
 */
#include "SmallBankContent.h"

namespace
{
// Builds one category row; flag stays 0 except on the papers, which pass 1 or 2.
DemoCategory category(qint64 cateId, const QString &name, qint64 faId, int ord, int flag = 0)
{
    DemoCategory result;
    result.cateId = cateId;
    result.name = name;
    result.faId = faId;
    result.ord = ord;
    result.flag = flag;
    return result;
}

// Option A reads correct and B reads wrong, so answer A marks a true statement and B a false one.
QList<DemoOption> trueFalse()
{
    return SmallBankContent::lettered({QStringLiteral("正确"), QStringLiteral("错误")});
}

// The five shared choices of a B1 group, as its stem shows them and as each question repeats them.
QString matchingStem(const QStringList &choices)
{
    QStringList parts;
    for (int i = 0; i < choices.size(); ++i)
        parts.append(QStringLiteral("%1．%2").arg(QChar('A' + i)).arg(choices.at(i)));
    return QStringLiteral("（共用备选答案）") + parts.join(QStringLiteral("　"));
}
} // namespace

// A null stem becomes an empty, non-null string; only the case groups and matching groups pass
// stem text.
DemoGroup SmallBankContent::group(qint64 cateListId, qint64 cateId, int queTypeId, int ord,
                                  const QList<DemoQuestion> &questions, const QString &stem)
{
    DemoGroup result;
    result.cateListId = cateListId;
    result.cateId = cateId;
    result.queTypeId = queTypeId;
    result.ord = ord;
    result.stem = stem.isNull() ? QStringLiteral("") : stem;
    result.questions = questions;
    return result;
}

// Letters follow position from A: {"1个", "2个"} gives option A "1个" and option B "2个". This is how
// every answer letter in the bank maps to its option.
QList<DemoOption> SmallBankContent::lettered(const QStringList &texts)
{
    QList<DemoOption> options;
    for (int i = 0; i < texts.size(); ++i)
        options.append({QString(QChar('A' + i)), texts.at(i)});
    return options;
}

// Sets examYear to the same fixed year for every small-bank question and leaves the deletion and
// learner fields at the struct defaults. ord orders the questions inside a shared-stem group.
DemoQuestion SmallBankContent::question(qint64 queId, const QString &text, const QString &answer, const QString &prompt,
                                        const QList<DemoOption> &options, int ord)
{
    DemoQuestion result;
    result.queId = queId;
    result.text = text;
    result.answer = answer;
    result.prompt = prompt;
    result.options = options;
    result.ord = ord;
    result.examYear = QStringLiteral("2024");
    return result;
}

// The eleven codes skip 5, 8, 9, 13 and 15 and are the same set LargeBankContent uses. sortNo runs
// from 1 to 11, and only the six choice types have a nonzero exam_count.
QList<QVariantList> SmallBankContent::questionTypes()
{
    // queTypeId, queTypeName, memo, score, sortNo, exam_count
    return {
        {1, "A1型题", "单句型最佳选择题：每道题有A、B、C、D、E五个备选答案，请选出一个最佳答案。", 1, 1, 10},
        {2, "A2型题", "病例摘要型最佳选择题：每道题以一个小病例出现，请选出一个最佳答案。", 1, 2, 5},
        {3, "A3型题", "病例组型最佳选择题：一个病例下设若干道试题，每题选出一个最佳答案。", 1, 3, 2},
        {4, "A4型题", "病例串型最佳选择题：病情逐步展开，每题选出一个最佳答案。", 1, 4, 1},
        {6, "X型题", "多项选择题：每道题有两个或两个以上正确答案，多选、少选均不得分。", 2, 5, 3},
        {7, "B1型题", "标准配伍题：一组试题共用五个备选答案，每题选出一个最佳答案，备选答案可重复选用。", 1, 6, 1},
        {10, "填空题", "请在横线处填写正确答案。", 1, 7, 0},
        {11, "判断题", "判断下列说法是否正确。", 1, 8, 0},
        {12, "名词解释", "解释下列名词。", 3, 9, 0},
        {14, "简答题", "简要回答下列问题。", 5, 10, 0},
        {16, "论述题", "论述下列问题。", 10, 11, 0},
    };
}

// Ids encode the tree: tops are 1 to 3, a chapter is its parent id followed by one digit, and a
// section is its chapter id followed by one digit. Within top 1, chapter 12 (ord 1) comes before
// 11 (ord 2), and within chapter 11, section 112 comes before 111.
DemoFamily SmallBankContent::bankFamily()
{
    DemoFamily family;
    // Inserted by id; `ord` sorts them otherwise: tops 3, 1, 2.
    family.categories = {
        category(1, "口腔解剖生理学", 0, 2),
        category(2, "口腔组织病理学", 0, 3),
        category(3, "牙体牙髓病学", 0, 1),
        category(11, "牙体解剖", 1, 2),
        category(12, "颌面部解剖", 1, 1),
        category(21, "牙体组织", 2, 1),
        category(31, "龋病", 3, 2),
        category(32, "牙髓病和根尖周病", 3, 1),
        category(111, "牙的分类与萌出", 11, 2),
        category(112, "恒牙的外形", 11, 1),
        category(121, "颌骨与神经", 12, 1),
        category(211, "釉质与牙本质", 21, 1),
        category(311, "龋病病因", 31, 1),
        category(312, "龋病的诊断与治疗", 31, 2),
        category(321, "牙髓炎", 32, 1),
    };

    // One option list shared by the three matching questions of group 8 and by that group's stem,
    // so the letters agree between stem and options.
    const QStringList nerves = {"上颌神经", "下颌神经", "面神经", "舌咽神经", "舌下神经"};
    DemoQuestion deleted =
        question(116, "下列哪项不是龋病的易感因素", "D", "适量应用氟化物可增强牙齿抗龋能力，不是易感因素。",
                 lettered({"牙列不齐", "唾液分泌减少", "窝沟深", "适量应用氟化物", "频繁进食蔗糖"}));
    // isDel 1 marks question 116 as deleted; it is the only question in group 14.
    deleted.isDel = 1;
    DemoQuestion nullDel = question(124, "急性牙髓炎疼痛的特点不包括", "E", "急性牙髓炎的疼痛常不能定位。",
                                    lettered({"自发痛", "夜间痛", "放射痛", "冷热刺激痛", "疼痛可准确定位"}));
    // An invalid QVariant leaves isDel empty rather than 0 or 1 for question 124, the only
    // question in group 19.
    nullDel.isDel = QVariant();

    // The arguments are group id, category, type, ord, questions and an optional stem. Within each
    // category, groups are inserted in an order different from their ord: in category 112, group 2
    // (ord 1) follows group 1 (ord 2). Group 16 hangs on chapter 31 rather than on a section, and
    // group 8 lists its questions with ords 2, 3, 1. Picture references sit in an option of
    // question 101 (tu3), in the text of question 107 (tu1) and in the stem of group 15 (tu2).
    family.groups = {
        group(1, 112, 1, 2,
              {question(101, "上颌中切牙唇面的形态特点是", "A",
                        "上颌中切牙唇面略呈梯形，切颈径大于近远中径，切1/3处可见两条纵行的发育沟。",
                        lettered({"唇面呈梯形，切1/3可见两条纵行发育沟", "唇面呈圆三角形，有明显的唇轴嵴",
                                  "唇面呈五边形，牙尖偏远中", "唇面呈卵圆形，无发育沟", "外形如图所示[tu3.png]"}))}),
        group(2, 112, 1, 1,
              {question(102, "下颌第一磨牙一般有几个牙根", "B", "下颌第一磨牙一般为近中根和远中根两个扁根。",
                        lettered({"1个", "2个", "3个", "4个", "5个"}))}),
        group(3, 112, 6, 3,
              {question(103, "通常具有三个牙根的恒牙有", "A C",
                        "上颌第一、第二磨牙一般有颊侧近中、颊侧远中和腭侧三个牙根。",
                        lettered({"上颌第一磨牙", "下颌第一磨牙", "上颌第二磨牙", "下颌第二前磨牙", "上颌尖牙"}))}),
        group(
            4, 111, 1, 1,
            {question(104, "乳牙中最早萌出的一般是", "B", "乳牙约在出生后6个月开始萌出，最早萌出的一般是下颌乳中切牙。",
                      lettered({"上颌乳中切牙", "下颌乳中切牙", "下颌乳侧切牙", "上颌乳尖牙", "下颌第一乳磨牙"}))}),
        group(5, 111, 11, 3,
              {question(105, "包括第三磨牙在内，恒牙列共有32颗牙。", "A",
                        "恒牙列每个象限8颗牙，四个象限共32颗（含第三磨牙）。", trueFalse())}),
        group(6, 111, 10, 2, {question(106, "乳牙列共有____颗牙。", "20", "乳牙每个象限5颗，共20颗。")}),
        group(7, 121, 1, 2,
              {question(107, "下图为下颌骨外侧面示意图[tu1.png]，位于下颌第二前磨牙下方、下颌体外侧面的孔是", "A",
                        "颏孔位于下颌第二前磨牙或第一、二前磨牙之间的下方，下颌体上下缘之间稍偏上。",
                        lettered({"颏孔", "下颌孔", "眶下孔", "切牙孔", "腭大孔"}))}),
        group(8, 121, 7, 1,
              {question(108, "支配咀嚼肌运动的神经是", "B", "咀嚼肌由三叉神经的下颌神经支配。", lettered(nerves), 2),
               question(109, "支配面部表情肌运动的神经是", "C", "表情肌由面神经支配。", lettered(nerves), 3),
               question(110, "支配舌肌运动的神经是", "E", "舌肌（腭舌肌除外）由舌下神经支配。", lettered(nerves), 1)},
              matchingStem(nerves)),
        group(9, 211, 1, 1,
              {question(111, "人体中最硬的组织是", "C", "釉质约含96%～97%的无机物，是人体最硬的组织。",
                        lettered({"牙本质", "牙骨质", "釉质", "骨组织", "牙髓"}))}),
        group(10, 211, 12, 3,
              {question(112, "釉柱",
                        "釉柱是釉质的基本结构单位，为细长的柱状结构，起自釉质牙本质界，贯穿釉质全层直达牙表面。", "")}),
        group(11, 211, 6, 2,
              {question(113, "牙本质的组成结构包括", "ABC",
                        "牙本质由牙本质小管、成牙本质细胞突起和细胞间质组成；釉柱和釉质生长线属于釉质。",
                        lettered({"牙本质小管", "成牙本质细胞突起", "细胞间质", "釉柱", "釉质生长线"}))}),
        group(12, 311, 2, 1,
              {question(114,
                        "患者，男，25岁。喝冷水时左下后牙酸痛，刺激去除后疼痛立即消失。检查见左下第一磨牙咬合面深龋洞，"
                        "探诊敏感，叩诊（-），冷测一过性敏感。最可能的诊断是",
                        "C", "龋洞深、探诊敏感、冷刺激痛去除后即消失且无自发痛，符合深龋。",
                        lettered({"浅龋", "中龋", "深龋", "急性牙髓炎", "慢性根尖周炎"}))}),
        group(13, 311, 14, 3,
              {question(115, "简述龋病病因的四联因素学说。",
                        "四联因素学说认为，龋病的发生需要细菌、食物、宿主和时间四种因素同时存在并相互作用："
                        "致龋细菌以牙菌斑形式附着于牙面；蔗糖等碳水化合物被细菌代谢产酸；牙齿的形态、结构及唾液等"
                        "宿主因素影响易感性；龋损的形成需要足够的时间。",
                        "要点：细菌、食物、宿主、时间。")}),
        group(14, 311, 1, 2, {deleted}),
        group(15, 312, 3, 1,
              {question(117, "该患牙最可能的诊断是", "B",
                        "龋损达牙本质浅层，有激发痛而无自发痛，X线片示龋损未近髓，符合中龋。",
                        lettered({"浅龋", "中龋", "深龋", "可复性牙髓炎", "慢性牙髓炎"}), 1),
               question(118, "首选的治疗方法是", "C", "中龋去净腐质后可直接充填。",
                        lettered({"药物治疗", "再矿化治疗", "去腐后直接充填", "安抚治疗后充填", "根管治疗"}), 2)},
              "（1～2题共用题干）患者，女，30岁。右上后牙食物嵌塞1个月，偶有冷热刺激痛，无自发痛。检查：右上第一磨牙"
              "近中邻面龋洞，探诊酸痛，叩诊（-），X线片如图所示[tu2.png]。"),
        group(16, 31, 1, 1,
              {question(119, "龋病的好发部位是", "C",
                        "窝沟、邻接面和牙颈部等自洁作用差的部位易滞留菌斑，是龋病的好发部位。",
                        lettered({"牙尖", "光滑的唇面", "窝沟和邻接面", "牙颈部舌侧", "切缘"}))}),
        group(17, 321, 4, 2,
              {question(120, "最可能的诊断是", "B",
                        "自发痛、夜间痛、放射痛、不能定位及温度刺激加剧是急性牙髓炎的典型表现。",
                        lettered({"深龋", "急性牙髓炎", "急性根尖周炎", "三叉神经痛", "牙周脓肿"}), 1),
               question(121, "应急处理的首选方法是", "B", "开髓减压、引流是缓解急性牙髓炎疼痛最有效的方法。",
                        lettered({"口服抗生素", "开髓引流", "拔除患牙", "切开排脓", "调磨咬合"}), 2),
               question(122, "急症缓解后该牙的最终治疗是", "C", "成年人恒牙的急性牙髓炎一般行根管治疗。",
                        lettered({"盖髓术", "活髓切断术", "根管治疗", "干髓术", "直接充填"}), 3)},
              "（1～3题共用题干）患者，男，45岁。左下后牙自发性剧烈疼痛2天，夜间加重，疼痛放射至左侧耳颞部，"
              "不能指出患牙。检查见左下第一磨牙远中邻面深龋洞，探诊剧痛，冷刺激使疼痛加剧。"),
        group(18, 321, 16, 3,
              {question(123, "试述急性牙髓炎的临床表现及应急处理原则。",
                        "临床表现：自发性阵发性剧痛，夜间痛，温度刺激加剧疼痛，疼痛呈放射性且不能定位；检查可见近髓"
                        "深龋或其他牙体硬组织疾病，探诊可引起剧痛，温度测验极敏感。应急处理：在局部麻醉下开髓引流以"
                        "降低髓腔压力，必要时辅以止痛药物，待急性症状缓解后行根管治疗等后续治疗。",
                        "答题要点：症状特点、检查所见、开髓引流。")}),
        group(19, 321, 1, 1, {nullDel}),
    };
    return family;
}

// Two predicted papers, categories 1 and 2, shown in reverse by ord and carrying flags 1 and 2.
// Paper 1 holds types 1, 1, 3 and 6, and paper 2 holds types 1, 7 and 11: the same type sets as
// the secret papers with the same ids.
DemoFamily SmallBankContent::predictedPapers()
{
    DemoFamily family;
    family.categories = {category(1, "2024年口腔执业医师考前押题卷（一）", 0, 2, 1),
                         category(2, "2024年口腔执业医师考前押题卷（二）", 0, 1, 2)};
    // Shared by both questions of group 206 and by that group's stem.
    const QStringList materials = {"氢氧化钙", "氧化锌丁香油酚", "玻璃离子水门汀", "磷酸锌水门汀", "复合树脂"};
    family.groups = {
        group(201, 1, 1, 1,
              {question(2001, "牙周膜中数量最多的细胞是", "A", "成纤维细胞是牙周膜中数量最多、功能最重要的细胞。",
                        lettered({"成纤维细胞", "成牙骨质细胞", "成骨细胞", "上皮剩余", "破骨细胞"}))}),
        group(202, 1, 1, 2,
              {question(2002, "临床上判断牙髓活力最常用的方法是", "B", "温度测验和电活力测验是判断牙髓活力的常用方法。",
                        lettered({"X线检查", "温度测验", "叩诊", "扪诊", "松动度检查"}))}),
        group(203, 1, 3, 3,
              {question(2003, "对该牙最适宜的预防措施是", "A", "窝沟深而无龋损，首选窝沟封闭。",
                        lettered({"窝沟封闭", "预防性充填", "局部涂氟", "定期观察", "嵌体修复"}), 1),
               question(2004, "该措施最常用于下列哪颗牙", "B", "第一恒磨牙萌出后宜尽早行窝沟封闭。",
                        lettered({"乳切牙", "第一恒磨牙", "恒尖牙", "恒切牙", "乳尖牙"}), 2)},
              "（1～2题共用题干）患儿，男，8岁。右下后牙咬合面窝沟深，探诊可卡住探针，无龋洞，无自觉症状。"),
        group(204, 1, 6, 4,
              {question(2005, "牙周炎的主要临床表现有", "ABCD",
                        "牙龈炎症、牙周袋形成、牙槽骨吸收和牙齿松动是牙周炎的四大表现。",
                        lettered({"牙龈炎症", "牙周袋形成", "牙槽骨吸收", "牙齿松动", "釉质发育不全"}))}),
        group(205, 2, 1, 1,
              {question(2006, "复合树脂充填时使用酸蚀剂的主要目的是", "B",
                        "酸蚀使釉质表面形成微孔，增加树脂的微机械固位。",
                        lettered({"杀菌", "增加釉质表面的微机械固位", "脱敏", "隔湿", "止血"}))}),
        group(
            206, 2, 7, 2,
            {question(2007, "直接盖髓术常用的材料是", "A", "氢氧化钙可促进修复性牙本质形成。", lettered(materials), 1),
             question(2008, "对牙髓有安抚镇痛作用的材料是", "B", "氧化锌丁香油酚具有安抚镇痛作用。",
                      lettered(materials), 2)},
            matchingStem(materials)),
        group(207, 2, 11, 3,
              {question(2009, "氟化物可以增强釉质的抗酸能力。", "A", "氟可形成氟磷灰石，降低釉质的溶解度。",
                        trueFalse())}),
    };
    return family;
}

DemoFamily SmallBankContent::secretPapers()
{
    // Paper 1 holds types 1, 3 and 6, and paper 2 holds types 1, 7 and 11; both have flag 1, and
    // their ord follows id order.
    DemoFamily family;
    // Same ids and part types as the predicted papers: the parts of a secret paper are read from those.
    family.categories = {category(1, "考前密卷（一）", 0, 1, 1), category(2, "考前密卷（二）", 0, 2, 1)};
    // Shared by both questions of group 305 and by that group's stem.
    const QStringList tissues = {"釉质", "牙本质", "牙骨质", "牙髓", "牙周膜"};
    family.groups = {
        group(301, 1, 1, 1,
              {question(3001, "恒牙中最先萌出的一般是", "B", "第一恒磨牙约6岁萌出，常为最先萌出的恒牙。",
                        lettered({"下颌中切牙", "第一恒磨牙", "上颌中切牙", "第一前磨牙", "尖牙"}))}),
        group(302, 1, 3, 2,
              {question(3002, "最可能的诊断是", "B", "咬合痛、伸长感、叩痛明显且牙髓无活力，提示急性根尖周炎。",
                        lettered({"急性牙髓炎", "急性根尖周炎", "牙周炎", "牙隐裂", "深龋"}), 1),
               question(3003, "应首先进行的检查是", "B", "X线片可了解根尖周情况和既往治疗情况。",
                        lettered({"血常规", "X线片检查", "咬合检查", "牙周探诊", "染色检查"}), 2)},
              "（1～2题共用题干）患者，女，50岁。左下后牙咬合痛3天，有伸长感，不敢咬合。检查：左下第一磨牙有大面积"
              "充填物，叩诊（++），松动Ⅰ度，牙髓活力测验无反应。"),
        group(303, 1, 6, 3,
              {question(3004, "根管治疗的基本步骤包括", "ABCE", "根管治疗包括拔髓、根管预备、根管消毒和根管充填。",
                        lettered({"根管预备", "根管消毒", "根管充填", "牙周洁治", "拔髓"}))}),
        group(304, 2, 1, 1,
              {question(3005, "牙龈炎最主要的致病因素是", "B", "牙菌斑是牙龈炎的始动因素。",
                        lettered({"牙石", "牙菌斑", "食物嵌塞", "不良修复体", "全身因素"}))}),
        group(305, 2, 7, 2,
              {question(3006, "覆盖于牙根表面的硬组织是", "C", "牙骨质覆盖于牙根表面。", lettered(tissues), 1),
               question(3007, "含有神经和血管的疏松结缔组织是", "D", "牙髓是位于髓腔内的疏松结缔组织。",
                        lettered(tissues), 2)},
              matchingStem(tissues)),
        group(306, 2, 11, 3,
              {question(3008, "乳牙龋可以等到替牙期再治疗。", "B", "乳牙龋应及时治疗，以免影响咀嚼和恒牙的发育。",
                        trueFalse())}),
    };
    return family;
}

// One top, 41, with two sections; section 412 (ord 1) shows before 411. Group 405 belongs to 411
// even though it is inserted after the groups of 412, and its ord 3 places it after 401 and 402.
DemoFamily SmallBankContent::lessonBank()
{
    DemoFamily family;
    family.categories = {category(41, "视频课程配套练习", 0, 1), category(411, "牙体解剖精讲", 41, 2),
                         category(412, "龋病精讲", 41, 1)};
    family.groups = {
        group(401, 411, 1, 1,
              {question(4001, "牙体长轴是指", "A", "牙体长轴是通过牙冠与牙根中心的一条假想轴。",
                        lettered({"通过牙冠与牙根中心的一条假想直线", "牙冠上最长的直线", "牙根上最长的直线",
                                  "切缘的连线", "牙颈线"}))}),
        group(402, 411, 1, 2,
              {question(4002, "前牙切端的长条形釉质隆起称为", "B", "切牙切端的长条形釉质隆起称切嵴。",
                        lettered({"牙尖", "切嵴", "边缘嵴", "轴嵴", "斜嵴"}))}),
        group(403, 412, 1, 1,
              {question(4003, "龋病最早期的临床表现是", "C", "早期釉质龋表现为白垩色斑。",
                        lettered({"牙齿疼痛", "龋洞形成", "白垩色斑", "牙髓暴露", "牙齿折断"}))}),
        group(404, 412, 3, 2,
              {question(4004, "最可能的诊断是", "C", "近龈缘白垩色、表面粗糙且无实质缺损，提示早期釉质龋。",
                        lettered({"釉质发育不全", "氟牙症", "早期釉质龋", "四环素牙", "楔状缺损"}), 1),
               question(4005, "首选的处理是", "A", "早期釉质龋可行再矿化治疗。",
                        lettered({"再矿化治疗", "充填治疗", "根管治疗", "冠修复", "拔除"}), 2)},
              "（1～2题共用题干）患者，男，20岁。发现下前牙唇面颈部白垩色斑块半年，无症状。检查：下前牙唇面近龈缘处"
              "白垩色斑，表面粗糙，探诊无缺损。"),
        group(405, 411, 6, 3,
              {question(4006, "属于牙体硬组织的是", "ABC", "牙体硬组织包括釉质、牙本质和牙骨质。",
                        lettered({"釉质", "牙本质", "牙骨质", "牙髓", "牙周膜"}))}),
    };
    return family;
}

// Applies four fixed learner states to the main family. Each state searches every group for its
// question id and fills in answer, status, time, favourite and note; a null note stays a null
// QString. A log row is appended for each state even when no question matches.
void SmallBankContent::applyLearnerState(DemoFamily &family, QList<QVariantList> &log)
{
    struct State
    {
        qint64 queId;
        const char *answer;
        int status;
        const char *time;
        int fav;
        const char *note;
    };
    // q103's stored answer is "A C": the learner's "AC" is right once spaces are ignored,
    // which the start-up repair finds.
    const State states[] = {
        {101, "A", 1, "2024-05-06 09:10:00", 1, nullptr},
        {102, "C", 2, "2024-05-06 09:12:30", 0, "下颌第一磨牙是近中、远中两个根"},
        {103, "AC", 2, "2024-05-06 09:15:00", 0, nullptr},
        {111, "C", 1, "2024-05-07 20:05:00", 1, nullptr},
    };
    for (const State &state : states) {
        for (DemoGroup &group : family.groups) {
            for (DemoQuestion &question : group.questions) {
                if (question.queId != state.queId)
                    continue;
                // Converted from UTF-8 because the state table holds plain C strings.
                question.userAnswer = QString::fromUtf8(state.answer);
                question.userStatus = state.status;
                question.userTime = QString::fromUtf8(state.time);
                question.userFav = state.fav;
                question.userNote = state.note ? QString::fromUtf8(state.note) : QString();
            }
        }
        // logId, queId, type, userStatus, userAnswer, userTime
        log.append({QVariant(), state.queId, "001", state.status, state.answer, state.time});
    }
}

// The main family must be in content.families before applyLearnerState edits it through the map,
// and the log rows are inserted only after that call has filled them.
DemoBankContent SmallBankContent::bank()
{
    DemoBankContent content;
    content.rows.insert("tQueType", questionTypes());
    content.families.insert("t", bankFamily());
    content.families.insert("yt", predictedPapers());
    content.families.insert("mj", secretPapers());
    content.families.insert("vt", lessonBank());
    QList<QVariantList> log;
    applyLearnerState(content.families["t"], log);
    content.rows.insert("tQueLog", log);

    // Outline codes add three digits per level: "001" is a unit, "001001" a chapter and
    // "001001001" a section. The third column is the syllabus text, which is empty for most
    // headings.
    content.rows.insert("examOutline", {{"001", "第一单元 口腔解剖生理学", ""},
                                        {"001001", "牙体解剖", ""},
                                        {"001001001", "牙的分类", "掌握牙的分类与功能；熟悉牙位记录方法。"},
                                        {"001001002", "恒牙外形", "掌握各类恒牙的外形特点及其临床意义。"},
                                        {"001002", "颌面部解剖", "熟悉上颌骨和下颌骨的主要解剖标志及其临床意义。"},
                                        {"002", "第二单元 牙体牙髓病学", ""},
                                        {"002001", "龋病", ""},
                                        {"002001001", "龋病病因", "掌握龋病病因的四联因素学说。"},
                                        {"002002", "牙髓病", "掌握急性牙髓炎的临床表现、诊断与应急处理。"}});

    // Category 3 is entered with 1 where the tops have 0. Lessons 1 and 2, both in category 1,
    // have ords 2 and 1, so display order again differs from insertion order.
    content.rows.insert("vCate", {{1, "口腔解剖生理学", 0, 2}, {2, "牙体牙髓病学", 0, 1}, {3, "基础串讲", 1, 1}});
    // Each lesson's video link is this pattern filled in with the lesson name.
    const QString lessonUrl = QStringLiteral("http://127.0.0.1:8765/lessons/%1.mp4");
    QList<QVariantList> lessons;
    const struct
    {
        int id;
        int cateId;
        const char *name;
        int ord;
        const char *duration;
    } lessonRows[] = {{1, 1, "01-牙体解剖概论", 2, "00:45:00"},
                      {2, 1, "02-恒牙外形", 1, "00:38:20"},
                      {3, 2, "03-龋病", 1, "00:52:10"},
                      {4, 3, "04-基础串讲", 1, "00:30:00"}};
    for (const auto &lesson : lessonRows) {
        const QString name = QString::fromUtf8(lesson.name);
        // cateListId, cateId, cateListName, ord, teacher, duration, VideoUrl, choose, VideoSize,
        // PlaybackProgress, LocalVideoPath, EndTime
        lessons.append({lesson.id, lesson.cateId, name, lesson.ord, "演示讲师", lesson.duration, lessonUrl.arg(name), 0,
                        "0", "0", "", "2030-12-31 23:59:59"});
    }
    content.rows.insert("vCateList", lessons);

    const QString studyUrl = QStringLiteral("http://127.0.0.1:8765/study/%1.html");
    // LargeBankContent replaces the third column of row 1 for the large bank.
    content.rows.insert("sysConfig", {{"sysTypeGoods", "201", "演示题库"},
                                      {"sysTypeISN", "[KQ_S]", "口腔执业医师（演示）"},
                                      {"FindTextTagList", "", ""},
                                      {"sysGoodsStudyUrl1", studyUrl.arg("outline"), "考试大纲"},
                                      {"sysGoodsStudyUrl2", studyUrl.arg("guide"), "备考指导"},
                                      {"sysGoodsStudyUrl4", studyUrl.arg("answers"), "名师答疑"},
                                      {"sysGoodsStudyUrl7", studyUrl.arg("community"), "学习社区"}});
    // ConfigTable gets an entry with no rows.
    content.rows.insert("ConfigTable", {});
    // Gives the name, width and height of each picture. These are the three names that question
    // texts, an option and a stem refer to.
    content.images = {{"tu1.png", 200, 80}, {"tu2.png", 240, 150}, {"tu3.png", 120, 100}};
    return content;
}
