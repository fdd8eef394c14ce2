#ifndef BLANKCELL_H
#define BLANKCELL_H

#include <QWidget>

namespace Ui
{
class BlankCell;
}

// One answer row for one blank of a fill-in-the-blank question: the blank's
// number and a one-line edit.
class BlankCell : public QWidget
{
public:
    explicit BlankCell(QWidget *parent = nullptr);
    ~BlankCell() override;

    // The label reads "第<number>空:"; the edit shows the text.
    void setBlank(int number, const QString &text);
    // The typed text without any "||", the separator that joins the blanks of
    // a stored answer, so one blank can never split into two.
    QString answerText() const;

private:
    Ui::BlankCell *ui;
};

#endif // BLANKCELL_H
