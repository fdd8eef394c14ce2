#ifndef MYCHECKBOX_H
#define MYCHECKBOX_H

#include <QCheckBox>

// A check box that carries an integer id and turns light grey while the
// pointer is over it. It has no style sheet of its own until first entered.
class MyCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit MyCheckBox(QWidget *parent = nullptr);

    void setId(int id) { this->id = id; }
    int getId() const { return id; }

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    int id = -1;
};

#endif // MYCHECKBOX_H
