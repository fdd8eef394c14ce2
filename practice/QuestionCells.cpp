/*
 * Helpers shared by the pages that lay out question cells. They map a type code to the cell kind
 * that shows it and fetch a group's first sub-question and its options. They also empty a layout
 * of its widgets, style a scroll area, and open the question error report centred on the page that
 * asked for it.
 */
#include "QuestionCells.h"
#include "dialogs/WindowPlacement.h"

#include <QLayout>
#include <QScrollArea>
#include <QWidget>

#include "core/QuestionRecords.h"
#include "online/ui/FeedBaceDialog.h"

QuestionCells::Kind QuestionCells::kindOf(int typeCode)
{
    switch (typeCode) {
    // Codes 1 to 4 and 6 share the choice cell; 5, 8, 9, 13, 15 and every unlisted code get no
    // cell.
    case 1:
    case 2:
    case 3:
    case 4:
    case 6:
        return Choice;
    case 7:
        return Matching;
    case 10:
        return Blank;
    case 11:
        return YesNo;
    case 12:
    case 14:
    case 16:
        return FreeText;
    default:
        return NoCell;
    }
}

SubQuestion *QuestionCells::firstQuestion(MainQuestion *group)
{
    // A null group or an empty list gives a null pointer.
    return group ? group->queList.value(0) : nullptr;
}

QList<QuestionOption *> QuestionCells::firstOptions(MainQuestion *group)
{
    const SubQuestion *first = firstQuestion(group);
    return first ? first->options : QList<QuestionOption *>();
}

void QuestionCells::removeAll(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            // Deletion waits for the event loop, so a widget whose own signal led here is not
            // destroyed mid-call.
            widget->deleteLater();
        }
        delete item;
    }
}

void QuestionCells::setAreaStyleSheet(QScrollArea *area, const QString &styleSheet)
{
    area->setStyleSheet(styleSheet);
    if (QWidget *shown = area->widget())
        shown->setAutoFillBackground(false);
}

void QuestionCells::openErrorReport(const QWidget *opener, const QString &skinColor, int conType, int queId,
                                    const QString &queText)
{
    auto *report = new FeedBaceDialog(nullptr);
    report->setSkinColor(skinColor);
    report->setFeedbackType(FeedBaceDialog::QuestionError);
    report->setQuestionInfo(conType, queId, queText);
    WindowPlacement::centreOn(report, opener);
    report->show();
}
