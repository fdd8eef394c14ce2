/*
 * Draws two styled push buttons centred in each column-0 cell and turns mouse events on them into
 * open and deleteData signals. editorEvent records the last pointer position and a hover or
 * pressed state, and paint reads those two fields to choose each button's look. The two
 * QPushButton members are never shown; they only give the style a widget to draw for. The
 * pointing-hand cursor is pushed once while the pointer is over a button and taken down on the
 * next event or on destruction.
 */
#include "ButtonDelegate.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolTip>

ButtonDelegate::ButtonDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
    , downloadButton(new QPushButton)
    , deleteButton(new QPushButton)
    , entries{{QStringLiteral("下载"), QStringLiteral(":/QuestionsUI/images/QuestionsUI/allquestion")},
              {QStringLiteral("删除"), QStringLiteral(":/QuestionsUI/images/QuestionsUI/allreport")}}
{
}

ButtonDelegate::~ButtonDelegate()
{
    if (cursorSet)
        QApplication::restoreOverrideCursor();
}

// Centres the row of buttons in the cell: for a 200-wide cell, two 50-wide buttons and spacing 5,
// left = (200 - 100 - 5) / 2 = 47, so the buttons start 47 and 102 pixels from the cell's left.
QRect ButtonDelegate::buttonRect(const QRect &cell, int position) const
{
    const int count = entries.size();
    const int left = (cell.width() - count * buttonWidth - (count - 1) * spacing) / 2;
    const int top = (cell.height() - buttonHeight) / 2;
    return QRect(cell.left() + left + position * (buttonWidth + spacing), cell.top() + top, buttonWidth, buttonHeight);
}

void ButtonDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);
    // Dropping the focus state keeps the style from drawing a focus frame on the cell.
    cell.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, cell, index);
    if (index.column() != 0)
        return;

    const QPushButton *const paintingButtons[] = {downloadButton.data(), deleteButton.data()};
    for (int i = 0; i < entries.size(); ++i) {
        QStyleOptionButton button;
        button.rect = buttonRect(option.rect, i);
        button.state = QStyle::State_Enabled;
        button.iconSize = QSize(16, 16);
        button.text = entries.at(i).text;
        QString iconName = QStringLiteral("%1_off.png").arg(entries.at(i).iconBase);
        // mousePoint is shared by every row, so only the row whose button rectangle contains it
        // shows the hover or pressed look.
        if (button.rect.contains(mousePoint)) {
            if (mouseState == Hover) {
                button.state |= QStyle::State_MouseOver;
                iconName = QStringLiteral("%1_on.png").arg(entries.at(i).iconBase);
            } else if (mouseState == Pressed) {
                button.state |= QStyle::State_Sunken;
            }
        }
        button.icon = QIcon(iconName);
        QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter, paintingButtons[i]);
    }
}

bool ButtonDelegate::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                                 const QModelIndex &index)
{
    if (index.column() != 0)
        return false;
    // Every column-0 event starts from no state and no cursor, so moving off a button clears the
    // hover look and the override cursor without a separate leave event.
    mouseState = NoMouse;
    if (cursorSet) {
        QApplication::restoreOverrideCursor();
        cursorSet = false;
    }
    // Key events carry no position and never reach a button.
    const auto *mouse = dynamic_cast<QMouseEvent *>(event);
    if (!mouse)
        return false;
    mousePoint = mouse->pos();

    bool onButton = false;
    for (int i = 0; i < entries.size(); ++i) {
        if (!buttonRect(option.rect, i).contains(mousePoint))
            continue;
        onButton = true;
        switch (event->type()) {
        case QEvent::MouseButtonRelease:
            if (i == 0)
                emit open(index);
            else
                emit deleteData(index);
            break;
        case QEvent::MouseMove:
            // QApplication keeps override cursors on a stack; the flag keeps this delegate to one
            // entry on it.
            if (!cursorSet) {
                QApplication::setOverrideCursor(Qt::PointingHandCursor);
                cursorSet = true;
            }
            mouseState = Hover;
            QToolTip::showText(mouse->globalPos(), entries.at(i).text);
            break;
        case QEvent::MouseButtonPress:
            mouseState = Pressed;
            break;
        default:
            break;
        }
    }
    // True tells the view the event is handled; false leaves it to the view's own handling.
    return onButton;
}
