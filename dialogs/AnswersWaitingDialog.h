#ifndef ANSWERSWAITINGDIALOG_H
#define ANSWERSWAITINGDIALOG_H

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QScopedPointer>
#include <QString>

namespace Ui
{
class AnswersWaitingDialog;
}

// What the program's end shows while answers (AnswerSaveQueue), exam reports (ReportSaveQueue) or
// lessons' download and play progress (LessonStatesWaiting) wait for another program's lock: how
// many wait, and what follows once the bank has taken them (the program exits, or restarts on a
// subject), which closes it by itself. 不保存,退出 (不保存,重新启动) ends the wait at once; the
// text says how many answers, reports and lessons' progress that leaves unsaved.
// 继续等待, where Enter and the keyboard start, and Esc only keep waiting.
// Frameless, modal, on top of what was open when it came. A window that comes while it waits
// (the exam clock's hand-in question, the notice of an answer given up) asks the learner
// something newer: the dialog steps aside while such a window is open, so that it shows
// alone and takes the keyboard, and comes back once they have all gone. GUI thread only.
class AnswersWaitingDialog : public QDialog
{
    Q_OBJECT
public:
    // What comes after the end's wait.
    enum AfterEnd { Exit, Restart };

    explicit AnswersWaitingDialog(AfterEnd after = Exit, QWidget *parent = nullptr);
    ~AnswersWaitingDialog() override;

    // The program's end, whichever way it ends: an answer given up a moment ago is told
    // first. While answers or lessons' progress wait the dialog shows over `window` until the
    // bank has taken them or the learner quits without them (each is then logged as not kept).
    // Last, a notice of an answer or a lesson's progress not kept waits for the learner to
    // close it. The window comes back from its fade-out while the end waits. Returns at once
    // when there is nothing to wait for, also when called again meanwhile.
    static void waitAtEnd(QWidget *window, AfterEnd after = Exit);
    // The title and the message for what waits, and the words of the button that leaves it.
    struct Words
    {
        QString title;
        QString message;
        QString quit;
    };
    static Words wordsFor(int answers, int reports, int lessons, AfterEnd after);

    // Nothing but the bank taking the answers or 不保存,退出 ends the wait.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void on_pushButton_quit_clicked();

private:
    // Shows the dialog, stepping aside for the windows that come meanwhile, until it has
    // finished.
    void waitOnScreen();
    // Back on screen once no window that came while it waits is open.
    void comeBackWhenAlone();
    // The counts in the title and the message, or the end of the wait once nothing waits.
    void showWaiting();
    // A line of the message that the dialog's width would break mid-phrase widens the
    // dialog instead; it never narrows again while the count falls. The title's label takes
    // the width of its words.
    void widenForEachLine();

    const QScopedPointer<Ui::AnswersWaitingDialog> ui;
    // The windows that came while the dialog waits, as long as they live.
    QList<QPointer<QWidget>> m_cameMeanwhile;
    const AfterEnd m_after;
    bool m_waiting = false;
};

#endif // ANSWERSWAITINGDIALOG_H
