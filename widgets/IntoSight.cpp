#include "IntoSight.h"

#include <QScrollArea>
#include <QTimer>
#include <QWidget>

void IntoSight::bringWhenPlaced(QWidget *part)
{
    // A turn of the event loop later the layouts have taken the part's new size; the part
    // going meanwhile takes the call with it.
    QTimer::singleShot(0, part, [part] {
        if (!part->isVisible())
            return;
        for (QWidget *above = part->parentWidget(); above; above = above->parentWidget()) {
            if (auto *view = qobject_cast<QScrollArea *>(above)) {
                view->ensureWidgetVisible(part);
                return;
            }
        }
    });
}
