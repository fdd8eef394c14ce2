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
const char kHoldsNoticesBackProperty[] = "holdsNoticesBack";
const char kWaiterName[] = "passingNoticeWaiter";
// Between two notices that show at once.
const int kNoticeGap = 12;
// How far a notice that finds no free place lies from the last one: about a title bar's height.
const int kCascadeStep = 32;

bool isNotice(const QWidget *window)
{
    return window->property(kNoticeProperty).toBool();
}

// The window that asks the learner a question now whose answer cannot be taken back (it starts
// on its cancel button), or tells what they are to read first: the modal window in front, unless
// it lets notices over it.
QWidget *askingWindow()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || modal->property(kLetsNoticesOverProperty).toBool())
        return nullptr;
    return CancelFirst::asksIn(modal) || modal->property(kHoldsNoticesBackProperty).toBool() ? modal : nullptr;
}

// The notice on the middle of its opener's window where no notice shows there; else just below or
// above one of those that show, pulled inside the screen, the first such place that covers none of
// them, so that the notices the learner sees stay where they are. Where there is none but the
// screen is high enough, the notices stand in one column on the middle of the opener, the new one
// last; where it is not, the new one lies a title bar lower and to the right of the lowest one (or
// higher and to the left, at the screen's bottom), so each title still shows.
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
    const QRect centred = notice->frameGeometry();
    const auto inside = [&area](const QRect &place) {
        return QRect(WindowPlacement::frameCorner(place.size(), place, area), place.size());
    };
    const auto isFree = [&others](const QRect &place) {
        return std::none_of(others.cbegin(), others.cend(),
                            [&place](const QWidget *other) { return other->frameGeometry().intersects(place); });
    };
    const auto moveFrame = [](QWidget *window, const QPoint &corner) {
        window->move(window->pos() + (corner - window->frameGeometry().topLeft()));
    };
    QList<QRect> places{centred};
    for (const QWidget *other : others) {
        const QRect taken = other->frameGeometry();
        places << inside(centred.translated(0, taken.bottom() + 1 + kNoticeGap - centred.top()))
               << inside(centred.translated(0, taken.top() - kNoticeGap - centred.bottom() - 1));
    }
    if (const auto free = std::find_if(places.cbegin(), places.cend(), isFree); free != places.cend()) {
        moveFrame(notice, free->topLeft());
        return;
    }
    std::sort(others.begin(), others.end(),
              [](const QWidget *a, const QWidget *b) { return a->frameGeometry().top() < b->frameGeometry().top(); });
    QList<QWidget *> column = others;
    column << notice;
    int height = kNoticeGap * (column.size() - 1);
    for (const QWidget *window : column)
        height += window->frameGeometry().height();
    if (area.isEmpty() || height > area.height()) {
        const QRect last = others.last()->frameGeometry();
        const QRect below = last.translated(kCascadeStep, kCascadeStep);
        moveFrame(notice,
                  inside(area.contains(below) ? below : last.translated(-kCascadeStep, -kCascadeStep)).topLeft());
        return;
    }
    int top = inside(QRect(centred.left(), centred.center().y() - height / 2, centred.width(), height)).top();
    for (QWidget *window : column) {
        moveFrame(window, QPoint(window->frameGeometry().left(), top));
        top += window->frameGeometry().height() + kNoticeGap;
    }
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
        // Looked at once the hide is over: the window is in front until then. A close the window
        // takes hides it too; one it refuses leaves it asking.
        if (watched == m_asking && event->type() == QEvent::Hide)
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
        // A question deleted while it shows both hides and goes: the notice shows once.
        if (m_notice->isVisible())
            return;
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

void PassingNotice::holdNoticesBack(QWidget *window)
{
    window->setProperty(kHoldsNoticesBackProperty, true);
}
