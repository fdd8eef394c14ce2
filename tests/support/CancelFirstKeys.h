#ifndef CANCELFIRSTKEYS_H
#define CANCELFIRSTKEYS_H

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QString>
#include <QTest>

#include "support/EventWait.h"

// A question whose confirmation cannot be taken back, as the keyboard meets it: once the
// dialog is active, the keyboard is on its cancel button and that button is its one
// default. Header only.
namespace CancelFirstKeys
{
// Why the shown dialog does not start on the button named `cancel`; empty when it does.
inline QString misfit(QDialog *dialog, const QString &cancel)
{
    if (!QTest::qWaitForWindowActive(dialog, kEventWaitMs))
        return QStringLiteral("the question never became the active window");
    auto *button = dialog->findChild<QPushButton *>(cancel);
    if (!button)
        return QStringLiteral("no button %1").arg(cancel);
    QWidget *focus = QApplication::focusWidget();
    if (focus != button)
        return QStringLiteral("the keyboard is on %1").arg(focus ? focus->objectName() : QStringLiteral("nothing"));
    for (QPushButton *other : dialog->findChildren<QPushButton *>()) {
        if (other->isDefault() != (other == button))
            return QStringLiteral("%1 %2").arg(other->objectName(), other->isDefault()
                                                                        ? QStringLiteral("is a default")
                                                                        : QStringLiteral("is no default"));
    }
    return QString();
}

// Enter as the window system delivers it: to the widget that holds the keyboard.
inline void pressEnter(QDialog *dialog)
{
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus && focus->window() == dialog ? focus : dialog, Qt::Key_Return);
}
} // namespace CancelFirstKeys

#endif // CANCELFIRSTKEYS_H
