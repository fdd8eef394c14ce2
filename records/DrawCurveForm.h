#ifndef DRAWCURVEFORM_H
#define DRAWCURVEFORM_H

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QScopedPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "core/QuestionRecords.h"

namespace Ui
{
class DrawCurveForm;
}

// Review periods (AnswerPeriod): today, within a week, within a month, all.
enum AnswerPeriod { PeriodToday = 0, PeriodWeek = 1, PeriodMonth = 2, PeriodAll = 3 };

// One slot of the chart: its axis label, which is also the key answers are matched
// against, and its counts.
struct CurvePoint
{
    QString label;
    qint32 wrong = 0;
    qint32 right = 0;
    qint32 total = 0;
};

// Area chart of one review period: per time slot (hour, weekday, day of the month or
// month) how many questions were answered, and how many of them right and wrong, as
// three filled curves over one axis, painted by hand. GUI thread only.
class DrawCurveForm : public QWidget
{
    Q_OBJECT
public:
    explicit DrawCurveForm(QWidget *parent = nullptr);
    ~DrawCurveForm() override;

    void setCurveColors(const QColor &answered, const QColor &right, const QColor &wrong);
    // "r,g,b,a" of the axes, grid and labels, used from the next paint on.
    void setSkinColor(const QString &colour);
    // Counts the questions' first answers into the period's slots and repaints; returns
    // "total,right,wrong" over all slots. An answer time that is not valid counts nowhere.
    QString setCurveData(int period, const QList<MainQuestion *> &questions);

    // The slot labels of a period, left to right, the empty end slots "-" included.
    static QStringList slotLabels(int period);
    // The label of the slot an answer time belongs to; empty for an invalid time.
    static QString slotKey(int period, const StoredTime &answered);
    // The top of the vertical scale.
    static int verticalMaximum(int period);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The axis colour; black when the colour text has fewer than four numbers.
    QColor axisColour() const;

    const QScopedPointer<Ui::DrawCurveForm> ui;
    float m_slotCount = 0;
    QList<CurvePoint> m_points;
    QString m_axisColour;
    QColor m_answeredColour;
    QColor m_rightColour;
    QColor m_wrongColour;
    int m_period = -1;
};

#endif // DRAWCURVEFORM_H
