/*
 * Draws the ring in three layers over the given rectangle: a gradient background disc, a pie
 * sector sized by spanAngle, and a translucent inner disc holding the value text. paint derives
 * every radius and the centre from the rectangle each time, so setRingData, setColor and
 * setMaxValue must come before it.
 */
#include "DelegateRoundProcessBar.h"

#include <QPainter>
#include <QRadialGradient>

#include <cmath>

namespace
{
// Sixteenths of a degree in one full turn, and the start of the sector: twelve o'clock.
const int kFullTurn = 360 * 16;
const int kTwelveOClock = 90 * 16;

QRectF squareAround(const QPointF &centre, double radius)
{
    return QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
}
} // namespace

DelegateRoundProcessBar::DelegateRoundProcessBar(QObject *parent)
    : QObject(parent)
{
}

void DelegateRoundProcessBar::setRingData(const QRect &rect, const QString &value, const QString &max)
{
    m_ringRect = rect;
    m_valueText = value;
    m_maxValue = max.toFloat();
}

int DelegateRoundProcessBar::spanAngle(const QString &value, float max)
{
    // The negated test also turns away a NaN maximum, since any comparison with NaN is false.
    if (!(max > 0))
        return 0;
    const double ratio = double(value.toFloat()) / double(max);
    if (!std::isfinite(ratio))
        return 0;
    // Beyond one turn the pie would look the same; the bound also keeps the conversion defined.
    return int(-qBound(-1.0, ratio, 1.0) * kFullTurn);
}

void DelegateRoundProcessBar::paint(QPainter *painter)
{
    painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);

    // For a 52 x 52 rectangle: radius 26 (integer division), background 20.8, sector 18.2, inner
    // 12.74, and centre (25, 25), because right() is left + width - 1.
    m_radius = qMin(m_ringRect.width(), m_ringRect.height()) / 2;
    m_backgroundRadius = 0.8 * m_radius;
    m_sectorRadius = 0.7 * m_radius;
    m_innerRadius = m_sectorRadius * 0.7;
    m_centre = QPointF((m_ringRect.left() + m_ringRect.right()) / 2, (m_ringRect.top() + m_ringRect.bottom()) / 2);

    QRadialGradient background(m_centre, m_backgroundRadius, m_centre);
    background.setColorAt(0, QColor(240, 240, 240, 255));
    background.setColorAt(1, QColor(220, 220, 220, 255));
    painter->setPen(Qt::NoPen);
    painter->setBrush(background);
    painter->drawEllipse(squareAround(m_centre, m_backgroundRadius));

    m_sectorSquare = squareAround(m_centre, m_sectorRadius);
    const int span = spanAngle(m_valueText, m_maxValue);
    if (span != 0) {
        painter->setBrush(m_color);
        painter->drawPie(m_sectorSquare, kTwelveOClock, span);
    }

    // The inner disc is translucent, so the sector shows faintly through it.
    painter->setOpacity(0.7);
    QRadialGradient inner(m_centre, m_innerRadius, m_centre);
    inner.setColorAt(0, QColor(220, 220, 220, 255));
    inner.setColorAt(0.5, QColor(220, 220, 220, 255));
    inner.setColorAt(0.8, QColor(240, 240, 240, 255));
    inner.setColorAt(1, QColor(220, 220, 220, 255));
    painter->setPen(QPen(QColor(200, 200, 200, 255), 1));
    painter->setBrush(inner);
    const QRectF innerSquare = squareAround(m_centre, m_innerRadius);
    painter->drawEllipse(innerSquare);

    // Opacity goes back to full so the text is not faded with the disc.
    painter->setOpacity(1.0);
    painter->setPen(QColor(120, 120, 120, 255));
    painter->setFont(QFont(QStringLiteral("微软雅黑"), 11));
    painter->drawText(innerSquare, Qt::AlignCenter, m_valueText);
}
