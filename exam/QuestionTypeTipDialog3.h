#ifndef QUESTIONTYPETIPDIALOG3_H
#define QUESTIONTYPETIPDIALOG3_H

#include <QScopedPointer>
#include <QString>

#include "ExamTipDialog.h"

namespace Ui
{
class QuestionTypeTipDialog3;
}

// Asks before the paper is handed in: 确定 sends 0, 取消 sends nothing. It stays on top of the
// windows that stay on top.
class QuestionTypeTipDialog3 : public ExamTipDialog
{
    Q_OBJECT
public:
    explicit QuestionTypeTipDialog3(QWidget *parent = nullptr);
    ~QuestionTypeTipDialog3() override;

    void setContent(const QString &text);

signals:
    void sendSignal(int value);

public slots:
    void clickConfirm();
    void clickCancel();

private:
    const QScopedPointer<Ui::QuestionTypeTipDialog3> ui;
};

#endif // QUESTIONTYPETIPDIALOG3_H
