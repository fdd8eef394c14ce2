/*
 * Fills one recent-study row from the names and time it is given, and reports its row back when
 * its button is pressed; without a call to setData first, the button reports row 0.
 */
#include "HomePageTableCell.h"

#include "ui_HomePageTableCell.h"

#include "core/PublicData.h"
#include "db/SqliteClass.h"

HomePageTableCell::HomePageTableCell(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::HomePageTableCell)
{
    ui->setupUi(this);
}

HomePageTableCell::~HomePageTableCell() = default;

void HomePageTableCell::setData(int row, const QString &parentName, const QString &cateName,
                                const QString &questionText, const QDateTime &time)
{
    this->row = row;
    // The picture tags go before the join, so only text shows after the last ">".
    ui->label_text->setText(QStringLiteral("%1 > %2 > %3")
                                .arg(parentName, cateName, SqliteClass::instance()->removeImageTags(questionText)));
    ui->label_time->setText(time.toString(QStringLiteral("yyyy-MM-dd hh-mm-ss")));
}

void HomePageTableCell::setSkinColor(const QString &color)
{
    // The hover shade comes from PublicData for the given skin colour.
    ui->pushButton_learn->setStyleSheet(
        QStringLiteral("QPushButton{border-image:none;border-radius:5px;background-color:rgb(%1);"
                       "color:rgb(255,255,255);font: 75 12pt \"微软雅黑\";padding:0px 8px;}"
                       "QPushButton:hover{background-color:rgb(%2);}")
            .arg(color, PublicData::getHoverColor(color)));
}

void HomePageTableCell::on_pushButton_learn_clicked()
{
    emit sendTableCellData(row);
}
