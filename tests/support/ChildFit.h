#ifndef CHILDFIT_H
#define CHILDFIT_H

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTextDocument>
#include <QToolButton>
#include <QWidget>
#include <QtMath>

// Whether a window shows its parts whole: every shown child with an object name lies
// inside each widget it sits in (a part in the scrolled area of a scroll view may lie
// beyond it) and is at least as wide as its one-line text. Header only.
namespace ChildFit
{
// The width a one-line text needs in the widget's font; rich text as laid out.
inline int textWidth(const QWidget *widget, const QString &text, bool rich)
{
    if (!rich) {
        int widest = 0;
        for (const QString &line : text.split(QLatin1Char('\n')))
            widest = qMax(widest, widget->fontMetrics().horizontalAdvance(line));
        return widest;
    }
    QTextDocument document;
    document.setDefaultFont(widget->font());
    document.setDocumentMargin(0);
    document.setHtml(text);
    return qCeil(document.idealWidth());
}

// The width the widget's text needs and the width it has for it; both 0 without a text.
inline QPair<int, int> textRoom(const QWidget *widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget)) {
        if (label->text().trimmed().isEmpty() || label->wordWrap())
            return {0, 0};
        const bool rich = label->textFormat() == Qt::RichText ||
                          (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
        const int room = label->contentsRect().width() - 2 * label->margin() - qMax(label->indent(), 0);
        return {textWidth(label, label->text(), rich), room};
    }
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
        const auto *tool = qobject_cast<const QToolButton *>(widget);
        if (button->text().trimmed().isEmpty() || (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly))
            return {0, 0};
        return {textWidth(button, button->text(), false), button->width()};
    }
    if (const auto *box = qobject_cast<const QComboBox *>(widget)) {
        if (box->currentText().isEmpty())
            return {0, 0};
        return {textWidth(box, box->currentText(), false), box->width()};
    }
    return {0, 0};
}

// "name: why" for each part of the view (a window, or a part of one) that is not whole.
inline QStringList misfits(QWidget *view)
{
    QStringList found;
    for (QWidget *child : view->findChildren<QWidget *>()) {
        if (!child->isVisible() || child->isWindow() || child->objectName().isEmpty() ||
            child->objectName().startsWith(QLatin1String("qt_")))
            continue;
        QString why;
        for (QWidget *outer = child->parentWidget(); outer && why.isEmpty(); outer = outer->parentWidget()) {
            if (qobject_cast<QAbstractScrollArea *>(outer->parentWidget()) &&
                outer->objectName() == QLatin1String("qt_scrollarea_viewport"))
                break;
            const QRect place(child->mapTo(outer, QPoint()), child->size());
            if (!outer->rect().contains(place))
                why = QStringLiteral("%1,%2 %3 x %4 is cut by %5 (%6 x %7)")
                          .arg(place.x())
                          .arg(place.y())
                          .arg(place.width())
                          .arg(place.height())
                          .arg(outer->objectName())
                          .arg(outer->width())
                          .arg(outer->height());
            if (outer == view)
                break;
        }
        const QPair<int, int> room = textRoom(child);
        if (why.isEmpty() && room.first > room.second)
            why = QStringLiteral("its text needs %1 pixels and has %2").arg(room.first).arg(room.second);
        if (!why.isEmpty())
            found << QStringLiteral("%1: %2").arg(child->objectName(), why);
    }
    return found;
}
} // namespace ChildFit

#endif // CHILDFIT_H
