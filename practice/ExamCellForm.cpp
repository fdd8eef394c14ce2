/*
 * Fills a section row's labels and rings and turns its two buttons into signals. The start signal
 * carries the row's index; the clear signal also carries the section id. The row keeps copies of
 * its title, total and counts for a host to read back. setTotal must come before setProgress,
 * because setProgress reads the stored total text as the rings' maximum. The clear button's icon
 * is set when the pointer enters and dropped when it leaves.
 */
#include "ExamCellForm.h"

#include "ui_ExamCellForm.h"

ExamCellForm::ExamCellForm(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::ExamCellForm)
{
    ui->setupUi(this);
    ui->pushButton_clear->setToolTip(QStringLiteral("清除做题记录"));
}

ExamCellForm::~ExamCellForm()
{
    delete ui;
}

void ExamCellForm::setSkinColor(const QString &colour)
{
    skinColor = colour;
    ui->progressBar_learn_2->setColor(colour);
    ui->progressBar_true_2->setColor(colour);
    // Setting the skin resets the start button to its outlined look.
    ui->pushButton_learn->setStyleSheet(learnButtonStyle(false));
}

QString ExamCellForm::learnButtonStyle(bool filled) const
{
    // The filled look turns grey-outlined on hover, and the outlined look fills with the skin
    // colour, so hovering swaps the two.
    if (filled) {
        return QStringLiteral(
                   "QPushButton{border-radius:3px;color:rgb(255,255,255);background-color: rgb(%1);border:1px "
                   "solid rgb(%1);font: 75 9pt \"微软雅黑\";}QPushButton:hover{border:1px solid "
                   "rgb(120,120,120); color:rgb(120,120,120);}")
            .arg(skinColor);
    }
    return QStringLiteral(
               "QPushButton{border-radius:3px;border:1px solid rgb(120,120,120);color:rgb(120,120,120);font: "
               "75 9pt \"微软雅黑\";}QPushButton:hover{ color:rgb(255,255,255);background-color: "
               "rgb(%1);border:1px solid rgb(%1);}")
        .arg(skinColor);
}

void ExamCellForm::setTitle(const QString &name)
{
    // For example, index 0 and the name "X" show "1. X", while the tooltip shows the name without
    // the number.
    ui->label_title->setText(QStringLiteral("%1. %2").arg(index + 1).arg(name));
    titleText = name;
    ui->label_title->setToolTip(name);
}

void ExamCellForm::setTotal(const QString &count)
{
    totalText = count;
    ui->label_total->setText(QStringLiteral("总题数: %1 题").arg(count));
}

void ExamCellForm::setLastTime(const QString &text)
{
    ui->label_lasttime->setText(text);
}

QString ExamCellForm::lastTime() const
{
    return ui->label_lasttime->text();
}

void ExamCellForm::setProgress(const QString &doneText, const QString &rightText)
{
    // A total that is not a number gives 0 as the maximum of both rings.
    const float maximum = totalText.toFloat();
    ui->progressBar_learn_2->setMaxValue(maximum);
    ui->progressBar_true_2->setMaxValue(maximum);
    ui->progressBar_learn_2->setValueText(doneText);
    ui->progressBar_true_2->setValueText(rightText);
    // Texts that are not integers are kept as 0 here, while the rings still show the texts as
    // given.
    done = doneText.toInt();
    right = rightText.toInt();
}

void ExamCellForm::on_pushButton_learn_clicked()
{
    emit sendSingle(index);
}

void ExamCellForm::on_pushButton_clear_clicked()
{
    emit sendclear(sectionId, index);
}

void ExamCellForm::enterEvent(QEvent *event)
{
    ui->pushButton_clear->setIcon(QIcon(QStringLiteral(":/MenuIcon/images/MenuIcon/delete.png")));
    QWidget::enterEvent(event);
}

void ExamCellForm::leaveEvent(QEvent *event)
{
    // An empty icon hides the button's picture while the pointer is outside the row.
    ui->pushButton_clear->setIcon(QIcon());
    QWidget::leaveEvent(event);
}
