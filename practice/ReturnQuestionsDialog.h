#ifndef RETURNQUESTIONSDIALOG_H
#define RETURNQUESTIONSDIALOG_H

#include <QDialog>
#include <QString>

namespace Ui
{
class ReturnQuestionsDialog;
}

// The report at the end of a section: the result text and the choice between
// the next section and the section list, sent by sendReturnQuestions. Made per
// use without a parent; frameless, modal, on top, deletes itself on close.
class ReturnQuestionsDialog : public QDialog
{
    Q_OBJECT
public:
    // The modes of setMessage: a section with a next one, the last section of its
    // sub-chapter, or a section opened from the study home.
    static constexpr int kNextSection = 0;
    static constexpr int kLastSection = 1;
    static constexpr int kFromStudyHome = 2;

    explicit ReturnQuestionsDialog(QWidget *parent = nullptr);
    ~ReturnQuestionsDialog() override;

    // Mode 1 (the last section of its sub-chapter) has no next section: the first
    // button then reads "取消" and only closes.
    void setMessage(const QString &text, int mode);
    void setSkinColor(const QString &colour);

signals:
    // 0 go on to the next section, 1 back to the section list.
    void sendReturnQuestions(int choice);

private slots:
    void on_pushButton_next_clicked();
    void on_pushButton_returnquestions_clicked();
    void on_pushButton_exit_clicked();

private:
    Ui::ReturnQuestionsDialog *ui;
    int mode = 0;
};

#endif // RETURNQUESTIONSDIALOG_H
