/*
 * Ties a question cell's favourite and note buttons and its answer saving to the database and the
 * shared answer-save queue. setQuestion is called for each question and resets the per-question
 * state. Favourite and note writes succeed or fail at once and report through SaveFailureNotice.
 * An answer may be stored, may fail, or may wait while another program holds the bank. Late
 * outcomes come back as queue signals, and takeOutcome keeps only the newest by order.
 * showSaveState shows the waiting or failure line and, once nothing waits, emits
 * storedAnswerToShow so the cell shows the answer the bank kept.
 */
#include "QuestionCellActions.h"

#include <QBoxLayout>
#include <QCursor>
#include <QDebug>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include "db/AnswerSaveQueue.h"
#include "db/SqliteClass.h"
#include "dialogs/SaveFailureNotice.h"
#include "practice/NoteDialog.h"
#include "widgets/IntoSight.h"

namespace
{
// The answer-log type of a learner's answer.
const QString kAnswerLogType = QStringLiteral("001");

const QString kAnswerSaveStateStyle = QStringLiteral("font: 75 11pt \"微软雅黑\";color: rgb(214, 84, 0);");

// The queue of answers, with its late outcomes told as those of the window's own saves are.
AnswerSaveQueue *answerSaves()
{
    // Each use of the queue goes through this call, so its late outcomes are reported like those
    // of direct saves.
    SaveFailureNotice::followAnswerQueue();
    return AnswerSaveQueue::instance();
}

// The box layout that holds the widget, looked for from `layout` down.
QBoxLayout *rowHolding(QLayout *layout, QWidget *widget)
{
    // The search is depth-first. The widget's own box layout is returned, and a null layout, or a
    // holding layout that is not a box layout, gives nullptr.
    if (!layout)
        return nullptr;
    if (layout->indexOf(widget) >= 0)
        return qobject_cast<QBoxLayout *>(layout);
    for (int i = 0; i < layout->count(); ++i) {
        // itemAt(i)->layout() is null for widget items, and the recursion returns nullptr for
        // those.
        if (QBoxLayout *row = rowHolding(layout->itemAt(i)->layout(), widget))
            return row;
    }
    return nullptr;
}
} // namespace

QuestionCellActions::QuestionCellActions(QPushButton *markButton, QPushButton *noteButton, FilledHover hover,
                                         QObject *parent)
    : QObject(parent)
    , markButton(markButton)
    , noteButton(noteButton)
    , saveStateLabel(new QLabel(markButton->parentWidget()))
    , hover(hover)
{
    // A line of its own right above the row of the buttons, which every cell form has: in the
    // row it would widen a narrow cell.
    saveStateLabel->setObjectName(QStringLiteral("answerSaveStateLabel"));
    saveStateLabel->setStyleSheet(kAnswerSaveStateStyle);
    saveStateLabel->setWordWrap(true);
    saveStateLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    saveStateLabel->hide();
    // The label is inserted only when the buttons' row sits inside a box-layout column; otherwise
    // it stays outside any layout and hidden.
    QBoxLayout *row = rowHolding(markButton->parentWidget()->layout(), markButton);
    if (auto *column = row ? qobject_cast<QBoxLayout *>(row->parent()) : nullptr) {
        column->insertWidget(column->indexOf(row), saveStateLabel);
        // Its words end where the row's buttons end, inside the row's own margin.
        saveStateLabel->setContentsMargins(0, 0, row->contentsMargins().right(), 0);
    }
    AnswerSaveQueue *saves = answerSaves();
    // Whether the waiting answers' file could be written changes with any answer's save.
    connect(saves, &AnswerSaveQueue::waitingChanged, this, [this] {
        // Other questions' waiting changes are ignored unless this question is waiting too.
        if (answerSaves()->isWaiting(questionId))
            showSaveState();
    });
    connect(saves, &AnswerSaveQueue::queuedSaveStored, this,
            [this](int queId, quint64 order, const QString &answer) { takeOutcome(queId, order, true, answer); });
    connect(saves, &AnswerSaveQueue::queuedSaveFailed, this,
            [this](int queId, quint64 order, const QString &) { takeOutcome(queId, order, false, QString()); });
    connect(saves, &AnswerSaveQueue::queuedSaveLeftOut, this,
            [this](int queId, quint64 order, const QString &, const QString &heldAnswer, const QString &heldTime) {
                // The bank holds an answer this cell did not show: it shows it now, and the next
                // answer goes in over it.
                if (queId == questionId && order > outcomeOrder) {
                    keptMark = {heldTime, heldAnswer};
                    keptAnswer = heldAnswer;
                }
                takeOutcome(queId, order, false, QString());
            });
}

// Every %1 is filled with the same colour. Outlined buttons are grey and fill with the colour on
// hover, and filled buttons use one of three hover looks.
QString QuestionCellActions::buttonStyle(bool filled, const QString &colour, FilledHover hover)
{
    const QString box = QStringLiteral("QPushButton{border-radius:5px;min-height:25px;min-width:82px;padding:0px 4px;"
                                       "font: 75 11pt \"微软雅黑\";");
    if (!filled) {
        return (box + QStringLiteral("border:1px solid  rgb(120, 120, 120);color: rgb(120, 120, 120);}"
                                     "QPushButton:hover{color: rgb(255, 255, 255);background-color: rgb(%1);"
                                     "border:1px solid  rgb(%1); }"))
            .arg(colour);
    }
    QString hoverPart;
    switch (hover) {
    case HoverWhiteBackground:
        hoverPart = QStringLiteral("QPushButton:hover{border:1px solid  rgb(120, 120, 120);"
                                   "background-color:rgb(255,255,255);color: rgb(120, 120, 120);}");
        break;
    case HoverGreyOutline:
        hoverPart =
            QStringLiteral("QPushButton:hover{border:1px solid  rgb(120, 120, 120);color: rgb(120, 120, 120);}");
        break;
    case HoverWhiteFirst:
        hoverPart = QStringLiteral("QPushButton:hover{background-color:rgb(255,255,255);"
                                   "border:1px solid  rgb(120, 120, 120);color: rgb(120, 120, 120);}");
        break;
    }
    return (box + QStringLiteral("color: rgb(255, 255, 255);background-color: rgb(%1);border:1px solid  rgb(%1);}") +
            hoverPart)
        .arg(colour);
}

// headingStyle(14, "0,120,215") gives a 14pt font in rgb(0,120,215).
QString QuestionCellActions::headingStyle(int points, const QString &colour)
{
    return QStringLiteral("font: 75 %1pt \"微软雅黑\";color: rgb(%2);").arg(QString::number(points), colour);
}

void QuestionCellActions::setUpOptionTable(QTableWidget *table)
{
    table->setShowGrid(false);
    table->setFocusPolicy(Qt::NoFocus);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
}

void QuestionCellActions::setSkinColor(const QString &colour, const QList<QPushButton *> &outlined)
{
    skinColor = colour;
    const QString outline = buttonStyle(false);
    for (QPushButton *button : outlined)
        button->setStyleSheet(outline);
}

void QuestionCellActions::setQuestion(int queId, bool isFavourite, const QString &note, const QString &shown,
                                      const AnswerMark &heldInBank)
{
    // Every per-question value is replaced, so nothing from the previous question shows or counts.
    questionId = queId;
    favourite = isFavourite;
    showFavourite();
    showNote(!note.isEmpty());
    shownAnswer = shown;
    keptAnswer = shown;
    keptMark = heldInBank;
    // Outcomes still on their way are of answers the bank took in order, so the last one counts.
    outcomeOrder = 0;
    answerNotKept = false;
    showSaveState();
}

bool QuestionCellActions::toggleFavourite()
{
    // The wanted state comes from the stored flag, not from the button, which has already toggled
    // itself.
    const bool wanted = !favourite;
    if (SqliteClass::instance()->setUserFav(questionId, wanted ? 1 : 0) != 0) {
        // The checkable button has already toggled itself; it must keep telling the stored state.
        showFavourite();
        SaveFailureNotice::failed(SaveFailureNotice::Favourite, SqliteClass::instance()->lastError(), markButton);
        return false;
    }
    SaveFailureNotice::succeeded(SaveFailureNotice::Favourite);
    // The flag changes only after a successful write.
    favourite = wanted;
    showFavourite();
    return true;
}

NoteDialog *QuestionCellActions::openNoteEditor()
{
    // The editor has no parent and deletes itself when closed.
    auto *editor = new NoteDialog(nullptr);
    noteEditor = editor;
    editor->setSkinColor(skinColor);
    QString stored;
    // A failed read is only logged, and the editor opens without text.
    if (SqliteClass::instance()->getUserNote(questionId, stored) != 0)
        logLastError();
    editor->showNear(QCursor::pos());
    // An empty stored note leaves the editor's text as it is.
    if (!stored.isEmpty())
        editor->setNoteText(stored);
    return editor;
}

bool QuestionCellActions::saveNote(const QString &text)
{
    // When this runs inside the editor's sendSaveNote emit, stayOpen lands before the editor
    // checks whether to close.
    if (SqliteClass::instance()->setUserNote(questionId, text) != 0) {
        // The learner's text stays in the open editor, to be copied or saved again.
        if (noteEditor)
            noteEditor->stayOpen();
        SaveFailureNotice::failed(SaveFailureNotice::Note, SqliteClass::instance()->lastError(), noteButton);
        return false;
    }
    SaveFailureNotice::succeeded(SaveFailureNotice::Note);
    // An empty note shows the button as "添加笔记" again.
    showNote(!text.isEmpty());
    return true;
}

bool QuestionCellActions::storeAnswer(const QString &answer, int state)
{
    // The shown answer is set first, so showSaveState can compare it with the kept one.
    shownAnswer = answer;
    quint64 order = 0;
    // keptMark is passed with the answer, and the queue fills order for matching outcomes later.
    switch (answerSaves()->save(questionId, answer, QString::number(state), kAnswerLogType, keptMark, &order)) {
    case AnswerSaveQueue::Failed:
        SaveFailureNotice::failed(SaveFailureNotice::Answer, SqliteClass::instance()->lastError(), markButton,
                                  questionId);
        // A failed save shows the "not saved" line and puts the kept answer back in the cell.
        takeOutcome(questionId, order, false, QString());
        return false;
    case AnswerSaveQueue::Stored:
        SaveFailureNotice::succeeded(SaveFailureNotice::Answer, questionId);
        takeOutcome(questionId, order, true, answer);
        break;
    case AnswerSaveQueue::Waiting:
        // A waiting save only shows its line; its outcome comes later through the queue signals.
        showSaveState();
        break;
    }
    // Both a stored and a waiting answer return true.
    return true;
}

void QuestionCellActions::takeOutcome(int queId, quint64 order, bool stored, const QString &answer)
{
    // Other questions and stale outcomes are dropped. If order 3 has been taken, a late order 2 is
    // ignored.
    if (queId != questionId || order <= outcomeOrder)
        return;
    outcomeOrder = order;
    // A failure leaves keptAnswer as it was, so the cell goes back to the last kept answer.
    answerNotKept = !stored;
    if (stored)
        keptAnswer = answer;
    showSaveState();
}

void QuestionCellActions::showSaveState()
{
    const bool waiting = answerSaves()->isWaiting(questionId);
    // Visibility is taken before the update, so bringing the label into view happens only when it
    // first appears.
    const bool shownBefore = saveStateLabel->isVisibleTo(saveStateLabel->parentWidget());
    QString state = QStringLiteral("答案没有保存");
    if (waiting) {
        state = QStringLiteral("答案等待保存:题库正被其他程序占用");
        // Only in memory, it goes with the program.
        if (!answerSaves()->keptOnDisk())
            state += QStringLiteral(";它没能写入磁盘,题库放开前程序结束的话这个答案会丢失");
    }
    saveStateLabel->setText(state);
    // The line shows while the answer waits or after the last outcome failed, and is hidden
    // otherwise.
    saveStateLabel->setVisible(waiting || answerNotKept);
    // The learner has just answered: the line that tells what became of it shows in the page.
    if (!shownBefore && saveStateLabel->isVisibleTo(saveStateLabel->parentWidget()))
        IntoSight::bringWhenPlaced(saveStateLabel);
    // While an answer waits, the shown answer is left alone.
    if (waiting)
        return;
    // If the cell shows "A" but the bank kept "B", "B" is emitted and becomes the shown answer.
    if (shownAnswer != keptAnswer) {
        shownAnswer = keptAnswer;
        emit storedAnswerToShow(keptAnswer);
    }
}

void QuestionCellActions::logLastError()
{
    qDebug() << SqliteClass::instance()->lastError();
}

void QuestionCellActions::logErrorReport(int queId)
{
    qDebug().noquote() << QStringLiteral("error report requested for question %1").arg(queId);
}

void QuestionCellActions::showFavourite()
{
    markButton->setText(favourite ? QStringLiteral("已收藏") : QStringLiteral("未收藏"));
    // The checkable button is set to the stored state whatever its own toggle did.
    markButton->setChecked(favourite);
    markButton->setStyleSheet(buttonStyle(favourite));
}

void QuestionCellActions::showNote(bool hasNote)
{
    noteButton->setText(hasNote ? QStringLiteral("已有笔记") : QStringLiteral("添加笔记"));
    noteButton->setStyleSheet(buttonStyle(hasNote));
}
