/*
 * Writes through a cursor of its own at the document's end, not through the editor's cursor. Both
 * report methods pass headings and stems through writeHeading and writeStem. These skip the text
 * when its type or group id equals the last one written, and otherwise record the new id. Every
 * line ends up in appendParagraph.
 */
#include "ViewReportWriter.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

ViewReportWriter::ViewReportWriter(QTextEdit *editor)
    : m_editor(editor)
{
}

void ViewReportWriter::restart()
{
    m_lastTypeId = -1;
    m_lastGroupId = -1;
}

void ViewReportWriter::writeExamPart(const ExamPartData &part, Tally &tally)
{
    // Numbering restarts at 1 for each part and counts only groups that are written, since a
    // skipped group never reaches the increment.
    int number = 1;
    for (const MainQuestion *group : part.questions) {
        // The exam keeps each question's answer and verdict in its group's first record.
        if (!group || group->queList.isEmpty() || !group->queList.first())
            continue;
        const QuestionTypeData *type = group->queType;
        writeHeading(type ? type->queTypeId : part.queTypeId, type ? type->memo : part.memo);
        writeStem(group->cateListId, QLatin1Char('\n') + group->publicQueText);

        // The verdict comes from userStatus: 1 counts as right, 2 as wrong, and any other value as
        // unanswered.
        const SubQuestion &question = *group->queList.first();
        if (question.userStatus == 1)
            ++tally.right;
        else if (question.userStatus == 2)
            ++tally.wrong;
        else
            ++tally.unanswered;
        appendParagraph(QStringLiteral("\t(%1) %2").arg(QString::number(number), question.queText));
        for (const QuestionOption *option : question.options) {
            if (option)
                appendParagraph(QStringLiteral("\t\t%1\n").arg(option->optName + option->optText));
        }
        appendParagraph(QStringLiteral("\t\t正确答案：%1 您的答案：%2\n").arg(question.answer, question.userAnswer));
        ++number;
    }
}

int ViewReportWriter::writeQuickReviewGroup(const MainQuestion &group)
{
    const QuestionTypeData *type = group.queType;
    writeHeading(type ? type->queTypeId : group.queTypeId, QStringLiteral("  ") + (type ? type->memo : QString()));
    writeStem(group.cateListId, group.publicQueText);

    // Null records are skipped before numbering, so records null, A, B are numbered (1) and (2),
    // and the returned count matches.
    int number = 0;
    for (const SubQuestion *question : group.queList) {
        if (!question)
            continue;
        ++number;
        appendParagraph(QStringLiteral("\t(%1) %2").arg(QString::number(number), question->queText));
        // In the order of the answer's letters, not of the options.
        for (const QChar letter : question->answer) {
            for (const QuestionOption *option : question->options) {
                if (option && option->optName == letter)
                    appendParagraph(QStringLiteral("\t\t●") + option->optText);
            }
        }
        appendParagraph(QStringLiteral("\n"));
    }
    return number;
}

void ViewReportWriter::writeHeading(int typeId, const QString &heading)
{
    if (typeId == m_lastTypeId)
        return;
    appendParagraph(heading);
    m_lastTypeId = typeId;
}

void ViewReportWriter::writeStem(int groupId, const QString &text)
{
    if (groupId == m_lastGroupId)
        return;
    appendParagraph(text);
    m_lastGroupId = groupId;
}

void ViewReportWriter::appendParagraph(const QString &text)
{
    const QTextCursor editorCursor = m_editor->textCursor();
    QTextCursor end(m_editor->document());
    end.movePosition(QTextCursor::End);
    // In an empty document the first paragraph goes into the existing empty block, so the text
    // does not open with a blank line; later paragraphs get a new block in the cursor's block
    // format.
    if (m_editor->document()->isEmpty())
        end.setCharFormat(editorCursor.charFormat());
    else
        end.insertBlock(editorCursor.blockFormat(), editorCursor.charFormat());
    end.insertText(text);
}
