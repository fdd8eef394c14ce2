/*
 * Pages through the paper's introduction in a stay-on-top dialog. setPartNames writes the part
 * list on the first page and setPartDescriptions only stores the texts. clickConfirm, bound to 确定,
 * turns the page once and then closes.
 */
#include "QuestionTypeTipDialog.h"

#include "ui_QuestionTypeTipDialog.h"

QuestionTypeTipDialog::QuestionTypeTipDialog(QWidget *parent)
    : ExamTipDialog(Qt::WindowStaysOnTopHint, parent)
    , ui(new Ui::QuestionTypeTipDialog)
{
    ui->setupUi(this);
    setEnterButton(ui->btn_confirm);
    connect(ui->btn_confirm, &QPushButton::clicked, this, &QuestionTypeTipDialog::clickConfirm);
}

QuestionTypeTipDialog::~QuestionTypeTipDialog() = default;

void QuestionTypeTipDialog::setPartNames(const QStringList &names)
{
    QStringList lines;
    for (int i = 0; i < names.size(); ++i)
        lines.append(QStringLiteral("第%1部分：%2").arg(QString::number(i + 1), names.at(i)));
    ui->content->setText(lines.join(QStringLiteral("\r\n")));
    ui->title->setText(QStringLiteral("试卷描述"));
}

void QuestionTypeTipDialog::setPartDescriptions(const QStringList &descriptions)
{
    partDescriptions = descriptions;
}

void QuestionTypeTipDialog::clickConfirm()
{
    // step stays 0 until the description page shows. Only the first description is ever displayed.
    if (step > 0 || partDescriptions.isEmpty()) {
        close();
        return;
    }
    ui->title->setText(QStringLiteral("题型描述"));
    ui->content->setText(partDescriptions.first() + QStringLiteral("\n\n"));
    ++step;
}
