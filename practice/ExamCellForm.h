#ifndef EXAMCELLFORM_H
#define EXAMCELLFORM_H

#include <QString>
#include <QWidget>

namespace Ui
{
class ExamCellForm;
}

// A row widget for one chapter section: its number and name, its number of
// questions, a time line, a start button, a small clear button that shows its
// icon only while the pointer is over the row, and two rings, questions
// answered and answered right, out of the number of questions. The chapter
// list paints its rows with QuestionCellDelegate instead; this widget serves
// pages that want real widgets per row.
class ExamCellForm : public QWidget
{
    Q_OBJECT
public:
    explicit ExamCellForm(QWidget *parent = nullptr);
    ~ExamCellForm() override;

    void setSkinColor(const QString &colour);
    // The start button's look: outlined, or filled with the skin colour.
    QString learnButtonStyle(bool filled) const;

    // The row's number counted from 1; setIndex takes it counted from 0.
    void setNumber(int number) { index = number - 1; }
    void setIndex(int value) { index = value; }
    // Shows "<index + 1>. <name>"; call after setNumber or setIndex.
    void setTitle(const QString &name);
    QString title() const { return titleText; }
    void setTotal(const QString &count);
    QString total() const { return totalText; }
    void setLastTime(const QString &text);
    QString lastTime() const;
    void setCateId(int id) { sectionId = id; }
    int cateId() const { return sectionId; }
    // Both rings are measured against the total set last (0 before any setTotal).
    void setProgress(const QString &doneText, const QString &rightText);
    int doneCount() const { return done; }
    int rightCount() const { return right; }

signals:
    void sendSingle(int index);
    // For a host that practises several sections at once; the row itself has
    // no control that asks for it.
    void sendManyQuestions(int index);
    void sendclear(int cateId, int index);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private slots:
    void on_pushButton_learn_clicked();
    void on_pushButton_clear_clicked();

private:
    Ui::ExamCellForm *ui;
    int sectionId = 0;
    QString totalText;
    int index = 0;
    int done = 0;
    int right = 0;
    QString skinColor;
    QString titleText;
};

#endif // EXAMCELLFORM_H
