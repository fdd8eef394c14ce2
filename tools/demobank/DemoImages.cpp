/*
 * Paints shape-only pictures with one QPainter on a white RGB32 image and saves them as PNG. draw
 * sets the shared pen and brush and a 4-pixel inset, then takes the variant modulo 4 to choose a
 * jaw, a radiograph, a single tooth or a framed tooth. Each helper draws only inside the rectangle
 * it is given, but it may change the painter's pen and brush, and those changes stay in force for
 * whatever is drawn after it.
 */
#include "DemoImages.h"

#include <QPainter>
#include <QPainterPath>

namespace
{
// Every point is a fraction of the box, so the tooth scales to any rectangle: a crown curve across
// the top at 15% of the height, then a zigzag down to two roots that touch the bottom at 35% and
// 65% of the width. It draws with the painter's current pen and brush.
void drawTooth(QPainter &painter, const QRectF &box)
{
    QPainterPath tooth;
    const qreal w = box.width();
    const qreal h = box.height();
    tooth.moveTo(box.left() + 0.1 * w, box.top() + 0.15 * h);
    tooth.cubicTo(box.left() + 0.3 * w, box.top(), box.left() + 0.7 * w, box.top(), box.left() + 0.9 * w,
                  box.top() + 0.15 * h);
    tooth.lineTo(box.left() + 0.8 * w, box.top() + 0.5 * h);
    tooth.lineTo(box.left() + 0.65 * w, box.bottom());
    tooth.lineTo(box.left() + 0.5 * w, box.top() + 0.6 * h);
    tooth.lineTo(box.left() + 0.35 * w, box.bottom());
    tooth.lineTo(box.left() + 0.2 * w, box.top() + 0.5 * h);
    tooth.closeSubpath();
    painter.drawPath(tooth);
}

// A lower jaw seen from the side: the tooth row on the jaw body, a small foramen
// under the fifth tooth and a red pointer to it.
void drawJaw(QPainter &painter, const QRectF &area)
{
    // With eight teeth, an area 192 pixels wide gives a step of 24; the foramen at 4.5 steps (108
    // pixels) falls under the middle of the fifth tooth. The jaw body starts at 80% of the crown
    // height, so the teeth overlap it.
    const int teeth = 8;
    const qreal step = area.width() / teeth;
    const qreal crown = area.height() * 0.45;
    painter.drawRoundedRect(QRectF(area.left(), area.top() + crown * 0.8, area.width(), area.height() - crown * 0.8),
                            area.height() * 0.2, area.height() * 0.2);
    for (int i = 0; i < teeth; ++i)
        drawTooth(painter, QRectF(area.left() + i * step + 2, area.top(), step - 4, crown));
    const QPointF foramen(area.left() + step * 4.5, area.top() + area.height() * 0.72);
    painter.setBrush(QColor(40, 60, 120));
    painter.drawEllipse(foramen, step * 0.12, step * 0.12);
    painter.setPen(QPen(QColor(200, 40, 40), 3));
    painter.drawLine(foramen + QPointF(step * 0.2, step * 0.15), foramen + QPointF(step * 1.5, area.height() * 0.2));
}

void drawRadiograph(QPainter &painter, const QRectF &area)
{
    painter.fillRect(area, QColor(30, 30, 30));
    painter.setPen(QPen(QColor(230, 230, 230), 2));
    painter.setBrush(QColor(150, 150, 150));
    drawTooth(painter,
              QRectF(area.left() + area.width() * 0.15, area.top() + 10, area.width() * 0.3, area.height() - 20));
    drawTooth(painter,
              QRectF(area.left() + area.width() * 0.55, area.top() + 10, area.width() * 0.3, area.height() - 20));
    painter.setBrush(QColor(60, 60, 60));
    painter.drawEllipse(QPointF(area.left() + area.width() * 0.42, area.top() + area.height() * 0.3),
                        area.width() * 0.05, area.height() * 0.08);
}
} // namespace

QImage DemoImages::draw(int width, int height, int variant)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(40, 60, 120), 2));
    painter.setBrush(QColor(245, 242, 230));
    const QRectF area(4, 4, width - 8, height - 8);
    // In C++ a negative variant leaves a negative remainder, so it falls through to the default
    // framed motif.
    switch (variant % 4) {
    case 0:
        drawJaw(painter, area);
        break;
    case 1:
        drawRadiograph(painter, area);
        break;
    case 2:
        drawTooth(painter, area);
        break;
    default:
        painter.drawRoundedRect(area, 8, 8);
        // The framed tooth keeps only the middle 40% of the width and leaves a 6-pixel margin
        // above and below.
        drawTooth(painter, area.adjusted(area.width() * 0.3, 6, -area.width() * 0.3, -6));
        break;
    }
    return image;
}

bool DemoImages::save(const QString &folder, const QString &fileName, int width, int height, int variant)
{
    return draw(width, height, variant).save(folder + QLatin1Char('/') + fileName, "PNG");
}
