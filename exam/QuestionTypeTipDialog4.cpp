#include "QuestionTypeTipDialog4.h"

#include "ui_QuestionTypeTipDialog4.h"

#include "dialogs/PassingNotice.h"

QuestionTypeTipDialog4::QuestionTypeTipDialog4(QWidget *parent)
    // On top as the hand-in question it follows: it comes over the notices and the paper's
    // description that show, and those that come meanwhile wait, so the learner's Enter closes a
    // score they have read.
    : ExamTipDialog(Qt::WindowSystemMenuHint | Qt::WindowStaysOnTopHint, parent)
    , ui(new Ui::QuestionTypeTipDialog4)
{
    ui->setupUi(this);
    PassingNotice::holdNoticesBack(this);
    setEnterButton(ui->btn_confirm);
    connect(ui->btn_confirm, &QPushButton::clicked, this, &QuestionTypeTipDialog4::clickConfirm);
    connect(ui->btn_cancel, &QPushButton::clicked, this, &QuestionTypeTipDialog4::clickCancel);
}

QuestionTypeTipDialog4::~QuestionTypeTipDialog4() = default;

void QuestionTypeTipDialog4::setContent(const QString &text)
{
    ui->content->setText(text);
}

void QuestionTypeTipDialog4::clickConfirm()
{
    close();
}

void QuestionTypeTipDialog4::clickCancel()
{
    close();
}
