/*
 * Runs the notes page. Task 5 loads on the base page's thread; each two-argument sendNoteQuestion
 * adds a row through takeRow, and the one-argument overload ends the load through endLoad.
 */
#include "UserTextWidget.h"

#include "db/DataToUiThreadClass.h"

UserTextWidget::UserTextWidget(QWidget *parent)
    : RecordListPage(5, QStringLiteral("您还没添加学习笔记，无记录！"), parent)
{
    connect(thread(), QOverload<int, MainQuestion *>::of(&DataToUiThreadClass::sendNoteQuestion), this,
            &UserTextWidget::receiveNoteQuestion);
    connect(thread(), QOverload<int>::of(&DataToUiThreadClass::sendNoteQuestion), this,
            &UserTextWidget::receiveThreadNoteQuestion);
}

void UserTextWidget::receiveNoteQuestion(int, MainQuestion *mainquestion)
{
    takeRow(mainquestion);
}

void UserTextWidget::receiveThreadNoteQuestion(int ret)
{
    endLoad(ret);
}
