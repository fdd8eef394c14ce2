#ifndef HISTORICALRECORDSCELL_H
#define HISTORICALRECORDSCELL_H

#include <QScopedPointer>
#include <QWidget>

namespace Ui
{
class HistoricalRecordsCell;
}

// A star-marked history row kept with the study pages' forms; no page shows it.
class HistoricalRecordsCell : public QWidget
{
    Q_OBJECT
public:
    explicit HistoricalRecordsCell(QWidget *parent = nullptr);
    ~HistoricalRecordsCell() override;

private:
    const QScopedPointer<Ui::HistoricalRecordsCell> ui;
};

#endif // HISTORICALRECORDSCELL_H
