#ifndef BLANKCELLFORM_H
#define BLANKCELLFORM_H

#include "practice/SingleQuestionCell.h"

namespace Ui
{
class BLANKCellForm;
}

// The answer widget of a fill-in-the-blank question. The typed text is not
// judged: showing the answer stores it as a wrong answer and reports state 2,
// and the learner compares it with the shown blanks. showAnswer shows the
// answer labels only; the show-answer button also stores the typed text
// (chooseOption). In an exam each change of the text is reported instead, as
// state 2, or 0 once the box is empty again.
class BLANKCellForm : public SingleQuestionCell
{
    Q_OBJECT
public:
    explicit BLANKCellForm(QWidget *parent = nullptr);
    ~BLANKCellForm() override;

    // A search hit has the keyword highlighted; the question's own answer is put in the box.
    void setQuestion(int number, MainQuestion *question, int mode) override;
    // Shows the answer, stores the typed text (in practice only) and reports it.
    void chooseOption(int row) override;

private:
    Ui::BLANKCellForm *ui;
};

#endif // BLANKCELLFORM_H
