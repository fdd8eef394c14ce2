#ifndef SINGLEQUESTIONCELL_H
#define SINGLEQUESTIONCELL_H

#include <QString>
#include <QWidget>

#include "core/QuestionRecords.h"

class QLabel;
class QPushButton;
class QuestionCellActions;

// What the blank, yes/no and free-text cells have in common: each shows the
// group's first question with its number, type text, title, right answer and
// analysis, offers the favourite, note and error buttons, and reports an
// answer by sendAnswerState. In list mode (the question-list dialog) an answer
// waits for its owner's consent, as the choice cell's does. The cells keep
// their forms and what they answer.
class SingleQuestionCell : public QWidget
{
    Q_OBJECT
public:
    virtual void setSkinColor(const QString &colour);
    void setKeyword(const QString &keyword) { this->keyword = keyword; }
    // Reveals the right answer and, when there is one, the analysis.
    virtual void showAnswer();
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
    enum ViewMode { NormalView = 0, SearchView = 2 };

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
    // Fills number, type text, title and analysis from the group's first question, which it
    // returns; null (and the cell hidden) when the group cannot be shown. Mode 1 is a search hit.
    const SubQuestion *fillQuestion(int number, MainQuestion *question, int mode, const QString &cellName,
                                    bool typeWithMemo, int minOptions = 0);
    // The learner answered with that row: taken at once, or in list mode asked for.
    void answerWith(int row);

    Widgets widgets{};
    QuestionCellActions *actions = nullptr;
    int viewMode = NormalView;
    QString rightAnswer;
    QString userAnswer;
    QString analysis;
    int index = 0;
    QString keyword;
    // Showing the answer is how the learner answers (blank, free text), not just a look at it.
    bool answersByShowing = false;
    bool listMode = false;
};

#endif // SINGLEQUESTIONCELL_H
