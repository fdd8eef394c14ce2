#ifndef WAITINGFORM_H
#define WAITINGFORM_H

#include <QScopedPointer>
#include <QWidget>

namespace Ui
{
class WaitingForm;
}

// The loading veil a screen lays over itself while its background query
// thread works: a translucent dark layer with a spinner and "正在加载请稍候..."
// centred in whatever rectangle the owner gives it. The owner places, shows,
// hides, re-fits and deletes it; the spinner runs from construction on.
class WaitingForm : public QWidget
{
    Q_OBJECT
public:
    explicit WaitingForm(QWidget *parent = nullptr);
    ~WaitingForm() override;

private:
    const QScopedPointer<Ui::WaitingForm> ui;
};

#endif // WAITINGFORM_H
