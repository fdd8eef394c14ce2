#ifndef ITEMVIEWKEYS_H
#define ITEMVIEWKEYS_H

#include <QModelIndex>
#include <QObject>

#include <functional>

class QAbstractItemView;

// Makes a list, tree or table work from the keyboard as it does by mouse: Tab and
// Shift+Tab enter and leave the view (never step from cell to cell inside it), and the
// keyboard entering it highlights its current row, the first when it has none; Enter,
// Return or Space on the highlighted row does what the row's click does; a key that
// moves the highlight to another row shows what that row names, as the page chooses.
//
// Owned by the view it serves. GUI thread only.
class ItemViewKeys : public QObject
{
    Q_OBJECT
public:
    using RowAction = std::function<void(const QModelIndex &row)>;

    // `activate` runs for Enter, Return and Space; by default the view emits clicked for
    // the row, as a click does. `highlighted` runs after a key moved the highlight to
    // another row; without one, moving the highlight changes nothing else.
    static ItemViewKeys *attach(QAbstractItemView *view, RowAction highlighted = {}, RowAction activate = {});
    // The view's clicked for the row: what a page uses when its rows show something on a click.
    static RowAction clickOn(QAbstractItemView *view);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ItemViewKeys(QAbstractItemView *view, RowAction highlighted, RowAction activate);
    // Selects the current row, or the first when none is current, so that the learner sees
    // which row Enter acts on; the page is not told, as nothing of the row is done.
    void markCurrentRow();

    QAbstractItemView *const m_view;
    const RowAction m_highlighted;
    const RowAction m_activate;
    // Set while a key is handed to the view, to see where it moves the highlight.
    bool m_forwarding = false;
};

#endif // ITEMVIEWKEYS_H
