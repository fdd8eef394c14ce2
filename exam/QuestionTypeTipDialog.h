#ifndef QUESTIONTYPETIPDIALOG_H
#define QUESTIONTYPETIPDIALOG_H

#include <QScopedPointer>
#include <QStringList>

#include "ExamTipDialog.h"

namespace Ui
{
class QuestionTypeTipDialog;
}

// The paper's introduction when it has loaded, in two pages: first the list
// of its parts, then, after 确定, the first part's type description; the next
// 确定 closes it. Without any description the first 确定 closes it.
class QuestionTypeTipDialog : public ExamTipDialog
{
    Q_OBJECT
public:
    explicit QuestionTypeTipDialog(QWidget *parent = nullptr);
    ~QuestionTypeTipDialog() override;

    // One line "第n部分：name" per part.
    void setPartNames(const QStringList &names);
    // The parts' type descriptions, in part order.
    void setPartDescriptions(const QStringList &descriptions);

public slots:
    void clickConfirm();

private:
    const QScopedPointer<Ui::QuestionTypeTipDialog> ui;
    QStringList partDescriptions;
    int step = 0;
};

#endif // QUESTIONTYPETIPDIALOG_H
