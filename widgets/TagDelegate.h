#ifndef TAGDELEGATE_H
#define TAGDELEGATE_H

#include <QStyledItemDelegate>

// Draws the second column of a table as rich text, so that markup in the
// model's text (a colour tag round a search keyword) shows as formatting, and
// shows the text as a tool tip while the pointer is over it. The first column
// is drawn the standard way, further columns get only the background. Every
// cell is filled white, or light grey when selected or hovered. The view sets
// the row heights.
class TagDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TagDelegate(QObject *parent = nullptr);
    ~TagDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

#endif // TAGDELEGATE_H
