#ifndef SIMPLE_CASE_EXPLAINECELLFORM_H
#define SIMPLE_CASE_EXPLAINECELLFORM_H

#include <QString>
#include <QWidget>

#include "app/QuestionRecords.h"

namespace Ui
{
class SIMPLE_CASE_EXPLAINECellForm;
}

class QuestionCellActions;

// The answer widget of a free-text question (case analysis, short answer):
// the learner writes an answer that is never judged. Showing the reference
// answer stores the written text as a wrong answer (except for search hits),
// since only the learner can compare the two.
class SIMPLE_CASE_EXPLAINECellForm : public QWidget
{
    Q_OBJECT
public:
    explicit SIMPLE_CASE_EXPLAINECellForm(QWidget *parent = nullptr);
    ~SIMPLE_CASE_EXPLAINECellForm() override;

    void setSkinColor(const QString &colour);
    void setKeyword(const QString &keyword) { this->keyword = keyword; }
    // Mode 1 shows a search hit: the keyword is highlighted and nothing is stored.
    void setQuestion(int number, MainQuestion *question, int mode);
    // Reveals the reference answer; in normal mode stores a non-empty text and reports it.
    void showAnswer();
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

private:
    Ui::SIMPLE_CASE_EXPLAINECellForm *ui;
    QuestionCellActions *actions;
    int viewMode = 0;
    QString rightAnswer;
    QString userAnswer;
    QString analysis;
    int index = 0;
    QString keyword;
};

#endif // SIMPLE_CASE_EXPLAINECELLFORM_H
