/*
 * Runs one exam paper in its own window. A setter picks the parts and adds one answer-card section
 * for each, and a worker then reads the questions. These arrive type by type at
 * receiveTalkQuestion until receiveTalkError ends the load, dropping the parts and sections
 * without questions so that parts and activeSections stay index-aligned, then starting the clock
 * and the first question. Every move goes through a section button to receiveNewTalkExam, which
 * enforces the part and question-type rules until hand-in. Handing in scores the card, shows the
 * answers and gives the parts to the report window.
 */
#include "NewTalkExamForm.h"
#include "ui_NewTalkExamForm.h"

#include <QCloseEvent>
#include <QDebug>
#include <QProcess>
#include <QTimer>

#include <algorithm>

#include "core/FailureLog.h"
#include "core/PublicData.h"
#include "core/PublicIniData.h"
#include "db/DataToUiThreadClass.h"
#include "db/SaveFailureCause.h"
#include "db/SqliteClass.h"
#include "dialogs/MyMessageBox.h"
#include "dialogs/WindowPlacement.h"
#include "exam/ExamPaperParts.h"
#include "exam/HelpDialog.h"
#include "exam/NewTalkExamCell.h"
#include "exam/QuestionTypeTipDialog.h"
#include "exam/QuestionTypeTipDialog2.h"
#include "exam/QuestionTypeTipDialog3.h"
#include "exam/QuestionTypeTipDialog4.h"
#include "exam/QuestionTypeTipDialog5.h"
#include "exam/ViewReport.h"
#include "exam/WaitingForm.h"

namespace
{
const int kMultipleChoice = 6;
const int kDialogueTask = 7;
const int kLessonDialogueTask = 8;
const int kPredictedPaperTask = 16;
const int kSecretPaperTask = 17;
const int kSimulatedTask = 18;
// setTalkExam reads with the lesson task when the source equals kLessonBankSource, and
// kSimulatedSource also picks the empty-paper message in showNoQuestions.
const int kLessonBankSource = 4;
const int kSimulatedSource = 1;
// A talkKind equal to kShortLayout gives a paper of 5400 seconds, shown as 01:30:00; any other
// talkKind gives 7200 seconds, shown as 02:00:00.
const int kShortLayout = 2;
const int kShortPaperSeconds = 5400;
const int kPaperSeconds = 7200;
// The program started when the calculator setting is empty.
const char kDefaultCalculator[] = "xcalc";

// Two digits, as a clock shows them.
QString clockPart(int value)
{
    // Pads to width 2 in base 10 with zeros, so 5 gives "05" and 12 stays "12"; a value of 100 or
    // more keeps all its digits.
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

bool isCaseAnalysis(int type)
{
    // These are the two types that the no-return rules in receiveNewTalkExam, on_btn_last_clicked
    // and on_btn_next_clicked single out.
    return type == 3 || type == 4;
}

bool &clocksHeld()
{
    // A function-local static, so holdClocks and every window's constructor use one flag for the
    // whole process.
    static bool held = false;
    return held;
}
} // namespace

NewTalkExamForm::NewTalkExamForm(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::NewTalkExamForm)
    , clockHeld(clocksHeld())
{
    ui->setupUi(this);
    // Closing deletes the window, also when closeWithMessage closes it, and that runs the
    // destructor.
    setAttribute(Qt::WA_DeleteOnClose);
    // The window's blue is its own background only, so the card and the question view keep theirs.
    setAttribute(Qt::WA_StyledBackground);
    // Answer changes in the question view reach receiveState, which writes them into the record on
    // screen.
    connect(ui->widget_cellform, &ScrollAreaCellForm::sendScrollState, this, &NewTalkExamForm::receiveState);
    // closeEvent and the destructor both clear this mark again, so another exam window can open
    // afterwards.
    SqliteClass::instance()->setExamWindowOpen(true);
    // The form's text is a pattern; the counts show from the first moment on, under the veil too.
    showAnswerCount();
}

NewTalkExamForm::~NewTalkExamForm()
{
    // Stops a paper still loading and drops what it drew before anything below goes.
    delete worker;
    // messageBox, helpDialog and reportWindow are made without a parent, so nothing else deletes
    // them.
    delete messageBox;
    // A calculator still open goes with the exam.
    if (calculator)
        calculator->close();
    delete helpDialog;
    delete reportWindow;
    // The question view's cell points into the records deleted below.
    ui->widget_cellform->clearCells();
    // Also when the window goes without being closed, so another exam can open.
    SqliteClass::instance()->setExamWindowOpen(false);
    // allParts holds every part, including the ones dropped from parts, so each part and its
    // question records are deleted here exactly once.
    for (ExamPartData *part : qAsConst(allParts)) {
        qDeleteAll(part->questions);
        delete part;
    }
}

void NewTalkExamForm::holdClocks(bool held)
{
    clocksHeld() = held;
}

void NewTalkExamForm::setSkinColor(const QString &colour)
{
    ui->widget_cellform->setSkinColor(colour, 0);
    ui->widget_cellform->setStyleSheet(QStringLiteral("background-color:rgb(255,255,255,255)"));
}

void NewTalkExamForm::setTalkExam(int kind, int source)
{
    // talkKind is set only here, and it picks the length of the paper's clock.
    talkKind = kind;
    beginSetUp(source);
    allParts = ExamPaperParts::dialogueExamParts(kind);
    addSections();
    // Video-lesson sources are read with the lesson task; every other source uses the dialogue
    // task.
    const int task = source == kLessonBankSource ? kLessonDialogueTask : kDialogueTask;
    // startWorker calls this lambda at once, after addSections has filled parts, so the worker
    // gets every part of the paper.
    startWorker([this, task](DataToUiThreadClass *thread) { thread->setTypeCountTask(task, parts); });
}

void NewTalkExamForm::setSimulatedExam(const QList<ExamPartData *> &chosen)
{
    setWindowTitle(QStringLiteral("模拟考场"));
    beginSetUp(kSimulatedSource);
    allParts = ExamPaperParts::simulatedExamParts(chosen);
    addSections();
    startWorker([this](DataToUiThreadClass *thread) { thread->setTypeCountTask(kSimulatedTask, parts); });
}

void NewTalkExamForm::setYaTiExam(int cateId, int paperType)
{
    // Predicted and secret papers differ only in the window title, the worker task and the table
    // their parts are read from.
    showPaperParts(QStringLiteral("押题版"), paperType, cateId, kPredictedPaperTask, false);
}

void NewTalkExamForm::setMiJuanExam(int cateId, int paperType)
{
    showPaperParts(QStringLiteral("密卷版"), paperType, cateId, kSecretPaperTask, true);
}

void NewTalkExamForm::showPaperParts(const QString &title, int paperType, int cateId, int task, bool secret)
{
    setWindowTitle(title);
    // paperType serves both as the source that decides whether a report is made and as the card's
    // paper type.
    beginSetUp(paperType);
    ui->widget_cellform->setPaperType(paperType);
    SqliteClass *sqlite = SqliteClass::instance();
    // A secret paper's parts come from its own group table, the tables its questions are drawn from.
    const int result = secret ? sqlite->getMjExamParts(allParts, cateId) : sqlite->getYtExamParts(allParts, cateId);
    // A failed read is logged and remembered but does not stop setup. receiveTalkError later
    // refuses to start if any remembered failure says the bank was in use, and otherwise goes on
    // with whatever parts were read.
    if (result != 0)
        noteReadFailure(sqlite->lastError());
    // The reorder happens before the sections are made, so the section order follows the moved
    // part order.
    ExamPaperParts::moveCasePartsBack(allParts);
    addSections();
    const QList<int> types = ExamPaperParts::typesOf(parts);
    startWorker([task, cateId, types](DataToUiThreadClass *thread) {
        thread->setTask(task, cateId);
        thread->setTypeList(types);
    });
}

void NewTalkExamForm::beginSetUp(int paperSource)
{
    source = paperSource;
    // Clears the numbering and counters that receiveTalkQuestion and receiveState build up, before
    // any question of the new paper arrives.
    numbering.reset();
    indexInPart = 0;
    answeredCount = 0;
    // The form's text is a pattern: the clock shows the paper's time from the first moment on,
    // also behind the notice of a window that closes before the paper comes.
    showClock();
    // The waiting form covers the window until receiveTalkError closes it.
    showWaitingForm();
}

void NewTalkExamForm::addSections()
{
    // Sections are made in allParts order. sections.at(i) stays tied to allParts.at(i) because
    // receiveTalkQuestion adds each question to a part and its button to the section at the same
    // index.
    for (ExamPartData *part : qAsConst(allParts)) {
        auto *section = new NewTalkExamCell(nullptr);
        connect(section, &NewTalkExamCell::sendNewTalkExam, this, &NewTalkExamForm::receiveNewTalkExam);
        section->setTitle(part->title);
        ui->verticalLayout->addWidget(section, 0, Qt::AlignTop);
        sections << section;
    }
    // parts starts out as every part; receiveTalkQuestion searches it by type, and
    // receiveTalkError narrows it to the parts that have questions.
    parts = allParts;
}

void NewTalkExamForm::startWorker(const std::function<void(DataToUiThreadClass *)> &giveTask)
{
    // The worker is made once and reused, with its signals connected only at that first time.
    if (!worker) {
        worker = new DataToUiThreadClass;
        connect(worker, &DataToUiThreadClass::sendTalkQuesion, this, &NewTalkExamForm::receiveTalkQuestion);
        connect(worker, &DataToUiThreadClass::sendTalkError, this, &NewTalkExamForm::receiveTalkError);
    }
    // wait blocks until any earlier run has ended, so a task is never changed while the thread
    // still runs; on a thread that is not running it returns at once.
    worker->wait();
    giveTask(worker);
    worker->start(QThread::InheritPriority);
}

void NewTalkExamForm::showWaitingForm()
{
    if (!waitingForm)
        waitingForm = new WaitingForm(this);
    // Sized to the whole window; resizeEvent keeps it that size.
    waitingForm->setGeometry(rect());
    waitingForm->show();
    waitingForm->raise();
}

void NewTalkExamForm::receiveTalkQuestion(int type, QList<MainQuestion *> list)
{
    // indexInPart numbers the buttons inside a part. It restarts at 0 only when a list of another
    // type arrives, so two lists of one type in a row keep counting: lists of 3 and then 2 give
    // ids 0 to 4.
    if (lastLoadedType != -1 && lastLoadedType != type)
        indexInPart = 0;
    lastLoadedType = type;

    // The parts of a paper have distinct types: the list goes to the first part of its type.
    const int partIndex = [this, type] {
        for (int i = 0; i < parts.size(); ++i) {
            if (parts.at(i)->queTypeId == type)
                return i;
        }
        return -1;
    }();
    // A type with no matching part, or a part without a section, cannot be shown; its records are
    // deleted here, since nothing else keeps them.
    if (partIndex < 0 || partIndex >= sections.size()) {
        qDeleteAll(list);
        return;
    }
    // numbers.at(i) labels list.at(i); the group test chooses how numbering counts the list.
    const QStringList numbers = numbering.numberList(list, SqliteClass::isGroupType(type));
    NewTalkExamCell *section = sections.at(partIndex);
    for (int i = 0; i < list.size(); ++i) {
        parts.at(partIndex)->questions << list.at(i);
        // setNumber must come before addLabelForm, which copies the number into the new button.
        section->setNumber(numbers.at(i));
        section->addLabelForm(indexInPart++);
    }
}

void NewTalkExamForm::noteReadFailure(const QString &failure)
{
    FailureLog::write(failure);
    readFailures << failure;
}

void NewTalkExamForm::receiveTalkError(int ret)
{
    // A failure is noted only for ret -1. If the worker is already gone, the database class's last
    // error is recorded instead.
    if (ret == -1)
        noteReadFailure(worker ? worker->lastError() : SqliteClass::instance()->lastError());
    if (waitingForm)
        waitingForm->close();
    delete worker;
    worker = nullptr;
    // Another program held the bank, while the parts or the questions were read: the paper is
    // not what the learner chose, so none starts.
    if (std::any_of(readFailures.cbegin(), readFailures.cend(), SaveFailureCause::isInUse)) {
        closeWithMessage(QStringLiteral("题库正被其他程序占用,试题没有读出.请等它放开后再开始考试."));
        return;
    }

    // Only parts with questions stay, and totalCount adds up their questions: parts of 10, 0 and 5
    // questions leave two parts and a totalCount of 15.
    parts.clear();
    for (ExamPartData *part : qAsConst(allParts)) {
        if (!part->questions.isEmpty()) {
            parts << part;
            totalCount += part->questions.size();
        }
    }
    activeSections.clear();
    // A section holds exactly as many buttons as its part holds questions, so the same emptiness
    // test keeps sections aligned with parts. Deleting an empty section also takes it out of the
    // layout.
    for (NewTalkExamCell *section : qAsConst(sections)) {
        if (section->getCount() > 0)
            activeSections << section;
        else
            delete section;
    }
    sections = activeSections;

    prepareClock();
    showAnswerCount();
    // An empty range makes a bar move to and fro as if work went on behind the
    // empty paper's notice.
    ui->progress_question_count->setRange(0, qMax(totalCount, 1));

    QStringList titles;
    QStringList descriptions;
    for (int i = 0; i < activeSections.size(); ++i) {
        // Ids become the new positions, so the part index in each button's signal matches parts
        // and activeSections after pruning.
        activeSections.at(i)->setId(i);
        titles << parts.at(i)->title;
        descriptions << parts.at(i)->memo;
    }
    // Clicking the first button goes the same way as a learner's click, so the first question
    // shows and its button takes state 1.
    if (!parts.isEmpty()) {
        qDebug() << "TempNewTalkExamCellList.size()" << activeSections.size();
        activeSections.first()->clickLabel(0);
    }
    if (totalCount > 0) {
        auto *description = new QuestionTypeTipDialog(nullptr);
        description->setPartNames(titles);
        description->setPartDescriptions(descriptions);
        // The exam has begun: the clock runs while the learner reads the description.
        timer->start(1000);
        WindowPlacement::centreOn(description, this);
        description->show();
    } else {
        // With no questions at all, the window says why and closes.
        showNoQuestions();
    }
}

void NewTalkExamForm::prepareClock()
{
    // The time bar counts up from 0 to the paper's seconds while remainingSeconds counts down from
    // the same number, for example 7200.
    remainingSeconds = talkKind == kShortLayout ? kShortPaperSeconds : kPaperSeconds;
    ui->progress_time->setRange(0, remainingSeconds);
    ui->progress_time->setValue(0);
    showClock();
    // The timer is made once, and only receiveTalkError starts it.
    if (!timer) {
        timer = new QTimer(this);
        timer->setObjectName(QStringLiteral("countdown"));
        // With the flag held, the timer still fires, but nothing is connected, so the countdown,
        // the shown time and the bar never move.
        if (!clockHeld)
            connect(timer, &QTimer::timeout, this, &NewTalkExamForm::receiveTimeOut);
    }
}

void NewTalkExamForm::showClock()
{
    const QString total = talkKind == kShortLayout ? QStringLiteral("01:30:00") : QStringLiteral("02:00:00");
    ui->label_time->setText(QStringLiteral("考试时间：%1      已用时间：%2:%3:%4")
                                .arg(total, clockPart(clockHours), clockPart(clockMinutes), clockPart(clockSeconds)));
}

void NewTalkExamForm::receiveTimeOut()
{
    ++clockSeconds;
    ++elapsedSeconds;
    // Each tick moves the shown time and elapsedSeconds one step forward and remainingSeconds one
    // step back.
    --remainingSeconds;
    // remainingSeconds reaches 0 once, so an open paper is asked to be handed in only once, and
    // the timer is gone after that tick.
    if (remainingSeconds == 0) {
        // Not deleted inside its own signal: it goes once this tick is over.
        timer->stop();
        timer->deleteLater();
        timer = nullptr;
        if (!handedIn)
            on_btn_submit_clicked();
    }
    // Carries seconds into minutes and minutes into hours: after 00:59:59 the next tick shows
    // 01:00:00.
    if (clockSeconds > 59) {
        clockSeconds = 0;
        if (clockMinutes + 1 < 60) {
            ++clockMinutes;
        } else {
            ++clockHours;
            clockMinutes = 0;
        }
    }
    showClock();
    // The bar's value equals its maximum on the tick that reaches 0.
    ui->progress_time->setValue(elapsedSeconds);
}

void NewTalkExamForm::showAnswerCount()
{
    // Called once at construction, after each answer change and when loading ends.
    ui->label_question_count->setText(
        QStringLiteral("试题总数：%1题      已答：%2题").arg(totalCount).arg(answeredCount));
    ui->progress_question_count->setValue(answeredCount);
}

void NewTalkExamForm::showNoQuestions()
{
    // Only the simulated exam sends the learner back to choose again; every other source reports
    // that the database gave no questions.
    closeWithMessage(source == kSimulatedSource ? QStringLiteral("没有您想要的题,请到模拟考场重新勾选.")
                                                : QStringLiteral("没有在数据库中获取到题目."));
}

void NewTalkExamForm::closeWithMessage(const QString &text)
{
    if (!messageBox)
        messageBox = new MyMessageBox(nullptr);
    messageBox->setMessage(text);
    WindowPlacement::centreOn(messageBox, this);
    // exec blocks until the message is dismissed. The close that follows has the window deleted,
    // so callers return right after this call.
    messageBox->exec();
    close();
}

void NewTalkExamForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (waitingForm)
        waitingForm->setGeometry(rect());
}

void NewTalkExamForm::closeEvent(QCloseEvent *event)
{
    // A paper still loading stops here; nothing it drew is handed out afterwards.
    if (worker)
        worker->cancel();
    // Cleared here as well as in the destructor, because the window is deleted only later.
    SqliteClass::instance()->setExamWindowOpen(false);
    event->accept();
}

// --- Moving through the paper ---

void NewTalkExamForm::receiveNewTalkExam(int part, int id, QString number)
{
    // Every section's clicks come here. Before loading ends activeSections is empty, so every
    // click is dropped, as is any id that names no loaded question.
    if (part < 0 || part >= parts.size() || part >= activeSections.size() || id < 0 ||
        id >= parts.at(part)->questions.size())
        return;
    if (!handedIn) {
        // Before hand-in the learner stays in partInProgress: a later part needs the part-change
        // confirmation and an earlier one is refused. After hand-in any question can be opened.
        if (part > partInProgress) {
            requestPartChange(part);
            return;
        }
        if (part < partInProgress) {
            showNotice(QStringLiteral("不可返回上一题型。"));
            return;
        }
        // Leaving a question inside the part; the first question of a part just entered is
        // reached from the part before, whose rules no longer apply.
        const int lastIndex = currentSection()->getCount() - 1;
        if (part == currentPart && currentIndex >= 0 && currentIndex < lastIndex) {
            const int type = currentType();
            const QString answer = currentAnswer();
            // A multiple-choice answer of exactly one letter blocks leaving; no letters, or two
            // and more, pass.
            if (type == kMultipleChoice && answer.length() == 1) {
                showNotice(QStringLiteral("当前题型为多选题，必须选择两个及以上或者不选才能进入下一题。"));
                return;
            }
            // In a case-analysis part other than the first, and from any question but the first,
            // the current question must be answered and the target at most one step ahead. From
            // index 2, index 3 passes but index 4 (4 - 2 = 2) is refused.
            if (isCaseAnalysis(type) && currentPart != 0 && currentIndex != 0) {
                if (answer.isEmpty()) {
                    showNotice(QStringLiteral("当前题型为不可回退,不能进入该题。"));
                    return;
                }
                if (id - currentIndex > 1) {
                    showNotice(QStringLiteral("前面还有未答的题，不能进入该题!"));
                    return;
                }
            }
        }
    }
    showQuestion(part, id, number);
}

void NewTalkExamForm::showQuestion(int part, int id, const QString &number)
{
    currentIndex = id;
    currentPart = part;
    currentNumber = number;
    // The question being left gets its final card look: state 2 if the view reports an answer,
    // else 0. shownIndex -1 means no question has shown yet.
    if (!handedIn && shownIndex != -1)
        activeSections.at(shownPart)->setLabelState(shownIndex, ui->widget_cellform->getAnswerState() != 0 ? 2 : 0);
    shownPart = part;
    shownIndex = id;
    MainQuestion *question = parts.at(part)->questions.at(id);
    // The record takes its part's type before the view reads it.
    question->queTypeId = parts.at(part)->queTypeId;
    ui->widget_cellform->addTalkExamQuestion(question, id, number, handedIn);
    // After hand-in the colours that showScore set stay as they are.
    if (!handedIn)
        activeSections.at(part)->setLabelState(id, 1);
}

void NewTalkExamForm::on_btn_last_clicked()
{
    if (activeSections.isEmpty())
        return;
    // At a part's first question the previous part's last question is asked for. Before hand-in
    // receiveNewTalkExam refuses it, since it lies before partInProgress.
    if (currentIndex <= 0) {
        if (currentPart == 0)
            return;
        NewTalkExamCell *previous = activeSections.at(currentPart - 1);
        receiveNewTalkExam(currentPart - 1, previous->getCount() - 1, previous->getLastNumber());
        return;
    }
    if (!handedIn) {
        if (currentType() == kMultipleChoice && currentAnswer().length() == 1) {
            showNotice(QStringLiteral("当前题型为多选题，必须选择两个及以上或者不选才能进入上一题。"));
            return;
        }
        // Before hand-in a case-analysis question cannot be left backwards, answered or not.
        if (isCaseAnalysis(currentType())) {
            showNotice(QStringLiteral("当前题型为不可回退，不能返回上一题"));
            return;
        }
    }
    // The move goes through the button, so the checks in receiveNewTalkExam and the card update in
    // showQuestion apply as for a click.
    currentSection()->clickLabel(currentIndex - 1);
}

void NewTalkExamForm::on_btn_next_clicked()
{
    if (activeSections.isEmpty())
        return;
    if (currentIndex < currentSection()->getCount() - 1) {
        if (!handedIn) {
            if (currentType() == kMultipleChoice && currentAnswer().length() == 1) {
                showNotice(QStringLiteral("当前题型为多选题，必须选择两个及以上或者不选才能进入下一题。"));
                return;
            }
            if (isCaseAnalysis(currentType()) && currentAnswer().isEmpty()) {
                showNotice(QStringLiteral("当前题型为不可回退，此题还未答，不能进入下一题"));
                return;
            }
        }
        currentSection()->clickLabel(currentIndex + 1);
        return;
    }
    // At a part's last question there are three cases. Before hand-in, moving on asks the
    // part-change confirmation; after hand-in, the next part opens at once; at the paper's last
    // part, an open paper goes to hand-in.
    if (currentPart < activeSections.size() - 1) {
        if (!handedIn) {
            if (currentPart >= partInProgress)
                requestPartChange(currentPart + 1);
        } else {
            currentIndex = 0;
            receiveNewTalkExam(currentPart + 1, 0, activeSections.at(currentPart + 1)->getFirstNumber());
        }
        return;
    }
    if (!handedIn)
        on_btn_submit_clicked();
}

void NewTalkExamForm::requestPartChange(int part)
{
    // Callers pass a part that follows another, so part - 1 is a valid index.
    const ExamPartData *previous = parts.at(part - 1);
    const ExamPartData *next = parts.at(part);
    // The previous part counts as done only if none of its buttons is in state 0 and the view
    // reports the question on screen as answered. That question's button is in state 1 until it is
    // left, so the first test cannot see it.
    const bool previousDone =
        activeSections.at(part - 1)->getUnansweredNumbers().isEmpty() && ui->widget_cellform->getAnswerState() != 0;
    if (!previousDone) {
        showNotice(QStringLiteral("当前题型[%1]还有未答完的题，不能进入[%2]！").arg(previous->title, next->title));
        return;
    }
    auto *confirm = new QuestionTypeTipDialog2(nullptr);
    confirm->setValue(part);
    confirm->setPartTexts(next->memo, previous->title, next->title);
    connect(confirm, &QuestionTypeTipDialog2::sendNextSignal, this, &NewTalkExamForm::receiveNextSignal);
    WindowPlacement::centreOn(confirm, this);
    confirm->show();
    // Kept so that handing in can close it.
    partChangeQuestion = confirm;
}

void NewTalkExamForm::receiveNextSignal(int index)
{
    // The index comes from the dialog's setValue; a confirmation for a part already reached, or
    // one outside the card, is dropped.
    if (index <= partInProgress || index >= activeSections.size())
        return;
    currentIndex = 0;
    // Raised before the click, so receiveNewTalkExam lets the first question of the new part
    // through.
    partInProgress = index;
    activeSections.at(index)->clickLabel(0);
}

void NewTalkExamForm::receiveState(int id, int state, QString answer)
{
    Q_UNUSED(id)
    Q_UNUSED(state)
    SubQuestion *question = questionOnScreen();
    if (!question)
        return;
    question->userAnswer = answer;
    question->userStatus = ui->widget_cellform->getAnswerState();
    // Recounted over all parts on every change. A record counts when its first sub-question's
    // status is not 0.
    answeredCount = 0;
    for (const ExamPartData *part : qAsConst(parts)) {
        for (const MainQuestion *record : part->questions) {
            if (!record->queList.isEmpty() && record->queList.first()->userStatus != 0)
                ++answeredCount;
        }
    }
    showAnswerCount();
}

void NewTalkExamForm::showNotice(const QString &text)
{
    // Each notice is a new window without a parent.
    auto *notice = new QuestionTypeTipDialog5(nullptr);
    notice->setContent(text);
    WindowPlacement::centreOn(notice, this);
    notice->show();
}

SubQuestion *NewTalkExamForm::questionOnScreen() const
{
    // Reads currentPart and currentIndex, which showQuestion sets together with shownIndex. It
    // gives null before any question has shown, or when the record has no sub-question.
    if (shownIndex < 0 || currentPart < 0 || currentPart >= parts.size())
        return nullptr;
    const QList<MainQuestion *> &questions = parts.at(currentPart)->questions;
    if (currentIndex < 0 || currentIndex >= questions.size() || questions.at(currentIndex)->queList.isEmpty())
        return nullptr;
    return questions.at(currentIndex)->queList.first();
}

QString NewTalkExamForm::currentAnswer() const
{
    const SubQuestion *question = questionOnScreen();
    return question ? question->userAnswer : QString();
}

int NewTalkExamForm::currentType() const
{
    // When no part is current the type is 0, which matches none of the types the rules check.
    return currentPart >= 0 && currentPart < parts.size() ? parts.at(currentPart)->queTypeId : 0;
}

NewTalkExamCell *NewTalkExamForm::currentSection() const
{
    // currentPart must index activeSections; each caller first checks that the list is not empty.
    return activeSections.at(currentPart);
}

// --- Handing in ---

void NewTalkExamForm::on_btn_submit_clicked()
{
    // Without sections there is no paper to hand in.
    if (activeSections.isEmpty())
        return;
    if (handedIn) {
        if (!messageBox)
            messageBox = new MyMessageBox(nullptr);
        messageBox->setTitle(QStringLiteral("提示"));
        messageBox->setMessage(QStringLiteral("您已经提交过了。"));
        WindowPlacement::centreOn(messageBox, this);
        messageBox->exec();
        return;
    }
    // Lists every number still in state 0, each followed by ", ", for example "1, 2, ". The
    // question on screen has state 1, so it is not listed even when it is unanswered.
    QString unanswered;
    for (const NewTalkExamCell *section : qAsConst(activeSections)) {
        for (const QString &number : section->getUnansweredNumbers())
            unanswered += number + QStringLiteral(", ");
    }
    // Asked again while the question is open (the clock reached zero meanwhile): the one
    // question stays where it is, brought up to date, the keyboard on the learner's button.
    const bool asking = handInQuestion;
    if (!asking) {
        handInQuestion = new QuestionTypeTipDialog3(nullptr);
        connect(handInQuestion, &QuestionTypeTipDialog3::sendSignal, this, &NewTalkExamForm::receiveDialog3);
    }
    handInQuestion->setContent(unanswered.isEmpty()
                                   ? QStringLiteral("您确定要提交试卷吗?")
                                   : QStringLiteral("您有[%1项]没有选择答案.确定要提交试卷吗?").arg(unanswered));
    if (!asking)
        WindowPlacement::centreOn(handInQuestion, this);
    // In front with the keyboard, over a notice or the paper's description that shows.
    WindowPlacement::bringToFront(handInQuestion);
}

void NewTalkExamForm::receiveDialog3(int)
{
    // Only an open paper is handed in.
    if (handedIn)
        return;
    handedIn = true;
    // A part change asked before is moot now; it must not stay over the scored paper.
    if (partChangeQuestion)
        partChangeQuestion->close();
    // The view shows the answers before showScore recolours the card by each record's status.
    ui->widget_cellform->showAnswer();
    showScore();
    // Only sources within the stored report kinds produce a report; the report window is made once
    // and reused.
    if (source >= 0 && source <= SqliteClass::LastReportKind) {
        if (!reportWindow)
            reportWindow = new ViewReport(nullptr);
        reportWindow->setTalkExamReport(parts, source);
    }
}

void NewTalkExamForm::showScore()
{
    int right = 0;
    int wrong = 0;
    int unanswered = 0;
    // The card's states now mean the result: 2 right, 1 wrong, 0 unanswered, read from the first
    // sub-question's status, where 1 is right and 2 is wrong.
    for (int i = 0; i < parts.size() && i < activeSections.size(); ++i) {
        const QList<MainQuestion *> &questions = parts.at(i)->questions;
        for (int j = 0; j < questions.size(); ++j) {
            const int status = questions.at(j)->queList.isEmpty() ? 0 : questions.at(j)->queList.first()->userStatus;
            if (status == 1) {
                ++right;
                activeSections.at(i)->setLabelState(j, 2);
            } else if (status == 2) {
                ++wrong;
                activeSections.at(i)->setLabelState(j, 1);
            } else {
                ++unanswered;
                activeSections.at(i)->setLabelState(j, 0);
            }
        }
    }
    ui->label->setStyleSheet(QStringLiteral("border-image: url(:/machine/images/machine/ic_card_status2.png);"));
    auto *score = new QuestionTypeTipDialog4(nullptr);
    // For example, 8 right, 2 wrong and 1 unanswered give 本次共[11]题.
    score->setContent(QStringLiteral("本次共[%1]题\n正确: %2题  错误: %3题  未答: %4题")
                          .arg(right + wrong + unanswered)
                          .arg(right)
                          .arg(wrong)
                          .arg(unanswered));
    WindowPlacement::centreOn(score, this);
    // In front with the keyboard, over a notice or the paper's description that shows.
    WindowPlacement::bringToFront(score);
}

// --- The calculator and help ---

void NewTalkExamForm::on_pushButton_clicked()
{
    // Only one calculator process is kept: pressing again closes and deletes the old one before
    // another starts.
    if (calculator) {
        calculator->close();
        delete calculator;
    }
    // An empty setting falls back to kDefaultCalculator.
    QString program = PublicData::readConfig(PublicIniData::instance()->examCalculatorProgram);
    if (program.isEmpty())
        program = QString::fromLatin1(kDefaultCalculator);
    calculator = new QProcess(this);
    calculator->setObjectName(QStringLiteral("calculator"));
    // Only a failure to start is logged; the process's other errors pass silently.
    connect(calculator, &QProcess::errorOccurred, this, [program](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            qDebug() << "the calculator" << program << "did not start";
    });
    // Started directly, no shell: the setting names a program, never a command line.
    calculator->start(program, QStringList());
}

void NewTalkExamForm::on_pushButton_2_clicked()
{
    if (parts.isEmpty())
        return;
    // A new help dialog is made each time and the old one is deleted.
    delete helpDialog;
    helpDialog = new HelpDialog(nullptr);
    // currentPart is clamped into the parts, so a currentPart of -1 shows the first part's
    // description.
    helpDialog->setTypeDescription(parts.at(qBound(0, currentPart, parts.size() - 1))->memo);
    WindowPlacement::centreOn(helpDialog, this);
    helpDialog->show();
}
