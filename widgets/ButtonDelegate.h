#ifndef BUTTONDELEGATE_H
#define BUTTONDELEGATE_H

#include <QPoint>
#include <QScopedPointer>
#include <QStyledItemDelegate>
#include <QVector>

class QPushButton;

// Paints a "下载" and a "删除" button side by side, centred in the cells of
// column 0, with hover and pressed looks, and reports a click on them by
// open and deleteData. The view must track the mouse for the hover look.
class ButtonDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit ButtonDelegate(QObject *parent = nullptr);
    ~ButtonDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

signals:
    void open(QModelIndex index);
    void deleteData(QModelIndex index);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    enum MouseState { NoMouse = -1, Hover = 0, Pressed = 1 };

    struct ButtonEntry
    {
        QString text;
        QString iconBase;
    };

    QRect buttonRect(const QRect &cell, int position) const;

    QPoint mousePoint;
    // Handed to the style as the widget each button is drawn for.
    QScopedPointer<QPushButton> downloadButton;
    QScopedPointer<QPushButton> deleteButton;
    QVector<ButtonEntry> entries;
    int spacing = 5;
    int buttonWidth = 50;
    int buttonHeight = 20;
    int mouseState = NoMouse;
    // Only the pointing hand this delegate set is taken down again, never a cursor someone
    // else put up; one still up goes with the delegate.
    bool cursorSet = false;
};

#endif // BUTTONDELEGATE_H
