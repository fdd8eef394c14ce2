#ifndef B1CELLFORM_H
#define B1CELLFORM_H

#include <QString>
#include <QStringList>
#include <QWidget>

#include "core/QuestionRecords.h"

namespace Ui
{
class B1CellForm;
}

// The answer widget of a matching (B1) group: number, type, stem, the group's
// shared options as a table, and one B1CellOptionForm row per question. The
// rows answer, store, keep favourites and notes; the cell relays their state
// and error reports. The group's state is that of the row answered last.
class B1CellForm : public QWidget
{
    Q_OBJECT
public:
    explicit B1CellForm(QWidget *parent = nullptr);
    ~B1CellForm() override;

    void setSkinColor(const QString &colour);
    void setKeyword(const QString &keyword) { this->keyword = keyword; }
    void setAutoShowAnswer(bool on) { autoShowAnswer = on; }
    // Mode 0 practice and records lists, 1 exam, 2 search page. Rows may report
    // a restored pick already while this runs.
    void setQuestion(int paperType, const QString &label, int number, MainQuestion *question, int mode);
    void showAnswer();
    int getAnswerState() const { return answerState; }

signals:
    void sendB1State(int number, int state, QString answer);
    void sendChangeError(int kind, int queId, QString questionText);

private slots:
    void receiveAnswerState(int id, int state, QString answer);
    void receiveChangeError(int titletype, int queid, QString quetext);

private:
    void fillOptionTable(const QList<QuestionOption *> &options);

    Ui::B1CellForm *ui;
    QString skinColor;
    int mode = 0;
    int answerState = 0;
    QStringList optionLetters;
    QString keyword;
    bool autoShowAnswer = true;
};

#endif // B1CELLFORM_H
