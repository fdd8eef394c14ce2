#ifndef QTREEWIDGETITEMCELL_H
#define QTREEWIDGETITEMCELL_H

#include <QWidget>

// A row for a tree of chapters drawn with widgets instead of a delegate: three
// labels side by side, the first holding a number, the other two texts. Built
// in code; the chapter list paints its rows with delegates and does not use it.
class QTreeWidgetItemCell : public QWidget
{
    Q_OBJECT
public:
    explicit QTreeWidgetItemCell(QWidget *parent = nullptr);
};

#endif // QTREEWIDGETITEMCELL_H
