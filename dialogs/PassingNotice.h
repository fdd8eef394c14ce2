#ifndef PASSINGNOTICE_H
#define PASSINGNOTICE_H

#include <QString>

class MyMessageBox;
class QWidget;

// A notice that tells the learner something went wrong without stopping them: shown over
// the window of `opener` (the active window when null), not waited for, deleted when
// closed. The object name lets tests find it among the top-level widgets. A notice never
// takes the screen or the keyboard from a question whose answer cannot be taken back
// (CancelFirst) while it asks, nor from a window that holds notices back while it shows: it
// shows once that window has gone. Notices that show at once lie apart, each whole where the
// screen has room. GUI thread only.
namespace PassingNotice
{
MyMessageBox *show(const QString &objectName, const QString &message, const QWidget *opener);
// The notice shows, or waits to show until a question has gone.
bool isOpen(const MyMessageBox *notice);
// `window` asks nothing that a notice could take the keyboard from: it steps aside for the
// windows that come while it shows, and notices show over it at once.
void letNoticesOver(QWidget *window);
// `window` tells what the learner is to read before anything else, as a question asks: notices
// that come while it shows wait for it.
void holdNoticesBack(QWidget *window);
} // namespace PassingNotice

#endif // PASSINGNOTICE_H
