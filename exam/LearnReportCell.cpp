/*
 * Wraps the generated row form. setData takes ownership of the record, shows its time through
 * chineseTimeText, and parses value1 as the report number that the delete button emits with the
 * row.
 */
#include "LearnReportCell.h"

#include "ui_LearnReportCell.h"

#include "core/ChineseTime.h"
#include "core/QuestionRecords.h"

LearnReportCell::LearnReportCell(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::LearnReportCell)
{
    ui->setupUi(this);
}

LearnReportCell::~LearnReportCell() = default;

void LearnReportCell::setData(SqliteData *record)
{
    if (!record)
        return;
    // reset deletes any record given before, so calling setData twice leaks nothing.
    this->record.reset(record);
    text = chineseTimeText(record->time);
    ui->label_text->setText(text);
    reportNumber = record->value1.toInt();
}

void LearnReportCell::setRow(int row)
{
    this->row = row;
}

int LearnReportCell::getReportNumber() const
{
    return reportNumber;
}

QString LearnReportCell::getText() const
{
    return text;
}

void LearnReportCell::on_pushButton_clicked()
{
    emit sendCellState(1, reportNumber, row);
}
