#ifndef QUESTIONCELLFORM_H
#define QUESTIONCELLFORM_H

#include <QList>
#include <QString>
#include <QWidget>

#include "core/QuestionRecords.h"

namespace Ui
{
class QuestionCellForm;
}

class QShortcut;
class QuestionAnswerCellForm;
class QuestionCellActions;

// The answer widget of a choice question (single choice A1 to A4, multiple
// choice X): number, type, stem, question, one option row per choice and the
// answer area. In practice it judges, marks and stores every choice; in review
// (search hits) it judges and marks without storing; in an exam it only
// records the choice. Every choice is reported by sendState.
// A fill copies what it needs; the owner keeps and deletes the question group.
class QuestionCellForm : public QWidget
{
    Q_OBJECT
public:
    enum DisplayMode { PracticeMode = 0, ExamMode = 1, ReviewMode = 2 };

    explicit QuestionCellForm(QWidget *parent = nullptr);
    ~QuestionCellForm() override;

    void setSkinColor(const QString &colour);
    void setKeyword(const QString &keyword) { this->keyword = keyword; }
    // Practice fill, or review fill with mode 1. True when a stored answer opened the answer area.
    bool setQuestion(int number, MainQuestion *question, SubQuestion *sub, QList<QuestionOption *> options, int mode);
    // Exam-window fill: label is the shown number, number comes back as the index.
    void setTalkExamQuestion(int paperType, QString label, int number, MainQuestion *question, SubQuestion *sub,
                             QList<QuestionOption *> options);
    // Simulated-exam fill: the index is position - 1.
    void setExamQuestion(int number, int position, MainQuestion *question, SubQuestion *sub,
                         QList<QuestionOption *> options);
    // In list mode a choice is only requested from the owner by sendClicked.
    void setListMode(const int &on) { listMode = on != 0; }
    void setIndex(int index) { this->index = index; }
    void setAutoShowAnswer(bool on) { autoShowAnswer = on; }
    void showAnswer();
    int getAnswerState() const { return answerState; }
    // Takes the choice of a row as a click would, without the exam and list-mode gates.
    void chooseOption(int row);

    int getChoiceKind() const { return choiceKind; }
    int getQueId() const;
    bool getListMode() const { return listMode; }
    int getIndex() const { return index; }
    QString getUserAnswer() const { return userAnswer; }
    // The right answer without spaces, as it is judged.
    QString getRightAnswer() const;
    int getNumber() const { return int(numberValue); }
    void setAnswerState(int state) { answerState = state; }
    void setActionsHidden(bool hide);
    QString buttonStyle(bool on, const QString &colour) const;

signals:
    void sendState(int index, int state, QString answer);
    void sendClicked(int index, int row);
    void sendChangeError(int kind, int queId, QString questionText);
    void sendUpQuestion();
    void sendDownQuestion();
    void sendMark(int index, bool favourite);
    void sendNote(int index, bool hasNote);

public slots:
    void receiveclicked(int row);
    void slt_KeyGoods();
    void receiveNoteButton(bool checked);
    void receiveSaveNote(QString text);
    void receiveUpButton(bool checked);
    void receiveDownButton(bool checked);

private slots:
    void on_pushButton_showanswer_clicked();
    void on_pushButton_mark_clicked(bool checked);
    void on_pushButton_error_clicked();

private:
    // How tall an option row is made, by fill.
    enum RowHeightRule { PracticeRows, TalkExamRows, SimulatedExamRows };

    static int choiceKindForType(int typeCode);
    static int rowHeight(RowHeightRule rule, int pictureHeight, int textLength);
    QString questionHtml(const QString &text) const;
    void takeChoice(int row);
    void clearRows();
    void fillRows(const QList<QuestionOption *> &options, RowHeightRule rule, bool withShortcuts);
    void takeQuestionData(MainQuestion *question, SubQuestion *sub);
    void restoreAnswer();
    // The bank did not keep the answer given last: the answer it holds instead, as a fill shows it.
    void showStoredAnswer(const QString &answer);
    int checkAndStoreAnswer();

    Ui::QuestionCellForm *ui;
    QuestionCellActions *actions;
    int displayMode = PracticeMode;
    bool listMode = false;
    int index = 0;
    float numberValue = 0;
    bool answerShown = false;
    QList<QuestionAnswerCellForm *> rows;
    QList<QShortcut *> letterShortcuts;
    int letterBase = 'A';
    int choiceKind = 0;
    QString rightAnswer;
    QString userAnswer;
    QString analysis;
    int answerState = 0;
    QString keyword;
    bool autoShowAnswer = true;
    int errorKind = 0;
    QString questionText;
};

#endif // QUESTIONCELLFORM_H
