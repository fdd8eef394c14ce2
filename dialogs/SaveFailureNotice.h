#ifndef SAVEFAILURENOTICE_H
#define SAVEFAILURENOTICE_H

#include <QString>

#include <initializer_list>

class QWidget;

// Tells the learner that a save their action asked for was not made. Every failure is
// told, but while a notice of its kind is still open, further failures of that kind are
// only logged: that notice already says so, and a learner clicking on through a full disk
// does not get a pile of them. The engine's text always goes to the log; the notice says
// what was not kept and why in the learner's words. GUI thread only.
class SaveFailureNotice
{
public:
    enum Kind { Answer, Note, Favourite, Clearing, Report, ExamSetting, ExamDate, LessonState, OutboxLine, KindCount };

    // What a failure names when it names nothing that a later save could keep after all.
    static const int NoItem = -1;

    // Logs the engine's text and, unless a notice of this kind is open or the kind was named
    // at start, shows the notice (not waiting for it) over the window of `opener`. `item`
    // names what was not kept, as an answer's question, when it is known.
    static void failed(Kind kind, const QString &engineText, const QWidget *opener = nullptr, int item = NoItem);
    // The same notice without the log line: for a failure logged where it was found.
    static void tell(Kind kind, const QString &engineText, const QWidget *opener = nullptr, int item = NoItem);
    // A notice of the kind shows, or waits to show until a question is answered (PassingNotice).
    static bool isShowing(Kind kind);
    // Returns once the learner has closed the notice of this kind that shows, if one does:
    // the program's end must not take it away unread.
    static void waitUntilRead(Kind kind);
    // A save of the kind was made. Once each item that the open notice of the kind tells of
    // has been saved since, the notice goes: nothing it says is true any more. A failure
    // that named no item keeps it open.
    static void succeeded(Kind kind, int item = NoItem);
    // The learner was told at start that saves of these kinds will not be kept: they are
    // not told again until a save of the kind succeeds; any other kind is still told.
    static void toldAlready(std::initializer_list<Kind> kinds);
    // A new run: no kind counts as named at start.
    static void forgetTold();
    // From now on the answers that waited for the bank (AnswerSaveQueue) are told as they end:
    // one given up or left out as a failed save of its question, one stored as a save made.
    // The queue is the context, so that the program's end can take the outcomes still on their
    // way first. Calling it again changes nothing.
    static void followAnswerQueue();

    // The notice's text for a failure of the kind with the engine's text.
    static QString message(Kind kind, const QString &engineText);
};

#endif // SAVEFAILURENOTICE_H
