/*
 * Makes the predicted-paper page by passing the shared page its Kind: the ytCate category table,
 * paper type 2, setYaTiExam as the exam setup, a papers button that reads the list, and its texts.
 */
#include "YaTiWidget.h"

#include "exam/NewTalkExamForm.h"

YaTiWidget::YaTiWidget(QWidget *parent)
    : YaTiMiJuanPage(
          {QStringLiteral("YaTiWidget"),
           QStringLiteral("ytCate"),
           2,
           &NewTalkExamForm::setYaTiExam,
           true,
           {QStringLiteral("  押题首页"), QStringLiteral("  押题试题"), QStringLiteral("  押题报表")},
           QStringLiteral("关于押题"),
           QStringLiteral("押题试卷由专业医考专家团队根据本年度考试大纲或目标考点，参考历年考试真题严选精编而成"
                          "，与真实考卷考点较为吻合，与真实考卷题型非常相似。押题试卷的做题过程全真模仿了国家专"
                          "业人机对话考试环境，学员通过对押题试卷的反复练习，能持续积累考试经验，掌握考试重点，"
                          "习惯考场环境，为有效通过相关卫生职称考试奠定扎实基础。"),
           false},
          parent)
{
}
