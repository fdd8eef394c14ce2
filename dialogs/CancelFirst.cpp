#include "CancelFirst.h"

#include <QEvent>
#include <QPushButton>
#include <QWidget>

namespace
{
const char kWatcherName[] = "cancelFirstWatcher";

// Puts the keyboard on the cancel button whenever the button's window shows; it lives as
// the button's child, so it goes with the dialog.
class CancelOnShow : public QObject
{
public:
    explicit CancelOnShow(QPushButton *cancel)
        : QObject(cancel)
        , m_cancel(cancel)
    {
        setObjectName(QLatin1String(kWatcherName));
        cancel->window()->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched == m_cancel->window()) {
            m_cancel->setDefault(true);
            m_cancel->setFocus(Qt::ActiveWindowFocusReason);
        }
        return false;
    }

private:
    QPushButton *const m_cancel;
};
} // namespace

void CancelFirst::applyTo(QPushButton *cancel)
{
    if (!cancel->findChild<QObject *>(QLatin1String(kWatcherName), Qt::FindDirectChildrenOnly))
        new CancelOnShow(cancel);
}

bool CancelFirst::asksIn(const QWidget *window)
{
    return window->findChild<QObject *>(QLatin1String(kWatcherName)) != nullptr;
}
