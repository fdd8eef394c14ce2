#ifndef SIMPLE_CASE_EXPLAINECELLFORM_H
#define SIMPLE_CASE_EXPLAINECELLFORM_H

#include "practice/SingleQuestionCell.h"

namespace Ui
{
class SIMPLE_CASE_EXPLAINECellForm;
}

// The answer widget of a free-text question (case analysis, short answer):
// the learner writes an answer that is never judged. Showing the reference
// answer stores the written text as a wrong answer (in practice only), since
// only the learner can compare the two. In an exam each change of the text is
// reported instead, as state 2, or 0 once the box is empty again.
class SIMPLE_CASE_EXPLAINECellForm : public SingleQuestionCell
{
    Q_OBJECT
public:
    explicit SIMPLE_CASE_EXPLAINECellForm(QWidget *parent = nullptr);
    ~SIMPLE_CASE_EXPLAINECellForm() override;

    void setSkinColor(const QString &colour) override;
    // A search hit has the keyword highlighted; the question's own answer is put in the box.
    void setQuestion(int number, MainQuestion *question, int mode) override;
    // Reveals the reference answer; in practice stores a non-empty text and reports it.
    void showAnswer() override;
    // The same as showAnswer: showing the reference answer is how the learner answers.
    void chooseOption(int row) override;

private:
    Ui::SIMPLE_CASE_EXPLAINECellForm *ui;
};

#endif // SIMPLE_CASE_EXPLAINECELLFORM_H
