#ifndef BUTTONCELLDELEGATE_H
#define BUTTONCELLDELEGATE_H

#include "widgets/RowButtonDelegate.h"

// Paints the rows of the quick-review table: the row's display text and one
// button "背题入口" (open), 20 pixels before the row's right edge. The view
// gives the row height.
class ButtonCellDelegate : public RowButtonDelegate
{
    Q_OBJECT
public:
    explicit ButtonCellDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    QRect buttonRect(const QRect &row, int button) const override;
};

#endif // BUTTONCELLDELEGATE_H
