#ifndef CLEARQUESTIONSRECORD_H
#define CLEARQUESTIONSRECORD_H

#include <QDialog>
#include <QString>

class DataToUiThreadClass;

namespace Ui
{
class ClearQuestionsRecord;
}

// The modal dialog in which the learner clears the answer records, the
// favourites or the notes of every question of one section. The clear runs on
// a background query thread while a progress bar follows the database's
// progress; a success closes the dialog. Every close emits sendUpdateClear so
// that the chapter list re-reads the section. Frameless; deletes itself when
// closed; the opener never deletes it. Owns its worker thread, and while the
// worker runs the dialog can neither be confirmed again nor closed, so no
// clear is cut off and no result reaches a destroyed dialog.
class ClearQuestionsRecord : public QDialog
{
    Q_OBJECT
public:
    explicit ClearQuestionsRecord(QWidget *parent = nullptr);
    ~ClearQuestionsRecord() override;

    void setSkinColor(const QString &colour);
    void setCateId(int cateId) { m_cateId = cateId; }
    void setTitle(const QString &text);
    void setMessage(const QString &text);

    // True from a confirmed clear until its result has arrived.
    bool isClearing() const { return m_clearing; }

signals:
    void sendUpdateClear();

public slots:
    void recieveSqliteClass(int ret);
    void receiveClearQuestions(int max, int value);
    // Esc would hide and delete the dialog without a close event; it closes it like the buttons do.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void on_pushButton_save_clicked();
    void on_pushButton_save_2_clicked();
    void on_pushButton_exit_clicked();

private:
    // Confirm, cancel and close are off while a clear runs.
    void setClearing(bool clearing);

    Ui::ClearQuestionsRecord *ui;
    int m_cateId = 0;
    bool m_clearing = false;
    DataToUiThreadClass *m_worker = nullptr;
};

#endif // CLEARQUESTIONSRECORD_H
