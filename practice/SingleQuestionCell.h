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
// answer by sendAnswerState. The cells keep their forms and what they answer.
class SingleQuestionCell : public QWidget
{
    Q_OBJECT
public:
    virtual void setSkinColor(const QString &colour);
    void setKeyword(const QString &keyword) { this->keyword = keyword; }
    // Reveals the right answer and, when there is one, the analysis.
    virtual void showAnswer();
    QString buttonStyle(bool filled, const QString &colour) const;

signals:
    void sendAnswerState(int index, int state, QString answer);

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
    // What the show-answer button does; the blank cell also stores the typed text.
    virtual void showAnswerClicked() { showAnswer(); }

    Widgets widgets{};
    QuestionCellActions *actions = nullptr;
    int viewMode = NormalView;
    QString rightAnswer;
    QString userAnswer;
    QString analysis;
    int index = 0;
    QString keyword;
};

#endif // SINGLEQUESTIONCELL_H
