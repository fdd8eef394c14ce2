/*
 * Builds the overlay panel from its form and adds no behaviour.
 */
#include "ViewReport2.h"

#include "ui_ViewReport2.h"

ViewReport2::ViewReport2(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::ViewReport2)
{
    ui->setupUi(this);
}

ViewReport2::~ViewReport2() = default;
