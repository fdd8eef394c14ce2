#include "MyMessageBox.h"
#include "ui_MyMessageBox.h"

#include "core/PublicData.h"
#include "dialogs/FramelessDrag.h"
#include "dialogs/TranslucentLook.h"

MyMessageBox::MyMessageBox(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::MyMessageBox)
{
    ui->setupUi(this);
    FramelessDrag::attach(this);
    TranslucentLook::applyTo(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setModal(true);
    ui->label_message->setWordWrap(true);
    m_formHeight = height();
}

MyMessageBox::~MyMessageBox()
{
    delete ui;
}

void MyMessageBox::setSkinColor(const QString &color)
{
    ui->pushButton_save->setStyleSheet(PublicData::getConfirmButtonStyle(color));
}

void MyMessageBox::setTitle(const QString &title)
{
    ui->label_title->setTextFormat(Qt::PlainText);
    ui->label_title->setText(title);
}

void MyMessageBox::setMessage(const QString &message)
{
    // Messages may come from a web service: "<b>" is shown as typed, never as markup.
    ui->label_message->setTextFormat(Qt::PlainText);
    ui->label_message->setText(message);
    // A long message wraps onto more lines than the form's height holds: the box grows to
    // show them all, and keeps the form's height for a short one.
    resize(width(), qMax(m_formHeight, layout()->totalHeightForWidth(width())));
}

void MyMessageBox::on_pushButton_exit_clicked()
{
    close();
}

void MyMessageBox::on_pushButton_save_clicked()
{
    close();
}
