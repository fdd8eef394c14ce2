#ifndef NAVDELEGATE_H
#define NAVDELEGATE_H

#include <QColor>
#include <QStyledItemDelegate>

// Paints the rows of NavModel: a background by level and state, the fold
// arrow of chapters that have sub-chapters, the indented name, separator lines
// and, on sub-chapters, a badge with the number of their sections; a name too
// long for its row is cut short with an ellipsis before the badge.
class NavDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit NavDelegate(QObject *parent = nullptr);

    // The badge colour; owners pass the skin's main colour.
    void setColor(const QColor &color) { m_color = color; }
    // The fill of a selected sub-chapter row; owners pass the skin's light colour.
    void setHoverColor(const QColor &color) { m_hoverColor = color; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QColor m_color;
    QColor m_hoverColor;
};

#endif // NAVDELEGATE_H
