#ifndef PROGRESSDIALOG_H
#define PROGRESSDIALOG_H

#include <QDialog>
#include <QScopedPointer>

namespace Ui
{
class ProgressDialog;
}

// A small frameless modal loading dialog: a message over a progress bar and a
// percentage. The percentage is the value over the maximum, whatever the
// minimum. It deletes itself when closed.
class ProgressDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ProgressDialog(QWidget *parent = nullptr);
    ~ProgressDialog() override;

    void setRange(int minimum, int maximum);
    // With a maximum of 0 there is no percentage to show: the bar moves and
    // the shown percentage stays as it was.
    void setValue(int value);
    void setText(const QString &text);

private:
    QScopedPointer<Ui::ProgressDialog> ui;
    float maximum = 0;
};

#endif // PROGRESSDIALOG_H
