/*
 * Asks before the learner moves to another part. setPartTexts fills the warning and setValue
 * stores the part index. 确定 emits that index through sendNextSignal and closes, while 取消 only
 * closes.
 */
#include "QuestionTypeTipDialog2.h"

#include "ui_QuestionTypeTipDialog2.h"

#include "dialogs/CancelFirst.h"

QuestionTypeTipDialog2::QuestionTypeTipDialog2(QWidget *parent)
    : ExamTipDialog(Qt::WindowSystemMenuHint, parent)
    , ui(new Ui::QuestionTypeTipDialog2)
{
    ui->setupUi(this);
    CancelFirst::applyTo(ui->btn_cancel);
    connect(ui->btn_confirm, &QPushButton::clicked, this, &QuestionTypeTipDialog2::clickConfirm);
    connect(ui->btn_cancel, &QPushButton::clicked, this, &QuestionTypeTipDialog2::clickCancel);
}

QuestionTypeTipDialog2::~QuestionTypeTipDialog2() = default;

// nextTitle fills both %1 and %4, so the part to be entered is named twice in the question.
void QuestionTypeTipDialog2::setPartTexts(const QString &nextDescription, const QString &currentTitle,
                                          const QString &nextTitle)
{
    // One pass over the template: chained arg() calls would replace markers
    // that the learner's texts bring with them.
    ui->content->setText(QStringLiteral("进入[%1]后，[%2]部分已答题目无法修改。\n\n%3\n\n是否进[%4]答题？")
                             .arg(nextTitle, currentTitle, nextDescription, nextTitle));
}

void QuestionTypeTipDialog2::setValue(int value)
{
    this->value = value;
}

void QuestionTypeTipDialog2::clickConfirm()
{
    // The index goes out only on 确定, and before close(), so cancelling never requests a part
    // change.
    emit sendNextSignal(value);
    close();
}

void QuestionTypeTipDialog2::clickCancel()
{
    close();
}
