#ifndef EXAMTIPDIALOG_H
#define EXAMTIPDIALOG_H

#include <QDialog>

// What the exam's tip dialogs share: frameless, application-modal while
// shown, and destroyed when closed, since the exam window makes a new one for
// every tip. The subclass gives the one further window hint it needs.
class ExamTipDialog : public QDialog
{
    Q_OBJECT
protected:
    ExamTipDialog(Qt::WindowType hint, QWidget *parent);
};

#endif // EXAMTIPDIALOG_H
