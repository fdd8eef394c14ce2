#ifndef RADIOEXAMFORM_H
#define RADIOEXAMFORM_H

#include <QScopedPointer>
#include <QWidget>

namespace Ui
{
class RadioExamForm;
}

// The title chooser of the dialogue exam: 正高级职称 or 副高级职称. A top-level
// dialog window, on top, not modal; it deletes itself when it closes. Closing it by
// the title bar answers nothing. GUI thread only.
class RadioExamForm : public QWidget
{
    Q_OBJECT
public:
    explicit RadioExamForm(QWidget *parent = nullptr);
    ~RadioExamForm() override;

signals:
    // buttontype 0 confirmed, 1 cancelled; index 0 正高级职称, 1 副高级职称 (0 when cancelled).
    void sendRadioExam(int buttontype, int index);

private slots:
    void on_pushButton_ok_clicked();
    void on_pushButton_cancel_clicked();

private:
    const QScopedPointer<Ui::RadioExamForm> ui;
};

#endif // RADIOEXAMFORM_H
