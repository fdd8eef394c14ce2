#ifndef QUESTIONCELLACTIONS_H
#define QUESTIONCELLACTIONS_H

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include "db/SqliteClass.h"

class NoteDialog;
class QLabel;
class QPushButton;
class QTableWidget;

// The favourite, note and stored-answer actions that every question cell
// offers, and the looks the cells share, kept once for all cell classes. It
// drives the cell's favourite and note buttons; the cell keeps its own slots
// and signals and calls in here. A save that fails is told to the learner
// (SaveFailureNotice); a failed read is only logged.
// A line beside the cell's buttons (made here, once for all cell forms) says while the
// question's answer waits for another program's lock, and that it was not saved when the
// bank did not take it; the cell then shows what the bank holds (storedAnswerToShow).
class QuestionCellActions : public QObject
{
    Q_OBJECT
public:
    // The cells' filled ("on") button looks differ only under the pointer.
    enum FilledHover {
        HoverWhiteBackground, // choice cell: white background, grey outline and text
        HoverGreyOutline,     // yes/no, free-text and blank cells: background stays, grey outline and text
        HoverWhiteFirst       // matching rows: as the choice cell, background named first
    };

    // Both buttons belong to the cell, which is also this object's parent.
    QuestionCellActions(QPushButton *markButton, QPushButton *noteButton, FilledHover hover, QObject *parent);

    static QString buttonStyle(bool filled, const QString &colour, FilledHover hover);
    QString buttonStyle(bool filled) const { return buttonStyle(filled, skinColor, hover); }
    // The look of a cell's number (28 points) or type name (14 points) in the skin colour.
    static QString headingStyle(int points, const QString &colour);
    // An option table of the choice and matching cells: columns stretched to the width, no grid,
    // headers or focus, whole rows selected.
    static void setUpOptionTable(QTableWidget *table);

    // The colour of later restyles and of the note editor. Of the cell's buttons only the
    // ones given are restyled now, all with the outline ("off") look until setQuestion.
    void setSkinColor(const QString &colour, const QList<QPushButton *> &outlined);
    // Takes the question's id, favourite flag, the answer the cell shows (none where the page offers
    // the question afresh) and what the bank held when the page read the question, which a new
    // answer goes in over; styles both buttons by them and the note.
    void setQuestion(int queId, bool favourite, const QString &note, const QString &shownAnswer,
                     const AnswerMark &heldInBank);

    int queId() const { return questionId; }
    bool isFavourite() const { return favourite; }

    // Writes the opposite favourite flag. The button shows the new state only
    // when the write succeeded; false otherwise.
    bool toggleFavourite();
    // Reads the stored note and opens a new editor near the pointer. The caller
    // connects the editor's sendSaveNote; the editor deletes itself when closed.
    NoteDialog *openNoteEditor();
    // Writes the note; on success the note button follows it. False after a failed write,
    // which keeps the editor this object opened last open with the learner's text.
    bool saveNote(const QString &text);
    // Stores the learner's answer with its state in the question row and the answer log, or,
    // while another program holds the bank, once it lets go and only over the answer the cell
    // showed (AnswerSaveQueue). False when the save failed at once; a waiting answer that is
    // given up or left out later is told then.
    bool storeAnswer(const QString &answer, int state);

    // One debug line holding the database's last error, quoted.
    static void logLastError();
    // The error-report button has no dialog of its own to open; the request is logged.
    static void logErrorReport(int queId);

signals:
    // The bank holds another answer to the question than the cell shows, the one given last
    // not having been kept (or one the cell did not give having gone in): the cell shows it.
    void storedAnswerToShow(const QString &answer);

private:
    void showFavourite();
    void showNote(bool hasNote);
    // An outcome of one of the question's answers, `order` as AnswerSaveQueue::save gave it;
    // an older one than the outcome taken last changes nothing.
    void takeOutcome(int queId, quint64 order, bool stored, const QString &answer);
    // The line beside the buttons and the answer shown, by the outcomes taken.
    void showSaveState();

    QPushButton *markButton;
    QPushButton *noteButton;
    QLabel *saveStateLabel;
    FilledHover hover;
    QString skinColor;
    QPointer<NoteDialog> noteEditor;
    int questionId = 0;
    bool favourite = false;
    // The answer the cell shows, the one it shows again when an answer is not kept (what the bank
    // holds as far as the outcomes tell, or what the page showed first), and whether the answer
    // given last was not kept.
    QString shownAnswer;
    QString keptAnswer;
    // What the bank held for the question as the cell last knew it: as the page read it, or as
    // an answer left out found it.
    AnswerMark keptMark;
    quint64 outcomeOrder = 0;
    bool answerNotKept = false;
};

#endif // QUESTIONCELLACTIONS_H
