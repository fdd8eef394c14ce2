#ifndef DELEGATEROUNDPROCESSBAR_H
#define DELEGATEROUNDPROCESSBAR_H

#include <QColor>
#include <QObject>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>

class QPainter;

// The round progress ring drawn into a painter that a delegate hands over: a
// light grey disc, a pie sector in the given colour for value / maximum
// (clockwise from twelve o'clock) and the value text in a small inner disc. The
// value text is both what the sector measures and what is written. Lives for
// one paint; CRoundProcessBar paints its widget through it.
class DelegateRoundProcessBar : public QObject
{
    Q_OBJECT
public:
    explicit DelegateRoundProcessBar(QObject *parent = nullptr);

    // The maximum is max.toFloat(): 0 for a text that is no number.
    void setRingData(const QRect &rect, const QString &value, const QString &max);
    void setColor(const QColor &color) { m_color = color; }
    void setMaxValue(float max) { m_maxValue = max; }
    // Leaves the painter with the ring's hints, pen, brush and font; the caller saves and restores.
    void paint(QPainter *painter);

    // The sector's span in sixteenths of a degree, negative (clockwise) for a positive
    // value. A maximum of 0 or below, or a value that is no number, draws no sector; a
    // value beyond the maximum draws one full turn.
    static int spanAngle(const QString &value, float max);

private:
    QString m_valueText;
    QColor m_color;
    QRect m_ringRect;
    float m_maxValue = 0;
    double m_radius = 0;
    double m_backgroundRadius = 0;
    double m_sectorRadius = 0;
    double m_innerRadius = 0;
    QPointF m_centre;
    QRectF m_sectorSquare;
};

#endif // DELEGATEROUNDPROCESSBAR_H
