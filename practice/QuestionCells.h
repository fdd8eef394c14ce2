#ifndef QUESTIONCELLS_H
#define QUESTIONCELLS_H

#include <QList>

class QLayout;
class QScrollArea;
class QString;
class QWidget;
struct MainQuestion;
struct QuestionOption;
struct SubQuestion;

// Which question cell serves which question type code, the taking down of
// shown cells and the look of the area that shows them. Shared by every page
// that builds cells, so that they all agree.
class QuestionCells
{
public:
    enum Kind {
        NoCell,
        Choice,   // QuestionCellForm: 1, 2, 3, 4 (A1 to A4) and 6 (X)
        Matching, // B1CellForm: 7 (B1)
        Blank,    // BLANKCellForm: 10
        YesNo,    // YNCellForm: 11
        FreeText  // SIMPLE_CASE_EXPLAINECellForm: 12, 14, 16
    };

    static Kind kindOf(int typeCode);
    // The group's first question and its options, or null and none for a missing group or one
    // without questions: the choice cell is filled from these and refuses the null.
    static SubQuestion *firstQuestion(MainQuestion *group);
    static QList<QuestionOption *> firstOptions(MainQuestion *group);
    // Takes every item out of the layout and deletes it. Its widget is hidden at once and
    // deleted when control is back in the event loop: the cell whose own signal led here
    // may still be running its code.
    static void removeAll(QLayout *layout);
    // Gives the scroll area holding the cells its style sheet (the question colour and font).
    // QScrollArea::setWidget makes the widget it shows fill itself with the palette; a widget
    // polished before the sheet arrived (any page built inside a styled window) kept that grey
    // fill between the cells' labels until the sheet was set a second time. The shown widget
    // therefore stays unfilled and the viewport's sheet background shows through it.
    static void setAreaStyleSheet(QScrollArea *area, const QString &styleSheet);
    // Opens a new question-error report about the question in the skin colour, on the
    // window of `opener`; conType 1 for a question of a predicted paper. The report
    // deletes itself when closed.
    static void openErrorReport(const QWidget *opener, const QString &skinColor, int conType, int queId,
                                const QString &queText);
};

#endif // QUESTIONCELLS_H
