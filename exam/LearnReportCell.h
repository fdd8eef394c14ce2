#ifndef LEARNREPORTCELL_H
#define LEARNREPORTCELL_H

#include <QScopedPointer>
#include <QString>
#include <QWidget>

struct SqliteData;

namespace Ui
{
class LearnReportCell;
}

// One row of the saved-report list: the report's save time and a small delete
// button. The row owns the record it is given and deletes it with itself.
// The delete button reports (1, report number, row) through sendCellState;
// clicks on the time pass through to the table that holds the row.
class LearnReportCell : public QWidget
{
    Q_OBJECT
public:
    explicit LearnReportCell(QWidget *parent = nullptr);
    ~LearnReportCell() override;

    // Takes the record (a null one is ignored): the time shown and the report number.
    void setData(SqliteData *record);
    void setRow(int row);
    // The record's number; 0 before setData or when the stored number is not a number.
    int getReportNumber() const;
    QString getText() const;

signals:
    void sendCellState(int state, int reportNumber, int row);

private slots:
    void on_pushButton_clicked();

private:
    const QScopedPointer<Ui::LearnReportCell> ui;
    QScopedPointer<SqliteData> record;
    int reportNumber = 0;
    int row = -1;
    QString text;
};

#endif // LEARNREPORTCELL_H
