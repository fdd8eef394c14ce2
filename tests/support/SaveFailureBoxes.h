#ifndef SAVEFAILUREBOXES_H
#define SAVEFAILUREBOXES_H

#include "dialogs/MyMessageBox.h"
#include "dialogs/SaveFailureNotice.h"

#include <QApplication>
#include <QLabel>
#include <QStringList>

// The notices of saves that were not made (SaveFailureNotice), as the learner sees
// them. Header only: just the tests that link the dialogs use it.
namespace SaveFailureBoxes
{
// The texts of the notices showing now, in no particular order.
inline QStringList shown()
{
    QStringList texts;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<MyMessageBox *>(widget);
        if (box && box->isVisible() && box->objectName() == QLatin1String("saveFailureMessageBox"))
            texts << box->findChild<QLabel *>(QStringLiteral("label_message"))->text();
    }
    return texts;
}

// The texts of every message box showing now, the save notices among the program's other
// notices, in the order of their texts (the order of top-level widgets is not the order shown).
inline QStringList allShown()
{
    QStringList texts;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<MyMessageBox *>(widget);
        if (box && box->isVisible())
            texts << box->findChild<QLabel *>(QStringLiteral("label_message"))->text();
    }
    texts.sort();
    return texts;
}

// Closes every notice, as the learner would.
inline void closeAll()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("saveFailureMessageBox"))
            widget->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Closes every notice and starts a new run, in which each kind is told again.
inline void reset()
{
    closeAll();
    SaveFailureNotice::forgetTold();
}
} // namespace SaveFailureBoxes

#endif // SAVEFAILUREBOXES_H
