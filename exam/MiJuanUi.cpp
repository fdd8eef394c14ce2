/*
 * Gives the shared predicted/secret page base everything that differs for secret papers. That
 * includes names, the number 3 that the report list reads as secret papers, setMiJuanExam as the
 * exam starter, the navigation labels and the about text.
 */
#include "MiJuanUi.h"

#include "exam/NewTalkExamForm.h"

MiJuanUi::MiJuanUi(QWidget *parent)
    : YaTiMiJuanPage(
          {QStringLiteral("MiJuanUi"),
           QStringLiteral("mjCate"),
           3,
           &NewTalkExamForm::setMiJuanExam,
           false,
           {QStringLiteral("  密卷首页"), QStringLiteral("  密卷试题"), QStringLiteral("  密卷报表")},
           QStringLiteral("关于密卷"),
           QStringLiteral("密卷由全国医学考试研究专家组根据历年考试真题和本年度预测考点汇编而成，密卷答题过程全真"
                          "模仿国家专业人机对话考试环境。Velmarstar密卷具有题型真实、考点全面的特色，是考生在考"
                          "前进行自我测试和考前冲刺的最佳选择。"),
           true},
          parent)
{
}
