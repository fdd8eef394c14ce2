#ifndef NOTEDIALOG_H
#define NOTEDIALOG_H

#include <QDialog>
#include <QPoint>
#include <QString>

namespace Ui
{
class NoteDialog;
}

// The pop-up in which the learner edits the note of one question. It stores
// nothing itself: the opening cell receives the text by sendSaveNote and writes
// it, and keeps it open when the write fails. Frameless, modal, deletes itself
// when closed; the opener never deletes it.
//
// From the keyboard: Tab leaves the text for 保存 and the close button, Ctrl+Enter
// saves, and Esc closes only while the text is as it was given (typed text is
// dropped only by the close button).
class NoteDialog : public QDialog
{
    Q_OBJECT
public:
    explicit NoteDialog(QWidget *parent = nullptr);
    ~NoteDialog() override;

    void setSkinColor(const QString &colour);
    // Always plain text, so that a note that looks like HTML comes back unchanged.
    void setNoteText(const QString &text);
    // Shows the dialog with its bottom-right corner just above the point, kept
    // inside the available area of the screen that holds the point.
    void showNear(const QPoint &globalPoint);
    // Called by the receiver of sendSaveNote when the note could not be stored: the
    // editor then stays open with the text instead of closing.
    void stayOpen();

signals:
    void sendSaveNote(QString note);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Esc closes only while the text is as it was given.
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void on_pushButton_save_clicked();
    void on_pushButton_exit_clicked();

private:
    Ui::NoteDialog *ui;
    QString skinColor;
    bool m_stayOpen = false;
    // The text as it was given, to tell typed text from it.
    QString m_givenText;
};

#endif // NOTEDIALOG_H
