/*
 * A frameless, always-on-top popup of function buttons. Each button reports one id through
 * sendMoveFunctionOutOutline, while the guide button sends sendExamOutline(-1) and closes the
 * popup. The popup also closes as soon as the pointer leaves it, so a press has to land while the
 * pointer is still inside.
 */
#include "MoveFunctionsForm.h"
#include "ui_MoveFunctionsForm.h"

#include "db/SqliteClass.h"
#include "dialogs/TranslucentLook.h"

MoveFunctionsForm::MoveFunctionsForm(QWidget *parent)
    : QWidget(parent)
    , m_ui(new Ui::MoveFunctionsForm)
{
    m_ui->setupUi(this);
    TranslucentLook::applyTo(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint);
    m_ui->pushButton_set->hide();
    // A failed count (-1) hides the guide as an empty syllabus does.
    if (SqliteClass::instance()->getExamOutlineCount() <= 0)
        m_ui->pushButton_kaishizhinan->hide();
}

MoveFunctionsForm::~MoveFunctionsForm() = default;

void MoveFunctionsForm::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    close();
}

void MoveFunctionsForm::on_pushButton_kaishizhinan_clicked()
{
    // Only the guide button closes the popup itself; for the others, closing is left to
    // leaveEvent.
    emit sendExamOutline(-1);
    close();
}

void MoveFunctionsForm::on_pushButton_zaixiankecheng_clicked()
{
    emit sendMoveFunctionOutOutline(OnlineCourse);
}

void MoveFunctionsForm::on_pushButton_4_clicked()
{
    emit sendMoveFunctionOutOutline(DataBackup);
}

void MoveFunctionsForm::on_pushButton_Feedback_clicked()
{
    emit sendMoveFunctionOutOutline(Feedback);
}

void MoveFunctionsForm::on_pushButton_examabout_clicked()
{
    emit sendMoveFunctionOutOutline(ExamNews);
}

void MoveFunctionsForm::on_pushButton_about_clicked()
{
    emit sendMoveFunctionOutOutline(About);
}

void MoveFunctionsForm::on_pushButton_DataRecovery_clicked()
{
    emit sendMoveFunctionOutOutline(DataRepair);
}
