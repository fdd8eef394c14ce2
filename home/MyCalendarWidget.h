#ifndef MYCALENDARWIDGET_H
#define MYCALENDARWIDGET_H

#include <QScopedPointer>
#include <QWidget>

namespace Ui
{
class MyCalendarWidget;
}

// The layout of a month calendar: two header buttons around the year and month
// choosers, above the day table. Form only; no screen shows it yet.
class MyCalendarWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MyCalendarWidget(QWidget *parent = nullptr);
    ~MyCalendarWidget() override;

private:
    const QScopedPointer<Ui::MyCalendarWidget> m_ui;
};

#endif // MYCALENDARWIDGET_H
