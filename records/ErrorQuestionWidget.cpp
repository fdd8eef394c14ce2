/*
 * Fills the wrong-answer list from the background query: each question it sends becomes a row
 * through takeRow, and the int-only signal ends the load through endLoad.
 */
#include "ErrorQuestionWidget.h"

#include "db/DataToUiThreadClass.h"

ErrorQuestionWidget::ErrorQuestionWidget(QWidget *parent)
    : RecordListPage(3, QStringLiteral("您还没做题目，无做题记录！"), parent)
{
    connect(thread(), QOverload<int, MainQuestion *>::of(&DataToUiThreadClass::sendErrorQuestion), this,
            &ErrorQuestionWidget::receiveErrorQuestion);
    // Same signal name; QOverload picks the int-only overload, which ends the results.
    connect(thread(), QOverload<int>::of(&DataToUiThreadClass::sendErrorQuestion), this,
            &ErrorQuestionWidget::receiveThreadErrorQuestion);
}

void ErrorQuestionWidget::receiveErrorQuestion(int, MainQuestion *mainquestion)
{
    takeRow(mainquestion);
}

void ErrorQuestionWidget::receiveThreadErrorQuestion(int ret)
{
    endLoad(ret);
}
