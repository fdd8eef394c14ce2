#ifndef SINGLEQUESTIONCELL_H
#define SINGLEQUESTIONCELL_H

#include <QString>
#include <QWidget>

#include "core/QuestionRecords.h"

class QLabel;
class QPushButton;
class QTextEdit;
class QuestionCellActions;

// What the blank, yes/no and free-text cells have in common: each shows the
// group's first question with its number, type text, title, right answer and
// analysis, offers the favourite, note and error buttons, and reports an
// answer by sendAnswerState. In list mode (the question-list dialog) an answer
// waits for its owner's consent, as the choice cell's does. The cells keep
// their forms and what they answer.
// In exam mode a cell writes nothing to the bank: an exam paper's question ids
// need not be the bank's, and the exam keeps its answers in memory. The cell
// then offers none of its buttons, keeps the answer hidden until showAnswer
// (the hand-in) and takes no answer after it.
class SingleQuestionCell : public QWidget
{
    Q_OBJECT
public:
    // Practice stores every answer; a search hit is only looked at (keyword highlighted,
    // nothing stored); an exam judges and reports without storing.
    enum FillMode { PracticeMode = 0, SearchMode = 1, ExamMode = 2 };

    virtual void setSkinColor(const QString &colour);
    void setKeyword(const QString &keyword) { this->keyword = keyword; }
    // Shows the group's first question; number is its position + 1. Any mode other than
    // SearchMode and ExamMode is practice.
    virtual void setQuestion(int number, MainQuestion *question, int mode) = 0;
    // The exam fill: the question is headed "(label) text" with the label of the exam's
    // answer card, and is reported by number itself, as the exam's choice cells do.
    void setTalkExamQuestion(const QString &label, int number, MainQuestion *question);
    // Reveals the right answer and, when there is one, the analysis.
    virtual void showAnswer();
    // 0 unanswered, 1 right, 2 wrong: of the answer taken last, or of the question's
    // own answer after a fill.
    int getAnswerState() const { return answerState; }
    QString buttonStyle(bool filled, const QString &colour) const;
    // In list mode an answer is only requested from the owner by sendClicked.
    void setListMode(bool on) { listMode = on; }
    // Takes an answer as the learner's action would, without the list-mode gate: the yes/no
    // cell's option row 0 or 1; for the blank and free-text cells, 0 shows and stores the answer.
    virtual void chooseOption(int row) = 0;

signals:
    void sendAnswerState(int index, int state, QString answer);
    void sendClicked(int index, int row);

public slots:
    void receiveNoteButton(bool checked);
    void receiveSaveNote(QString text);

private slots:
    void on_pushButton_showanswer_clicked();
    void on_pushButton_mark_clicked();
    void on_pushButton_error_clicked();

protected:
    // The children of the cell's form that every such cell has.
    struct Widgets
    {
        QLabel *number;
        QLabel *typeText;
        QLabel *title;
        QLabel *analysis;
        QLabel *rightAnswer;
        QPushButton *mark;
        QPushButton *note;
        QPushButton *showAnswer;
        QPushButton *error;
    };

    explicit SingleQuestionCell(QWidget *parent)
        : QWidget(parent)
    {
    }
    // Call once the form is set up: the answer panel starts hidden. The forms
    // share the object names of these children.
    template <typename Form> void setUpCell(Form *ui)
    {
        setUpCell(Widgets{ui->label_id, ui->textEdit_questiontypename, ui->textEdit_title, ui->textEdit_prompt,
                          ui->label_rigthanswer, ui->pushButton_mark, ui->pushButton_note, ui->pushButton_showanswer,
                          ui->pushButton_error});
    }
    void setUpCell(const Widgets &widgets);
    // For the cells answered by typing: in exam mode every change of the text is an answer.
    void takeTypedAnswers(QTextEdit *edit);
    // Fills number, type text, title and analysis from the group's first question, which it
    // returns; null (and the cell hidden) when the group cannot be shown.
    const SubQuestion *fillQuestion(int number, MainQuestion *question, int mode, const QString &cellName,
                                    bool typeWithMemo, int minOptions = 0);
    // The learner answered with that row: taken at once, or in list mode asked for; after
    // the hand-in of an exam not at all.
    void answerWith(int row);
    // The state an answer gets: unanswered when empty, else wrong, since only the learner can
    // compare a written answer with the reference.
    virtual int stateOf(const QString &answer) const;
    // After the hand-in of an exam the answer stands.
    bool answerClosed() const { return mode == ExamMode && answerShown; }

    Widgets widgets{};
    QuestionCellActions *actions = nullptr;
    int mode = PracticeMode;
    QString rightAnswer;
    QString userAnswer;
    int answerState = 0;
    QString analysis;
    int index = 0;
    QString keyword;
    // Showing the answer is how the learner answers (blank, free text), not just a look at it.
    bool answersByShowing = false;
    bool listMode = false;

private:
    void typedAnswerChanged();
    // Hides and disables the buttons: each of them writes to the bank or reveals the answer.
    void withdrawButtons();

    QString examLabel;
    QTextEdit *typedAnswer = nullptr;
    bool answerShown = false;
};

#endif // SINGLEQUESTIONCELL_H
