/*
 * Only builds the generated calendar form onto itself, and frees it when destroyed.
 */
#include "MyCalendarWidget.h"
#include "ui_MyCalendarWidget.h"

MyCalendarWidget::MyCalendarWidget(QWidget *parent)
    : QWidget(parent)
    , m_ui(new Ui::MyCalendarWidget)
{
    m_ui->setupUi(this);
}

MyCalendarWidget::~MyCalendarWidget() = default;
