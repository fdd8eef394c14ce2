#ifndef VIEWREPORTWRITER_H
#define VIEWREPORTWRITER_H

#include "core/QuestionRecords.h"

#include <QString>

class QTextEdit;

// Writes the paragraphs of a report at the end of a text editor: the exam report of a
// handed-in paper and the quick review of a category. A type heading is written when the
// type changes and a shared stem when the group changes, so the writer remembers the last
// type and group written until restart(). Every text goes in as plain text (a question
// that looks like HTML stays as written), in the format of the editor's cursor.
// GUI thread only; the editor is not owned.
class ViewReportWriter
{
public:
    // The verdicts of the questions of an exam report.
    struct Tally
    {
        int right = 0;
        int wrong = 0;
        int unanswered = 0;
        int total() const { return right + wrong + unanswered; }
    };

    explicit ViewReportWriter(QTextEdit *editor);

    // Forgets the last type and group, so the next group starts with its heading.
    void restart();
    // Each group of the part with its one question (numbered from 1 in every part), options,
    // right answer and the learner's answer; the verdicts are added to `tally`. A group
    // without a type record is headed by the part's type.
    void writeExamPart(const ExamPartData &part, Tally &tally);
    // One group of a quick review: its questions with the texts of their right options.
    // Returns the number of questions written.
    int writeQuickReviewGroup(const MainQuestion &group);

private:
    void writeHeading(int typeId, const QString &heading);
    void writeStem(int groupId, const QString &text);
    // A new paragraph at the end, as QTextEdit::append makes one, but never read as HTML.
    void appendParagraph(const QString &text);

    QTextEdit *m_editor;
    int m_lastTypeId = -1;
    int m_lastGroupId = -1;
};

#endif // VIEWREPORTWRITER_H
