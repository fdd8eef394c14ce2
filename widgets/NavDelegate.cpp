/*
 * Paints each navigation row from the NavNode whose address NavModel stores under Qt::UserRole; a
 * row with no node draws nothing. Level 1 rows are chapters: grey fill, size 12 text indented 25
 * pixels, 35 pixels high. Other rows are sub-chapters: size 11 text, a 45-pixel indent, 30 pixels
 * high, and a count badge when childCount is positive.
 */
#include "NavDelegate.h"

#include <QPainter>

#include "widgets/ItemPointer.h"
#include "widgets/NavModel.h"

namespace
{
const QColor kChapterBackground(245, 244, 244, 255);
const QColor kTextColour(58, 58, 58, 255);
const QColor kSeparatorColour(220, 220, 220, 255);
const QString kFontFamily = QStringLiteral("Microsoft Yahei");
constexpr int kGapBeforeBadge = 6;
} // namespace

NavDelegate::NavDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
    , m_color(245, 244, 244, 255)
{
}

void NavDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const NavNode *node = ItemPointer::fromVariant<NavNode>(index.data(Qt::UserRole));
    if (!node)
        return;
    const QRect &rect = option.rect;
    const int x = rect.left();
    const int y = rect.top();
    const int x2 = rect.right();
    const int y2 = rect.bottom();
    const int cy = (y + y2) / 2;
    const bool chapter = node->level == 1;
    const bool selected = option.state & QStyle::State_Selected;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    QColor background = Qt::white;
    // A chapter keeps its grey fill even when selected or hovered; a sub-chapter takes the hover
    // colour when selected and the chapter grey under the mouse.
    if (chapter)
        background = kChapterBackground;
    else if (selected)
        background = m_hoverColor;
    else if (option.state & QStyle::State_MouseOver)
        background = kChapterBackground;
    painter->fillRect(rect, background);

    if (!node->children.isEmpty()) {
        const QString arrow = node->collapsed ? QStringLiteral(":/VideoImages/images/VideoImages/TreeItemIcon.png")
                                              : QStringLiteral(":/VideoImages/images/VideoImages/TreeItemIconOpen.png");
        painter->drawPixmap(QRect(x + 7, cy - 5, 11, 11), QPixmap(arrow));
    }

    const bool hasBadge = !chapter && node->childCount > 0;
    // The badge spans from 50 to 15 pixels left of the right edge and 7 pixels around the centre
    // line: for x2=299 and cy=15 it covers x 249..284 and y 8..22.
    const QRect badge(QPoint(x2 - 50, cy - 7), QPoint(x2 - 15, cy + 7));

    // A long name stops short of the badge and ends in an ellipsis instead of
    // running under it.
    const int inset = chapter ? 25 : 45;
    // With the badge at 249 the name ends at 243, six pixels before it; without a badge it ends
    // the indent's width short of the right edge.
    const int textRight = hasBadge ? badge.left() - kGapBeforeBadge : x2 - inset;
    const QRect textRect(QPoint(x + inset, y), QPoint(textRight, y2));
    painter->setPen(kTextColour);
    painter->setFont(QFont(kFontFamily, chapter ? 12 : 11));
    const QString name =
        painter->fontMetrics().elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textRect.width());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, name);

    QPen separator(kSeparatorColour, 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter->setPen(separator);
    // Separators go under every chapter and under the last visible sub-chapter of one, which
    // NavModel::rebuildRows marks.
    if (chapter || node->lastChild)
        painter->drawLine(QLineF(x, y2 + 0.5, x2 + 1, y2 + 0.5));

    if (hasBadge) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(selected ? QColor(Qt::white) : m_color);
        painter->drawRoundedRect(badge, 7, 7);
        painter->setPen(selected ? m_color : QColor(Qt::white));
        painter->setFont(QFont(kFontFamily, 9));
        // Counts above 999 show as 999+ so the text stays inside the badge.
        const QString count = node->childCount > 999 ? QStringLiteral("999+") : QString::number(node->childCount);
        painter->drawText(badge, Qt::AlignCenter, count);
    }
    painter->restore();
}

QSize NavDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const NavNode *node = ItemPointer::fromVariant<NavNode>(index.data(Qt::UserRole));
    // A row without a node gets the sub-chapter height of 30.
    return QSize(50, node && node->level == 1 ? 35 : 30);
}
