#ifndef BLANKCELLFORM_H
#define BLANKCELLFORM_H

#include <QString>
#include <QWidget>

#include "app/QuestionRecords.h"

namespace Ui
{
class BLANKCellForm;
}

class QuestionCellActions;

// The answer widget of a fill-in-the-blank question. The typed text is not
// judged: showing the answer stores it as a wrong answer and reports state 2,
// and the learner compares it with the shown blanks.
class BLANKCellForm : public QWidget
{
    Q_OBJECT
public:
    explicit BLANKCellForm(QWidget *parent = nullptr);
    ~BLANKCellForm() override;

    void setSkinColor(const QString &colour);
    void setKeyword(const QString &keyword) { this->keyword = keyword; }
    // Mode 1 shows a search hit with the keyword highlighted.
    void setQuestion(int number, MainQuestion *question, int mode);
    QString buttonStyle(bool filled, const QString &colour) const;
    // Shows the answer labels only; the show-answer button also stores the typed text.
    void showAnswer();

signals:
    void sendAnswerState(int index, int state, QString answer);

public slots:
    void receiveNoteButton(bool checked);
    void receiveSaveNote(QString str);

private slots:
    void on_pushButton_showanswer_clicked();
    void on_pushButton_mark_clicked();
    void on_pushButton_error_clicked();

private:
    Ui::BLANKCellForm *ui;
    QuestionCellActions *actions;
    int mode = 0;
    QString answer;
    QString userAnswer;
    QString prompt;
    int index = 0;
    QString keyword;
};

#endif // BLANKCELLFORM_H
