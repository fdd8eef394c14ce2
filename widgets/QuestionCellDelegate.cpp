/*
 * Paints each section row from the SqliteData record behind its Qt::UserRole pointer, and gives
 * the base delegate the same button rectangles it hit-tests. paint and buttonRect both start from
 * buttonsLeft, so a button is drawn exactly where editorEvent looks for it, as long as both get
 * the same row rectangle. Only column 0 gets the total, the buttons and the rings; any other
 * column shows the time and the name alone.
 */
#include "QuestionCellDelegate.h"

#include <QPainter>

#include "core/ChineseTime.h"
#include "core/PublicData.h"
#include "core/QuestionRecords.h"
#include "widgets/DelegateRoundProcessBar.h"
#include "widgets/ItemPointer.h"

namespace
{
const QColor kSectionTextColour(91, 91, 91, 255);
const QColor kOutlineColour(138, 138, 138, 255);
const QColor kActiveBackground(245, 244, 244, 255);
const int kKeyboardFrameWidth = 2;
const QString kSectionFontFamily = QStringLiteral("Microsoft Yahei");
} // namespace

QuestionCellDelegate::QuestionCellDelegate(QObject *parent)
    : RowButtonDelegate({QStringLiteral("开始做题"), QStringLiteral("清空记录")}, 6, 60, 17, parent)
{
}

// Leaves room for the two rings (each about one row height wide) at the right, then for the
// buttons. For a row at x 0, 600 wide and 60 high, with spacing 6, width 60 and two buttons: 600 -
// 120 - 12 + 4 - 120 = 352.
int QuestionCellDelegate::buttonsLeft(const QRect &row) const
{
    return row.x() + row.width() - 2 * row.height() - 2 * m_spacing + 4 - m_buttonTexts.size() * m_buttonWidth;
}

// Buttons sit side by side from buttonsLeft, one width plus spacing apart, in the lower half of
// the row. With the numbers above, button 0 starts at 352 and button 1 at 418, both at y + 17 + 21
// = 38, ending at 55.
QRect QuestionCellDelegate::buttonRect(const QRect &row, int button) const
{
    return QRect(buttonsLeft(row) + button * (m_buttonWidth + m_spacing),
                 row.y() + m_buttonHeight + (row.height() - m_buttonHeight) / 2, m_buttonWidth, m_buttonHeight);
}

void QuestionCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // If the row yields no record, nothing is painted, not even the background.
    const SqliteData *record = ItemPointer::fromVariant<SqliteData>(index.data(Qt::UserRole));
    if (!record)
        return;
    const QRect &rect = option.rect;
    const int x = rect.x();
    const int y = rect.y();
    const int w = rect.width();
    const int h = rect.height();
    const int x2 = rect.right();
    const int y2 = rect.bottom();

    // Paired with the restore at the end, so the pens, brushes and fonts set here do not leak into
    // the next row.
    painter->save();
    const bool active = option.state & (QStyle::State_Selected | QStyle::State_MouseOver);
    painter->fillRect(rect, active ? kActiveBackground : QColor(Qt::white));
    painter->setPen(kSectionTextColour);

    painter->setFont(QFont(kSectionFontFamily, 9));
    const QString time = record->time.isNull() ? QString() : chineseTimeText(record->time);
    // Both texts are centred in rectangles that reach the row's bottom. The time's rectangle
    // starts 35 px down, so it lands near y + 47 in a 60 px row. The name's rectangle starts 10 px
    // above, so it lands near y + 24.
    painter->drawText(QRect(QPoint(x + 15, y + 35), QPoint(x2 - 15, y2)), Qt::AlignLeft | Qt::AlignVCenter, time);

    const QFont nameFont(kSectionFontFamily, 12);
    painter->setFont(nameFont);
    // The name is elided to about half the row. At 600 px wide that is 305 px, so it ends near x
    // 320, left of the total and buttons at 352.
    painter->drawText(QRect(QPoint(x + 15, y - 10), QPoint(x2 - 15, y2)), Qt::AlignLeft | Qt::AlignVCenter,
                      PublicData::getElidedText(nameFont, record->value2, (w - 30) / 2 + 20));

    if (index.column() == 0) {
        painter->setFont(QFont(kSectionFontFamily, 11));
        // The total takes two button widths at buttonsLeft, centred 10 px above the row's middle:
        // y 11 to 28 in a 60 px row, above the buttons.
        painter->drawText(
            QRect(buttonsLeft(rect), y + (h - m_buttonHeight) / 2 - 10, 2 * m_buttonWidth, m_buttonHeight),
            Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("总题数：%1 题").arg(record->value3));

        // Shrunk until both labels fit inside the button outlines.
        painter->setFont(buttonFont(QFont(kSectionFontFamily, 10), painter->device()));
        painter->setBrush(Qt::NoBrush);
        for (int button = 0; button < m_buttonTexts.size(); ++button) {
            const QRect buttonArea = buttonRect(rect, button);
            // The button under the last mouse point is filled with the skin colour and gets white
            // text. The others get grey text and a grey outline.
            if (isUnderMouse(buttonArea)) {
                painter->setPen(m_color);
                painter->drawRoundedRect(QRectF(buttonArea), 5, 5, Qt::RelativeSize);
                painter->fillRect(buttonArea, m_color);
                painter->setPen(Qt::white);
                painter->drawText(buttonArea, Qt::AlignCenter, m_buttonTexts.at(button));
            } else {
                painter->setPen(kSectionTextColour);
                painter->drawText(buttonArea, Qt::AlignCenter, m_buttonTexts.at(button));
                painter->setPen(kOutlineColour);
                painter->drawRoundedRect(QRectF(buttonArea), 5, 5, Qt::RelativeSize);
            }
        }

        // Ring A, answered right; ring B, answered; both out of the section's questions.
        DelegateRoundProcessBar right;
        // The right-answers ring (value4) sits at the far right. The answered ring (value5) sits
        // one row height further left, 4 px closer. Both are drawn out of value3. At 600 × 60 they
        // start at x 534 and 478, each 56 wide.
        right.setRingData(QRect(x + w - h - m_spacing, y + 2, h - 4, h - 3), record->value4, record->value3);
        right.setColor(m_color);
        right.paint(painter);
        DelegateRoundProcessBar answered;
        answered.setRingData(QRect(x + w - 2 * h - m_spacing + 4, y + 2, h - 4, h - 3), record->value5, record->value3);
        answered.setColor(m_color);
        answered.paint(painter);
    }

    // The row the keyboard is on, framed in the skin colour: the light background of a
    // selected row alone is hardly seen on white.
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(m_color, kKeyboardFrameWidth));
        painter->setBrush(Qt::NoBrush);
        // Inset so the 2 px pen stays inside the row, with the bottom pixel row left for the
        // separator line.
        painter->drawRect(QRectF(rect).adjusted(1, 1, -1, -2));
    }
    painter->setPen(QPen(m_hoverColor, 1));
    // At y2 + 0.5, the 1 px separator fills exactly the row's last pixel row, across to its right
    // edge.
    painter->drawLine(QLineF(x, y2 + 0.5, x2 + 1, y2 + 0.5));
    painter->restore();
}

QSize QuestionCellDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // Fixed at 60, the height the button and ring geometry above is laid out for.
    return QSize(option.rect.width(), 60);
}
