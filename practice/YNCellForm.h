#ifndef YNCELLFORM_H
#define YNCELLFORM_H

#include <QString>
#include <QWidget>

#include "app/QuestionRecords.h"

namespace Ui
{
class YNCellForm;
}

class QuestionCellActions;

// The answer widget of a yes/no question: two radio choices, judged against
// the stored answer, stored (except for search hits) and reported by
// sendAnswerState. Only the group's first question is shown.
class YNCellForm : public QWidget
{
    Q_OBJECT
public:
    explicit YNCellForm(QWidget *parent = nullptr);
    ~YNCellForm() override;

    void setSkinColor(const QString &colour);
    void setKeyword(const QString &keyword) { this->keyword = keyword; }
    // Mode 1 shows a search hit: the keyword is highlighted and choices are not stored.
    void setQuestion(int number, MainQuestion *question, int mode);
    void setAutoShowAnswer(bool on) { autoShowAnswer = on; }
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
    void on_radioButton_clicked(bool checked);
    void on_radioButton_2_clicked(bool checked);
    void on_pushButton_error_clicked();

private:
    void choose(const QString &letter);

    Ui::YNCellForm *ui;
    QuestionCellActions *actions;
    int viewMode = 0;
    QString rightAnswer;
    QString userAnswer;
    QString analysis;
    int index = 0;
    QString optionALetter;
    QString optionBLetter;
    QString keyword;
    bool autoShowAnswer = true;
};

#endif // YNCELLFORM_H
