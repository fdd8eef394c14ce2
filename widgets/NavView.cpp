/*
 * A list view whose setBackgroundColor replaces its whole style sheet: that background, no border,
 * one thin right edge.
 */
#include "NavView.h"

NavView::NavView(QWidget *parent)
    : QListView(parent)
{
}

void NavView::setBackgroundColor(const QString &color)
{
    setStyleSheet(QStringLiteral("QListView{background-color:rgb(%1);border:0px;border-right:1px solid rgb(214, 216, "
                                 "224,255);}")
                      .arg(color));
}
