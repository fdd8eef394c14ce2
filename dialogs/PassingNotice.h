#ifndef PASSINGNOTICE_H
#define PASSINGNOTICE_H

#include <QString>

class MyMessageBox;
class QWidget;

// A notice that tells the learner something went wrong without stopping them: shown over
// the window of `opener` (the active window when null), not waited for, deleted when
// closed. The object name lets tests find it among the top-level widgets. GUI thread only.
namespace PassingNotice
{
MyMessageBox *show(const QString &objectName, const QString &message, const QWidget *opener);
} // namespace PassingNotice

#endif // PASSINGNOTICE_H
