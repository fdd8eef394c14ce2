#ifndef MOVEFUNCTIONSFORM_H
#define MOVEFUNCTIONSFORM_H

#include <QScopedPointer>
#include <QWidget>

namespace Ui
{
class MoveFunctionsForm;
}

// A frameless pop-up column of the more functions. Its codes are those of
// MainWidget::receiveMoveFunctionOutOutline; no screen shows it yet. It closes as
// soon as the pointer leaves it, and the exam-guide button closes it too.
// GUI thread only.
class MoveFunctionsForm : public QWidget
{
    Q_OBJECT
public:
    enum Code { OnlineCourse = 0, DataBackup = 1, Feedback = 2, ExamNews = 3, About = 4, DataRepair = 5 };

    explicit MoveFunctionsForm(QWidget *parent = nullptr);
    ~MoveFunctionsForm() override;

signals:
    void sendExamOutline(int id);
    void sendMoveFunctionOutOutline(int code);

protected:
    void leaveEvent(QEvent *event) override;

private slots:
    void on_pushButton_Feedback_clicked();
    void on_pushButton_4_clicked();
    void on_pushButton_kaishizhinan_clicked();
    void on_pushButton_about_clicked();
    void on_pushButton_examabout_clicked();
    void on_pushButton_zaixiankecheng_clicked();
    void on_pushButton_DataRecovery_clicked();

private:
    const QScopedPointer<Ui::MoveFunctionsForm> m_ui;
};

#endif // MOVEFUNCTIONSFORM_H
