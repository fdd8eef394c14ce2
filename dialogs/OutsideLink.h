#ifndef OUTSIDELINK_H
#define OUTSIDELINK_H

#include <QUrl>

class QWidget;

// Opens what a link outside the program leads to (a web page in the browser, a folder in
// the file manager) through the system. When the system cannot open it (no browser or no
// opener installed), the learner is told over the window of `opener` and the log keeps
// it: a click never does nothing without a word. GUI thread only.
namespace OutsideLink
{
bool open(const QUrl &address, const QWidget *opener);
} // namespace OutsideLink

#endif // OUTSIDELINK_H
