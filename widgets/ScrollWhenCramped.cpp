#include "ScrollWhenCramped.h"

#include <QLayout>
#include <QScrollArea>

QScrollArea *ScrollWhenCramped::wrap(QWidget *part)
{
    QWidget *holder = part->parentWidget();
    auto *view = new QScrollArea(holder);
    view->setObjectName(part->objectName() + QStringLiteral("_scroll"));
    view->setFrameShape(QFrame::NoFrame);
    view->setWidgetResizable(true);
    // Only the part paints: the view and its viewport stay see-through around it.
    view->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    view->viewport()->setAutoFillBackground(false);
    delete holder->layout()->replaceWidget(part, view);
    view->setWidget(part);
    return view;
}
