#ifndef SCROLLAREACELLFORM_H
#define SCROLLAREACELLFORM_H

#include <QString>
#include <QWidget>

#include "core/QuestionRecords.h"

class QScrollArea;
class QVBoxLayout;

// Shows one question group at a time in a scroll area: it makes the question
// cell that serves the group's type code (QuestionCells), fills it the way the
// hosting page needs (records lists and search page, exam window, simulated
// exam) and relays the cell's answer state by sendScrollState. Each add
// replaces the shown cell; the group stays the caller's.
class ScrollAreaCellForm : public QWidget
{
    Q_OBJECT
public:
    explicit ScrollAreaCellForm(QWidget *parent = nullptr);
    ~ScrollAreaCellForm() override;

    // Reads the question colour and font size from Config.ini. Style 0 paints the
    // scroll area in the question colour, style 1 leaves it transparent; the colour
    // applies to cells made afterwards.
    void setSkinColor(const QString &color, int style);
    void setFindText(const QString &text) { findText = text; }
    void setPaperType(int type) { paperType = type; }
    // The narrowest the view gets beside other panes; 500 pixels unless set.
    void setMinimumViewWidth(int width);

    // Mode 0 from the records lists, 1 from the search page (keyword highlighted, nothing stored).
    void addQuestion(MainQuestion *question, int index, int mode);
    // The exam window's question, headed by the answer card's label: every cell takes the
    // learner's answer from the group's first question, judges and reports answers and
    // stores nothing. With showAnswerNow, or after showAnswer, the answer shows at once.
    void addTalkExamQuestion(MainQuestion *question, int index, const QString &label, bool showAnswerNow);
    void addExamQuestion(MainQuestion *question, int index);

    // The shown cell shows its answer, and from now on the exam's cells show theirs as soon
    // as they are made.
    void showAnswer();
    // Of the shown cell: 0 unanswered, 1 right, 2 wrong (a written answer is 2); 0 when no
    // cell is shown.
    int getAnswerState() const;
    int getNumber() const { return number; }
    void clearCells();

    QString getQuestionColor() const { return questionColor; }
    QString getQuestionFont() const { return questionFont; }

signals:
    void sendScrollState(int index, int state, QString answer);

private slots:
    void receiveScrollState(int id, int state, QString useranswer);
    // The shown cell's error-report action: a report about that question.
    void receiveChangeError(int, int queid, QString queText);

private:
    // The shown cell, when there is one.
    QWidget *shownCell() const;
    // Takes down the shown cell and puts up an empty one for the group's type code, connected
    // and coloured; null for a code without a cell.
    QWidget *replaceCell(MainQuestion *question, int index);
    template <typename Cell> Cell *makeCell(void (Cell::*stateSignal)(int, int, QString));

    QVBoxLayout *verticalLayout;
    QScrollArea *scrollArea;
    QWidget *scrollAreaWidgetContents;
    QVBoxLayout *verticalLayout_add;

    QString questionColor;
    QString questionFont;
    QString skinColor;
    int number = 0;
    bool answerShown = false;
    int paperType = 0;
    QString findText;
};

#endif // SCROLLAREACELLFORM_H
