#ifndef YNCELLFORM_H
#define YNCELLFORM_H

#include "practice/SingleQuestionCell.h"

namespace Ui
{
class YNCellForm;
}

// The answer widget of a yes/no question: two radio choices, judged against
// the stored answer, stored in practice (not for search hits or in an exam)
// and reported by sendAnswerState. Only the group's first question is shown.
class YNCellForm : public SingleQuestionCell
{
    Q_OBJECT
public:
    explicit YNCellForm(QWidget *parent = nullptr);
    ~YNCellForm() override;

    // A search hit and an exam question are judged without storing; only practice shows the
    // answer at once.
    void setQuestion(int number, MainQuestion *question, int mode) override;
    void setAutoShowAnswer(bool on) { autoShowAnswer = on; }
    // Row 0 is option A, row 1 option B; other rows choose nothing.
    void chooseOption(int row) override;

private slots:
    void on_radioButton_clicked(bool checked);
    void on_radioButton_2_clicked(bool checked);

protected:
    // Unanswered when empty, else right or wrong against the stored answer; a letter of
    // neither option is wrong.
    int stateOf(const QString &answer) const override;

private:
    // In an exam: the title, options and answer where the exam's choice cell has them,
    // the title in the question view's colour and each option as tall as a choice row.
    void layOutAsExamChoice();
    // The radio buttons show the answer taken last, none before the first.
    void showChosen();
    // The bank did not keep the answer given last: the one it holds instead.
    void showStoredAnswer(const QString &answer);
    void choose(const QString &letter);

    Ui::YNCellForm *ui;
    QString optionALetter;
    QString optionBLetter;
    bool autoShowAnswer = true;
};

#endif // YNCELLFORM_H
