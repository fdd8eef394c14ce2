#ifndef B1CELLOPTIONFORM_H
#define B1CELLOPTIONFORM_H

#include <QString>
#include <QStringList>
#include <QWidget>

#include "core/QuestionRecords.h"

namespace Ui
{
class B1CellOptionForm;
}

class QuestionCellActions;

// One question of a matching (B1) group: its text and a combo box of the
// group's option letters. A pick is judged, stored (practice and the records
// lists) and reported by sendAnswerState; the answer panel shows the right
// letter and the analysis on request. Created and owned by B1CellForm.
class B1CellOptionForm : public QWidget
{
    Q_OBJECT
public:
    enum Mode {
        StoringMode = 0, // practice and the records lists
        ExamMode = 1,
        SearchMode = 2
    };

    explicit B1CellOptionForm(QWidget *parent = nullptr);
    ~B1CellOptionForm() override;

    // Must come before setQuestion, which restores a stored pick among these letters.
    void setOptions(const QStringList &letters, bool autoShow);
    void setSkinColor(const QString &colour);
    void setKeyword(const QString &keyword) { this->keyword = keyword; }
    void setQuestion(int paperType, const QString &label, int number, SubQuestion *sub, int mode);
    void showAnswer();
    int getAnswerState() const { return answerState; }
    QString buttonStyle(bool filled, const QString &colour) const;

signals:
    void sendAnswerState(int number, int state, QString answer);
    void sendChangeError(int kind, int queId, QString questionText);

public slots:
    void receiveNoteButton(bool checked);
    void receiveSaveNote(QString str);
    void receiveIndexChange(QString answer);

private slots:
    void on_pushButton_showanswer_clicked();
    void on_pushButton_mark_clicked();
    void on_pushButton_error_clicked();

private:
    void restorePick(const QString &storedAnswer);

    Ui::B1CellOptionForm *ui;
    QuestionCellActions *actions;
    QString answer;
    QString userAnswer;
    QString prompt;
    int number = 0;
    int mode = StoringMode;
    int answerState = 0;
    QString keyword;
    int errorKind = 0;
    QString questionText;
    bool autoShowAnswer = true;
    // Set while a stored pick is put back: it is reported, but not stored again.
    bool restoring = false;
};

#endif // B1CELLOPTIONFORM_H
