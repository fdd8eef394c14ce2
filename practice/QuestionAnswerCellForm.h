#ifndef QUESTIONANSWERCELLFORM_H
#define QUESTIONANSWERCELLFORM_H

#include <QWidget>

class AnswerCell_QLabel;
class QHBoxLayout;
class QLabel;

// One option of a choice question: a right/wrong mark, a radio or check-box
// picture and the option text. A click on the picture or the text reports the
// row; the choice cell decides what it means and tells the row what to show.
class QuestionAnswerCellForm : public QWidget
{
    Q_OBJECT
public:
    explicit QuestionAnswerCellForm(QWidget *parent = nullptr);

    void setRow(int row) { this->row = row; }
    int getRow() const { return row; }
    // Takes effect at the next setSelected.
    void setChoiceKind(int kind) { choiceKind = kind; }
    void setSelected(int state);
    int isSelected() const { return selected; }
    // Mark 1 right, 2 wrong (pictures only when show is set), anything else clears the picture.
    void setMark(int mark, bool show);
    int getMark() const { return mark; }
    // Returns the pixel height of the last picture in the text, 0 without pictures.
    int setOptionText(const QString &text);

signals:
    void sendclick(int row);

public slots:
    void receiveclick();

private:
    QHBoxLayout *horizontalLayout;
    QLabel *label_right;
    AnswerCell_QLabel *label_icon;
    AnswerCell_QLabel *label_text;
    int selected = 0;
    int row = 0;
    int mark = 0;
    int choiceKind = 0;
};

#endif // QUESTIONANSWERCELLFORM_H
