#ifndef QUESTIONTYPETIPDIALOG4_H
#define QUESTIONTYPETIPDIALOG4_H

#include <QScopedPointer>
#include <QString>

#include "ExamTipDialog.h"

namespace Ui
{
class QuestionTypeTipDialog4;
}

// Shows the score after hand-in; both of its buttons only close it. It stays on top of the
// windows that stay on top, and notices wait while it shows.
class QuestionTypeTipDialog4 : public ExamTipDialog
{
    Q_OBJECT
public:
    explicit QuestionTypeTipDialog4(QWidget *parent = nullptr);
    ~QuestionTypeTipDialog4() override;

    void setContent(const QString &text);

public slots:
    void clickConfirm();
    void clickCancel();

private:
    const QScopedPointer<Ui::QuestionTypeTipDialog4> ui;
};

#endif // QUESTIONTYPETIPDIALOG4_H
