/*
 * Turns answered questions into per-slot counts for one review period and paints them as three
 * filled area curves. setCurveData makes one CurvePoint per label from slotLabels, files each
 * question's first answer under the label slotKey gives its time, and repaints. paintEvent scales
 * the counts against verticalMaximum and draws axes, grid and curves in the colour set by
 * setSkinColor.
 */
#include "DrawCurveForm.h"
#include "ui_DrawCurveForm.h"

#include <QPainter>
#include <QPolygon>

namespace
{
// Short Chinese weekday names, Sunday first, fixed whatever the system's language.
const char *const kWeekdays[] = {"周日", "周一", "周二", "周三", "周四", "周五", "周六"};

// Pads so labels equal the "hh", "dd" and "MM" keys: 7 gives "07".
QString twoDigits(int value)
{
    return value < 10 ? QStringLiteral("0%1").arg(value) : QStringLiteral("%1").arg(value);
}

QStringList numberedLabels(int first, int last)
{
    // No key is ever "-", so the two end slots stay at zero; numberedLabels(1, 12) gives 14
    // labels.
    QStringList labels{QStringLiteral("-")};
    for (int value = first; value <= last; ++value)
        labels << twoDigits(value);
    labels << QStringLiteral("-");
    return labels;
}
} // namespace

DrawCurveForm::DrawCurveForm(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::DrawCurveForm)
{
    ui->setupUi(this);
}

DrawCurveForm::~DrawCurveForm() = default;

void DrawCurveForm::setCurveColors(const QColor &answered, const QColor &right, const QColor &wrong)
{
    m_answeredColour = answered;
    m_rightColour = right;
    m_wrongColour = wrong;
}

void DrawCurveForm::setSkinColor(const QString &colour)
{
    m_axisColour = colour;
}

QStringList DrawCurveForm::slotLabels(int period)
{
    switch (period) {
    case PeriodToday:
        return numberedLabels(0, 23);
    case PeriodWeek: {
        QStringList labels{QStringLiteral("-")};
        for (const char *day : kWeekdays)
            labels << QString::fromUtf8(day);
        labels << QStringLiteral("-");
        return labels;
    }
    case PeriodMonth:
        return numberedLabels(1, 31);
    // The "MM" key ignores the year, so answers from every year share the twelve month slots.
    case PeriodAll:
        return numberedLabels(1, 12);
    default:
        return {};
    }
}

QString DrawCurveForm::slotKey(int period, const StoredTime &answered)
{
    // An empty key makes setCurveData skip the answer.
    if (!answered.isValid())
        return QString();
    switch (period) {
    case PeriodToday:
        return answered.time().toString(QStringLiteral("hh"));
    // Sunday is 7 % 7 = 0 and Wednesday 3, indexes into the Sunday-first table.
    case PeriodWeek:
        // Qt counts Monday 1 to Sunday 7; the table starts on Sunday.
        return QString::fromUtf8(kWeekdays[answered.date().dayOfWeek() % 7]);
    case PeriodMonth:
        return answered.date().toString(QStringLiteral("dd"));
    case PeriodAll:
        return answered.date().toString(QStringLiteral("MM"));
    default:
        return QString();
    }
}

int DrawCurveForm::verticalMaximum(int period)
{
    switch (period) {
    case PeriodToday:
        return 100;
    case PeriodWeek:
        return 500;
    case PeriodMonth:
        return 2000;
    case PeriodAll:
        return 8000;
    default:
        // An unknown period gets 200.
        return 200;
    }
}

QString DrawCurveForm::setCurveData(int period, const QList<MainQuestion *> &questions)
{
    // Rebuilt on every call, so counts never carry over from the previous period.
    m_points.clear();
    m_period = period;
    const QStringList labels = slotLabels(period);
    m_slotCount = labels.size();
    for (const QString &label : labels)
        m_points.append(CurvePoint{label});

    for (const MainQuestion *question : questions) {
        // Only the first sub-question's time and status count.
        if (!question || question->queList.isEmpty())
            continue;
        const SubQuestion *first = question->queList.first();
        const QString key = slotKey(period, first->userTime);
        if (key.isEmpty())
            continue;
        // Labels are unique apart from the two "-" slots, which no key matches, so an answer
        // counts in at most one slot.
        for (CurvePoint &point : m_points) {
            if (point.label != key)
                continue;
            // Status 2 is wrong and 1 right; any other status, such as 0, adds to the total only.
            if (first->userStatus == 2)
                ++point.wrong;
            else if (first->userStatus == 1)
                ++point.right;
            ++point.total;
        }
    }

    int total = 0;
    int right = 0;
    int wrong = 0;
    for (const CurvePoint &point : qAsConst(m_points)) {
        total += point.total;
        right += point.right;
        wrong += point.wrong;
    }
    update();
    // Three answers, two right and one wrong, give "3,2,1".
    return QStringLiteral("%1,%2,%3").arg(total).arg(right).arg(wrong);
}

QColor DrawCurveForm::axisColour() const
{
    QStringList parts = m_axisColour.split(QLatin1Char(','));
    if (parts.size() < 4)
        parts = QStringLiteral("0,0,0,255").split(QLatin1Char(','));
    // A part that is not a number becomes 0; parts after the fourth are ignored.
    return QColor(parts.at(0).trimmed().toInt(), parts.at(1).trimmed().toInt(), parts.at(2).trimmed().toInt(),
                  parts.at(3).trimmed().toInt());
}

void DrawCurveForm::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFontMetrics fm = painter.fontMetrics();
    const int fh = fm.ascent() + fm.descent();
    // Left margin wide enough for a three-digit value label.
    const int wNum = fm.horizontalAdvance(QStringLiteral("200")) + 5;
    const int wUnit = fm.horizontalAdvance(QStringLiteral("(日)"));
    const int w = width() - wNum - wUnit - 20;
    const int hp = height() - 3 * fh - 10;
    const QColor axis = axisColour();
    const int maximum = verticalMaximum(m_period);

    painter.setRenderHint(QPainter::Antialiasing, true);
    const QPen axisPen(axis, 1, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
    painter.setPen(axisPen);
    // From here the y-axis sits at x=20 and the x-axis at y=-10, and heights go negative upwards.
    painter.translate(wNum, static_cast<int>(hp + 1.75 * fh));

    painter.drawLine(20, -10, 20, -(hp + 10));
    // Twenty grid lines: with hp=400 and maximum 100, gridStep is 20, the labels read 5, 10 … 100,
    // and yScale is 4, so a count of 25 sits at y=-110.
    const double gridStep = hp / 20.0;
    const double yScale = static_cast<double>(hp) / maximum;
    for (int i = 1; i <= 20; ++i) {
        const QString value = QString::number(i * maximum / 20);
        const int y = static_cast<int>(-i * gridStep - 10);
        painter.drawLine(16, y, w, y);
        // Each value is right-aligned against x=16 and centred on its line.
        painter.drawText(16 - fm.horizontalAdvance(value),
                         static_cast<int>(-10 - (i * gridStep + fh / 2 - fm.ascent())), value);
    }
    painter.drawLine(20, -10, w, -10);

    const int slotCount = static_cast<int>(m_slotCount);
    // With w=700 and the 26 slots of today, each slot is about 26.9 wide.
    const double xStep = slotCount > 0 ? static_cast<double>(w) / slotCount : 0;
    QPolygon answered;
    QPolygon wrong;
    QPolygon right;
    for (int i = 0; i < slotCount && i < m_points.size(); ++i) {
        // Ticks mark slot boundaries, with none after the last slot.
        if (i + 1 < slotCount) {
            painter.setPen(QPen(axis, 0.5, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
            const int tickX = static_cast<int>((i + 1) * xStep + 20);
            painter.drawLine(tickX, -10, tickX, -6);
        }
        const int x = static_cast<int>(20 + i * xStep);
        painter.drawText(x, fh, m_points.at(i).label);
        const CurvePoint &point = m_points.at(i);
        answered << QPoint(x, static_cast<int>(-(point.total * yScale + 10)));
        wrong << QPoint(x, static_cast<int>(-(point.wrong * yScale + 10)));
        right << QPoint(x, static_cast<int>(-(point.right * yScale + 10)));
    }

    // drawPolygon closes the curve from its last point to its first; the "-" end slots are zero,
    // so that edge runs along the x-axis.
    const auto fill = [&painter](const QPolygon &curve, const QColor &colour) {
        if (curve.isEmpty())
            return;
        painter.setPen(QPen(colour, 1, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
        painter.setBrush(QBrush(colour, Qt::SolidPattern));
        painter.drawPolygon(curve);
    };
    // Painted totals first, then wrong and right over them, so the answered colour shows only
    // where the total exceeds each count.
    fill(answered, m_answeredColour);
    fill(wrong, m_wrongColour);
    fill(right, m_rightColour);
}
