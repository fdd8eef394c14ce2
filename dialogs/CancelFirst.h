#ifndef CANCELFIRST_H
#define CANCELFIRST_H

class QPushButton;
class QWidget;

// A question whose confirmation cannot be taken back (it ends the program, deletes or
// replaces what the learner has, hands in a paper) starts on its cancel button: each time
// its dialog shows, that button holds the keyboard and is the dialog's default, so a stray
// Enter leaves everything as it was. Tab still reaches the confirming button, which then
// becomes the default. GUI thread only.
namespace CancelFirst
{
// Applying it again to the same button changes nothing.
void applyTo(QPushButton *cancel);
// The window asks such a question: one of its buttons starts it on cancel.
bool asksIn(const QWidget *window);
} // namespace CancelFirst

#endif // CANCELFIRST_H
