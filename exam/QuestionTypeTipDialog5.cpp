/*
 * A one-button notice. setContent puts the text in place, and 确定, the only connected button,
 * closes it.
 */
#include "QuestionTypeTipDialog5.h"

#include "ui_QuestionTypeTipDialog5.h"

QuestionTypeTipDialog5::QuestionTypeTipDialog5(QWidget *parent)
    : ExamTipDialog(Qt::WindowSystemMenuHint, parent)
    , ui(new Ui::QuestionTypeTipDialog5)
{
    ui->setupUi(this);
    setEnterButton(ui->btn_confirm);
    connect(ui->btn_confirm, &QPushButton::clicked, this, &QuestionTypeTipDialog5::clickConfirm);
}

QuestionTypeTipDialog5::~QuestionTypeTipDialog5() = default;

void QuestionTypeTipDialog5::setContent(const QString &text)
{
    ui->content->setText(text);
}

void QuestionTypeTipDialog5::clickConfirm()
{
    // Nothing is emitted here, so a caller learns only that the notice went away.
    close();
}
