/*
 * Turns one column of a view into push buttons by creating them as editors, while paint,
 * setEditorData and setModelData skip that column and pass every other column to
 * QStyledItemDelegate. A click runs commitAndCloseEditor, which emits commitData and closeEditor
 * for the button.
 */
#include "DrawQItemDelegate.h"

#include <QDebug>
#include <QPushButton>

DrawQItemDelegate::DrawQItemDelegate(int column, QObject *parent)
    : QStyledItemDelegate(parent)
    , buttonColumn(column)
{
}

void DrawQItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.column() != buttonColumn)
        QStyledItemDelegate::paint(painter, option, index);
}

QWidget *DrawQItemDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    if (index.column() != buttonColumn)
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto *button = new QPushButton(QStringLiteral("播放"), parent);
    // The button is the editor, so the view owns it and deletes it when the editor closes.
    connect(button, &QPushButton::clicked, this, &DrawQItemDelegate::commitAndCloseEditor);
    return button;
}

void DrawQItemDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (index.column() != buttonColumn)
        QStyledItemDelegate::setEditorData(editor, index);
}

void DrawQItemDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (index.column() != buttonColumn)
        QStyledItemDelegate::setModelData(editor, model, index);
}

void DrawQItemDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                             const QModelIndex &) const
{
    editor->setGeometry(option.rect);
}

void DrawQItemDelegate::commitAndCloseEditor(bool)
{
    // sender() is the clicked button; the commit reaches setModelData, which writes nothing for
    // this column.
    auto *button = qobject_cast<QPushButton *>(sender());
    emit commitData(button);
    emit closeEditor(button, QAbstractItemDelegate::NoHint);
    qDebug() << "commitAndCloseEditor";
}
