#ifndef LESSONSTATESWAITING_H
#define LESSONSTATESWAITING_H

#include <QHash>
#include <QObject>

#include <functional>

// The lessons whose state (their download and play progress) waits for another program's
// lock, each tried again by the row that keeps it until the bank takes it. The program's end
// waits for them as it waits for answers (AnswerSaveQueue): while it does, the rows leave the
// telling to the end's dialog; a learner who quits without them has each given up, which its
// row logs as not kept. Made on first use; GUI thread only.
class LessonStatesWaiting : public QObject
{
    Q_OBJECT
public:
    static LessonStatesWaiting *instance();

    // The state `row` keeps waits; `giveUp` runs when the program ends without it.
    void add(const QObject *row, const std::function<void()> &giveUp);
    // The state `row` keeps waits no more: stored, or ended otherwise.
    void remove(const QObject *row);
    int waitingCount() const;
    // While on, the program's end shows that the states wait, and waits as long as the learner lets it.
    void setEndWaiting(bool on);
    bool isEndWaiting() const;
    // Gives up every state that waits, each by its own giveUp; returns how many. No signal
    // reports them. From then until the next end's wait, endGaveUp.
    int giveUpAll();
    // The learner ended the program without what waited for the lock: a row's last write as it
    // goes is tried once, without waiting for the lock, so that the program ends at once.
    bool endGaveUp() const;

signals:
    // A state began waiting, or one that waited was stored or ended otherwise.
    void waitingChanged();

private:
    explicit LessonStatesWaiting(QObject *parent = nullptr);

    QHash<const QObject *, std::function<void()>> m_waiting;
    bool m_endWaiting = false;
    bool m_endGaveUp = false;
};

#endif // LESSONSTATESWAITING_H
