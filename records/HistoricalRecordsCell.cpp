/*
 * Only sets up the cell's form; the cell adds no data or behaviour of its own.
 */
#include "HistoricalRecordsCell.h"

#include "ui_HistoricalRecordsCell.h"

HistoricalRecordsCell::HistoricalRecordsCell(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::HistoricalRecordsCell)
{
    ui->setupUi(this);
}

HistoricalRecordsCell::~HistoricalRecordsCell() = default;
