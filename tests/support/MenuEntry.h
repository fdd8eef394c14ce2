#ifndef MENUENTRY_H
#define MENUENTRY_H

#include <QAction>
#include <QMenu>
#include <QString>
#include <QVariant>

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

// The entry of a menu that carries `data`, the number of what it opens; null when none does.
inline QAction *menuEntryWithData(const QMenu *menu, const QVariant &data)
{
    for (QAction *action : menu->actions()) {
        if (action->data() == data)
            return action;
    }
    return nullptr;
}

#endif // MENUENTRY_H
