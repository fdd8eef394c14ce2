#ifndef CELLROWHEIGHTS_H
#define CELLROWHEIGHTS_H

#include <QObject>

class QTableWidget;
class QWidget;

// Keeps every row of a one-column table of widgets as tall as its widget needs
// at the column's width, so that a question cell is never cut off or given a
// scroll bar of its own. A row follows when its widget's content changes (an
// answer area opens) and every row when the column's width changes; rows that
// start above the view change without moving what the view shows.
// The table is its parent; the widgets are the table's.
class CellRowHeights : public QObject
{
    Q_OBJECT
public:
    explicit CellRowHeights(QTableWidget *table);

    // Puts the widget into the row's only column and fits the row to it.
    void setCell(int row, QWidget *cell);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fit(int row);
    void fitAll();

    QTableWidget *table;
    // Kept apart from the table: events reach the filter while the table is being destroyed,
    // when it may no longer be asked for its viewport.
    QWidget *viewport;
};

#endif // CELLROWHEIGHTS_H
