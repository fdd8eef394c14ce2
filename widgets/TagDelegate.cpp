#include "TagDelegate.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCursor>
#include <QPainter>
#include <QTextDocument>
#include <QToolTip>

namespace
{
QFont richTextFont()
{
    return QFont(QStringLiteral("Microsoft Yahei"), 12);
}
} // namespace

TagDelegate::TagDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

TagDelegate::~TagDelegate() = default;

void TagDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const bool highlighted = option.state & (QStyle::State_Selected | QStyle::State_MouseOver);
    painter->fillRect(option.rect, highlighted ? QColor(245, 244, 244, 255) : QColor(255, 255, 255, 255));
    if (index.column() == 0) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    if (index.column() != 1)
        return;

    // The option as the view passed it has no text, so this draws only the
    // item's panel: selection, hover and focus decoration.
    QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &option, painter, option.widget);

    const QString text = index.data(Qt::DisplayRole).toString();
    QTextDocument document;
    document.setHtml(text);
    document.setDefaultFont(richTextFont());

    if (option.state & QStyle::State_MouseOver) {
        QToolTip::setFont(richTextFont());
        QToolTip::showText(QCursor::pos(), text, nullptr);
    }

    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &option, nullptr);
    painter->save();
    painter->translate(textRect.topLeft());
    painter->setClipRect(textRect.translated(-textRect.topLeft()));
    document.documentLayout()->draw(painter, QAbstractTextDocumentLayout::PaintContext());
    painter->restore();
}
