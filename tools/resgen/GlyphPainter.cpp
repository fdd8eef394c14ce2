/*
 * Draws vector icons from a fixed 24×24 design grid into any box on a QPainter. draw saves the
 * painter, scales the grid by the smaller side of the box over 24 and centres it in the box. It
 * then builds a Pen that carries the colour and base stroke width and offers drawing verbs in grid
 * units. Each switch case builds one glyph from those verbs, QPainterPath shapes and a few shared
 * helpers, and the final restore undoes the transform and every pen or brush change. Because the
 * stroke width is also in grid units, it grows and shrinks with the box.
 */
#include "GlyphPainter.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>

namespace
{

// Drawing verbs in grid units; the painter is already scaled to the grid.
class Pen
{
public:
    Pen(QPainter &painter, const QColor &color, qreal width)
        : p(painter)
        , c(color)
        , w(width)
    {
        // Applying the stroke at once means every outlining verb starts with a round-capped pen of
        // the base width and no brush.
        stroke();
    }

    // A negative width means the base width w. A positive width changes the pen for every later
    // stroke until stroke is called again, which Magnifier relies on.
    void stroke(qreal width = -1)
    {
        p.setPen(QPen(c, width < 0 ? w : width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
    }
    void line(qreal x1, qreal y1, qreal x2, qreal y2) { p.drawLine(QPointF(x1, y1), QPointF(x2, y2)); }
    void polyline(std::initializer_list<QPointF> points) { p.drawPolyline(QPolygonF(points)); }
    void polygon(std::initializer_list<QPointF> points) { p.drawPolygon(QPolygonF(points)); }
    void fillPolygon(std::initializer_list<QPointF> points)
    {
        // The fill verbs save and restore the painter around their NoPen and solid brush, so the
        // outline pen set by stroke is still in force afterwards.
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawPolygon(QPolygonF(points));
        p.restore();
    }
    void circle(qreal x, qreal y, qreal r) { p.drawEllipse(QPointF(x, y), r, r); }
    void disc(qreal x, qreal y, qreal r)
    {
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(QPointF(x, y), r, r);
        p.restore();
    }
    void rect(qreal x, qreal y, qreal width, qreal height, qreal radius = 0)
    {
        p.drawRoundedRect(QRectF(x, y, width, height), radius, radius);
    }
    void fillRect(qreal x, qreal y, qreal width, qreal height, qreal radius = 0)
    {
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(QRectF(x, y, width, height), radius, radius);
        p.restore();
    }
    void path(const QPainterPath &shape) { p.drawPath(shape); }
    // QPainter::fillPath paints with the colour directly and leaves the current pen and brush
    // untouched.
    void fillPath(const QPainterPath &shape) { p.fillPath(shape, c); }

    // These fields are public so glyph code can reach the painter for shapes the verbs lack, as
    // database and Globe do with plain ellipses. p is the painter, c the colour and w the base
    // stroke width.
    QPainter &p;
    QColor c;
    qreal w;
};

QPainterPath star(qreal cx, qreal cy, qreal outer, qreal inner)
{
    QPainterPath shape;
    // Ten vertices, 36° apart, alternate between the outer and inner radius, starting at −90°,
    // which points straight up in Qt's y-down coordinates. Vertex 0 is therefore the top tip, and
    // vertex 1, at −54° on the inner radius, is the first notch.
    for (int i = 0; i < 10; ++i) {
        const qreal radius = (i % 2 == 0) ? outer : inner;
        const qreal angle = qDegreesToRadians(-90.0 + i * 36.0);
        const QPointF point(cx + radius * qCos(angle), cy + radius * qSin(angle));
        if (i == 0)
            shape.moveTo(point);
        else
            shape.lineTo(point);
    }
    shape.closeSubpath();
    return shape;
}

void gear(Pen &pen)
{
    QPainterPath teeth;
    // Eight teeth, one every 45°, each drawn pointing up from the grid centre (12, 12) and then
    // rotated into place.
    for (int i = 0; i < 8; ++i) {
        QTransform turn;
        turn.translate(12, 12);
        turn.rotate(i * 45.0);
        QPainterPath tooth;
        // Each tooth spans 6 to 10.5 units from the centre, so it overlaps the 7.5-unit ring. This
        // lets united merge teeth and ring into one outline before the 3-unit hole is cut out.
        tooth.addRoundedRect(QRectF(-2.2, -10.5, 4.4, 4.5), 1, 1);
        teeth.addPath(turn.map(tooth));
    }
    QPainterPath ring;
    ring.addEllipse(QPointF(12, 12), 7.5, 7.5);
    QPainterPath hole;
    hole.addEllipse(QPointF(12, 12), 3, 3);
    pen.fillPath(teeth.united(ring).subtracted(hole));
}

void speakerBody(Pen &pen)
{
    // A filled box from x 3 to 7 that flares into a cone reaching x 12.
    pen.fillPolygon({{3, 9}, {7, 9}, {12, 4.5}, {12, 19.5}, {7, 15}, {3, 15}});
}

void database(Pen &pen)
{
    pen.p.drawEllipse(QRectF(5, 3, 14, 5));
    QPainterPath sides;
    sides.moveTo(5, 5.5);
    sides.lineTo(5, 18.5);
    // The bottom ellipse box runs over y 16–21, so its left end at (5, 18.5) meets the side line.
    // A 180° sweep from 180° passes under the drum to (19, 18.5), and the line up to (19, 5.5)
    // closes the right side.
    sides.arcTo(QRectF(5, 16, 14, 5), 180, 180);
    sides.lineTo(19, 5.5);
    pen.path(sides);
    QPainterPath middle;
    // arcMoveTo starts at the left end of the middle ellipse without drawing a connecting line, so
    // only its lower half shows.
    middle.arcMoveTo(QRectF(5, 10, 14, 5), 180);
    middle.arcTo(QRectF(5, 10, 14, 5), 180, 180);
    pen.path(middle);
}

} // namespace

void GlyphPainter::draw(QPainter &painter, Glyph glyph, const QRectF &box, const QColor &color, qreal strokeWidth)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // For example, a 22×22 box at (2, 1) gives scale 22/24 ≈ 0.917 and a translation of its centre
    // (13, 12) minus (11, 11), that is (2, 1). A 40×20 box uses 20/24 and centres a 20×20 grid
    // horizontally.
    const qreal scale = qMin(box.width(), box.height()) / 24.0;
    painter.translate(box.center() - QPointF(12 * scale, 12 * scale));
    painter.scale(scale, scale);
    Pen pen(painter, color, strokeWidth);

    switch (glyph) {
    case Glyph::Close:
        pen.line(6, 6, 18, 18);
        pen.line(18, 6, 6, 18);
        break;
    case Glyph::Minimise:
        pen.line(5, 13, 19, 13);
        break;
    case Glyph::Maximise:
        pen.rect(5, 5, 14, 14, 1);
        break;
    case Glyph::Restore:
        pen.rect(4, 8, 12, 12, 1);
        // Only the visible corner of the back window is drawn, so it appears to sit behind the
        // front one without any erasing.
        pen.polyline({{8, 8}, {8, 4}, {20, 4}, {20, 16}, {16, 16}});
        break;
    case Glyph::Gear:
        gear(pen);
        break;
    case Glyph::Shirt:
        pen.polygon({{8.5, 3},
                     {3, 5.5},
                     {1.5, 10.5},
                     {5.5, 11.5},
                     {6, 9.5},
                     {6, 21},
                     {18, 21},
                     {18, 9.5},
                     {18.5, 11.5},
                     {22.5, 10.5},
                     {21, 5.5},
                     {15.5, 3},
                     {12, 5.5}});
        break;
    case Glyph::Check:
        pen.polyline({{5, 12.5}, {10, 17.5}, {19, 7}});
        break;
    case Glyph::ChevronLeft:
        pen.polyline({{15, 5}, {8, 12}, {15, 19}});
        break;
    case Glyph::ChevronRight:
        pen.polyline({{9, 5}, {16, 12}, {9, 19}});
        break;
    case Glyph::ChevronUp:
        pen.polyline({{5, 15.5}, {12, 8.5}, {19, 15.5}});
        break;
    case Glyph::ChevronDown:
        pen.polyline({{5, 8.5}, {12, 15.5}, {19, 8.5}});
        break;
    case Glyph::CaretDown:
        pen.fillPolygon({{3, 7}, {21, 7}, {12, 18}});
        break;
    case Glyph::CaretRight:
        pen.fillPolygon({{7, 3}, {18, 12}, {7, 21}});
        break;
    case Glyph::CaretUp:
        pen.fillPolygon({{3, 17}, {21, 17}, {12, 6}});
        break;
    case Glyph::Play:
        pen.fillPolygon({{7.5, 4.5}, {19.5, 12}, {7.5, 19.5}});
        break;
    case Glyph::Pause:
        pen.fillRect(6.5, 5, 4, 14, 1);
        pen.fillRect(13.5, 5, 4, 14, 1);
        break;
    case Glyph::Stop:
        pen.fillRect(6, 6, 12, 12, 1.5);
        break;
    case Glyph::Previous:
        pen.fillRect(4.5, 5, 3, 14, 1);
        pen.fillPolygon({{19.5, 5}, {8.5, 12}, {19.5, 19}});
        break;
    case Glyph::Next:
        pen.fillPolygon({{4.5, 5}, {15.5, 12}, {4.5, 19}});
        pen.fillRect(16.5, 5, 3, 14, 1);
        break;
    case Glyph::Speaker:
        speakerBody(pen);
        // drawArc angles are in sixteenths of a degree, so −50° to +50° is a 100° arc centred on
        // three o'clock. The three arcs share the centre (12, 12) with radii 4, 7 and 10 and use
        // the stroke pen that Pen set.
        painter.drawArc(QRectF(8, 8, 8, 8), -50 * 16, 100 * 16);
        painter.drawArc(QRectF(5, 5, 14, 14), -50 * 16, 100 * 16);
        painter.drawArc(QRectF(2, 2, 20, 20), -50 * 16, 100 * 16);
        break;
    case Glyph::SpeakerMute:
        speakerBody(pen);
        pen.line(15, 9, 21, 15);
        pen.line(21, 9, 15, 15);
        break;
    case Glyph::FullScreen:
        pen.polyline({{4, 9}, {4, 4}, {9, 4}});
        pen.polyline({{15, 4}, {20, 4}, {20, 9}});
        pen.polyline({{20, 15}, {20, 20}, {15, 20}});
        pen.polyline({{9, 20}, {4, 20}, {4, 15}});
        break;
    case Glyph::ExitFullScreen:
        pen.polyline({{9, 4}, {9, 9}, {4, 9}});
        pen.polyline({{15, 4}, {15, 9}, {20, 9}});
        pen.polyline({{20, 15}, {15, 15}, {15, 20}});
        pen.polyline({{4, 15}, {9, 15}, {9, 20}});
        break;
    case Glyph::Download:
        pen.line(12, 3, 12, 15);
        pen.polyline({{7, 10}, {12, 15}, {17, 10}});
        pen.polyline({{4, 15}, {4, 20}, {20, 20}, {20, 15}});
        break;
    case Glyph::Trash:
        pen.line(4, 6, 20, 6);
        pen.polyline({{9, 6}, {9, 3.5}, {15, 3.5}, {15, 6}});
        pen.polyline({{6, 6}, {7, 21}, {17, 21}, {18, 6}});
        pen.line(10, 10, 10, 17);
        pen.line(14, 10, 14, 17);
        break;
    case Glyph::Book:
        pen.rect(5, 3, 14, 18, 1.5);
        pen.line(8.5, 3, 8.5, 21);
        pen.line(11.5, 8, 16, 8);
        pen.line(11.5, 12, 16, 12);
        break;
    case Glyph::BookOpen: {
        // One path traces the left page and then the right page, ending back at (12, 6); its last
        // line draws the spine down to (12, 20).
        QPainterPath pages;
        pages.moveTo(12, 6);
        pages.quadTo(7.5, 3.5, 2, 5);
        pages.lineTo(2, 19);
        pages.quadTo(7.5, 17.5, 12, 20);
        pages.quadTo(16.5, 17.5, 22, 19);
        pages.lineTo(22, 5);
        pages.quadTo(16.5, 3.5, 12, 6);
        pages.lineTo(12, 20);
        pen.path(pages);
        break;
    }
    case Glyph::Target:
        pen.circle(12, 12, 9.5);
        pen.circle(12, 12, 5.5);
        pen.disc(12, 12, 2);
        break;
    case Glyph::Film:
        pen.rect(3, 5, 18, 14, 2);
        pen.fillPolygon({{10, 8.5}, {15.5, 12}, {10, 15.5}});
        break;
    case Glyph::Lock: {
        pen.rect(5, 11, 14, 10, 2);
        QPainterPath shackle;
        shackle.moveTo(8, 11);
        shackle.lineTo(8, 8);
        // Starting at the left end (8, 8), a −180° sweep runs clockwise over the top of the 8×8
        // circle to (16, 8).
        shackle.arcTo(QRectF(8, 4, 8, 8), 180, -180);
        shackle.lineTo(16, 11);
        pen.path(shackle);
        pen.disc(12, 15.5, 1.6);
        pen.line(12, 16, 12, 18);
        break;
    }
    case Glyph::House:
        pen.polyline({{3, 12}, {12, 4}, {21, 12}});
        pen.polyline({{6, 10}, {6, 20}, {18, 20}, {18, 10}});
        pen.rect(10, 14, 4, 6);
        break;
    case Glyph::Grid:
        pen.rect(4, 4, 7, 7, 1.5);
        pen.rect(13, 4, 7, 7, 1.5);
        pen.rect(4, 13, 7, 7, 1.5);
        pen.rect(13, 13, 7, 7, 1.5);
        break;
    case Glyph::Pencil:
        pen.polygon({{15.5, 3.5}, {20.5, 8.5}, {9, 20}, {4, 20}, {4, 15}});
        pen.line(13, 6, 18, 11);
        break;
    case Glyph::Star:
        pen.fillPath(star(12, 12.8, 10, 4.3));
        break;
    case Glyph::Clock:
        pen.circle(12, 12, 9);
        pen.polyline({{12, 6.5}, {12, 12}, {16, 14.5}});
        break;
    case Glyph::Magnifier:
        pen.circle(10, 10, 6);
        // The ring is drawn first at the base width; the handle drawn after it gets 1.3 times that
        // width.
        pen.stroke(strokeWidth * 1.3);
        pen.line(14.5, 14.5, 20, 20);
        break;
    case Glyph::Phone:
        pen.rect(7, 2, 10, 20, 2);
        pen.line(10.5, 18.5, 13.5, 18.5);
        break;
    case Glyph::Gift: {
        pen.rect(4.5, 11, 15, 10, 1);
        pen.rect(3, 7.5, 18, 3.5, 1);
        pen.line(12, 7.5, 12, 21);
        QPainterPath bow;
        bow.moveTo(12, 7.5);
        bow.cubicTo(8, 1.5, 4.5, 6, 12, 7.5);
        bow.moveTo(12, 7.5);
        bow.cubicTo(16, 1.5, 19.5, 6, 12, 7.5);
        pen.path(bow);
        break;
    }
    case Glyph::Medal:
        pen.circle(12, 9, 6);
        pen.fillPath(star(12, 9.3, 3.2, 1.4));
        pen.polyline({{8.5, 13.8}, {7, 21.5}, {12, 19}, {17, 21.5}, {15.5, 13.8}});
        break;
    case Glyph::MedicalCross:
        pen.fillRect(9.5, 3.5, 5, 17, 1);
        pen.fillRect(3.5, 9.5, 17, 5, 1);
        break;
    case Glyph::Pill:
        // The rotation stays inside the save made at the top of draw, so the final restore removes
        // it.
        painter.translate(12, 12);
        painter.rotate(-45);
        pen.rect(-9, -4, 18, 8, 4);
        // The left half is filled with the capsule's round end. The extra square from −4 to 0
        // covers that rect's right-hand rounding, so the colour stops at a straight line across
        // the middle.
        pen.fillRect(-9, -4, 9, 8, 4);
        pen.fillRect(-4, -4, 4, 8);
        break;
    case Glyph::Document:
        pen.polygon({{6, 3}, {14, 3}, {18, 7}, {18, 21}, {6, 21}});
        pen.polyline({{14, 3}, {14, 7}, {18, 7}});
        pen.line(9, 11, 15, 11);
        pen.line(9, 14.5, 15, 14.5);
        pen.line(9, 18, 13, 18);
        break;
    case Glyph::ListCheck:
        // Three rows at y 6, 12 and 18, each with a small tick spanning x 2.5–8 and a line from 11
        // to 21.
        for (const qreal y : {6.0, 12.0, 18.0}) {
            pen.polyline({{2.5, y}, {4.5, y + 2}, {8, y - 2}});
            pen.line(11, y, 21, y);
        }
        break;
    case Glyph::Redo: {
        QPainterPath arc;
        // A 270° arc from 60° leaves a 90° gap on the right, and the filled arrowhead sits at the
        // upper end of that gap.
        arc.arcMoveTo(QRectF(4, 4, 16, 16), 60);
        arc.arcTo(QRectF(4, 4, 16, 16), 60, 270);
        pen.path(arc);
        pen.fillPolygon({{14.5, 1.5}, {20.5, 5.5}, {14, 9.5}});
        break;
    }
    case Glyph::Monitor:
        pen.rect(3, 4, 18, 12, 1.5);
        pen.line(12, 16, 12, 20);
        pen.line(8, 20.5, 16, 20.5);
        break;
    case Glyph::Lightbulb: {
        QPainterPath bulb;
        bulb.moveTo(9, 16);
        bulb.cubicTo(9, 13, 5, 12, 5, 8.5);
        bulb.cubicTo(5, 4.5, 8.5, 2, 12, 2);
        bulb.cubicTo(15.5, 2, 19, 4.5, 19, 8.5);
        bulb.cubicTo(19, 12, 15, 13, 15, 16);
        bulb.closeSubpath();
        pen.path(bulb);
        pen.line(9.5, 19, 14.5, 19);
        pen.line(10.5, 21.5, 13.5, 21.5);
        break;
    }
    case Glyph::Lightning:
        pen.fillPolygon({{14, 2}, {5, 13.5}, {11, 13.5}, {9.5, 22}, {19, 10}, {13, 10}, {15, 2}});
        break;
    case Glyph::Chart:
        pen.polyline({{3.5, 3}, {3.5, 20.5}, {21, 20.5}});
        pen.fillRect(7, 13, 3, 5.5, 0.5);
        pen.fillRect(12, 9, 3, 9.5, 0.5);
        pen.fillRect(17, 5, 3, 13.5, 0.5);
        break;
    case Glyph::Clipboard:
        pen.rect(5, 4, 14, 18, 2);
        pen.fillRect(8.5, 2, 7, 4, 1);
        pen.polyline({{8.5, 13.5}, {11, 16}, {16, 10.5}});
        break;
    case Glyph::Wrench: {
        QPainterPath head;
        head.addEllipse(QPointF(16, 8), 5.5, 5.5);
        QTransform turn;
        // Translating to the head centre, rotating and translating back turns the jaw 45° about
        // (16, 8) rather than about the grid origin.
        turn.translate(16, 8);
        turn.rotate(45);
        turn.translate(-16, -8);
        QPainterPath handle;
        handle.moveTo(16, 8);
        handle.lineTo(4.5, 19.5);
        QPainterPathStroker stroker;
        // The handle line is widened into a round-capped area 4.5 units wide so it can be united
        // with the head and filled.
        stroker.setWidth(4.5);
        stroker.setCapStyle(Qt::RoundCap);
        QPainterPath body = stroker.createStroke(handle).united(head);
        QPainterPath jaw;
        jaw.addEllipse(QPointF(16, 8), 2.2, 2.2);
        jaw.addRect(QRectF(14.2, 1, 3.6, 7));
        // Subtracting the rotated round jaw and its slot opens the head toward the upper right,
        // away from the handle.
        pen.fillPath(body.subtracted(turn.map(jaw)));
        break;
    }
    case Glyph::Info:
        pen.circle(12, 12, 9.5);
        pen.disc(12, 7.3, 1.4);
        pen.line(12, 11, 12, 17);
        break;
    case Glyph::Database:
        database(pen);
        break;
    case Glyph::Chat:
        pen.rect(3, 4, 18, 13, 3);
        pen.polyline({{7, 17}, {6.5, 21}, {11.5, 17}});
        pen.disc(8, 10.5, 1.3);
        pen.disc(12, 10.5, 1.3);
        pen.disc(16, 10.5, 1.3);
        break;
    case Glyph::Globe:
        pen.circle(12, 12, 9.5);
        // This goes through pen.p because Pen's circle verb takes only one radius; the narrow
        // ellipse forms the meridian.
        pen.p.drawEllipse(QRectF(8, 2.5, 8, 19));
        pen.line(2.5, 12, 21.5, 12);
        pen.line(4.5, 7, 19.5, 7);
        pen.line(4.5, 17, 19.5, 17);
        break;
    case Glyph::News:
        pen.rect(3, 4, 15, 16, 1);
        pen.polyline({{18, 8}, {21, 8}, {21, 18}, {19.5, 20}, {18, 20}});
        pen.fillRect(6, 7, 9, 4, 0.5);
        pen.line(6, 14, 15, 14);
        pen.line(6, 17, 15, 17);
        break;
    case Glyph::Layers:
        pen.polygon({{12, 3}, {21.5, 8}, {12, 13}, {2.5, 8}});
        pen.polyline({{2.5, 12}, {12, 17}, {21.5, 12}});
        pen.polyline({{2.5, 16}, {12, 21}, {21.5, 16}});
        break;
    case Glyph::Plus:
        pen.line(12, 5, 12, 19);
        pen.line(5, 12, 19, 12);
        break;
    case Glyph::Calculator:
        pen.rect(5, 2, 14, 20, 2);
        pen.fillRect(8, 5, 8, 4, 0.5);
        // A 3×3 grid of key dots at x 8.5, 12 and 15.5 and y 12.5, 15.5 and 18.5.
        for (const qreal y : {12.5, 15.5, 18.5})
            for (const qreal x : {8.5, 12.0, 15.5})
                pen.disc(x, y, 1.1);
        break;
    case Glyph::Help: {
        pen.circle(12, 12, 9.5);
        QPainterPath mark;
        mark.moveTo(9, 9.5);
        // Two cubic curves form the hook of the question mark. They end at y 14.5, leaving a gap
        // above the dot at 17.5.
        mark.cubicTo(9, 5.5, 15, 5.5, 15, 9.5);
        mark.cubicTo(15, 12, 12, 12, 12, 14.5);
        pen.path(mark);
        pen.disc(12, 17.5, 1.3);
        break;
    }
    case Glyph::PaperPlane:
        pen.polygon({{2.5, 11}, {21.5, 3}, {15, 21}, {11, 13.5}});
        pen.line(11, 13.5, 21.5, 3);
        break;
    case Glyph::AlignLeft:
        pen.line(4, 6, 20, 6);
        pen.line(4, 10, 14, 10);
        pen.line(4, 14, 20, 14);
        pen.line(4, 18, 14, 18);
        break;
    case Glyph::AlignRight:
        pen.line(4, 6, 20, 6);
        pen.line(10, 10, 20, 10);
        pen.line(4, 14, 20, 14);
        pen.line(10, 18, 20, 18);
        break;
    case Glyph::AlignCenter:
        pen.line(4, 6, 20, 6);
        pen.line(7, 10, 17, 10);
        pen.line(4, 14, 20, 14);
        pen.line(7, 18, 17, 18);
        break;
    case Glyph::Printer:
        pen.polyline({{7, 9}, {7, 3}, {17, 3}, {17, 9}});
        pen.rect(3, 9, 18, 8, 2);
        pen.rect(7, 14, 10, 7);
        pen.disc(17.5, 12, 1);
        break;
    case Glyph::Person: {
        pen.disc(12, 8, 4.5);
        QPainterPath body;
        body.moveTo(3.5, 22);
        // A closed cubic from shoulder to shoulder forms the filled shoulders under the head disc.
        body.cubicTo(3.5, 13.5, 20.5, 13.5, 20.5, 22);
        body.closeSubpath();
        pen.fillPath(body);
        break;
    }
    case Glyph::Heartbeat:
        pen.polyline({{2, 12.5}, {7, 12.5}, {9, 7}, {12, 18}, {15, 4.5}, {17, 12.5}, {22, 12.5}});
        break;
    case Glyph::ArrowLeft:
        pen.line(5, 12, 19, 12);
        pen.polyline({{10, 7}, {5, 12}, {10, 17}});
        break;
    case Glyph::ArrowRight:
        pen.line(5, 12, 19, 12);
        pen.polyline({{14, 7}, {19, 12}, {14, 17}});
        break;
    }
    painter.restore();
}
