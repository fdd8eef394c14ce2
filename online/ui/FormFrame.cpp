/*
 * Paints a frameless form's face and edge: it fills the widget white, then draws ten black
 * outlines, each one pixel further out from the edge and fainter.
 */
#include "FormFrame.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <cmath>

void FormFrame::paint(QWidget *widget)
{
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath face;
    face.setFillRule(Qt::WindingFill);
    face.addRect(0, 0, widget->width(), widget->height());
    painter.fillPath(face, QBrush(Qt::white));

    QColor color(0, 0, 0);
    for (int i = 0; i < 10; ++i) {
        QPainterPath outline;
        outline.setFillRule(Qt::WindingFill);
        outline.addRect(-i, -i, widget->width() + 2 * i, widget->height() + 2 * i);
        // Alpha falls with the square root of the offset: 150 at i=0, 100 at i=1, 17 at i=7, 8 at
        // i=8 and 0 at i=9.
        color.setAlpha(int(150 - std::sqrt(double(i)) * 50));
        painter.setPen(color);
        painter.drawPath(outline);
    }
}
