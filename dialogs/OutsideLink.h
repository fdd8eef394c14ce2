#ifndef OUTSIDELINK_H
#define OUTSIDELINK_H

#include <QUrl>

class QWidget;

// Opens what a link outside the program leads to (a web page in the browser, a folder in
// the file manager) through the system. When no program opens it (no opener installed, or
// one that starts and then gives up, as xdg-open without a browser does), the learner is
// told over the window of `opener` and the log keeps the system's reason: a click never
// does nothing without a word. The answer may come a moment after the call. GUI thread only.
namespace OutsideLink
{
void open(const QUrl &address, const QWidget *opener);
} // namespace OutsideLink

#endif // OUTSIDELINK_H
