#ifndef QUESTIONTYPETIPDIALOG5_H
#define QUESTIONTYPETIPDIALOG5_H

#include <QScopedPointer>
#include <QString>

#include "ExamTipDialog.h"

namespace Ui
{
class QuestionTypeTipDialog5;
}

// A notice with one button: the exam window tells why a move is refused.
class QuestionTypeTipDialog5 : public ExamTipDialog
{
    Q_OBJECT
public:
    explicit QuestionTypeTipDialog5(QWidget *parent = nullptr);
    ~QuestionTypeTipDialog5() override;

    void setContent(const QString &text);

public slots:
    void clickConfirm();

private:
    const QScopedPointer<Ui::QuestionTypeTipDialog5> ui;
};

#endif // QUESTIONTYPETIPDIALOG5_H
