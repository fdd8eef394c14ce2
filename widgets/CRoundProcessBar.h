#ifndef CROUNDPROCESSBAR_H
#define CROUNDPROCESSBAR_H

#include <QColor>
#include <QProgressBar>
#include <QString>

class QPainter;

// The round progress ring as a widget that forms place as a promoted progress
// bar (52 x 52): a count against a maximum as a coloured sector, the count
// written in the centre. Only the value text, the colour text and the maximum
// take part in the picture, never the progress bar's own value or format. Set
// the colour and the maximum first: only setValueText repaints.
class CRoundProcessBar : public QProgressBar
{
    Q_OBJECT
public:
    explicit CRoundProcessBar(QWidget *parent = nullptr, const QString &color = QString());
    ~CRoundProcessBar() override;

    // Repaints before it returns.
    void setValueText(const QString &value);
    void setColor(const QString &color) { m_colorText = color; }
    void setMaxValue(float max) { m_maxValue = max; }
    QString getValueText() const { return m_valueText; }
    QString getColor() const { return m_colorText; }
    float getMaxValue() const { return m_maxValue; }

    // Draws the ring for the widget's size into any painter.
    void paint(QPainter *painter);

    // An "r,g,b,a" text as a colour; missing or non-numeric parts count as 0.
    static QColor colorFromText(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_valueText;
    QString m_colorText;
    float m_maxValue;
};

#endif // CROUNDPROCESSBAR_H
