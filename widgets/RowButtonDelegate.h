#ifndef ROWBUTTONDELEGATE_H
#define ROWBUTTONDELEGATE_H

#include <QColor>
#include <QFont>
#include <QModelIndex>
#include <QPoint>
#include <QStringList>
#include <QStyledItemDelegate>

// A delegate that paints clickable buttons into its rows without child
// widgets: each button is a rectangle computed from the row's rectangle,
// painted by the subclass and hit-tested again here. A mouse release over
// button 0 emits open, over button 1 deleteData; whichever mouse button it was.
// The buttons act only in column 0.
class RowButtonDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    ~RowButtonDelegate() override;

    // The skin colour and its hover colour; the next paint uses them.
    void setColor(const QColor &color) { m_color = color; }
    void setHoverColor(const QColor &color) { m_hoverColor = color; }

    // Remembers the pointer, shows the pointing hand over a button and emits on
    // a release over one. True when the pointer is over a button, so that the
    // view repaints the row and the highlight follows the pointer.
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

signals:
    void open(QModelIndex index);
    void deleteData(QModelIndex index);

protected:
    RowButtonDelegate(const QStringList &buttonTexts, int spacing, int buttonWidth, int buttonHeight, QObject *parent);

    // Button `button` (from 0, left to right) of the row painted in `row`.
    virtual QRect buttonRect(const QRect &row, int button) const = 0;
    // Whether the last mouse point the delegate saw lies in the rectangle, edges included.
    bool isUnderMouse(const QRect &rect) const { return rect.contains(m_mousePoint, false); }
    // `font` for the buttons' texts on `device`, made smaller where a text's
    // line would not fit inside the 1-pixel outline of a button.
    QFont buttonFont(const QFont &font, QPaintDevice *device) const;

    QPoint m_mousePoint;
    const QStringList m_buttonTexts;
    const int m_spacing;
    const int m_buttonWidth;
    const int m_buttonHeight;
    QColor m_color;
    QColor m_hoverColor;

private:
    // Only the pointing hand this delegate set is taken down again, never a
    // cursor someone else put up.
    bool m_cursorSet = false;
};

#endif // ROWBUTTONDELEGATE_H
