/*
 * Labels a blank's row with its number and reads the typed text back with every "||" removed.
 */
#include "BlankCell.h"

#include "ui_BlankCell.h"

BlankCell::BlankCell(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::BlankCell)
{
    ui->setupUi(this);
}

BlankCell::~BlankCell()
{
    delete ui;
}

void BlankCell::setBlank(int number, const QString &text)
{
    // For example, number 3 gives the label "第3空:".
    ui->label_text->setText(QStringLiteral("第%1空:").arg(number));
    ui->lineEdit_answer->setText(text);
}

QString BlankCell::answerText() const
{
    return ui->lineEdit_answer->text().remove(QStringLiteral("||"));
}
