#ifndef REPORTWAITINGNOTICE_H
#define REPORTWAITINGNOTICE_H

#include <QString>

class QWidget;

// Tells the learner that the report of a handed-in exam waits for another program to let go of
// the bank (ReportSaveQueue), so that a score shown without its report in the list is not taken
// for a lost exam. One notice (a PassingNotice) follows the queue as long as it is open: it says
// when the report's waiting file could not be written (a kill would then lose the report), and
// once the bank has taken every report it says so; a report given up is told by
// SaveFailureNotice instead and the notice goes. GUI thread only.
namespace ReportWaitingNotice
{
// Shows the notice over the window of `opener` (the active window when null), or brings the one
// open up to date.
void show(const QWidget *opener);
// The notice's words for the reports that wait, `keptOnDisk` or not; for none, that they are saved.
QString message(int waiting, bool keptOnDisk);
} // namespace ReportWaitingNotice

#endif // REPORTWAITINGNOTICE_H
