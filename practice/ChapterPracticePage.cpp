/*
 * Switches one stacked layout between the chapter list and a practice form that is made on first
 * use. Starting a section from the list hands its data to the form and shows the form. The form's
 * return signal either goes back to the list and re-reads it, or, after a section practice, opens
 * the list's next row.
 */
#include "ChapterPracticePage.h"

#include <QStackedLayout>

#include "practice/ExamQuestionsWidget.h"
#include "practice/SingleQuestionModelFrom.h"

namespace
{
// The practice form's answers: go on with the section after this one, or back to the list.
constexpr int kNextSection = 0;
constexpr int kBackToList = 1;
} // namespace

ChapterPracticePage::ChapterPracticePage(QWidget *parent)
    : QWidget(parent)
    , stack(new QStackedLayout(this))
    , chapters(new ExamQuestionsWidget(this))
{
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(chapters);
    connect(chapters, &ExamQuestionsWidget::sendDataToSingleQuestionForm, this,
            &ChapterPracticePage::receiveSingleQuestionModelFrom);
}

void ChapterPracticePage::setSkinColor(const QString &colour)
{
    skinColor = colour;
    chapters->setSkinColor(colour);
    if (practice)
        practice->setSkinColor(colour);
}

void ChapterPracticePage::pageShown()
{
    // Re-reads the list only while it is the page showing; a visible practice form is left as it
    // is.
    if (stack->currentWidget() == chapters)
        chapters->initData();
}

void ChapterPracticePage::receiveSingleQuestionModelFrom(SqliteData *data, int type, QString twoclass)
{
    if (!practice) {
        practice = new SingleQuestionModelFrom(this);
        stack->addWidget(practice);
        // Queued: the form may be in the middle of its own end-of-section handling when it asks.
        connect(practice, &SingleQuestionModelFrom::sendQuestionsFormCloseEvent, this,
                &ChapterPracticePage::receiveSingReturn, Qt::QueuedConnection);
    }
    practiceType = type;
    // A skin set before the form existed reaches it here.
    practice->setSkinColor(skinColor);
    stack->setCurrentWidget(practice);
    practice->initData(data, type, twoclass);
}

void ChapterPracticePage::receiveSingReturn(int model)
{
    if (model == kBackToList) {
        stack->setCurrentWidget(chapters);
        chapters->initData();
    } else if (model == kNextSection && practiceType == 0) {
        // The next section is found from the list's current row, so the list must still mark the
        // row practised last. A type-1 practice gets no next section.
        chapters->openSection(chapters->getCurrentRow() + 1);
    }
}
