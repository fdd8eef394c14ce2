#ifndef LABELFORM_H
#define LABELFORM_H

#include <QString>
#include <QWidget>

class QPushButton;

// One number button of the exam's answer card. It shows the question's
// number and a colour for the state the exam window gives it (0 grey,
// 1 orange, 2 blue, anything else no background); a click sends the button's
// id and number. It reads nothing itself: the exam window sets everything.
class LabelForm : public QWidget
{
    Q_OBJECT
public:
    explicit LabelForm(QWidget *parent = nullptr);

    void setId(int id);
    // A sub-question number with one leading zero ("7.03") is shown without
    // it ("7.3"); "7.10" and plain numbers are shown as given.
    void setNumber(const QString &number);
    void setState(int state);
    int getState() const;
    QString getText() const;
    // Presses the button in code, so it sends exactly what a learner's click sends.
    void click();

signals:
    void sendClecked(int id, const QString &number);

private slots:
    void on_pushButton_clicked(bool checked);

private:
    QPushButton *pushButton;
    int id = 0;
    int state = 0;
    QString number;
};

#endif // LABELFORM_H
