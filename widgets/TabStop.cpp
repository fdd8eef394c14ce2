/*
 * Tests a widget against Tab's rule by focus policy, enabled state, visibility, focus proxy and
 * window.
 */
#include "TabStop.h"

#include <QWidget>

bool TabStop::takes(const QWidget *widget, const QWidget *window)
{
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && widget->isEnabled() &&
           widget->isVisibleTo(window) && !widget->focusProxy() && widget->window() == window;
}
