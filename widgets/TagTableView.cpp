/*
 * Empty overrides swallow pointer moves and leave events, so QTableView never handles them.
 */
#include "TagTableView.h"

TagTableView::TagTableView(QWidget *parent)
    : QTableView(parent)
{
}

void TagTableView::mouseMoveEvent(QMouseEvent *)
{
}

void TagTableView::leaveEvent(QEvent *)
{
}
