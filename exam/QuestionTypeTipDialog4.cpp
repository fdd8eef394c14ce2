#include "QuestionTypeTipDialog4.h"

#include "ui_QuestionTypeTipDialog4.h"

QuestionTypeTipDialog4::QuestionTypeTipDialog4(QWidget *parent)
    : ExamTipDialog(Qt::WindowSystemMenuHint, parent)
    , ui(new Ui::QuestionTypeTipDialog4)
{
    ui->setupUi(this);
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
