#include "app/MainWidget.h"
#include "core/PublicData.h"
#include "db/SqliteClass.h"
#include "dialogs/ChoiceDialog.h"
#include "exam/WaitingForm.h"
#include "home/HomePageDownUi.h"
#include "home/HomePageUpUi.h"
#include "home/NavigationForm.h"
#include "home/QuestionsMainUI.h"
#include "online/ui/SelectSubjectsDialog.h"
#include "practice/ExamQuestionsWidget.h"
#include "practice/SIMPLE_CASE_EXPLAINECellForm.h"
#include "practice/ScrollAreaCellForm.h"
#include "practice/SingleQuestionModelFrom.h"
#include "records/FindQuestionWidget.h"
#include "records/HomePageWidget.h"
#include "support/DemoBankFixture.h"
#include "support/EventWait.h"
#include "support/LayoutSettled.h"
#include "support/LoopbackHttpServer.h"
#include "support/ShownQuestionNumber.h"
#include "support/TempWorkDir.h"
#include "widgets/Search_QLineEdit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QHeaderView>
#include <QLayout>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

// The main window with all its real screens, from the keyboard: the keyboard starts on
// the content of the view on show (never on the settings button), Tab reaches only what
// that view shows and leaves every box and list it enters, a list shows the row the
// keyboard acts on, and Esc closes only the innermost thing open, the exit question then
// starting on 取消. The subject catalogue opened from the home view is left by Esc or by
// Tab to its close button, and Tab there passes every control with a mark on it.
class TestKeyboardInMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void tabStaysOnTheView_data();
    void tabStaysOnTheView();
    void tabPassesEveryControl_data();
    void tabPassesEveryControl();
    void keyboardStaysOnThePage_data();
    void keyboardStaysOnThePage();
    void essayBoxLetsTabGo_data();
    void essayBoxLetsTabGo();
    void arrowsMoveThroughTheSearchList();
    void sectionListShowsItsRowWhenTabEnters();
    void escClosesOnlyTheInnermost_data();
    void escClosesOnlyTheInnermost();
    void exitQuestionStartsOnCancel();
    void subjectCatalogue_data();
    void subjectCatalogue();

private:
    // Shows the view and returns the widgets it is made of.
    QList<QWidget *> showView(const QString &view);
    // Waits until the window has come to rest: the home view's slide and the question-bank
    // bar's are over, and so is what they moved in the window's layouts.
    bool settled() const
    {
        const NavigationForm *bar = m_window->findChild<NavigationForm *>();
        // The study home page shows its list while the list is read, and its start page after
        // a read that found nothing: what Tab may reach is known once the read has ended.
        const QPointer<HomePageWidget> home = m_window->findChild<HomePageWidget *>();
        return QTest::qWaitFor([bar, home] { return (!bar || !bar->isAnimating()) && (!home || !home->isLoading()); },
                               kEventWaitMs) &&
               layoutSettled(m_window.get());
    }
    // Shows a page of the window (a MainWidget id) as its strip does, once the window has come to rest.
    bool openPage(int page) const
    {
        m_window->receiveButtonSlot(page);
        return settled();
    }
    // Presses Tab from wherever the keyboard is until it reaches `target`; false when a round
    // of the window's controls passes it by.
    bool tabTo(QWidget *target) const
    {
        for (int step = 0; step < 80 && QApplication::focusWidget() != target; ++step)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m_window.get(), Qt::Key_Tab);
        return QApplication::focusWidget() == target;
    }
    QuestionsMainUI *questionsPage() const { return m_window->findChild<QuestionsMainUI *>(); }
    QWidget *pageInArea() const
    {
        QLayout *area = m_window->findChild<QLayout *>(QStringLiteral("verticalLayout_Main"));
        return area->count() == 1 ? area->itemAt(0)->widget() : nullptr;
    }
    ChoiceDialog *exitQuestion() const
    {
        auto *dialog = m_window->findChild<ChoiceDialog *>();
        if (!dialog) {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (auto *found = qobject_cast<ChoiceDialog *>(widget))
                    dialog = found;
            }
        }
        return dialog && dialog->isVisible() ? dialog : nullptr;
    }
    void pressInWindow(Qt::Key key) const
    {
        QTest::keyClick(m_window->windowHandle(), key);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<TempWorkDir> m_folder;
    std::unique_ptr<MainWidget> m_window;
};

namespace
{
QString described(const QWidget *widget)
{
    if (!widget)
        return QStringLiteral("nothing");
    QStringList path;
    for (const QWidget *step = widget; step && !step->isWindow(); step = step->parentWidget())
        path.prepend(step->objectName().isEmpty() ? QLatin1String(step->metaObject()->className())
                                                  : step->objectName());
    return path.join(QLatin1Char('/'));
}

// Inside every widget it sits in, or in the content of a scroll view, which scrolls it into sight.
bool canBeSeen(const QWidget *widget, const QWidget *window)
{
    QRect place(widget->mapTo(window, QPoint()), widget->size());
    for (const QWidget *holder = widget->parentWidget(); holder && holder != window; holder = holder->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea *>(holder->parentWidget()) &&
            holder == static_cast<const QAbstractScrollArea *>(holder->parentWidget())->viewport())
            return !place.isEmpty();
        place &= QRect(holder->mapTo(window, QPoint()), holder->size());
    }
    return !place.isEmpty();
}

bool isWithin(const QWidget *widget, const QList<QWidget *> &views)
{
    for (const QWidget *view : views) {
        if (widget == view || view->isAncestorOf(widget))
            return true;
    }
    return false;
}
} // namespace

void TestKeyboardInMainWindow::init()
{
    m_folder = std::make_unique<TempWorkDir>();
    QVERIFY(DemoBankFixture::copySmallBankTo(m_folder->filePath(QStringLiteral("data"))));
    PublicData::writeConfig(QStringLiteral("AppModel/model"), QStringLiteral("1"));
    // Nothing of the test may reach a real web service.
    PublicData::writeConfig(QStringLiteral("WebService/ApiHost"), QStringLiteral("http://127.0.0.1:9/"));
    m_window = std::make_unique<MainWidget>();
    QCOMPARE(m_window->start(), int(MainWidget::Started));
    // The start's home view comes once the first picture is out, and slides in.
    QTRY_VERIFY_WITH_TIMEOUT(m_window->findChild<HomePageUpUi *>(), kEventWaitMs);
    QVERIFY(settled());
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get(), kEventWaitMs));
}

void TestKeyboardInMainWindow::cleanup()
{
    m_window.reset();
    SqliteClass::instance()->closeDatabase();
    m_folder.reset();
}

QList<QWidget *> TestKeyboardInMainWindow::showView(const QString &view)
{
    static const QHash<QString, int> pages = {{QStringLiteral("question bank"), MainWidget::QuestionsPage},
                                              {QStringLiteral("predicted papers"), MainWidget::YaTiPage},
                                              {QStringLiteral("video lessons"), MainWidget::VideoPage},
                                              {QStringLiteral("secret papers"), MainWidget::MiJuanPage},
                                              {QStringLiteral("more functions"), MainWidget::MorePage}};
    if (view == QLatin1String("home view"))
        return {m_window->findChild<HomePageUpUi *>(), m_window->findChild<HomePageDownUi *>()};
    if (view == QLatin1String("home view after a page")) {
        if (!openPage(MainWidget::MorePage) || !openPage(MainWidget::HomePage))
            return {};
        return showView(QStringLiteral("home view"));
    }
    if (view == QLatin1String("practice")) {
        if (!openPage(MainWidget::QuestionsPage))
            return {};
        questionsPage()->receiveButtonSlot(NavigationForm::ExamQuestionsId);
        auto *chapters = questionsPage()->findChild<ExamQuestionsWidget *>();
        auto *sections = chapters ? chapters->findChild<QListView *>(QStringLiteral("listView_cell")) : nullptr;
        if (!sections || !QTest::qWaitFor([sections] { return sections->model()->rowCount() > 0; }, kEventWaitMs))
            return {};
        chapters->openSection(0);
        // The section's first page of questions is read in the background.
        SingleQuestionModelFrom *practice = nullptr;
        const bool shown = QTest::qWaitFor(
            [this, &practice] {
                practice = questionsPage()->findChild<SingleQuestionModelFrom *>();
                return practice && practice->isVisible() && !shownQuestionNumber(practice).isEmpty();
            },
            kEventWaitMs);
        return shown && settled() ? QList<QWidget *>{practice} : QList<QWidget *>();
    }
    if (!openPage(pages.value(view)))
        return {};
    return {pageInArea()};
}

void TestKeyboardInMainWindow::tabStaysOnTheView_data()
{
    QTest::addColumn<QString>("view");
    for (const char *view : {"home view", "question bank", "practice", "predicted papers", "video lessons",
                             "secret papers", "more functions", "home view after a page"})
        QTest::newRow(view) << QString::fromLatin1(view);
}

void TestKeyboardInMainWindow::tabStaysOnTheView()
{
    QFETCH(QString, view);
    const QList<QWidget *> shown = showView(view);
    QVERIFY(!shown.isEmpty() && !shown.contains(nullptr));
    const bool home = view.startsWith(QLatin1String("home view"));
    // The strip's own buttons are seen beside every page, and the question-bank bar beside its
    // pages; the home view covers them.
    QList<QWidget *> reachable = shown;
    if (!home) {
        reachable << m_window->findChild<QWidget *>(QStringLiteral("widget_title"));
        if (auto *bar = m_window->findChild<NavigationForm *>(); bar && bar->isVisibleTo(m_window.get()))
            reachable << bar;
    }

    QWidget *first = QApplication::focusWidget();
    QVERIFY2(isWithin(first, shown), qPrintable(QStringLiteral("the keyboard starts on %1").arg(described(first))));
    // Space there presses nothing of the window (the settings button would open its menu).
    QTest::keyClick(first, Qt::Key_Space);
    QVERIFY(!QApplication::activePopupWidget());
    QVERIFY(!exitQuestion());

    const QRect inside = m_window->rect();
    QSet<QWidget *> reached;
    for (int step = 0; step < 40; ++step) {
        QWidget *from = QApplication::focusWidget();
        QTest::keyClick(from ? from : m_window.get(), Qt::Key_Tab);
        QWidget *now = QApplication::focusWidget();
        QVERIFY2(now && now->window() == m_window.get(), qPrintable(described(now)));
        const QRect place(now->mapTo(m_window.get(), QPoint()), now->size());
        QVERIFY2(isWithin(now, reachable) && now->isVisible() && !place.isEmpty() && inside.intersects(place),
                 qPrintable(QStringLiteral("Tab %1 reached %2 at %3,%4 %5 x %6")
                                .arg(step + 1)
                                .arg(described(now))
                                .arg(place.x())
                                .arg(place.y())
                                .arg(place.width())
                                .arg(place.height())));
        reached.insert(now);
    }
    QVERIFY(!reached.isEmpty());
}

void TestKeyboardInMainWindow::tabPassesEveryControl_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("forward");
    const QList<QPair<const char *, int>> pages = {
        {"题库首页", NavigationForm::HomePageId},      {"考试题库", NavigationForm::ExamQuestionsId},
        {"错题重做", NavigationForm::ErrorQuestionId}, {"我的收藏", NavigationForm::CollectionId},
        {"学习笔记", NavigationForm::UserTextId},      {"模拟考场", NavigationForm::SimulatedExaminationId},
        {"人机对话", NavigationForm::TalkId},          {"试题查找", NavigationForm::FindQuestionId},
        {"温故知新", NavigationForm::NewKnowId},       {"快速背题", NavigationForm::QuickBackId},
        {"学习报告", NavigationForm::LearnReportId}};
    for (const auto &page : pages) {
        QTest::addRow("%s, Tab", page.first) << page.second << true;
        QTest::addRow("%s, Shift+Tab", page.first) << page.second << false;
    }
}

void TestKeyboardInMainWindow::tabPassesEveryControl()
{
    QFETCH(int, page);
    QFETCH(bool, forward);
    QVERIFY(openPage(MainWidget::QuestionsPage));
    questionsPage()->receiveButtonSlot(page);
    // Pages that read their lists in the background show them once the veil is gone; 学习报告's
    // slides the bar away.
    QTRY_VERIFY_WITH_TIMEOUT(!pageInArea()->findChild<WaitingForm *>() ||
                                 !pageInArea()->findChild<WaitingForm *>()->isVisibleTo(m_window.get()),
                             kEventWaitMs);
    QVERIFY(settled());

    // Every control that the window shows, the title strip's and the bar's included: what takes
    // Tab, every button, and every list, tree and table but those that only frame the controls in
    // their rows.
    const QList<QWidget *> home = showView(QStringLiteral("home view"));
    QSet<QWidget *> controls;
    for (QWidget *widget : m_window->findChildren<QWidget *>()) {
        if (!widget->isEnabled() || !widget->isVisibleTo(m_window.get()) || widget->focusProxy() ||
            isWithin(widget, home) || !canBeSeen(widget, m_window.get()))
            continue;
        auto *view = qobject_cast<QAbstractItemView *>(widget);
        const bool framesControls = view && !view->viewport()->findChildren<QWidget *>().isEmpty();
        if ((widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus || qobject_cast<QAbstractButton *>(widget) ||
            (view && !qobject_cast<QHeaderView *>(widget) && !framesControls))
            controls.insert(widget);
    }
    QVERIFY(!controls.isEmpty());

    const Qt::KeyboardModifiers modifiers = forward ? Qt::NoModifier : Qt::ShiftModifier;
    const auto press = [forward, modifiers] {
        QWidget *from = QApplication::focusWidget();
        QTest::keyClick(from, forward ? Qt::Key_Tab : Qt::Key_Backtab, modifiers);
        return QApplication::focusWidget();
    };
    QWidget *first = press();
    QVERIFY2(controls.contains(first), qPrintable(described(first)));
    QSet<QWidget *> reached = {first};
    QStringList path = {described(first)};
    QWidget *now = nullptr;
    for (int step = 0; step <= controls.size() + 1 && now != first; ++step) {
        now = press();
        reached.insert(now);
        path << described(now);
    }
    QVERIFY2(now == first,
             qPrintable(QStringLiteral("never back at the first control:\n") + path.join(QLatin1Char('\n'))));
    QStringList missed;
    for (QWidget *control : qAsConst(controls)) {
        if (!reached.contains(control))
            missed << described(control);
    }
    QVERIFY2(missed.isEmpty(), qPrintable(QStringLiteral("passed by:\n") + missed.join(QLatin1Char('\n'))));
}

void TestKeyboardInMainWindow::keyboardStaysOnThePage_data()
{
    QTest::addColumn<QString>("step");
    for (const char *step : {"→ to the next page", "← back a page", "已经是第一页了 closed", "章节学习报告 closed",
                             "人机对话 welcome closed", "a home tile"})
        QTest::newRow(step) << QString::fromUtf8(step);
}

// After each step the learner looks at a page of the window; the keyboard is on it, and Space
// there opens nothing of the title strip.
void TestKeyboardInMainWindow::keyboardStaysOnThePage()
{
    QFETCH(QString, step);
    const auto topLevel = [](const char *className) -> QWidget * {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->inherits(className) && widget->isVisible())
                return widget;
        }
        return nullptr;
    };
    QList<QWidget *> page;
    // Presses the key on the practice page and waits for what it does there: another page of
    // questions, or the dialog named.
    const auto pressOnPage = [this, &page, &topLevel](Qt::Key key, const char *dialog) {
        const QString before = shownQuestionNumber(page.first());
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m_window.get(), key);
        return QTest::qWaitFor(
                   [&] { return shownQuestionNumber(page.first()) != before || (dialog && topLevel(dialog)); },
                   kEventWaitMs) &&
               settled();
    };
    const auto closeAndComeBack = [this](QWidget *dialog) {
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowActive(dialog, kEventWaitMs));
        // Its own close button, or the frame's.
        if (auto *close = dialog->findChild<QAbstractButton *>(QStringLiteral("pushButton_exit")))
            QTest::mouseClick(close, Qt::LeftButton);
        else
            dialog->close();
        QVERIFY(!dialog->isVisible());
        // What the window manager does when the dialog is gone.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get(), kEventWaitMs));
    };

    if (step == QLatin1String("a home tile")) {
        auto *tile = m_window->findChild<HomePageUpUi *>()->findChild<QAbstractButton *>(QStringLiteral("pushButton"));
        QTest::mouseClick(tile, Qt::LeftButton);
        QVERIFY(settled());
        page = {pageInArea()};
    } else if (step.startsWith(QStringLiteral("人机对话"))) {
        QVERIFY(openPage(MainWidget::QuestionsPage));
        questionsPage()->receiveButtonSlot(NavigationForm::TalkId);
        QTest::mouseClick(questionsPage()->findChild<QAbstractButton *>(QStringLiteral("btn_machine")), Qt::LeftButton);
        closeAndComeBack(topLevel("TalkWelcomeDialog"));
        page = {pageInArea()};
    } else {
        page = showView(QStringLiteral("practice"));
        QVERIFY(!page.isEmpty());
        // The keyboard on a button of the first question, as after answering it.
        auto *first = page.first()->findChild<QAbstractButton *>(QStringLiteral("pushButton_showanswer"));
        QVERIFY(first);
        first->setFocus(Qt::MouseFocusReason);
        if (step == QLatin1String("→ to the next page")) {
            QVERIFY(pressOnPage(Qt::Key_Right, nullptr));
        } else if (step == QLatin1String("← back a page")) {
            QVERIFY(pressOnPage(Qt::Key_Right, nullptr));
            QVERIFY(pressOnPage(Qt::Key_Left, nullptr));
        } else if (step == QLatin1String("已经是第一页了 closed")) {
            QVERIFY(pressOnPage(Qt::Key_Left, "MyMessageBox"));
            closeAndComeBack(topLevel("MyMessageBox"));
        } else {
            for (int key = 0; key < 20 && !topLevel("ReturnQuestionsDialog"); ++key)
                QVERIFY(pressOnPage(Qt::Key_Right, "ReturnQuestionsDialog"));
            closeAndComeBack(topLevel("ReturnQuestionsDialog"));
        }
    }
    QWidget *now = QApplication::focusWidget();
    QVERIFY2(now && isWithin(now, page), qPrintable(QStringLiteral("the keyboard is on %1").arg(described(now))));
    QTest::keyClick(now, Qt::Key_Space);
    QVERIFY(!QApplication::activePopupWidget());
}

void TestKeyboardInMainWindow::essayBoxLetsTabGo_data()
{
    // The key pressed in the box with the learner's answer in it, and whether the keyboard
    // leaves the box.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("leaves");
    QTest::newRow("Tab") << int(Qt::Key_Tab) << int(Qt::NoModifier) << true;
    QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << true;
    // Nothing types a tab into an answer.
    QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << int(Qt::ControlModifier) << false;
}

// The free-text answer box of the practice page, reached by Tab as the learner reaches it.
void TestKeyboardInMainWindow::essayBoxLetsTabGo()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, leaves);
    const QList<QWidget *> page = showView(QStringLiteral("practice"));
    QVERIFY(!page.isEmpty());
    const auto essayBox = [&page]() -> QTextEdit * {
        for (auto *cell : page.first()->findChildren<SIMPLE_CASE_EXPLAINECellForm *>()) {
            if (cell->isVisible())
                return cell->findChild<QTextEdit *>(QStringLiteral("textEdit_answer"));
        }
        return nullptr;
    };
    // The section's pages turned by → until one holds the essay, each turn waited for.
    QWidget *questions = page.first()->findChild<QScrollArea *>(QStringLiteral("scrollArea"))->widget();
    const auto shownQuestions = [questions] {
        QList<QWidget *> shown;
        for (auto *cell : questions->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (cell->isVisible())
                shown << cell;
        }
        return shown;
    };
    for (int next = 0; next < 10 && !essayBox(); ++next) {
        const QList<QWidget *> before = shownQuestions();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m_window.get(), Qt::Key_Right);
        // The turn has begun once other questions show, and is over once the window rests.
        QVERIFY(QTest::qWaitFor([&] { return shownQuestions() != before; }, kEventWaitMs));
        QVERIFY(settled());
    }
    QTextEdit *box = essayBox();
    QVERIFY2(box, "no free-text question on the section's pages");
    QVERIFY2(tabTo(box), qPrintable(QStringLiteral("the keyboard stays on %1").arg(described(QApplication::focusWidget()))));
    QTest::keyClicks(box, QStringLiteral("caries"));

    QTest::keyClick(box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QCOMPARE(box->toPlainText(), QStringLiteral("caries"));
    QWidget *now = QApplication::focusWidget();
    QVERIFY2((now != box) == leaves, qPrintable(QStringLiteral("the keyboard is on %1").arg(described(now))));
    QVERIFY(now && isWithin(now, page + QList<QWidget *>{questionsPage()}));
}

void TestKeyboardInMainWindow::arrowsMoveThroughTheSearchList()
{
    QVERIFY(openPage(MainWidget::QuestionsPage));
    questionsPage()->receiveButtonSlot(NavigationForm::FindQuestionId);
    auto *search = questionsPage()->findChild<FindQuestionWidget *>();
    auto *box = search->findChild<Search_QLineEdit *>();
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget *>(box), kEventWaitMs);
    // A keyword in most questions of the small bank.
    box->setText(QStringLiteral("牙"));
    QTest::keyClick(box, Qt::Key_Return);
    QVERIFY(QTest::qWaitFor([search] { return !search->isSearching(); }, kEventWaitMs));
    auto *hits = search->findChild<QTableView *>(QStringLiteral("tableView"));
    QVERIFY2(hits->model()->rowCount() >= 4, qPrintable(QString::number(hits->model()->rowCount())));
    QVERIFY(tabTo(hits));
    QCOMPARE(hits->currentIndex().row(), 0);

    auto *view = search->findChild<ScrollAreaCellForm *>(QStringLiteral("widget_cell"));
    for (int row = 1; row <= 3; ++row) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(hits));
        QCOMPARE(hits->currentIndex().row(), row);
        QVERIFY(hits->selectionModel()->isRowSelected(row, QModelIndex()));
        // The number of the question shown beside the list: its hit's row, counted from 1.
        QTRY_COMPARE_WITH_TIMEOUT(shownQuestionNumber(view), QString::number(row + 1), kEventWaitMs);
    }
    // Enter takes the keyboard to the question, as a click does.
    QTest::keyClick(hits, Qt::Key_Return);
    QWidget *now = QApplication::focusWidget();
    QVERIFY2(now && (now == view || view->isAncestorOf(now)), qPrintable(described(now)));
}

void TestKeyboardInMainWindow::sectionListShowsItsRowWhenTabEnters()
{
    QVERIFY(openPage(MainWidget::QuestionsPage));
    questionsPage()->receiveButtonSlot(NavigationForm::ExamQuestionsId);
    auto *sections =
        questionsPage()->findChild<ExamQuestionsWidget *>()->findChild<QListView *>(QStringLiteral("listView_cell"));
    QVERIFY(QTest::qWaitFor([sections] { return sections->model()->rowCount() > 0; }, kEventWaitMs));
    // What the list shows where no row is marked.
    const QRect firstRow = sections->visualRect(sections->model()->index(0, 0));
    const QPoint ground = firstRow.topLeft() + QPoint(4, 4);
    const QColor unmarked = sections->viewport()->grab().toImage().pixelColor(ground);

    QVERIFY(tabTo(sections));

    QCOMPARE(sections->currentIndex().row(), 0);
    QVERIFY(sections->selectionModel()->isSelected(sections->currentIndex()));
    QVERIFY(sections->viewport()->grab().toImage().pixelColor(ground) != unmarked);
    // Enter starts the row it shows.
    QSignalSpy started(questionsPage()->findChild<ExamQuestionsWidget *>(),
                       &ExamQuestionsWidget::sendDataToSingleQuestionForm);
    QTest::keyClick(sections, Qt::Key_Return);
    QCOMPARE(started.count(), 1);
}

void TestKeyboardInMainWindow::escClosesOnlyTheInnermost_data()
{
    QTest::addColumn<QString>("open");
    QTest::addColumn<bool>("asksToQuit");
    QTest::newRow("the search box's word list") << "word list" << false;
    QTest::newRow("the settings menu") << "settings menu" << false;
    QTest::newRow("the skin chooser") << "skin chooser" << false;
    QTest::newRow("nothing") << "nothing" << true;
}

void TestKeyboardInMainWindow::escClosesOnlyTheInnermost()
{
    QFETCH(QString, open);
    QFETCH(bool, asksToQuit);

    QWidget *opened = nullptr;
    QVERIFY(openPage(MainWidget::QuestionsPage));
    if (open == QLatin1String("word list")) {
        questionsPage()->receiveButtonSlot(NavigationForm::FindQuestionId);
        auto *box = questionsPage()->findChild<FindQuestionWidget *>()->findChild<Search_QLineEdit *>();
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget *>(box), kEventWaitMs);
        box->setWordList({QStringLiteral("25"), QStringLiteral("发热")});
        QTest::keyClicks(box, QStringLiteral("2"));
        for (QListView *list : questionsPage()->findChildren<QListView *>()) {
            if (list->windowType() == Qt::ToolTip && list->isVisible())
                opened = list;
        }
    } else if (open == QLatin1String("skin chooser")) {
        QTest::mouseClick(m_window->findChild<QPushButton *>(QStringLiteral("pushButton_skin")), Qt::LeftButton);
        for (QWidget *child : m_window->findChildren<QDialog *>()) {
            if (child->isVisible())
                opened = child;
        }
    } else if (open == QLatin1String("settings menu")) {
        auto *gear = m_window->findChild<QPushButton *>(QStringLiteral("pushButton_config"));
        QPointer<QWidget> menu;
        QTimer::singleShot(100, [&menu] {
            menu = QApplication::activePopupWidget();
            if (menu)
                QTest::keyClick(menu, Qt::Key_Escape);
        });
        // Runs until Esc closed the menu.
        gear->showMenu();
        QVERIFY(menu);
        QVERIFY(!menu->isVisible());
    }
    if (open != QLatin1String("nothing") && open != QLatin1String("settings menu")) {
        QVERIFY2(opened, qPrintable(open));
        pressInWindow(Qt::Key_Escape);
        QVERIFY(!opened->isVisible());
    } else if (open == QLatin1String("nothing")) {
        pressInWindow(Qt::Key_Escape);
    }
    QCOMPARE(exitQuestion() != nullptr, asksToQuit);
}

void TestKeyboardInMainWindow::exitQuestionStartsOnCancel()
{
    pressInWindow(Qt::Key_Escape);
    ChoiceDialog *question = exitQuestion();
    QVERIFY(question);
    QVERIFY(QTest::qWaitForWindowActive(question, kEventWaitMs));
    auto *cancel = question->findChild<QPushButton *>(QStringLiteral("pushButton_save_2"));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(cancel));
    QVERIFY(cancel->isDefault());

    // A stray Enter keeps the program: no fade-out begins (it would have begun with the press).
    QTest::keyClick(question->windowHandle(), Qt::Key_Return);
    QVERIFY(!question->isVisible());
    for (const QPropertyAnimation *fade : m_window->findChildren<QPropertyAnimation *>())
        QVERIFY2(fade->propertyName() != "windowOpacity", "Enter began the fade-out");
    QVERIFY(m_window->isVisible());
    QCOMPARE(m_window->windowOpacity(), 1.0);
    // Asked again, it starts on 取消 again.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get(), kEventWaitMs));
    pressInWindow(Qt::Key_Escape);
    QVERIFY(QTest::qWaitForWindowActive(question, kEventWaitMs));
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget *>(cancel), kEventWaitMs);
    question->close();
}

void TestKeyboardInMainWindow::subjectCatalogue_data()
{
    QTest::addColumn<QString>("tab");
    // The controls Tab must pass, by object name; none for Esc.
    QTest::addColumn<QStringList>("controls");
    QTest::newRow("Esc closes it") << QString() << QStringList();
    QTest::newRow("Tab on 选择科目 reaches the tree, a row and ×")
        << "选择科目" << QStringList{"qt_tabwidget_tabbar", "treeWidget", "pushButton_save", "pushButton_exit"};
    QTest::newRow("Tab on 搜索科目 reaches the search, a row and ×")
        << "搜索科目"
        << QStringList{"qt_tabwidget_tabbar", "lineEdit_subject", "pushButton_searchsubject", "pushButton_save",
                       "pushButton_exit"};
}

void TestKeyboardInMainWindow::subjectCatalogue()
{
    QFETCH(QString, tab);
    QFETCH(QStringList, controls);
    LoopbackHttpServer server;
    QVERIFY(server.listen());
    server.setReply(200, QStringLiteral(R"([{"name":"医学","address":[{"DQname":"全国","subject":[)"
                                        R"({"Subname":"口腔执业医师","downlink":"p/installnew_N11.zip"}]}]}])")
                             .toUtf8());
    PublicData::writeConfig(QStringLiteral("WebService/ApiHost"), server.baseUrl());

    // From the home view, as the learner opens it: Tab to the subject button, then Space.
    auto *subjectButton = m_window->findChild<QAbstractButton *>(QStringLiteral("pushButton_choosesubect_1"));
    QVERIFY(subjectButton);
    for (int step = 0; step < 60 && QApplication::focusWidget() != subjectButton; ++step)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m_window.get(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(subjectButton));
    QTest::keyClick(subjectButton, Qt::Key_Space);
    QPointer<SelectSubjectsDialog> catalogue;
    QTRY_VERIFY_WITH_TIMEOUT(
        catalogue =
            [] {
                for (QWidget *widget : QApplication::topLevelWidgets()) {
                    if (auto *dialog = qobject_cast<SelectSubjectsDialog *>(widget); dialog && dialog->isVisible())
                        return dialog;
                }
                return static_cast<SelectSubjectsDialog *>(nullptr);
            }(),
        kEventWaitMs);
    const auto closeAtTheEnd = qScopeGuard([&catalogue] { delete catalogue.data(); });
    QVERIFY(QTest::qWaitForWindowActive(catalogue, kEventWaitMs));
    auto *tree = catalogue->findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
    QTRY_COMPARE_WITH_TIMEOUT(tree->topLevelItemCount(), 1, kEventWaitMs);
    const auto press = [&catalogue](Qt::Key key) {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == catalogue ? focus : catalogue.data(), key);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    const auto focusName = [] {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    };
    const auto rowShown = [&catalogue] {
        auto *row = catalogue->findChild<QAbstractButton *>(QStringLiteral("pushButton_save"));
        return row && row->isVisible();
    };

    if (tab.isEmpty()) {
        press(Qt::Key_Escape);
        QVERIFY(catalogue.isNull() || !catalogue->isVisible());
        return;
    }
    // The keyboard starts on the tabs. The learner lists a subject with the keys.
    QCOMPARE(focusName(), QStringLiteral("qt_tabwidget_tabbar"));
    if (tab == QStringLiteral("选择科目")) {
        press(Qt::Key_Tab);
        QCOMPARE(focusName(), QStringLiteral("treeWidget"));
        // Space opens the group, and again its area.
        press(Qt::Key_Space);
        press(Qt::Key_Down);
        press(Qt::Key_Space);
    } else {
        press(Qt::Key_Right);
        press(Qt::Key_Tab);
        QCOMPARE(focusName(), QStringLiteral("lineEdit_subject"));
        // Return in the empty box lists every subject.
        press(Qt::Key_Return);
    }
    QTRY_VERIFY_WITH_TIMEOUT(rowShown(), kEventWaitMs);
    press(Qt::Key_Backtab);

    // Tab comes round to where it started, passing each control once, and each control looks
    // otherwise once the keyboard has moved on.
    QWidget *first = QApplication::focusWidget();
    QStringList reached;
    QStringList unmarked;
    QList<QWidget *> path;
    do {
        QWidget *now = QApplication::focusWidget();
        QVERIFY2(now && now->window() == catalogue && !path.contains(now) && path.size() < 12,
                 qPrintable(QStringLiteral("Tab kept or lost the keyboard: %1 → %2")
                                .arg(reached.join(QLatin1String(", ")), described(now))));
        path << now;
        reached << now->objectName();
        const QImage withKeyboard = now->grab().toImage();
        press(Qt::Key_Tab);
        if (now->grab().toImage() == withKeyboard)
            unmarked << described(now);
    } while (QApplication::focusWidget() != first);
    for (const QString &control : qAsConst(controls))
        QVERIFY2(reached.contains(control),
                 qPrintable(control + QLatin1String(" not in ") + reached.join(QLatin1String(", "))));
    QVERIFY2(unmarked.isEmpty(), qPrintable(QStringLiteral("no mark on ") + unmarked.join(QLatin1String(", "))));

    // Tab on to × and Space there leaves the catalogue.
    for (int step = 0; step < path.size() && focusName() != QLatin1String("pushButton_exit"); ++step)
        press(Qt::Key_Tab);
    press(Qt::Key_Space);
    QVERIFY(catalogue.isNull() || !catalogue->isVisible());
}

QTEST_MAIN(TestKeyboardInMainWindow)
#include "TestKeyboardInMainWindow.moc"
