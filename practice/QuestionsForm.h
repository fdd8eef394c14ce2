#ifndef QUESTIONSFORM_H
#define QUESTIONSFORM_H

#include <QDialog>
#include <QList>
#include <QModelIndex>
#include <QString>

#include "core/QuestionRecords.h"
#include "practice/ElapsedClock.h"

namespace Ui
{
class QuestionsForm;
}

class CellRowHeights;
class DataToUiThreadClass;
class MarkForm;
class MyMessageBox;
class QTimer;

// A whole chapter at once: one question cell per question in a table, each the
// cell its question type has on the practice page, a collapsible list beside
// it with one row per question (number, start of the text, favourite, note and
// right or wrong icons), and an elapsed-time clock. The learner answers in
// order: an answer is refused while the question before is unanswered, and so
// is the next question while the current one is.
//
// The question-bank page creates it once and reuses it for every chapter.
// It owns its background query thread, its clock timer, its message box and
// the question groups of the current load.
class QuestionsForm : public QDialog
{
    Q_OBJECT
public:
    explicit QuestionsForm(QWidget *parent = nullptr);
    ~QuestionsForm() override;

    void setSkinColor(const QString &colour);
    // Loads the chapter of the row (value1 id, value2 name); the caller keeps the row.
    void initData(SqliteData *chapter);

signals:
    // 10 when a load starts, then 10 + i once list row i is built.
    void sendPressValue(int value);
    void sendQuestionsFormCloseEvent();

public slots:
    void receiveQuestion(int ret, QList<MainQuestion *> questions);
    void receiveTimeOut();
    void receiveMark(int id, bool state);
    void receiveNote(int id, bool state);
    void receiveState(int id, int state);
    void receiveUpQestion();
    void receiveDownQestion();
    void receiveQuestionCellClicked(int id, int clickedid);

private slots:
    void on_tableWidget_button_clicked(const QModelIndex &index);
    void on_pushButton_showbutton_clicked(bool checked);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildRows();
    // The cell that the question's type has on the practice page, filled and connected; it asks
    // this dialog before it takes an answer.
    QWidget *makeCell(int row, MainQuestion *group, SubQuestion *sub);
    template <typename Cell> QWidget *answerCell(int row, MainQuestion *group);
    // Selects a list row and scrolls the cells to it, as a click on the row does.
    void goToRow(int row);
    void showRule(const QString &message);
    MarkForm *markAt(int row) const;

    Ui::QuestionsForm *ui;
    CellRowHeights *rowHeights;
    DataToUiThreadClass *worker = nullptr;
    QTimer *timer = nullptr;
    QList<MainQuestion *> questions;
    int progressBase = 0;
    ElapsedClock clock;
    MyMessageBox *messageBox;
    QString skinColor;
};

#endif // QUESTIONSFORM_H
