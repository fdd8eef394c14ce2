#include "ListReadFailure.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QLabel>

#include "core/FailureLog.h"
#include "db/SaveFailureCause.h"
#include "db/SqliteClass.h"

namespace
{
const char kLabelName[] = "listReadFailureLabel";
// How the two kinds of words begin, and so how they are known again where they are shown.
const char kBusyStart[] = "题库正被其他程序占用,";
const char kUnreadStart[] = "读取题库时出错,";

// The words over a view's visible area, kept as large as that area.
class FailureLine : public QLabel
{
public:
    explicit FailureLine(QWidget *area)
        : QLabel(area)
    {
        setObjectName(QLatin1String(kLabelName));
        setAlignment(Qt::AlignCenter);
        setWordWrap(true);
        setMargin(20);
        setStyleSheet(QStringLiteral("border:0px;background:none;color: rgb(109, 109, 109);font: 75 12pt "
                                     "\"微软雅黑\";"));
        setGeometry(area->rect());
        area->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return false;
    }
};

QLabel *lineOf(const QAbstractScrollArea *view)
{
    return view->viewport()->findChild<QLabel *>(QLatin1String(kLabelName), Qt::FindDirectChildrenOnly);
}
} // namespace

QString ListReadFailure::message(const QString &engineText, const QString &what, const QString &roadBack)
{
    // Every page that says so reads again when the learner clicks its own entry, and when it
    // is shown anew by any other way to it.
    if (SaveFailureCause::isInUse(engineText)) {
        const QString words = QString::fromUtf8(kBusyStart) +
                              QStringLiteral("%1没有读出.请等它放开后再点开这一页,%1会重新读出.").arg(what);
        return roadBack.isEmpty() ? words : words + QLatin1Char('\n') + roadBack;
    }
    return QString::fromUtf8(kUnreadStart) + QStringLiteral("%1没有读出.出错的原因已写入日志.").arg(what);
}

QString ListReadFailure::logged(const QString &engineText, const QString &what)
{
    FailureLog::write(engineText);
    return message(engineText, what);
}

void ListReadFailure::show(QAbstractScrollArea *view, const QString &engineText, const QString &roadBack)
{
    FailureLog::write(engineText);
    const QString words = message(engineText, QStringLiteral("列表"), roadBack);
    QLabel *line = lineOf(view);
    if (!line)
        line = new FailureLine(view->viewport());
    line->setText(words);
    line->raise();
    line->show();
}

void ListReadFailure::clear(QAbstractScrollArea *view)
{
    delete lineOf(view);
}

bool ListReadFailure::afterRead(QAbstractScrollArea *view, bool read, const QString &roadBack)
{
    if (read)
        clear(view);
    else
        show(view, SqliteClass::instance()->lastError(), roadBack);
    return read;
}

bool ListReadFailure::isShownIn(const QWidget *page)
{
    for (const QLabel *label : page->findChildren<QLabel *>()) {
        const QString text = label->text();
        if ((text.startsWith(QString::fromUtf8(kBusyStart)) || text.startsWith(QString::fromUtf8(kUnreadStart))) &&
            label->isVisibleTo(page))
            return true;
    }
    return false;
}
