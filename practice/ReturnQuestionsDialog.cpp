/*
 * An end-of-section dialog made for one use. setMessage sets the text and the mode, and the mode
 * decides what the first button does. The second button always asks for the section list. Every
 * button closes the dialog, and closing deletes it.
 */
#include "ReturnQuestionsDialog.h"

#include "ui_ReturnQuestionsDialog.h"

#include "core/PublicData.h"
#include "dialogs/FramelessDrag.h"
#include "dialogs/TranslucentLook.h"

ReturnQuestionsDialog::ReturnQuestionsDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::ReturnQuestionsDialog)
{
    ui->setupUi(this);
    FramelessDrag::attach(this);
    setAttribute(Qt::WA_DeleteOnClose);
    TranslucentLook::applyTo(this);
    // setWindowFlags replaces every earlier flag, so both hints are given in one call.
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setModal(true);
}

ReturnQuestionsDialog::~ReturnQuestionsDialog()
{
    delete ui;
}

void ReturnQuestionsDialog::setMessage(const QString &text, int mode)
{
    ui->label_text->setText(text);
    this->mode = mode;
    if (mode == kLastSection)
        ui->pushButton_next->setText(QStringLiteral("取消"));
}

void ReturnQuestionsDialog::setSkinColor(const QString &colour)
{
    const QString style = QStringLiteral("QPushButton{border-image: none;border-radius:5px;font: 14pt \"微软雅黑\";"
                                         "color: rgb(255, 255, 255);background-color: rgb(%1);}"
                                         "QPushButton:hover{background-color: rgb(%2);}")
                              .arg(colour, PublicData::getHoverColor(colour));
    // Both buttons share one sheet: the skin colour, with its hover shade from
    // PublicData::getHoverColor.
    ui->pushButton_next->setStyleSheet(style);
    ui->pushButton_returnquestions->setStyleSheet(style);
}

void ReturnQuestionsDialog::on_pushButton_next_clicked()
{
    // In the last-section mode, and in any mode other than the three constants, the first button
    // only closes.
    if (mode == kNextSection || mode == kFromStudyHome)
        emit sendReturnQuestions(0);
    close();
}

void ReturnQuestionsDialog::on_pushButton_returnquestions_clicked()
{
    emit sendReturnQuestions(1);
    close();
}

void ReturnQuestionsDialog::on_pushButton_exit_clicked()
{
    close();
}
