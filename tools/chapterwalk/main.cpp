// Starts the main window on the subject in the given program folder, as the
// program does, and walks it the way a learner would: every navigation tab
// clicked, the settings menu opened and left, the chapter list, a sub-chapter,
// a mixed section (a choice, a blank and a yes/no question on one page)
// started, the question-type hint hovered, a choice and a yes/no answer given,
// back to the list, the section's records cleared, and the question-list
// dialog opened on that section and on one with a free-text question. Then the
// keyboard alone: Tab into the section list of another sub-chapter, Enter on the
// row it marks, Tab to the essay (论述) box, an answer typed, and Tab on. Last, another
// program holds the bank (a second connection of this process takes its lock): an answer
// ticked meanwhile says that it waits, and, the lock held past the time an answer waits,
// that it was not saved, with the answer the bank holds shown again; then, the lock held
// anew, an answer ticked and the window closed by × and 确定, the end shows its waiting
// dialog over the window until the lock goes, closes it by itself and the answer is in
// the bank. Then the program is started again twice, each time in a process of its own as a
// learner starts it: the section practised again and the wrong-answer list each take an
// answer over the one the first run stored, given while another program holds the bank, and
// the bank holds it once the lock goes, with nothing told.
// Mouse steps are mouse events on the widgets themselves, the settings menu
// with the X server's own pointer, keys the X server's keyboard (xdotool); each
// step's window is saved as a picture in the output folder, and on a real X
// display the whole screen is saved as well where a pop-up or a second window
// belongs to the step. The walk fails when a step does not show what it must:
// the tabs' selection, the gear's picture, the hint, the section row's figures,
// the row the keyboard marks, where Tab leaves the keyboard and the essay's text, the
// answer's save line, the waiting dialog and what the bank holds.

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTextEdit>
#include <QTextStream>
#include <QThread>
#include <QtTest>

#include <functional>

#include "app/MainWidget.h"
#include "core/PublicData.h"
#include "core/PublicIniData.h"
#include "core/QuestionRecords.h"
#include "db/SqliteClass.h"
#include "dialogs/AnswersWaitingDialog.h"
#include "dialogs/ChoiceDialog.h"
#include "dialogs/MyMessageBox.h"
#include "home/NavigationForm.h"
#include "home/QuestionsMainUI.h"
#include "practice/ClearQuestionsRecord.h"
#include "practice/ExamQuestionsWidget.h"
#include "practice/InterpretationForm.h"
#include "practice/QuestionAnswerCellForm.h"
#include "practice/QuestionCellForm.h"
#include "practice/QuestionsForm.h"
#include "practice/SIMPLE_CASE_EXPLAINECellForm.h"
#include "practice/SingleQuestionModelFrom.h"
#include "practice/YNCellForm.h"
#include "records/ErrorQuestionWidget.h"
#include "tools/walkcommon/EndWaitLook.h"
#include "tools/walkcommon/MainTab.h"
#include "tools/walkcommon/OtherProgramHold.h"
#include "tools/walkcommon/PopupStep.h"
#include "tools/walkcommon/StoredAnswer.h"
#include "tools/walkcommon/WalkLog.h"
#include "widgets/AnswerCell_QLabel.h"
#include "widgets/DelegateCellModel.h"
#include "widgets/Inherit_QLabel.h"
#include "widgets/NavView.h"

namespace
{
// The walk practises section 111 牙的分类与萌出 of sub-chapter 牙体解剖: a single choice, a blank and a
// yes/no question, in that order, all on the first page. Section 211 釉质与牙本质 adds a free-text question.
const QString kSubChapter = QStringLiteral("牙体解剖");
const QString kSection = QStringLiteral("111");
const int kQuestionsPerPage = 3;
const QString kFreeTextSection = QStringLiteral("211");
// Worked from the keyboard: sub-chapter 牙髓病和根尖周病 lists section 321 牙髓炎 alone, which ends on an essay
// question.
const QString kKeyboardSubChapter = QStringLiteral("牙髓病和根尖周病");
const QString kEssayAnswer = QStringLiteral("caries");
// The section's single choice, which the walk's first run leaves answered wrong (C): after a
// restart the wrong-answer list offers it.
const int kWrongAnswerQuestion = 104;
// What a choice cell's line above its buttons says of its answer.
const QString kWaitingLine = QStringLiteral("答案等待保存:题库正被其他程序占用");
const QString kNotKeptLine = QStringLiteral("答案没有保存");
// The navigation tabs left to right, with the id each one asks for.
const struct
{
    const char *name;
    int id;
} kTabs[] = {{"label_HomePage", MainWidget::HomePage}, {"label_Questions", MainWidget::QuestionsPage},
             {"label_YaTi", MainWidget::YaTiPage},     {"label_Video", MainWidget::VideoPage},
             {"label_MiJuan", MainWidget::MiJuanPage}, {"label_movefuntions", MainWidget::MorePage}};

// Set in the walk's own runs after a restart: the page they answer on.
const char kRestartPage[] = "CHAPTERWALK_AFTER_RESTART";
const QString kRestartOnChapter = QStringLiteral("chapter");
const QString kRestartOnWrongAnswers = QStringLiteral("wrong");

class Walk : private WalkLog
{
public:
    explicit Walk(const QString &outputFolder)
        : WalkLog(QStringLiteral("chapterwalk"), outputFolder)
    {
    }

    int run();
    // A run of the program after the walk's: an answer given on `page` behind another program's lock.
    int runAfterRestart(const QString &page);

private:
    // Drives the X server's pointer and buttons, as a learner's mouse does.
    bool xdotool(const QStringList &arguments)
    {
        if (QProcess::execute(QStringLiteral("xdotool"), arguments) == 0)
            return true;
        return fail(QStringLiteral("xdotool %1 failed").arg(arguments.join(QLatin1Char(' '))));
    }
    // Moves the X server's pointer and lets the window hear of it.
    bool pointerTo(const QPoint &global)
    {
        const bool moved =
            xdotool({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())});
        QTest::qWait(300);
        return moved;
    }

    bool openQuestionBank();
    bool openChapterList();
    bool clickTab(const char *name, int id);
    bool clickEveryTab();
    bool openAndLeaveSettingsMenu();
    bool clickGear();
    bool pickSubChapter();
    bool startSection();
    bool hoverTypeHint();
    bool answerQuestions();
    bool returnToList();
    bool clearSection();
    bool openQuestionList(const QString &sectionId, const QString &picture);
    bool tabIntoSections();
    bool essayByKeys();
    bool practiseSectionAgain();
    bool answerGivenUp();
    bool endWithAnswerWaiting();
    bool openWrongAnswer(int queId, QuestionCellForm **cell);
    bool answerBehindALock(QuestionCellForm *cell, int row, const QString &picture);
    bool quit();

    int sectionRow() const;
    QString figures() const;
    void clickSectionButton(int button);
    bool clickSubChapter(const QString &name);
    bool startSection(const QString &picture);
    bool tickOption(QuestionCellForm *cell, int row);
    // The first question of the page shown, a choice question in section kSection.
    QuestionCellForm *choiceCell() const { return practiceForm()->findChild<QuestionCellForm *>(); }
    // What the line above the cell's buttons says; empty while it is hidden.
    static QString saveLine(QuestionCellForm *cell)
    {
        auto *line = cell->findChild<QLabel *>(QStringLiteral("answerSaveStateLabel"));
        return line && line->isVisible() ? line->text() : QString();
    }
    // Whether the line above the cell's buttons lies whole in the page's sight, where the
    // page brings it when it appears below the options.
    bool saveLineInSight(QuestionCellForm *cell) const
    {
        const QWidget *view = practiceForm()->findChild<QScrollArea *>(QStringLiteral("scrollArea"))->viewport();
        const auto *line = cell->findChild<QLabel *>(QStringLiteral("answerSaveStateLabel"));
        return view->rect().contains(QRect(line->mapTo(view, QPoint()), line->size()));
    }

    // The practice form the chapter list opened last; null when none is shown.
    SingleQuestionModelFrom *practiceForm() const;

    MainWidget m_window;
    QuestionsMainUI *m_page = nullptr;
    ExamQuestionsWidget *m_chapters = nullptr;
    NavView *m_tree = nullptr;
    QListView *m_sections = nullptr;
    DelegateCellModel *m_sectionModel = nullptr;
    QString m_before;
};

SingleQuestionModelFrom *Walk::practiceForm() const
{
    for (SingleQuestionModelFrom *form : m_page->findChildren<SingleQuestionModelFrom *>()) {
        if (form->isVisible())
            return form;
    }
    return nullptr;
}

// The X server's button on the gear, under the pointer. On a busy machine the walk can read the click
// long after it was given, any timer of its own due by then: CHAPTERWALK_GEAR_CLICK_DELAY_MS, read only
// to check that the menu step holds then, keeps the walk from reading anything for that long.
bool Walk::clickGear()
{
    if (!xdotool({QStringLiteral("click"), QStringLiteral("1")}))
        return false;
    const int delayMs = qEnvironmentVariableIntValue("CHAPTERWALK_GEAR_CLICK_DELAY_MS");
    if (delayMs > 0) {
        say(QStringLiteral("the click on the gear is read %1 ms late").arg(delayMs));
        QThread::msleep(static_cast<unsigned long>(delayMs));
    }
    return true;
}

int Walk::sectionRow() const
{
    for (int row = 0; row < m_sectionModel->count(); ++row) {
        if (m_sectionModel->getData(row)->value1 == kSection)
            return row;
    }
    return -1;
}

// Questions, answered right, answered and the last answer time of the section row.
QString Walk::figures() const
{
    const SqliteData *record = m_sectionModel->getData(sectionRow());
    if (!record)
        return QString();
    return QStringLiteral("questions %1, right %2, answered %3, last answer \"%4\"")
        .arg(record->value3, record->value4, record->value5,
             record->time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
}

// Button 0 starts the section, button 1 clears it: painted into the row, 248 and 182 pixels from its right end.
void Walk::clickSectionButton(int button)
{
    const QRect row = m_sections->visualRect(m_sectionModel->index(sectionRow(), 0));
    const QPoint point(row.x() + row.width() - 248 + 30 + button * 66, row.y() + 46);
    QTest::mouseMove(m_sections->viewport(), point);
    QTest::mouseClick(m_sections->viewport(), Qt::LeftButton, Qt::NoModifier, point);
}

// Option `row` (0 for A) of a choice question, clicked on its text.
bool Walk::tickOption(QuestionCellForm *cell, int row)
{
    auto *options = cell->findChild<QTableWidget *>(QStringLiteral("tableWidget_questions"));
    auto *option = options ? qobject_cast<QuestionAnswerCellForm *>(options->cellWidget(row, 0)) : nullptr;
    auto *text = option ? option->findChild<AnswerCell_QLabel *>() : nullptr;
    if (!text)
        return fail(QStringLiteral("question %1 has no option %2 to choose").arg(cell->getQueId()).arg(row + 1));
    QTest::mouseClick(text, Qt::LeftButton);
    return true;
}

// The main window up on the question-bank page, its navigation bar slid in.
bool Walk::openQuestionBank()
{
    if (!waitFor([&] { return m_window.isVisible(); }))
        return fail(QStringLiteral("the main window did not come up"));
    if (!sizeAsWalked(&m_window))
        return false;
    m_window.receiveButtonSlot(MainWidget::QuestionsPage);
    m_page = m_window.findChild<QuestionsMainUI *>();
    if (!m_page || !m_page->isVisible())
        return fail(QStringLiteral("page 0 of the main window is not the question-bank page"));
    auto *bar = m_page->findChild<NavigationForm *>();
    if (!bar || !waitFor([bar] { return bar->x() == NavigationForm::kInX; }))
        return fail(QStringLiteral("the navigation bar did not slide in"));
    return true;
}

bool Walk::openChapterList()
{
    if (!waitFor([&] { return m_window.isVisible(); }))
        return fail(QStringLiteral("the main window did not come up"));
    QTest::qWait(1500);
    save(&m_window, QStringLiteral("01-start.png"));
    if (!openQuestionBank())
        return false;
    save(&m_window, QStringLiteral("02-question-bank.png"));
    auto *button = m_page->findChild<QPushButton *>(QStringLiteral("pushButton_ExamQuestions"));
    QTest::mouseClick(button, Qt::LeftButton);
    m_chapters = m_page->findChild<ExamQuestionsWidget *>();
    if (!m_chapters || !m_chapters->isVisible())
        return fail(QStringLiteral("%1 did not show the chapter list").arg(button->text().trimmed()));
    QTest::qWait(500);
    m_tree = m_chapters->findChild<NavView *>(QStringLiteral("listView"));
    m_sections = m_chapters->findChild<QListView *>(QStringLiteral("listView_cell"));
    m_sectionModel = qobject_cast<DelegateCellModel *>(m_sections->model());
    save(&m_window, QStringLiteral("02-chapter-list.png"));
    return true;
}

// Each tab shows its page, and it alone is selected. The walk ends back on the question bank.
bool Walk::clickTab(const char *name, int id)
{
    if (!clickMainTab(*this, m_window, name, id))
        return false;
    save(&m_window, QStringLiteral("03-tab-%1-%2.png").arg(id).arg(QLatin1String(name)));
    QStringList selected;
    for (const auto &other : kTabs) {
        if (m_window.findChild<Inherit_QLabel *>(QLatin1String(other.name))->isSelected())
            selected << QLatin1String(other.name);
    }
    say(QStringLiteral("clicked %1: page %2, selected %3")
            .arg(QLatin1String(name))
            .arg(m_window.currentPage())
            .arg(selected.join(QLatin1Char(' '))));
    if (selected != QStringList{QLatin1String(name)})
        return fail(QStringLiteral("after a click on %1 the selected tabs are: %2")
                        .arg(QLatin1String(name), selected.join(QLatin1Char(' '))));
    return true;
}

bool Walk::clickEveryTab()
{
    for (const auto &tab : kTabs) {
        if (!clickTab(tab.name, tab.id))
            return false;
    }
    return clickTab("label_Questions", MainWidget::QuestionsPage) &&
           (m_chapters->isVisible() ||
            fail(QStringLiteral("the question bank tab did not bring the chapter list back")));
}

// The gear opens its menu and an entry is chosen, with the X server's own pointer and button: only then
// does the open menu hold the pointer as it does for a learner. The menu runs its own event loop, under
// which the walk waits: the entry is chosen from within it once the menu shows, whenever the click on
// the gear reaches the window, and the walk closes a menu the step leaves open.
bool Walk::openAndLeaveSettingsMenu()
{
    auto *gear = m_window.findChild<QPushButton *>(QStringLiteral("pushButton_config"));
    QMenu *menu = gear->menu();
    if (!pointerTo(gear->mapToGlobal(gear->rect().center())))
        return false;
    save(&m_window, QStringLiteral("04-gear-hover.png"));
    if (!gear->underMouse())
        return fail(QStringLiteral("the gear did not notice the pointer"));
    PopupStep chooseEntry([menu]() -> QWidget * { return menu->isVisible() ? menu : nullptr; },
                          [this, menu](QWidget *) {
                              // A menu highlights an entry once the pointer moves over it, not where it lands.
                              const QPoint entry =
                                  menu->mapToGlobal(menu->actionGeometry(menu->actions().at(1)).center());
                              if (!pointerTo(entry - QPoint(6, 0)) || !pointerTo(entry))
                                  return false;
                              saveScreen(QStringLiteral("04-gear-menu-screen.png"));
                              return xdotool({QStringLiteral("click"), QStringLiteral("1")});
                          });
    if (!clickGear())
        return false;
    if (!waitFor([&chooseEntry] { return chooseEntry.isOver(); }))
        return fail(QStringLiteral("the settings menu did not open"));
    if (chooseEntry.closedByWalk())
        return fail(QStringLiteral("the settings menu stayed open after its entry was clicked; the walk closed it"));
    if (!chooseEntry.succeeded())
        return false;
    QTest::qWait(300);
    // The entry (数据备份) opened its modal dialog, which keeps the window from the pointer until closed.
    if (QWidget *dialog = QApplication::activeModalWidget()) {
        saveScreen(QStringLiteral("04-menu-entry-dialog-screen.png"));
        dialog->close();
        QTest::qWait(300);
    }
    save(&m_window, QStringLiteral("04-gear-after-menu.png"));
    if (gear->underMouse())
        return fail(QStringLiteral("the gear kept its hover picture after the menu closed"));
    pointerTo(gear->mapToGlobal(gear->rect().center()));
    save(&m_window, QStringLiteral("04-gear-hover-again.png"));
    if (!gear->underMouse())
        return fail(QStringLiteral("the gear did not notice the pointer coming back"));
    pointerTo(m_window.mapToGlobal(QPoint(m_window.width() / 2, m_window.height() - 10)));
    return true;
}

bool Walk::clickSubChapter(const QString &name)
{
    for (int row = 0; row < m_tree->model()->rowCount(); ++row) {
        const QModelIndex index = m_tree->model()->index(row, 0);
        if (index.data().toString() == name) {
            QTest::mouseClick(m_tree->viewport(), Qt::LeftButton, Qt::NoModifier, m_tree->visualRect(index).center());
            return true;
        }
    }
    return fail(QStringLiteral("no sub-chapter %1 in the tree").arg(name));
}

bool Walk::pickSubChapter()
{
    if (!clickSubChapter(kSubChapter))
        return false;
    if (sectionRow() < 0)
        return fail(QStringLiteral("section %1 is not listed under %2").arg(kSection, kSubChapter));
    m_before = figures();
    say(QStringLiteral("before practice: ") + m_before);
    // The pointer over the start button highlights it.
    const QRect rowRect = m_sections->visualRect(m_sectionModel->index(sectionRow(), 0));
    QTest::mouseMove(m_sections->viewport(), QPoint(rowRect.right() - 218, rowRect.y() + 46));
    save(&m_window, QStringLiteral("05-sub-chapter.png"));
    return true;
}

bool Walk::startSection(const QString &picture)
{
    clickSectionButton(0);
    SingleQuestionModelFrom *form = practiceForm();
    if (!form || !form->isVisible())
        return fail(QStringLiteral("the start button did not open the practice form"));
    if (!waitFor([&] { return !form->findChildren<QuestionCellForm *>().isEmpty(); }))
        return fail(QStringLiteral("the practice form showed no question"));
    QTest::qWait(300);
    save(&m_window, picture);
    return true;
}

// The pointer rests on "题型解释" for a second: one hint, below the label and clear of the pointer, all along.
bool Walk::hoverTypeHint()
{
    auto *label = practiceForm()->findChild<QLabel *>(QStringLiteral("label_typetext"));
    const auto shownHint = [] { return shown<InterpretationForm>(); };
    QTest::mouseMove(label);
    if (!waitFor([&] { return shownHint() != nullptr; }))
        return fail(QStringLiteral("no hint appeared over the practice form"));
    QPointer<InterpretationForm> hint = shownHint();
    QTest::qWait(1000);
    saveScreen(QStringLiteral("07-hint-screen.png"));
    if (!hint || !hint->isVisible())
        return fail(QStringLiteral("the hint did not stay while the pointer rested on the label"));
    if (hint->frameGeometry().contains(QCursor::pos()))
        return fail(QStringLiteral("the hint lies under the pointer"));
    say(QStringLiteral("hint at %1,%2, pointer at %3,%4")
            .arg(hint->x())
            .arg(hint->y())
            .arg(QCursor::pos().x())
            .arg(QCursor::pos().y()));
    QTest::mouseMove(practiceForm(), QPoint(10, practiceForm()->height() - 10));
    if (!waitFor([&] { return shownHint() == nullptr; }))
        return fail(QStringLiteral("the hint stayed after the pointer left the label"));
    save(&m_window, QStringLiteral("07-hint-gone.png"));
    return true;
}

// An option of the choice question and "错误" of the yes/no question.
bool Walk::answerQuestions()
{
    SingleQuestionModelFrom *form = practiceForm();
    QuestionCellForm *cell = choiceCell();
    if (!tickOption(cell, 0))
        return false;
    if (!waitFor([&] { return cell->getAnswerState() != 0; }))
        return fail(QStringLiteral("choosing an option did not answer the question"));
    say(QStringLiteral("answered question %1 with %2 (state %3)")
            .arg(cell->getQueId())
            .arg(cell->getUserAnswer())
            .arg(cell->getAnswerState()));

    auto *yesNo = form->findChild<YNCellForm *>();
    auto *wrong = yesNo ? yesNo->findChild<QRadioButton *>(QStringLiteral("radioButton_2")) : nullptr;
    if (!wrong)
        return fail(QStringLiteral("the section's page shows no yes/no question"));
    QSignalSpy answered(yesNo, &SingleQuestionCell::sendAnswerState);
    auto *scrollArea = form->findChild<QScrollArea *>(QStringLiteral("scrollArea"));
    scrollArea->ensureWidgetVisible(wrong);
    // A radio button takes clicks on its indicator and text only.
    QTest::mouseClick(wrong, Qt::LeftButton, Qt::NoModifier, QPoint(8, wrong->height() / 2));
    if (answered.isEmpty())
        return fail(QStringLiteral("choosing 错误 did not answer the yes/no question"));
    say(QStringLiteral("answered the yes/no question with %1 (state %2)")
            .arg(answered.first().at(2).toString())
            .arg(answered.first().at(1).toInt()));
    // The whole yes/no question, now with its answer shown.
    QScrollBar *scroll = scrollArea->verticalScrollBar();
    scroll->setValue(scroll->maximum());
    save(&m_window, QStringLiteral("08-answered.png"));
    saveScreen(QStringLiteral("08-answered-screen.png"));
    return true;
}

bool Walk::returnToList()
{
    QTest::mouseClick(practiceForm()->findChild<QPushButton *>(QStringLiteral("pushButton_return")), Qt::LeftButton);
    if (!waitFor([&] { return m_chapters->isVisible(); }))
        return fail(QStringLiteral("the return button did not bring the chapter list back"));
    const QString after = figures();
    say(QStringLiteral("after practice:  ") + after);
    QTest::mouseMove(m_sections->viewport(), QPoint(10, 10));
    save(&m_window, QStringLiteral("09-back-to-list.png"));
    const SqliteData *record = m_sectionModel->getData(sectionRow());
    if (after == m_before || record->value5 != QLatin1String("2") || record->time.isNull())
        return fail(QStringLiteral("the section row did not show the answer"));
    return true;
}

bool Walk::clearSection()
{
    clickSectionButton(1);
    ClearQuestionsRecord *dialog = shown<ClearQuestionsRecord>();
    if (!dialog)
        return fail(QStringLiteral("the clear button opened no dialog"));
    QTest::qWait(300);
    save(dialog, QStringLiteral("10-clear-dialog.png"));
    saveScreen(QStringLiteral("10-clear-dialog-screen.png"));
    QPointer<ClearQuestionsRecord> guard(dialog);
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("pushButton_save")), Qt::LeftButton);
    if (!waitFor([&] { return guard.isNull(); }))
        return fail(QStringLiteral("the clearing dialog did not close"));
    const QString cleared = figures();
    say(QStringLiteral("after clearing:  ") + cleared);
    save(&m_window, QStringLiteral("11-cleared.png"));
    const SqliteData *record = m_sectionModel->getData(sectionRow());
    if (record->value5 != QLatin1String("0") || !record->time.isNull())
        return fail(QStringLiteral("the section row still shows answers after clearing"));
    return true;
}

// The question-list dialog on a section, as the question-bank page opens it: a window of its own.
bool Walk::openQuestionList(const QString &sectionId, const QString &picture)
{
    SqliteData section;
    section.value1 = sectionId;
    section.value2 = QStringLiteral("第%1节").arg(sectionId);
    QuestionsForm dialog;
    dialog.setSkinColor(PublicData::getPublicData()->skinColor);
    QSignalSpy progress(&dialog, &QuestionsForm::sendPressValue);
    dialog.initData(&section);
    dialog.show();
    auto *cells = dialog.findChild<QTableWidget *>(QStringLiteral("tableWidget_questions"));
    if (!waitFor([&] { return cells->rowCount() > 0 && progress.count() > cells->rowCount(); }))
        return fail(QStringLiteral("the question-list dialog listed nothing for section %1").arg(sectionId));
    QTest::qWait(500);
    say(QStringLiteral("question list of section %1: %2 rows").arg(sectionId).arg(cells->rowCount()));
    save(&dialog, picture + QStringLiteral(".png"));
    saveScreen(picture + QStringLiteral("-screen.png"));
    // The list beside the cells opened, and the last question in view.
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("pushButton_showbutton")), Qt::LeftButton);
    cells->scrollToBottom();
    QTest::qWait(300);
    save(&dialog, picture + QStringLiteral("-last.png"));
    return true;
}

// The pointer out of the way, the learner's keys alone: Tab into the section list of a freshly
// chosen sub-chapter marks its first row, which Enter starts.
bool Walk::tabIntoSections()
{
    if (!clickSubChapter(kKeyboardSubChapter))
        return false;
    if (!waitFor([this] { return m_sectionModel->count() > 0; }))
        return fail(QStringLiteral("%1 listed no section").arg(kKeyboardSubChapter));
    if (!pointerTo(m_window.mapToGlobal(QPoint(m_window.width() / 2, m_window.height() - 10))))
        return false;
    m_window.activateWindow();
    if (!QTest::qWaitForWindowActive(&m_window, kWaitLimitMs))
        return fail(QStringLiteral("the main window did not take the keyboard"));
    if (!tabTo(m_sections))
        return fail(QStringLiteral("Tab never reached the section list"));
    save(&m_window, QStringLiteral("14-sections-by-tab.png"));
    const QModelIndex marked = m_sections->currentIndex();
    if (marked.row() != 0 || !m_sections->selectionModel()->isSelected(marked))
        return fail(QStringLiteral("Tab into the section list marked row %1 (selected: %2), not the first")
                        .arg(marked.row())
                        .arg(m_sections->selectionModel()->isSelected(marked)));
    if (!pressOnKeyboard(QStringLiteral("Return")) || !waitFor([this] { return practiceForm() != nullptr; }))
        return fail(QStringLiteral("Enter on the marked section opened no practice"));
    say(QStringLiteral("Enter started section %1").arg(m_sectionModel->getData(0)->value1));
    return true;
}

// In the started section: the pages turned by → until the essay shows, Tab to its box, an answer
// typed; Tab then moves on with the answer as typed, Ctrl+Tab types nothing.
bool Walk::essayByKeys()
{
    SingleQuestionModelFrom *form = practiceForm();
    // The page's first question, whatever its kind.
    QWidget *questions = form->findChild<QScrollArea *>(QStringLiteral("scrollArea"))->widget();
    const auto firstShown = [questions]() -> QWidget * {
        for (auto *cell : questions->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (cell->isVisible())
                return cell;
        }
        return nullptr;
    };
    const auto essayBox = [form]() -> QTextEdit * {
        for (auto *cell : form->findChildren<SIMPLE_CASE_EXPLAINECellForm *>()) {
            if (cell->isVisible())
                return cell->findChild<QTextEdit *>(QStringLiteral("textEdit_answer"));
        }
        return nullptr;
    };
    if (!waitFor([&firstShown] { return firstShown() != nullptr; }))
        return fail(QStringLiteral("the practice showed no question"));
    for (int page = 0; page < 5 && !essayBox(); ++page) {
        const QPointer<QWidget> shown = firstShown();
        if (!pressOnKeyboard(QStringLiteral("Right")) ||
            !waitFor([&] { return firstShown() && firstShown() != shown.data(); }))
            return fail(QStringLiteral("→ turned no page"));
    }
    QTextEdit *box = essayBox();
    if (!box)
        return fail(QStringLiteral("no essay question on the section's pages"));
    if (!tabTo(box))
        return fail(QStringLiteral("Tab never reached the essay box"));
    if (!xdotool({QStringLiteral("type"), kEssayAnswer}) ||
        !waitFor([box] { return box->toPlainText() == kEssayAnswer; }))
        return fail(QStringLiteral("the essay box holds \"%1\" after typing").arg(box->toPlainText()));
    form->findChild<QScrollArea *>(QStringLiteral("scrollArea"))->ensureWidgetVisible(box);
    save(&m_window, QStringLiteral("15-essay-typed.png"));
    if (!pressOnKeyboard(QStringLiteral("ctrl+Tab")) || !pressOnKeyboard(QStringLiteral("Tab")) ||
        !waitFor([box] { return QApplication::focusWidget() != box; }))
        return fail(QStringLiteral("Tab kept the keyboard in the essay box"));
    QTest::qWait(300);
    save(&m_window, QStringLiteral("16-essay-tab-on.png"));
    QWidget *now = QApplication::focusWidget();
    say(QStringLiteral("Tab left the essay box for %1 \"%2\"")
            .arg(now ? now->objectName() : QStringLiteral("nothing"),
                 qobject_cast<QAbstractButton *>(now) ? qobject_cast<QAbstractButton *>(now)->text() : QString()));
    if (box->toPlainText() != kEssayAnswer)
        return fail(QStringLiteral("the essay box holds \"%1\" after Ctrl+Tab and Tab").arg(box->toPlainText()));
    return true;
}

// Back to the chapter list and section kSection started again, its choice question first.
bool Walk::practiseSectionAgain()
{
    QTest::mouseClick(practiceForm()->findChild<QPushButton *>(QStringLiteral("pushButton_return")), Qt::LeftButton);
    if (!waitFor([&] { return m_chapters->isVisible(); }))
        return fail(QStringLiteral("the return button did not bring the chapter list back"));
    return clickSubChapter(kSubChapter) && startSection(QStringLiteral("17-practice-again.png"));
}

// A learner's answer A goes into the bank; then another program holds the bank past the time
// an answer waits. B ticked meanwhile says that it waits, then that it was not saved: the
// cell shows A again, and a notice tells why. The bank still holds A once the lock goes.
bool Walk::answerGivenUp()
{
    QuestionCellForm *cell = choiceCell();
    const int queId = cell->getQueId();
    if (!tickOption(cell, 0) || !waitFor([queId] { return storedAnswer(queId) == QLatin1String("A"); }))
        return fail(QStringLiteral("question %1 holds \"%2\" after A was ticked").arg(queId).arg(storedAnswer(queId)));
    {
        OtherProgramHold lock(QStringLiteral("chapter walk's other program"));
        if (!lock.held())
            return fail(QStringLiteral("the bank's lock could not be taken as another program would"));
        say(QStringLiteral("another program holds the bank"));
        if (!tickOption(cell, 1) || !waitFor([cell] { return saveLine(cell) == kWaitingLine; }))
            return fail(QStringLiteral("the cell says \"%1\" while B waits for the lock").arg(saveLine(cell)));
        if (!waitFor([this, cell] { return saveLineInSight(cell); }))
            return fail(QStringLiteral("the line that B waits lies out of the page's sight"));
        save(&m_window, QStringLiteral("18-answer-waiting.png"));
        say(QStringLiteral("question %1: %2").arg(queId).arg(saveLine(cell)));
        if (!waitFor([cell] { return saveLine(cell) == kNotKeptLine && shown<MyMessageBox>(); }))
            return fail(QStringLiteral("the cell says \"%1\" once B was given up").arg(saveLine(cell)));
        MyMessageBox *notice = shown<MyMessageBox>();
        QTest::qWait(300);
        saveScreen(QStringLiteral("19-answer-not-kept-screen.png"));
        say(QStringLiteral("question %1: %2, showing %3; the notice says \"%4\"")
                .arg(queId)
                .arg(saveLine(cell), cell->getUserAnswer(),
                     notice->findChild<QLabel *>(QStringLiteral("label_message"))->text()));
        QTest::mouseClick(notice->findChild<QPushButton *>(QStringLiteral("pushButton_save")), Qt::LeftButton);
        if (!waitFor([] { return shown<MyMessageBox>() == nullptr; }))
            return fail(QStringLiteral("the notice did not close"));
        save(&m_window, QStringLiteral("19-answer-not-kept.png"));
        if (cell->getUserAnswer() != QLatin1String("A"))
            return fail(
                QStringLiteral("the cell shows \"%1\", not the answer A the bank holds").arg(cell->getUserAnswer()));
        if (!lock.release())
            return fail(QStringLiteral("the other program could not let go of the bank"));
    }
    if (storedAnswer(queId) != QLatin1String("A"))
        return fail(QStringLiteral("question %1 holds \"%2\", not A, after B was given up")
                        .arg(queId)
                        .arg(storedAnswer(queId)));
    return true;
}

// The program's end while an answer waits for another program's lock: C ticked under the
// lock, × and the exit question's 确定 bring the waiting dialog over the window. It comes
// last: once the window has closed the program has ended, and no event loop runs again.
bool Walk::endWithAnswerWaiting()
{
    QuestionCellForm *cell = choiceCell();
    const int queId = cell->getQueId();
    OtherProgramHold lock(QStringLiteral("chapter walk's other program"));
    if (!lock.held())
        return fail(QStringLiteral("the bank's lock could not be taken as another program would"));
    if (!tickOption(cell, 2) || !waitFor([cell] { return saveLine(cell) == kWaitingLine; }))
        return fail(QStringLiteral("the cell says \"%1\" while C waits for the lock").arg(saveLine(cell)));
    // Quickly on: an answer that waits longer than the program allows is given up before the end.
    if (!saveLineInSight(cell))
        return fail(QStringLiteral("the line that C waits lies out of the page's sight"));
    save(&m_window, QStringLiteral("20-answer-waiting-at-the-end.png"));
    // The end waits inside the dialog's own event loop: what it shows is looked at from there.
    bool dialogSeen = false;
    const PopupStep atTheEnd(
        []() -> QWidget * {
            if (AnswersWaitingDialog *dialog = shown<AnswersWaitingDialog>())
                return dialog;
            return shown<MyMessageBox>();
        },
        [this, &lock, &dialogSeen](QWidget *popup) {
            if (auto *dialog = qobject_cast<AnswersWaitingDialog *>(popup)) {
                dialogSeen = true;
                return lookAtTheEndsWait(*this, dialog, QStringLiteral("21-answers-waiting"),
                                         QStringLiteral("还有1个答案"), [&lock] { return lock.release(); });
            }
            // C was given up before the end: the end waits for its notice to be read. A walk
            // that failed lets the end go on.
            fail(QStringLiteral("the answer was given up before the end: \"%1\"")
                     .arg(popup->findChild<QLabel *>(QStringLiteral("label_message"))->text()));
            lock.release();
            popup->close();
            return false;
        },
        kEndsWaitCloseLimitMs);
    say(QStringLiteral("close the window: × and 确定"));
    QTest::mouseClick(m_window.findChild<QPushButton *>(QStringLiteral("pushButton_exit")), Qt::LeftButton);
    ChoiceDialog *question = shown<ChoiceDialog>();
    if (!question)
        return fail(QStringLiteral("× asked nothing"));
    QTest::mouseClick(question->findChild<QPushButton *>(QStringLiteral("pushButton_save")), Qt::LeftButton);
    if (!waitFor([this] { return !m_window.isVisible(); }))
        return fail(QStringLiteral("the window did not close"));
    if (!dialogSeen)
        return fail(QStringLiteral("the end showed no waiting dialog"));
    if (!atTheEnd.succeeded())
        return false;
    say(QStringLiteral("the window closed; question %1 holds \"%2\"").arg(queId).arg(storedAnswer(queId)));
    return storedAnswer(queId) == QLatin1String("C") ||
           fail(QStringLiteral("question %1 holds \"%2\", not the answer C given before the end")
                    .arg(queId)
                    .arg(storedAnswer(queId)));
}

// The question `queId` of the wrong-answer list in its cell, offered afresh.
bool Walk::openWrongAnswer(int queId, QuestionCellForm **cell)
{
    QTest::mouseClick(m_page->findChild<QPushButton *>(QStringLiteral("pushButton_ErrorQuestion")), Qt::LeftButton);
    auto *list = m_page->findChild<ErrorQuestionWidget *>();
    if (!list || !waitFor([list] { return list->isVisible() && !list->isLoading(); }))
        return fail(QStringLiteral("错题重做 did not show the wrong-answer list"));
    auto *rows = list->findChild<QTableWidget *>(QStringLiteral("tableWidget"));
    QString text;
    if (SqliteClass::instance()->getQuestionText(text, queId) != 0)
        return fail(QStringLiteral("question %1's text could not be read").arg(queId));
    for (int row = 0; row < rows->rowCount(); ++row) {
        if (!rows->item(row, 0) || !rows->item(row, 0)->text().contains(text.left(6)))
            continue;
        const QRect shown = rows->visualRect(rows->model()->index(row, 0));
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::NoModifier, shown.center());
        *cell = nullptr;
        const auto showsIt = [list, queId, cell] {
            for (QuestionCellForm *candidate : list->findChildren<QuestionCellForm *>()) {
                if (candidate->isVisible() && candidate->getQueId() == queId)
                    *cell = candidate;
            }
            return *cell != nullptr;
        };
        if (!waitFor(showsIt))
            return fail(QStringLiteral("the wrong-answer list did not show question %1").arg(queId));
        return true;
    }
    return fail(QStringLiteral("question %1 is not on the wrong-answer list").arg(queId));
}

// Option `row` ticked while another program holds the bank: the cell says it waits, and once
// the lock goes the bank holds it, with nothing told.
bool Walk::answerBehindALock(QuestionCellForm *cell, int row, const QString &picture)
{
    const int queId = cell->getQueId();
    const QString given(QChar('A' + row));
    OtherProgramHold lock(QStringLiteral("chapter walk's other program"));
    if (!lock.held())
        return fail(QStringLiteral("the bank's lock could not be taken as another program would"));
    say(QStringLiteral("another program holds the bank"));
    if (!tickOption(cell, row) || !waitFor([cell] { return saveLine(cell) == kWaitingLine; }))
        return fail(QStringLiteral("the cell says \"%1\" while %2 waits for the lock").arg(saveLine(cell), given));
    save(&m_window, picture + QStringLiteral("-waiting.png"));
    say(QStringLiteral("question %1: %2; the other program lets go of the bank").arg(queId).arg(saveLine(cell)));
    if (!lock.release())
        return fail(QStringLiteral("the other program could not let go of the bank"));
    if (!waitFor([queId, &given] { return storedAnswer(queId) == given; }))
        return fail(QStringLiteral("question %1 holds \"%2\", not the %3 given behind the lock")
                        .arg(queId)
                        .arg(storedAnswer(queId), given));
    if (!waitFor([cell] { return saveLine(cell).isEmpty(); }))
        return fail(QStringLiteral("the cell still says \"%1\" once %2 was stored").arg(saveLine(cell), given));
    QTest::qWait(500);
    if (MyMessageBox *notice = shown<MyMessageBox>())
        return fail(QStringLiteral("a notice says \"%1\"")
                        .arg(notice->findChild<QLabel *>(QStringLiteral("label_message"))->text()));
    save(&m_window, picture + QStringLiteral("-stored.png"));
    saveScreen(picture + QStringLiteral("-stored-screen.png"));
    say(QStringLiteral("question %1 holds \"%2\", the cell shows \"%3\"")
            .arg(queId)
            .arg(storedAnswer(queId), cell->getUserAnswer()));
    return true;
}

// × and the exit question's 确定, with nothing waiting: the program ends.
bool Walk::quit()
{
    QTest::mouseClick(m_window.findChild<QPushButton *>(QStringLiteral("pushButton_exit")), Qt::LeftButton);
    ChoiceDialog *question = shown<ChoiceDialog>();
    if (!question)
        return fail(QStringLiteral("× asked nothing"));
    QTest::mouseClick(question->findChild<QPushButton *>(QStringLiteral("pushButton_save")), Qt::LeftButton);
    return waitFor([this] { return !m_window.isVisible(); }) || fail(QStringLiteral("the window did not close"));
}

int Walk::runAfterRestart(const QString &page)
{
    if (m_window.start() == -1) {
        fail(QStringLiteral("the program ended at start-up; see logs.txt"));
        return 1;
    }
    if (!openQuestionBank())
        return 1;
    QuestionCellForm *cell = nullptr;
    bool walked = false;
    if (page == kRestartOnChapter) {
        QTest::mouseClick(m_page->findChild<QPushButton *>(QStringLiteral("pushButton_ExamQuestions")), Qt::LeftButton);
        m_chapters = m_page->findChild<ExamQuestionsWidget *>();
        m_tree = m_chapters->findChild<NavView *>(QStringLiteral("listView"));
        m_sections = m_chapters->findChild<QListView *>(QStringLiteral("listView_cell"));
        m_sectionModel = qobject_cast<DelegateCellModel *>(m_sections->model());
        walked = waitFor([this] { return m_chapters->isVisible(); }) && clickSubChapter(kSubChapter) &&
                 startSection(QStringLiteral("22-restarted-practice.png"));
        cell = walked ? choiceCell() : nullptr;
        say(QStringLiteral("started again: question %1 shows \"%2\"")
                .arg(cell ? cell->getQueId() : 0)
                .arg(cell ? cell->getUserAnswer() : QString()));
        // D, over the C that the walk's first run stored last.
        walked = walked && answerBehindALock(cell, 3, QStringLiteral("23-restarted-practice"));
    } else {
        walked = openWrongAnswer(kWrongAnswerQuestion, &cell);
        if (walked) {
            save(&m_window, QStringLiteral("24-restarted-wrong-answers.png"));
            say(QStringLiteral("started again: the wrong-answer list offers question %1 afresh (\"%2\")")
                    .arg(kWrongAnswerQuestion)
                    .arg(cell->getUserAnswer()));
        }
        walked = walked && answerBehindALock(cell, 0, QStringLiteral("25-restarted-wrong-answers"));
    }
    return walked && quit() ? 0 : 1;
}

int Walk::run()
{
    if (m_window.start() == -1) {
        fail(QStringLiteral("the program ended at start-up; see logs.txt"));
        return 1;
    }
    const bool walked =
        openChapterList() && clickEveryTab() && openAndLeaveSettingsMenu() && pickSubChapter() &&
        startSection(QStringLiteral("06-practice.png")) && hoverTypeHint() && answerQuestions() && returnToList() &&
        clearSection() && openQuestionList(kSection, QStringLiteral("12-question-list-mixed")) &&
        openQuestionList(kFreeTextSection, QStringLiteral("13-question-list-free-text")) && tabIntoSections() &&
        essayByKeys() && practiseSectionAgain() && answerGivenUp() && endWithAnswerWaiting();
    return walked ? 0 : 1;
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString outputFolder = WalkLog::prepareWalk("chapterwalk", argc, argv);
    if (outputFolder.isEmpty())
        return 2;
    // The whole mixed section on one page.
    PublicData::writeConfig(PublicIniData::instance()->questionCellQuestionCellCount,
                            QString::number(kQuestionsPerPage));

    const QString restartPage = qEnvironmentVariable(kRestartPage);
    if (!restartPage.isEmpty())
        return Walk(outputFolder).runAfterRestart(restartPage);
    if (Walk(outputFolder).run() != 0)
        return 1;
    // Two more runs of the program on what the first one stored, each a process of its own.
    for (const QString &page : {kRestartOnChapter, kRestartOnWrongAnswers}) {
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kRestartPage), page);
        run.setProcessEnvironment(environment);
        run.setProcessChannelMode(QProcess::ForwardedChannels);
        run.start(QCoreApplication::applicationFilePath(), {QDir::currentPath(), outputFolder});
        if (!run.waitForFinished(-1) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
            return 1;
    }
    return 0;
}
