#ifndef MARKFORM_H
#define MARKFORM_H

#include <QWidget>

namespace Ui
{
class MarkForm;
}

// One row of the question list beside the question-list dialog's cells: the
// right or wrong icon, the favourite and note icons, and the row text.
class MarkForm : public QWidget
{
    Q_OBJECT
public:
    explicit MarkForm(QWidget *parent = nullptr);
    ~MarkForm() override;

    void setMark(bool favourite);
    void setNote(bool hasNote);
    // 1 right, 2 wrong (with their icons); any other value counts as unanswered
    // and leaves the icon as it was.
    void setQuestionState(int state);
    // Shown in full as the tool tip; the row shows as much as fits, ending in "…" when cut.
    void setTitle(const QString &text);
    int questionState() const { return state; }
    void setQuestionStateValue(int value) { state = value; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showTitle();

    Ui::MarkForm *ui;
    int state = 0;
    QString title;
};

#endif // MARKFORM_H
