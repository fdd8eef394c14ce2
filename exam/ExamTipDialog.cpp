#include "ExamTipDialog.h"

ExamTipDialog::ExamTipDialog(Qt::WindowType hint, QWidget *parent)
    : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | hint);
    setModal(true);
    setAttribute(Qt::WA_DeleteOnClose);
}
