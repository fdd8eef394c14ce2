#ifndef POPUPSTEP_H
#define POPUPSTEP_H

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

// A step a walk takes inside a pop-up (a menu, a message box) that the program runs in an
// event loop of its own, so that the walk's code after the action that opens it waits under
// that loop until the pop-up has gone. Made before the action, it looks for the pop-up every
// few milliseconds for as long as it lives, however late the action reaches the window, and
// runs the step once, from within the pop-up's loop, only once the pop-up shows: never on an
// action still on its way. A pop-up the step leaves open is closed by the walk when the
// limit has passed since it showed, so that the walk's own wait ends and can say why; the
// limit lies well within that wait's (WalkLog::kWaitLimitMs). Header only: it serves the
// walk harnesses of tools/ alone.
class PopupStep
{
public:
    static constexpr int kCloseLimitMs = 20000;

    // `find` gives the pop-up while it shows, else null; `step` acts on it and says whether
    // it did what it must.
    PopupStep(std::function<QWidget *()> find, std::function<bool(QWidget *)> step, int closeLimitMs = kCloseLimitMs)
        : m_find(std::move(find))
        , m_step(std::move(step))
    {
        m_look.setInterval(kLookMs);
        QObject::connect(&m_look, &QTimer::timeout, [this] { look(); });
        m_look.start();
        m_closeLeftOpen.setSingleShot(true);
        m_closeLeftOpen.setInterval(closeLimitMs);
        QObject::connect(&m_closeLeftOpen, &QTimer::timeout, [this] { closeLeftOpen(); });
    }
    PopupStep(const PopupStep &) = delete;
    PopupStep &operator=(const PopupStep &) = delete;

    // The step has run and its pop-up has gone, by the step or by the walk.
    bool isOver() const { return m_ran && (!m_popup || !m_popup->isVisible()); }
    // The step did what it must, and its pop-up went by it.
    bool succeeded() const { return m_succeeded && !m_closedByWalk; }
    // The step left the pop-up open and the walk closed it.
    bool closedByWalk() const { return m_closedByWalk; }

private:
    static constexpr int kLookMs = 20;

    void look()
    {
        QWidget *popup = m_find();
        if (!popup)
            return;
        m_look.stop();
        m_popup = popup;
        m_closeLeftOpen.start();
        m_succeeded = m_step(popup);
        m_ran = true;
    }
    void closeLeftOpen()
    {
        if (!m_popup || !m_popup->isVisible())
            return;
        m_closedByWalk = true;
        m_popup->close();
    }

    std::function<QWidget *()> m_find;
    std::function<bool(QWidget *)> m_step;
    QTimer m_look;
    QTimer m_closeLeftOpen;
    QPointer<QWidget> m_popup;
    bool m_ran = false;
    bool m_succeeded = false;
    bool m_closedByWalk = false;
};

#endif // POPUPSTEP_H
