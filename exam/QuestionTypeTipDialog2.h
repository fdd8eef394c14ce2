#ifndef QUESTIONTYPETIPDIALOG2_H
#define QUESTIONTYPETIPDIALOG2_H

#include <QScopedPointer>
#include <QString>

#include "ExamTipDialog.h"

namespace Ui
{
class QuestionTypeTipDialog2;
}

// Asks before the learner enters another part of the paper: 确定 sends the
// index of that part, 取消 sends nothing.
class QuestionTypeTipDialog2 : public ExamTipDialog
{
    Q_OBJECT
public:
    explicit QuestionTypeTipDialog2(QWidget *parent = nullptr);
    ~QuestionTypeTipDialog2() override;

    // The texts are put in as they are: a "%2" inside one of them stays "%2".
    void setPartTexts(const QString &nextDescription, const QString &currentTitle, const QString &nextTitle);
    // The index of the part that 确定 sends.
    void setValue(int value);

signals:
    void sendNextSignal(int value);

public slots:
    void clickConfirm();
    void clickCancel();

private:
    const QScopedPointer<Ui::QuestionTypeTipDialog2> ui;
    int value = 0;
};

#endif // QUESTIONTYPETIPDIALOG2_H
