#ifndef NEWTALKEXAMCELL_H
#define NEWTALKEXAMCELL_H

#include <QList>
#include <QScopedPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class LabelForm;

namespace Ui
{
class NewTalkExamCell;
}

// One part of the exam's answer card: a blue header bar with the part's title
// and a toggle that collapses the section, above a grid of number buttons,
// five to a row. A button's click goes on as sendNewTalkExam with this
// section's id. Indexes outside the buttons are ignored (nothing happens, an
// empty text comes back). The buttons are children of the button area.
class NewTalkExamCell : public QWidget
{
    Q_OBJECT
public:
    explicit NewTalkExamCell(QWidget *parent = nullptr);
    ~NewTalkExamCell() override;

    void setTitle(const QString &title);
    void setId(int id);
    // The number text that the next addLabelForm gives its button.
    void setNumber(const QString &number);
    // Adds a light-grey button with the given id and the number set last.
    void addLabelForm(int id);
    int getCount() const;
    // Makes button `index` send its click as if the learner had pressed it.
    void clickLabel(int index);
    void setLabelState(int index, int state);
    QString getFirstNumber() const;
    QString getLastNumber() const;
    // The numbers of the buttons in state 0, in button order.
    QStringList getUnansweredNumbers() const;

signals:
    void sendNewTalkExam(int sectionId, int id, const QString &number);

public slots:
    void receiveLabelForm(int id, const QString &number);

private slots:
    void on_toolButton_clicked(bool checked);

private:
    LabelForm *labelAt(int index) const;

    const QScopedPointer<Ui::NewTalkExamCell> ui;
    int id = 0;
    QString number;
    QList<LabelForm *> labels;
    const int columns = 5;
};

#endif // NEWTALKEXAMCELL_H
