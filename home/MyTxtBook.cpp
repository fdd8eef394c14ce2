/*
 * Sets up a frameless, translucent, modal dialog that stays on top and is deleted when closed;
 * setSkinColor only restyles one button.
 */
#include "MyTxtBook.h"
#include "ui_MyTxtBook.h"

#include "core/PublicData.h"
#include "dialogs/FramelessDrag.h"
#include "dialogs/TranslucentLook.h"

MyTxtBook::MyTxtBook(QWidget *parent)
    : QDialog(parent)
    , m_ui(new Ui::MyTxtBook)
{
    m_ui->setupUi(this);
    FramelessDrag::attach(this);
    TranslucentLook::applyTo(this);
    // Because of this attribute, the close() in on_pushButton_clicked also deletes the dialog, so
    // no pointer to it may be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint);
    setModal(true);
}

MyTxtBook::~MyTxtBook() = default;

void MyTxtBook::setSkinColor(const QString &color)
{
    if (!color.isEmpty())
        m_ui->pushButton_2->setStyleSheet(PublicData::getConfirmButtonStyle(color));
}

void MyTxtBook::on_pushButton_clicked()
{
    close();
}
