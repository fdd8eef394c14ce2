#ifndef TAGDELEGATE_H
#define TAGDELEGATE_H

#include <QColor>
#include <QStyledItemDelegate>

// Draws the second column of a table as rich text, so that markup in the
// model's text (a colour tag round a search keyword) shows as formatting, and
// shows the text as a tool tip while the pointer is over it. The first column
// is drawn the standard way, further columns get only the background. The texts
// of both columns sit in the middle of their row's height. Every cell is filled
// white, or with the highlight colour when selected or hovered; the style's own
// selection colour is never drawn. The view sets the row heights.
class TagDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TagDelegate(QObject *parent = nullptr);
    ~TagDelegate() override;

    // Light grey until a colour is set.
    void setHighlightColor(const QColor &colour) { m_highlight = colour; }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QColor m_highlight;
};

#endif // TAGDELEGATE_H
