/*
 * Paints each table row with a selection or hover background, the row's text, a separator line
 * and, in column 0, the buttons placed by buttonRect. The button texts, sizes, colours, font and
 * hover test come from RowButtonDelegate; this class decides where the buttons sit and how they
 * look.
 */
#include "ButtonCellDelegate.h"

#include <QPainter>

#include "core/PublicData.h"

ButtonCellDelegate::ButtonCellDelegate(QObject *parent)
    : RowButtonDelegate({QStringLiteral("背题入口")}, 5, 85, 25, parent)
{
}

// Right-aligns the buttons so the last one ends 20 pixels inside the row: for a row at x 0, 400
// wide, with one button of width 85, left = 399 - 85 - 19 = 295, so the button spans 295 to 379.
// Each further index moves one width plus spacing to the right.
QRect ButtonCellDelegate::buttonRect(const QRect &row, int button) const
{
    const int n = m_buttonTexts.size();
    return QRect(row.x() + (row.width() - 1) - n * m_buttonWidth - (n - 1) * m_spacing - 19 +
                     button * (m_buttonWidth + m_spacing),
                 row.y() + (row.height() - m_buttonHeight) / 2, m_buttonWidth, m_buttonHeight);
}

void ButtonCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect &rect = option.rect;
    painter->save();
    QColor background = Qt::white;
    // Selection wins over hover; a row with neither stays white.
    if (option.state & QStyle::State_Selected)
        background = m_hoverColor;
    else if (option.state & QStyle::State_MouseOver)
        background = QColor(245, 244, 244, 255);
    painter->fillRect(rect, background);

    const QFont font(QStringLiteral("Microsoft Yahei"), 11);
    painter->setPen(QColor(91, 91, 91, 255));
    painter->setFont(font);
    // The text box is inset 25 pixels on each side, but the text is elided to the row width less
    // 150, so it stops before the button at the right.
    painter->drawText(QRect(QPoint(rect.x() + 25, rect.y()), QPoint(rect.right() - 25, rect.bottom())),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      PublicData::getElidedText(font, index.data(Qt::DisplayRole).toString(), rect.width() - 150));

    painter->setPen(QPen(m_hoverColor, 1));
    // The half-pixel offset puts the 1-pixel line on the bottom pixel row instead of across two
    // rows.
    painter->drawLine(QLineF(rect.x(), rect.bottom() + 0.5, rect.right() + 1, rect.bottom() + 0.5));

    if (index.column() == 0) {
        painter->setFont(buttonFont(font, painter->device()));
        painter->setBrush(Qt::NoBrush);
        for (int button = 0; button < m_buttonTexts.size(); ++button) {
            const QRect buttonArea = buttonRect(rect, button);
            painter->setPen(m_color);
            // A hovered button is filled and outlined in m_color with white text; any other button
            // gets only its text and outline in m_color.
            if (isUnderMouse(buttonArea)) {
                painter->fillRect(buttonArea, m_color);
                painter->drawRect(buttonArea);
                painter->setPen(Qt::white);
                painter->drawText(buttonArea, Qt::AlignCenter, m_buttonTexts.at(button));
            } else {
                painter->drawText(buttonArea, Qt::AlignCenter, m_buttonTexts.at(button));
                painter->drawRect(buttonArea);
            }
        }
    }
    painter->restore();
}
