#ifndef QUESTIONCELLDELEGATE_H
#define QUESTIONCELLDELEGATE_H

#include "widgets/RowButtonDelegate.h"

// Paints the section rows of the chapter list from their SqliteData records
// (DelegateCellModel): the name, the last answer time, the number of
// questions, the buttons "开始做题" (open) and "清空记录" (deleteData) and two
// rings, questions answered and questions answered right, out of the total.
class QuestionCellDelegate : public RowButtonDelegate
{
    Q_OBJECT
public:
    explicit QuestionCellDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // The width of the row and a height of 60.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    QRect buttonRect(const QRect &row, int button) const override;

private:
    // The left edge shared by the total text and the first button.
    int buttonsLeft(const QRect &row) const;
};

#endif // QUESTIONCELLDELEGATE_H
