/*
 * Gives the tip dialogs a frameless, modal, self-deleting window and lets a plain Enter click a
 * chosen button.
 */
#include "ExamTipDialog.h"

#include <QAbstractButton>
#include <QKeyEvent>

ExamTipDialog::ExamTipDialog(Qt::WindowFlags hints, QWidget *parent)
    : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | hints);
    setModal(true);
    setAttribute(Qt::WA_DeleteOnClose);
}

void ExamTipDialog::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Keypad Enter carries KeypadModifier, which is masked out so it still counts as plain; a
    // hidden or disabled button falls through to QDialog's own handling.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (enter && plain && m_enterButton && m_enterButton->isVisible() && m_enterButton->isEnabled()) {
        m_enterButton->click();
        return;
    }
    // Esc rejects: the dialog closes without an answer.
    QDialog::keyPressEvent(event);
}
