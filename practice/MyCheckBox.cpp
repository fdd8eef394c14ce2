/*
 * A check box that switches its background between light grey and white as the pointer enters and
 * leaves it.
 */
#include "MyCheckBox.h"

MyCheckBox::MyCheckBox(QWidget *parent)
    : QCheckBox(parent)
{
}

void MyCheckBox::enterEvent(QEvent *)
{
    setStyleSheet(QStringLiteral("QCheckBox{background-color: rgb(240,240,240);}"));
}

void MyCheckBox::leaveEvent(QEvent *)
{
    setStyleSheet(QStringLiteral("QCheckBox{background-color: rgb(255,255,255);}"));
}
