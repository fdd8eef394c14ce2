#ifndef SAVEFAILURENOTICE_H
#define SAVEFAILURENOTICE_H

#include <QString>

#include <initializer_list>

class QWidget;

// Tells the learner that a save their action asked for was not made. Each kind of
// save is told once: further failures of that kind in this run are only logged until
// one of its saves succeeds, so a learner clicking on through a full disk gets one
// notice, not one per click. The engine's text always goes to the log; the notice
// says what was not kept and why in the learner's words. GUI thread only.
class SaveFailureNotice
{
public:
    enum Kind { Answer, Note, Favourite, Clearing, Report, ExamSetting, ExamDate, LessonState, OutboxLine, KindCount };

    // Logs the engine's text and, unless this kind was told already, shows the notice
    // (not waiting for it) over the window of `opener`.
    static void failed(Kind kind, const QString &engineText, const QWidget *opener = nullptr);
    static void succeeded(Kind kind);
    // The learner was told at start that saves of these kinds will not be kept: they are
    // not told again; any other kind is still told at its first failure.
    static void toldAlready(std::initializer_list<Kind> kinds);
    // A new run: every kind is told again at its next failure.
    static void forgetTold();

    // The notice's text for a failure of the kind with the engine's text.
    static QString message(Kind kind, const QString &engineText);
};

#endif // SAVEFAILURENOTICE_H
