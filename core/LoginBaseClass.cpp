#include "LoginBaseClass.h"

LoginBaseClass::LoginBaseClass(QObject *parent)
    : QObject(parent)
{
}

LoginBaseClass::~LoginBaseClass() = default;
