#ifndef REPEATABLETHREAD_H
#define REPEATABLETHREAD_H

#include <QThread>

#include <functional>

// A thread that runs one piece of work each time it is started, and can be started again once
// it has finished: the queues of the learner's saves run while something waits, and again when
// something waits anew.
class RepeatableThread : public QThread
{
public:
    RepeatableThread(std::function<void()> work, QObject *parent);

protected:
    void run() override;

private:
    const std::function<void()> m_work;
};

#endif // REPEATABLETHREAD_H
