#ifndef YNCELLFORM_H
#define YNCELLFORM_H

#include "practice/SingleQuestionCell.h"

namespace Ui
{
class YNCellForm;
}

// The answer widget of a yes/no question: two radio choices, judged against
// the stored answer, stored (except for search hits) and reported by
// sendAnswerState. Only the group's first question is shown.
class YNCellForm : public SingleQuestionCell
{
    Q_OBJECT
public:
    explicit YNCellForm(QWidget *parent = nullptr);
    ~YNCellForm() override;

    // Mode 1 shows a search hit: the keyword is highlighted and choices are not stored.
    void setQuestion(int number, MainQuestion *question, int mode);
    void setAutoShowAnswer(bool on) { autoShowAnswer = on; }
    // Row 0 is option A, row 1 option B; other rows choose nothing.
    void chooseOption(int row) override;

private slots:
    void on_radioButton_clicked(bool checked);
    void on_radioButton_2_clicked(bool checked);

private:
    // The radio buttons show the answer taken last, none before the first.
    void showChosen();
    void choose(const QString &letter);

    Ui::YNCellForm *ui;
    QString optionALetter;
    QString optionBLetter;
    bool autoShowAnswer = true;
};

#endif // YNCELLFORM_H
