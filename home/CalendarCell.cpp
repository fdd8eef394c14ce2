/*
 * Builds the day layout from its form and does nothing more.
 */
#include "CalendarCell.h"
#include "ui_CalendarCell.h"

CalendarCell::CalendarCell(QWidget *parent)
    : QWidget(parent)
    , m_ui(new Ui::CalendarCell)
{
    m_ui->setupUi(this);
}

CalendarCell::~CalendarCell() = default;
