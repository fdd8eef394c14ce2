#ifndef READFAILURENOTICE_H
#define READFAILURENOTICE_H

#include <QString>

class QWidget;

// Tells the learner that a question they opened was not read whole (its options are
// missing), or that the questions they asked for were not read, and why: another program
// holding the bank lets go, and opening them again then shows them whole. The engine's
// text goes to the log. While the notice is open, further failures are only logged.
// GUI thread only.
namespace ReadFailureNotice
{
void failed(const QString &engineText, const QWidget *opener);
QString message(const QString &engineText);
} // namespace ReadFailureNotice

#endif // READFAILURENOTICE_H
