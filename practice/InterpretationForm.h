#ifndef INTERPRETATIONFORM_H
#define INTERPRETATIONFORM_H

#include <QWidget>

class QVBoxLayout;

// The picture that explains the question types, shown while the pointer rests
// on the practice form's "题型解释" label. A frameless window of its own that
// hides itself when the pointer leaves it; its creator deletes it.
class InterpretationForm : public QWidget
{
    Q_OBJECT
public:
    explicit InterpretationForm(QWidget *parent = nullptr);
    ~InterpretationForm() override;

protected:
    void leaveEvent(QEvent *event) override;

private:
    QVBoxLayout *verticalLayout;
    QWidget *widget;
};

#endif // INTERPRETATIONFORM_H
