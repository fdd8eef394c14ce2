#ifndef DRAWQITEMDELEGATE_H
#define DRAWQITEMDELEGATE_H

#include <QStyledItemDelegate>

// Puts a "播放" push button into the cells of one column as their editor (the
// view opens persistent editors there); the cell itself paints nothing under
// it. A click on the button commits and closes the editor. Other columns are
// handled the standard way, except that every editor fills its whole cell.
class DrawQItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    DrawQItemDelegate(int column, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // The button has no data to show or to write back: both steps leave the
    // button column alone.
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

private slots:
    void commitAndCloseEditor(bool isclieck);

private:
    int buttonColumn;
};

#endif // DRAWQITEMDELEGATE_H
