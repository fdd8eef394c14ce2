#ifndef LISTREADFAILURE_H
#define LISTREADFAILURE_H

#include <QString>

class QAbstractScrollArea;
class QWidget;

// What a list read from the bank when its page is shown says in place of its rows when the
// read failed: that another program holds the bank and the list is read again when the
// learner opens the page again once it has let go, or that the bank could not be read (the
// engine's text goes to the log). An unread list never shows as an empty one, which means
// "nothing here"; an unread count or tile is told the same way, in its own place.
// GUI thread only.
namespace ListReadFailure
{
// The learner's words for a read of `what` (a list, the counts "统计", ...) that failed with
// `engineText` (as SqliteClass::lastError() gives it). A page whose own entry is out of sight
// while it says the bank is busy gives the way back to that entry, `roadBack`, a line of its own.
QString message(const QString &engineText, const QString &what = QStringLiteral("列表"),
                const QString &roadBack = QString());
// Logs `engineText` and returns the words, for a page that shows them in a place of its own.
QString logged(const QString &engineText, const QString &what = QStringLiteral("列表"));
// Logs `engineText` and shows the words over the view's visible area, in place of its rows,
// until clear(); a second failure replaces the words.
void show(QAbstractScrollArea *view, const QString &engineText, const QString &roadBack = QString());
void clear(QAbstractScrollArea *view);
// After a read on the GUI thread: clears the words when `read`, else shows them for the
// database's last error. Returns `read`.
bool afterRead(QAbstractScrollArea *view, bool read, const QString &roadBack = QString());
// Whether `page` shows these words anywhere in it that is not hidden, over a list or in a
// place of its own: a page that does has something to read again.
bool isShownIn(const QWidget *page);
} // namespace ListReadFailure

#endif // LISTREADFAILURE_H
