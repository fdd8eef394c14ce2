#ifndef DIALOGBUTTONS_H
#define DIALOGBUTTONS_H

#include "dialogs/ChoiceDialog.h"

#include <QApplication>
#include <QPushButton>

// The buttons a benchmark presses in the program's dialogs, as the learner does. Header only:
// it serves the benchmarks alone.
namespace DialogButtons
{
inline QPushButton *buttonOf(QWidget *widget, const char *name)
{
    return widget->findChild<QPushButton *>(QLatin1String(name));
}

// The confirmation dialog on the screen, or null.
inline ChoiceDialog *visibleConfirmation()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<ChoiceDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}
} // namespace DialogButtons

#endif // DIALOGBUTTONS_H
