/*
 * Wraps DelegateRoundProcessBar in a fixed 52 x 52 widget: each paint builds a fresh ring from the
 * stored value text, colour text and maximum and draws it over the whole widget.
 */
#include "CRoundProcessBar.h"

#include <QPainter>
#include <QStringList>

#include "widgets/DelegateRoundProcessBar.h"

CRoundProcessBar::CRoundProcessBar(QWidget *parent, const QString &color)
    : QProgressBar(parent)
    , m_valueText(QStringLiteral("90"))
    , m_colorText(color.isEmpty() ? QStringLiteral("0,0,0,0") : color)
    , m_maxValue(100.0f)
{
    setFixedSize(52, 52);
    repaint();
}

CRoundProcessBar::~CRoundProcessBar() = default;

void CRoundProcessBar::setValueText(const QString &value)
{
    m_valueText = value;
    repaint();
}

QColor CRoundProcessBar::colorFromText(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    int channels[4] = {0, 0, 0, 0};
    // For "255, 99 ,300,x" the parts give 255, 99 and 255 after clamping, and 0 for the part that
    // is no number.
    for (int i = 0; i < 4 && i < parts.size(); ++i)
        channels[i] = qBound(0, parts.at(i).trimmed().toInt(nullptr, 10), 255);
    return QColor(channels[0], channels[1], channels[2], channels[3]);
}

void CRoundProcessBar::paint(QPainter *painter)
{
    DelegateRoundProcessBar ring;
    ring.setRingData(QRect(0, 0, width(), height()), m_valueText, QString());
    // Must follow setRingData, which sets the maximum from its text argument.
    ring.setMaxValue(m_maxValue);
    ring.setColor(colorFromText(m_colorText));
    painter->save();
    ring.paint(painter);
    painter->restore();
}

void CRoundProcessBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(&painter);
}
