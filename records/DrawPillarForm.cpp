/*
 * Sets up the bar chart's form; the scoped pointer frees it.
 */
#include "DrawPillarForm.h"
#include "ui_DrawPillarForm.h"

DrawPillarForm::DrawPillarForm(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::DrawPillarForm)
{
    ui->setupUi(this);
}

DrawPillarForm::~DrawPillarForm() = default;
