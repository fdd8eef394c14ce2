#ifndef CALENDARCELL_H
#define CALENDARCELL_H

#include <QScopedPointer>
#include <QWidget>

namespace Ui
{
class CalendarCell;
}

// The layout of one day of a calendar. Form only; no screen shows it yet.
class CalendarCell : public QWidget
{
    Q_OBJECT
public:
    explicit CalendarCell(QWidget *parent = nullptr);
    ~CalendarCell() override;

private:
    const QScopedPointer<Ui::CalendarCell> m_ui;
};

#endif // CALENDARCELL_H
