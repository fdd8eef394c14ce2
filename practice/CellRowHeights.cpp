#include "CellRowHeights.h"

#include <QEvent>
#include <QScrollBar>
#include <QTableWidget>

CellRowHeights::CellRowHeights(QTableWidget *table)
    : QObject(table)
    , table(table)
    , viewport(table->viewport())
{
    viewport->installEventFilter(this);
}

void CellRowHeights::setCell(int row, QWidget *cell)
{
    table->setCellWidget(row, 0, cell);
    cell->installEventFilter(this);
    // Measured with the fonts and margins of its style sheets, not the defaults before them.
    cell->ensurePolished();
    fit(row);
}

bool CellRowHeights::eventFilter(QObject *watched, QEvent *event)
{
    // Only the two events below touch the table; both arrive only while it is whole.
    if (event->type() == QEvent::Resize && watched == viewport) {
        // The column is stretched over the viewport: a new width wraps the cells' texts anew.
        fitAll();
    } else if (event->type() == QEvent::LayoutRequest && watched != viewport) {
        for (int row = 0; row < table->rowCount(); ++row) {
            if (table->cellWidget(row, 0) == watched)
                fit(row);
        }
    }
    return QObject::eventFilter(watched, event);
}

void CellRowHeights::fit(int row)
{
    QWidget *cell = table->cellWidget(row, 0);
    if (!cell)
        return;
    int height = cell->sizeHint().height();
    if (cell->hasHeightForWidth())
        height = qMax(height, cell->heightForWidth(table->columnWidth(0)));
    const int old = table->rowHeight(row);
    if (old == height)
        return;
    // Cells settle their layouts after they are shown: a row that starts above the view must not
    // move the question below it that the learner was taken to.
    const bool startsAboveView = table->rowViewportPosition(row) < 0;
    QScrollBar *bar = table->verticalScrollBar();
    const int scrolled = bar->value();
    table->setRowHeight(row, height);
    if (startsAboveView) {
        // The scroll range must take the new height first, or the new position is cut to the old one.
        table->doItemsLayout();
        bar->setValue(scrolled + height - old);
    }
}

void CellRowHeights::fitAll()
{
    for (int row = 0; row < table->rowCount(); ++row)
        fit(row);
}
