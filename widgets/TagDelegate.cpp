/*
 * Paints column 0 as plain styled text and column 1 as rich text laid out by a QTextDocument. Both
 * go over the delegate's own white or light-grey fill; other columns get the fill alone. Hovering
 * a column-1 cell also shows its text as a tool tip.
 */
#include "TagDelegate.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCursor>
#include <QPainter>
#include <QTextDocument>
#include <QToolTip>
#include <QtMath>

namespace
{
QFont richTextFont()
{
    return QFont(QStringLiteral("Microsoft Yahei"), 12);
}
} // namespace

TagDelegate::TagDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
    , m_highlight(245, 244, 244, 255)
{
}

TagDelegate::~TagDelegate() = default;

void TagDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const bool highlighted = option.state & (QStyle::State_Selected | QStyle::State_MouseOver);
    painter->fillRect(option.rect, highlighted ? m_highlight : QColor(255, 255, 255, 255));
    // The fill above is the whole highlight: the style would lay its own selection colour over it.
    QStyleOptionViewItem plain(option);
    // Keeps the horizontal alignment but forces vertical centring, so both columns share one
    // baseline.
    plain.state &= ~(QStyle::State_Selected | QStyle::State_MouseOver | QStyle::State_HasFocus);
    plain.displayAlignment = (plain.displayAlignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
    if (index.column() == 0) {
        QStyledItemDelegate::paint(painter, plain, index);
        return;
    }
    if (index.column() != 1)
        return;

    const QString text = index.data(Qt::DisplayRole).toString();
    QTextDocument document;
    document.setHtml(text);
    document.setDefaultFont(richTextFont());

    if (option.state & QStyle::State_MouseOver) {
        QToolTip::setFont(richTextFont());
        // Shown again on every repaint while the pointer is over the cell.
        QToolTip::showText(QCursor::pos(), text, nullptr);
    }

    QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    // Taken from the cleaned option, so column 1's text area matches where column 0's plain text
    // would go.
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &plain, nullptr);
    // One line, in the middle of the row as the first column's plain text is.
    const int top = textRect.top() + qMax(0, (textRect.height() - qCeil(document.size().height())) / 2);
    painter->save();
    painter->translate(textRect.left(), top);
    // In translated coordinates this is the original text rectangle, so rich text never paints
    // outside it.
    painter->setClipRect(QRect(0, textRect.top() - top, textRect.width(), textRect.height()));
    document.documentLayout()->draw(painter, QAbstractTextDocumentLayout::PaintContext());
    painter->restore();
}
