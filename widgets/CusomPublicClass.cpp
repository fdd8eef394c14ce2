/*
 * Holds no behaviour beyond a QObject with its parent.
 */
#include "CusomPublicClass.h"

CusomPublicClass::CusomPublicClass(QObject *parent)
    : QObject(parent)
{
}
