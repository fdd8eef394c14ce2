#ifndef MENUENTRY_H
#define MENUENTRY_H

#include <QAction>
#include <QMenu>
#include <QString>

// The entry of a menu that shows `text`, found as the learner finds it rather than by its
// place; null when the menu has none. Header only.
inline QAction *menuEntry(const QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

#endif // MENUENTRY_H
