/*
 * Sets up a modal, frameless, always-on-top date dialog. Its date field and calendar use the
 * Chinese locale and start on today. setDate can move the field to another date, and saving hands
 * that date out through sendDateTime. The three mouse handlers pass their events to the drag
 * helper.
 */
#include "SetExamTime.h"

#include "ui_SetExamTime.h"

#include "core/PublicData.h"
#include "dialogs/TranslucentLook.h"

#include <QCalendarWidget>
#include <QLocale>

SetExamTime::SetExamTime(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::SetExamTime)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    TranslucentLook::applyTo(this);
    // The flags are added to those already set, and this happens before the dialog is shown,
    // because setWindowFlags hides a visible window.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setModal(true);
    // The field and its calendar in Chinese whatever the system's locale (a C locale
    // would show "M/d/yy" and English month names).
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    ui->dateEdit->setLocale(chinese);
    ui->dateEdit->setDisplayFormat(chinese.dateFormat(QLocale::ShortFormat));
    ui->dateEdit->calendarWidget()->setLocale(chinese);
    ui->dateEdit->setDate(QDate::currentDate());
    // The calendar takes the field's width as setupUi left it; resizing the field later does not
    // change the calendar.
    ui->dateEdit->calendarWidget()->setFixedWidth(ui->dateEdit->width());
}

SetExamTime::~SetExamTime() = default;

void SetExamTime::setDate(const QDate &date)
{
    ui->dateEdit->setDate(date);
}

void SetExamTime::setSkinColor(const QString &color)
{
    // The colour goes inside rgb(), so "95,182,2" becomes rgb(95,182,2); %2 is its hover shade.
    ui->pushButton_save->setStyleSheet(
        QStringLiteral("QPushButton{border-image:none;border-radius:5px;color:rgb(255,255,255);"
                       "font: 14pt \"微软雅黑\";background-color:rgb(%1);}"
                       "QPushButton:hover{background-color:rgb(%2);}")
            .arg(color, PublicData::getHoverColor(color)));
}

void SetExamTime::on_pushButton_save_clicked()
{
    // The signal goes out before close(), so receivers get the date while the dialog, which
    // deletes itself on close, still exists.
    emit sendDateTime(ui->dateEdit->date());
    close();
}

void SetExamTime::on_pushButton_exit_clicked()
{
    close();
}

void SetExamTime::mousePressEvent(QMouseEvent *event)
{
    drag.press(this, event);
}

void SetExamTime::mouseMoveEvent(QMouseEvent *event)
{
    drag.move(this, event);
}

void SetExamTime::mouseReleaseEvent(QMouseEvent *event)
{
    drag.release(event);
}
