/*
 * Holds the button labels and their geometry for subclasses, and records the pointer from mouse
 * events. A release over a button becomes open or deleteData. A subclass's paint reads that
 * recorded point through isUnderMouse, so the highlight follows the last mouse event.
 */
#include "RowButtonDelegate.h"

#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintDevice>

RowButtonDelegate::RowButtonDelegate(const QStringList &buttonTexts, int spacing, int buttonWidth, int buttonHeight,
                                     QObject *parent)
    : QStyledItemDelegate(parent)
    , m_buttonTexts(buttonTexts)
    , m_spacing(spacing)
    , m_buttonWidth(buttonWidth)
    , m_buttonHeight(buttonHeight)
{
}

QFont RowButtonDelegate::buttonFont(const QFont &font, QPaintDevice *device) const
{
    // A CJK font's line is taller than its point size suggests, more so with
    // the fallback fonts of a system without the one asked for.
    const auto fits = [this, device](const QFont &candidate) {
        const QFontMetrics metrics(candidate, device);
        for (const QString &text : m_buttonTexts) {
            if (metrics.boundingRect(text).height() > m_buttonHeight - 2 ||
                metrics.horizontalAdvance(text) > m_buttonWidth - 2)
                return false;
        }
        return true;
    };
    QFont fitted = font;
    // Converts the point size to pixels at the device's vertical DPI, then steps down one pixel at
    // a time until every label fits, stopping at 1 pixel. For example, 10 pt at 96 DPI starts at
    // 13 px.
    int pixels = qRound(font.pointSizeF() * device->logicalDpiY() / 72.0);
    while (!fits(fitted) && pixels > 1)
        fitted.setPixelSize(--pixels);
    return fitted;
}

RowButtonDelegate::~RowButtonDelegate()
{
    // A pointing hand still up when the delegate dies is taken down, so the application is not
    // left with it.
    if (m_cursorSet)
        QGuiApplication::restoreOverrideCursor();
}

bool RowButtonDelegate::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                                    const QModelIndex &index)
{
    if (index.column() != 0)
        return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove)
        return false;
    // Stored for isUnderMouse, used both here and by the next paint.
    const QPointF local = static_cast<QMouseEvent *>(event)->localPos();
    m_mousePoint = QPoint(qRound(local.x()), qRound(local.y()));

    // The hand comes down on every mouse event. Only a move over a button puts it back up, so
    // leaving a button drops it.
    if (m_cursorSet) {
        QGuiApplication::restoreOverrideCursor();
        m_cursorSet = false;
    }
    bool overButton = false;
    for (int button = 0; button < m_buttonTexts.size(); ++button) {
        if (!isUnderMouse(buttonRect(option.rect, button)))
            continue;
        overButton = true;
        if (type == QEvent::MouseButtonRelease) {
            if (button == 0)
                emit open(index);
            else if (button == 1)
                emit deleteData(index);
        } else if (type == QEvent::MouseMove && !m_cursorSet) {
            QGuiApplication::setOverrideCursor(QCursor(Qt::PointingHandCursor));
            m_cursorSet = true;
        }
    }
    // False outside the buttons, so the view handles those clicks itself.
    return overButton;
}
