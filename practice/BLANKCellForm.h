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
// (chooseOption).
class BLANKCellForm : public SingleQuestionCell
{
    Q_OBJECT
public:
    explicit BLANKCellForm(QWidget *parent = nullptr);
    ~BLANKCellForm() override;

    // Mode 1 shows a search hit with the keyword highlighted.
    void setQuestion(int number, MainQuestion *question, int mode);
    // Shows the answer, stores the typed text (except for search hits) and reports it.
    void chooseOption(int row) override;

private:
    Ui::BLANKCellForm *ui;
};

#endif // BLANKCELLFORM_H
