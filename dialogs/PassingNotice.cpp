#include "PassingNotice.h"

#include "core/PublicData.h"
#include "dialogs/CancelFirst.h"
#include "dialogs/MyMessageBox.h"
#include "dialogs/WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace
{
const char kNoticeProperty[] = "passingNotice";
const char kLetsNoticesOverProperty[] = "letsNoticesOver";
const char kWaiterName[] = "passingNoticeWaiter";
// Between two notices that show at once.
const int kNoticeGap = 12;

bool isNotice(const QWidget *window)
{
    return window->property(kNoticeProperty).toBool();
}

// The window that asks the learner a question now whose answer cannot be taken back (it starts
// on its cancel button): the modal window in front, unless it lets notices over it.
QWidget *askingWindow()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || !CancelFirst::asksIn(modal) ||
        modal->property(kLetsNoticesOverProperty).toBool())
        return nullptr;
    return modal;
}

// The notice on the middle of its opener's window, below each notice that shows there already;
// where the screen has no room below, that notice moves up to make it.
void placeApart(MyMessageBox *notice, const QWidget *opener)
{
    WindowPlacement::centreOn(notice, opener ? opener : QApplication::activeWindow());
    const QScreen *screen = notice->screen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    QList<QWidget *> others;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window != notice && window->isVisible() && isNotice(window))
            others << window;
    }
    QRect place = notice->frameGeometry();
    // Each move clears the notice it met; it may meet another, at most once each.
    for (int tries = 0; tries < others.size(); ++tries) {
        const auto met = std::find_if(others.cbegin(), others.cend(), [&place](const QWidget *other) {
            return other->frameGeometry().intersects(place);
        });
        if (met == others.cend())
            break;
        QWidget *other = *met;
        const QRect taken = other->frameGeometry();
        const int missing = area.isEmpty() ? 0 : taken.bottom() + kNoticeGap + place.height() - area.bottom();
        const int rise = qMax(0, qMin(missing, taken.top() - area.top()));
        if (rise > 0)
            other->move(other->pos() - QPoint(0, rise));
        place.moveTop(other->frameGeometry().bottom() + 1 + kNoticeGap);
        if (!area.isEmpty())
            place.moveTop(qMin(place.top(), area.bottom() + 1 - place.height()));
    }
    notice->move(notice->pos() + (place.topLeft() - notice->frameGeometry().topLeft()));
}

// Holds a notice back while a window asks, and shows it once no window asks any more. A child
// of the notice: it goes with it, also when the notice is closed before it showed.
class NoticeWaiter : public QObject
{
public:
    NoticeWaiter(MyMessageBox *notice, const QWidget *opener, QWidget *asking)
        : QObject(notice)
        , m_notice(notice)
        , m_opener(opener)
    {
        setObjectName(QLatin1String(kWaiterName));
        watch(asking);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Looked at once the hide is over: the window is in front until then.
        if (watched == m_asking && (event->type() == QEvent::Hide || event->type() == QEvent::Close))
            QTimer::singleShot(0, this, &NoticeWaiter::askingWindowWent);
        return false;
    }

private:
    void watch(QWidget *asking)
    {
        m_asking = asking;
        asking->installEventFilter(this);
        connect(asking, &QObject::destroyed, this, &NoticeWaiter::askingWindowWent);
    }

    void askingWindowWent()
    {
        if (m_asking) {
            if (m_asking->isVisible())
                return;
            m_asking->removeEventFilter(this);
            disconnect(m_asking, nullptr, this, nullptr);
        }
        // The question may have asked another one.
        if (QWidget *asking = askingWindow()) {
            watch(asking);
            return;
        }
        deleteLater();
        placeApart(m_notice, m_opener);
        m_notice->show();
    }

    MyMessageBox *const m_notice;
    const QPointer<const QWidget> m_opener;
    QPointer<QWidget> m_asking;
};
} // namespace

MyMessageBox *PassingNotice::show(const QString &objectName, const QString &message, const QWidget *opener)
{
    auto *box = new MyMessageBox;
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(objectName);
    box->setProperty(kNoticeProperty, true);
    box->setTitle(QStringLiteral("提示"));
    box->setSkinColor(PublicData::getPublicData()->skinColor);
    box->setMessage(message);
    if (QWidget *asking = askingWindow()) {
        new NoticeWaiter(box, opener, asking);
        return box;
    }
    placeApart(box, opener);
    box->show();
    return box;
}

bool PassingNotice::isOpen(const MyMessageBox *notice)
{
    return notice && (notice->isVisible() ||
                      notice->findChild<QObject *>(QLatin1String(kWaiterName), Qt::FindDirectChildrenOnly) != nullptr);
}

void PassingNotice::letNoticesOver(QWidget *window)
{
    window->setProperty(kLetsNoticesOverProperty, true);
}
