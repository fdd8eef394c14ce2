/*
 * A list row that shows one category name. A double click on the row or a click on its start
 * button emits sendYaTiCell with the index and category id given to setData. Enter and leave
 * events flip the hovered flag, and applyRowStyle picks the plain sheet or the tinted sheet;
 * setSkinColor re-applies it.
 */
#include "YaTiCell.h"

#include "ui_YaTiCell.h"

#include <QMouseEvent>

#include "core/PublicData.h"

namespace
{
const char kPlainRowStyle[] =
    "QWidget{border-bottom:1px solid rgb(230,230,230,255);background-color: none;}QLabel{border:0px;background:none;}";
const char kHoveredRowStyle[] = "QWidget{;background-color: rgb(%1);border-bottom:1px solid "
                                "rgb(230,230,230,255);}QLabel{border:0px;background:none;}";
const char kStartButtonStyle[] =
    "QPushButton{font: 75 11pt \"微软雅黑\";min-width:64px;min-height:23px;padding:0px 8px;"
    "border-radius:5px;border:1px solid "
    "rgb(%1);color:rgb(%1);}QPushButton:hover{color:rgb(255,255,255);background-color: rgb(%1);}";
} // namespace

YaTiCell::YaTiCell(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::YaTiCell)
{
    ui->setupUi(this);
}

YaTiCell::~YaTiCell() = default;

void YaTiCell::setData(int index, int cateId, const QString &name)
{
    this->index = index;
    this->cateId = cateId;
    ui->label_text->setText(name);
}

void YaTiCell::setSkinColor(const QString &colour)
{
    skinColor = colour;
    // The style has three %1 markers, and arg fills every one with the skin colour.
    ui->pushButton_startquestion->setStyleSheet(QString::fromUtf8(kStartButtonStyle).arg(colour));
    // A row under the mouse keeps its hover look, in the new skin's light colour.
    applyRowStyle();
}

void YaTiCell::setHovered(bool on)
{
    // Repeated enter or leave events leave the sheet as it is instead of setting it again.
    if (on == hovered)
        return;
    hovered = on;
    applyRowStyle();
}

void YaTiCell::applyRowStyle()
{
    ui->widget->setStyleSheet(
        hovered ? QString::fromLatin1(kHoveredRowStyle).arg(PublicData::getPublicData()->skinLightColor)
                : QString::fromLatin1(kPlainRowStyle));
}

void YaTiCell::mousePressEvent(QMouseEvent *event)
{
    // Taken here so that a press on a row does not reach the page below it.
    event->accept();
}

void YaTiCell::mouseDoubleClickEvent(QMouseEvent *event)
{
    emit sendYaTiCell(index, cateId);
    QWidget::mouseDoubleClickEvent(event);
}

void YaTiCell::enterEvent(QEvent *event)
{
    setHovered(true);
    QWidget::enterEvent(event);
}

void YaTiCell::leaveEvent(QEvent *event)
{
    setHovered(false);
    QWidget::leaveEvent(event);
}

void YaTiCell::on_pushButton_startquestion_clicked()
{
    emit sendYaTiCell(index, cateId);
}
