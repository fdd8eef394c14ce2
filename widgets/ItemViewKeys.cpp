#include "ItemViewKeys.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>

ItemViewKeys *ItemViewKeys::attach(QAbstractItemView *view, RowAction highlighted, RowAction activate)
{
    return new ItemViewKeys(view, std::move(highlighted), activate ? std::move(activate) : clickOn(view));
}

ItemViewKeys::RowAction ItemViewKeys::clickOn(QAbstractItemView *view)
{
    return [view](const QModelIndex &row) { emit view->clicked(row); };
}

ItemViewKeys::ItemViewKeys(QAbstractItemView *view, RowAction highlighted, RowAction activate)
    : QObject(view)
    , m_view(view)
    , m_highlighted(std::move(highlighted))
    , m_activate(std::move(activate))
{
    view->setFocusPolicy(Qt::StrongFocus);
    // Tab leaves the view: inside it the arrows move.
    view->setTabKeyNavigation(false);
    view->installEventFilter(this);
}

void ItemViewKeys::markCurrentRow()
{
    QItemSelectionModel *selection = m_view->selectionModel();
    if (!selection || m_view->selectionMode() == QAbstractItemView::NoSelection)
        return;
    QModelIndex current = m_view->currentIndex();
    if (!current.isValid())
        current = m_view->model()->index(0, 0, m_view->rootIndex());
    if (!current.isValid() || selection->isSelected(current))
        return;
    QItemSelectionModel::SelectionFlags command = QItemSelectionModel::ClearAndSelect;
    if (m_view->selectionBehavior() == QAbstractItemView::SelectRows)
        command |= QItemSelectionModel::Rows;
    selection->setCurrentIndex(current, command);
}

bool ItemViewKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_view)
        return false;
    // The view draws no mark of its own for the current row: it shows the row selected, as an
    // arrow key leaves it. A click marks the row it lands on.
    if (event->type() == QEvent::FocusIn && static_cast<QFocusEvent *>(event)->reason() != Qt::MouseFocusReason) {
        markCurrentRow();
        return false;
    }
    if (event->type() != QEvent::KeyPress || m_forwarding)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const QModelIndex before = m_view->currentIndex();
    const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const bool acts = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space;
    if (acts && plain) {
        if (!before.isValid())
            return false;
        m_activate(before);
        return true;
    }
    if (!m_highlighted || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
        return false;
    // The view moves the highlight first; only then is it known where to.
    m_forwarding = true;
    QCoreApplication::sendEvent(m_view, event);
    m_forwarding = false;
    const QModelIndex after = m_view->currentIndex();
    if (after.isValid() && after != before)
        m_highlighted(after);
    // Handed on already, to the view and, unless it took it, to the widgets around it.
    event->accept();
    return true;
}
