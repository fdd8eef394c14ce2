#include "QuestionTypeTipDialog3.h"

#include "ui_QuestionTypeTipDialog3.h"

#include "dialogs/CancelFirst.h"

QuestionTypeTipDialog3::QuestionTypeTipDialog3(QWidget *parent)
    // On top as the notices and the paper's description are: it comes over them when it asks.
    : ExamTipDialog(Qt::WindowSystemMenuHint | Qt::WindowStaysOnTopHint, parent)
    , ui(new Ui::QuestionTypeTipDialog3)
{
    ui->setupUi(this);
    CancelFirst::applyTo(ui->btn_cancel);
    connect(ui->btn_confirm, &QPushButton::clicked, this, &QuestionTypeTipDialog3::clickConfirm);
    connect(ui->btn_cancel, &QPushButton::clicked, this, &QuestionTypeTipDialog3::clickCancel);
}

QuestionTypeTipDialog3::~QuestionTypeTipDialog3() = default;

void QuestionTypeTipDialog3::setContent(const QString &text)
{
    ui->content->setText(text);
}

void QuestionTypeTipDialog3::clickConfirm()
{
    emit sendSignal(0);
    close();
}

void QuestionTypeTipDialog3::clickCancel()
{
    close();
}
