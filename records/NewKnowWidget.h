#ifndef NEWKNOWWIDGET_H
#define NEWKNOWWIDGET_H

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QModelIndex>
#include <QScopedPointer>
#include <QString>
#include <QWidget>

#include "core/QuestionRecords.h"

class DataToUiThreadClass;

namespace Ui
{
class NewKnowWidget;
}

// The review page: the questions the learner has answered, narrowed to today, the last
// week, the last month or all, each shown in the question view to be answered again, and
// the period's answered, right and wrong counts as a chart with their totals. Every
// opening reloads on the page's own background query thread; an opening during a load
// cancels it and starts afresh. The page ends a load on today's questions.
//
// The page owns the records of every load. The shown questions, the table and the view
// may still point to an earlier load's records after clearData; those live on until a
// later load has ended and the view shows a cell of its own, and then go by deferred
// deletion after the old cell (RecordDisposal). GUI thread only.
class NewKnowWidget : public QWidget
{
    Q_OBJECT
public:
    explicit NewKnowWidget(QWidget *parent = nullptr);
    ~NewKnowWidget() override;

    void setSkinColor(const QString &colour);
    void initData();
    void clearData();
    bool isLoading() const { return m_loading; }

    // Days from the answer's calendar date to today's: 0 today, negative for a later date.
    static int getDaysAgo(const QDate &answered);
    static int getDaysAgo(const QDate &answered, const QDate &today);

public slots:
    void receiveNewKnowQuestion(int index, MainQuestion *question);
    void receiveUpQestion();
    void receiveDownQestion();

private slots:
    void receiveThreadNewKnowQuestion(int ret);
    void on_pushButton_all_clicked(bool checked);
    void on_pushButton_day_clicked(bool checked);
    void on_pushButton_week_clicked(bool checked);
    void on_pushButton_month_clicked(bool checked);
    void on_tableWidget_clicked(const QModelIndex &index);

private:
    // One of eight segment styles in the skin colour; position 1 is the left end, 4 the
    // right end; empty outside 1 to 4.
    QString getPeriodButtonStyle(bool selected, int position) const;
    // Styles the four buttons with the one at `position` selected, then shows `period`.
    void choosePeriod(int position, int period);
    void showPeriod(int period);
    void classifyQuestion(int index, MainQuestion *question);
    // Moves the current load's records to those kept for what is still shown.
    void retireAnswered();
    void emptyLists();

    const QScopedPointer<Ui::NewKnowWidget> ui;
    QList<MainQuestion *> m_answered;
    DataToUiThreadClass *m_thread;
    const int m_task = 10;
    QList<int> m_today;
    QList<int> m_week;
    QList<int> m_month;
    QList<MainQuestion *> m_shown;
    QString m_skinColour;
    // Records of earlier loads that m_shown, the table or the view may still point to.
    QList<MainQuestion *> m_retired;
    bool m_loading = false;
};

#endif // NEWKNOWWIDGET_H
