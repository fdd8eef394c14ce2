#ifndef SAVEFAILUREBOXES_H
#define SAVEFAILUREBOXES_H

#include "dialogs/MyMessageBox.h"
#include "dialogs/SaveFailureNotice.h"

#include <QApplication>
#include <QLabel>
#include <QList>
#include <QStringList>

// The notices of saves that were not made (SaveFailureNotice), as the learner sees
// them. Header only: just the tests that link the dialogs use it.
namespace SaveFailureBoxes
{
// The message boxes showing now, those of one object name when it is given.
inline QList<MyMessageBox *> visible(const QString &objectName = {})
{
    QList<MyMessageBox *> boxes;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<MyMessageBox *>(widget);
        if (box && box->isVisible() && (objectName.isEmpty() || box->objectName() == objectName))
            boxes << box;
    }
    return boxes;
}

inline QStringList textsOf(const QList<MyMessageBox *> &boxes)
{
    QStringList texts;
    for (const MyMessageBox *box : boxes)
        texts << box->findChild<QLabel *>(QStringLiteral("label_message"))->text();
    return texts;
}

// The texts of the notices showing now, in no particular order.
inline QStringList shown()
{
    return textsOf(visible(QStringLiteral("saveFailureMessageBox")));
}

// The texts of every message box showing now, the save notices among the program's other
// notices, in the order of their texts (the order of top-level widgets is not the order shown).
inline QStringList allShown()
{
    QStringList texts = textsOf(visible());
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
