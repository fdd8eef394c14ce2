/*
 * Drives the question-bank page, QuestionsMainUI, with its real sub-pages over a fresh copy of the
 * small bank and a loopback web server for each test. The Page fixture builds, skins and shows the
 * page. It waits for the bar to slide in, and on teardown it waits for list loads to finish. Tests
 * then switch pages by bar id, emit the sub-pages' signals, or drive bar frames by hand. They
 * check what the content area holds through its layout, and the strip's width against the bar.
 * init and cleanup set up and tear down the shared work dir, bank and server around each test, in
 * reverse order.
 */
#include "home/QuestionsMainUI.h"

#include "core/PublicData.h"
#include "core/QuestionRecords.h"
#include "db/SqliteClass.h"
#include "home/NavigationForm.h"
#include "home/ProxyReadHtmlWidget.h"
#include "practice/ExamQuestionsWidget.h"
#include "practice/SingleQuestionModelFrom.h"
#include "records/CollectionWidget.h"
#include "records/ErrorQuestionWidget.h"
#include "records/HomePageWidget.h"
#include "records/NewKnowWidget.h"
#include "records/RecordListPage.h"
#include "records/UserTextWidget.h"

#include "support/EventWait.h"
#include "support/LoopbackHttpServer.h"
#include "support/SmallBankCopy.h"
#include "support/TempWorkDir.h"

#include <QDialog>
#include <QEnterEvent>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtTest>

#include <iterator>
#include <memory>

// The question-bank page over the real sub-pages on a copy of the small bank:
// the page switch by id, the lists emptied on every switch, practice chaining,
// and the strip the content keeps clear of the bar and its tab.
class TestQuestionsMainUI : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void firstSkinShowsTheStudyHomePage();
    void eachIdShowsExactlyItsPage_data();
    void eachIdShowsExactlyItsPage();
    void keyboardGoesToThePage_data();
    void keyboardGoesToThePage();
    void idOutsideTheBarChangesNothing();
    void listsAreEmptiedOnEverySwitch_data();
    void listsAreEmptiedOnEverySwitch();
    void webPagesLiveUntilTheNextSwitch();
    void practiceChaining_data();
    void practiceChaining();
    void failedNextCategoryKeepsTheForm();
    void startLearningShowsTheChapterList();
    void stripFollowsTheBarFrames();
    void tabLeavesThePageUncovered_data();
    void tabLeavesThePageUncovered();
    void contactTextAndSkinBeforeTheBar();

private:
    // Fixture owning one shown QuestionsMainUI at 1000×650, set up the way the main window does
    // it. Its helpers read the page's state by object name, so renaming those objects in the UI
    // file breaks the lookups here.
    struct Page
    {
        // Unless told not to, waits until the bar has slid in.
        explicit Page(bool barIn = true)
        {
            page.resize(1000, 650);
            page.setContactText(QStringLiteral("电话\n网址"));
            page.receiveOntrial();
            page.setSkin(QStringLiteral("blue"), QStringLiteral("95,182,2,255"));
            page.show();
            // The bar is looked up only after setSkin, because a named skin is what gives it its
            // buttons (contactTextAndSkinBeforeTheBar shows currentId -1 before that). Tests that
            // drive the slide frames themselves pass false and skip the wait.
            bar = page.findChild<NavigationForm *>();
            if (barIn && !QTest::qWaitFor([this] { return !bar->isAnimating(); }, kEventWaitMs))
                qWarning("the bar did not slide in");
        }
        // Lists still loading are waited for: their workers must not outlive the page's test.
        ~Page()
        {
            // Waits for every RecordListPage and the NewKnowWidget review to report no loading.
            // Otherwise a worker could still be reading the bank when cleanup resets it. A timeout
            // only warns, so a failing test still tears down.
            const bool settled = QTest::qWaitFor(
                [this] {
                    for (RecordListPage *list : page.findChildren<RecordListPage *>()) {
                        if (list->isLoading())
                            return false;
                    }
                    const NewKnowWidget *review = page.findChild<NewKnowWidget *>();
                    return !review || !review->isLoading();
                },
                kEventWaitMs);
            if (!settled)
                qWarning("a list was still loading");
        }
        // The widgets in the content area, in order.
        QList<QWidget *> content() const
        {
            // Walks the content layout item by item. A page switch must leave exactly one widget
            // there, and the tests check that through shown().
            QList<QWidget *> widgets;
            QLayout *area = page.findChild<QLayout *>(QStringLiteral("verticalLayout_main"));
            for (int i = 0; i < area->count(); ++i)
                widgets << area->itemAt(i)->widget();
            return widgets;
        }
        QWidget *shown() const
        {
            const QList<QWidget *> widgets = content();
            // Null unless exactly one widget is in the content area, so two pages stacked during a
            // switch fail the tests instead of passing on the first one.
            return widgets.size() == 1 ? widgets.first() : nullptr;
        }
        bool titleShown() const { return page.findChild<QWidget *>(QStringLiteral("widget_title"))->isVisible(); }
        // The strip is widget_right2, the column the content keeps clear of the bar; its width
        // follows the bar's x during a slide.
        int strip() const { return page.findChild<QWidget *>(QStringLiteral("widget_right2"))->width(); }
        template <typename T> T *sub() const { return page.findChild<T *>(); }
        SingleQuestionModelFrom *practiceForm() const { return qobject_cast<SingleQuestionModelFrom *>(shown()); }

        QuestionsMainUI page;
        NavigationForm *bar = nullptr;
    };

    // The chapter list showing sub-chapter 龋病 (sections 311 and 312).
    static ExamQuestionsWidget *chapterListOfCaries(Page &page)
    {
        // The chapter list is switched to first so the ExamQuestionsWidget is the shown page
        // before its tree is pointed at the sub-chapter.
        page.page.receiveButtonSlot(NavigationForm::ExamQuestionsId);
        auto *chapters = page.sub<ExamQuestionsWidget>();
        chapters->indexTreeWidget(31, QStringLiteral("龋病"));
        return chapters;
    }
    static QString categoryName(int cateId)
    {
        return SmallBankCopy::scalar(QStringLiteral("select cateName from tCate where cateId = %1").arg(cateId))
            .toString();
    }
    static int questionCount(int cateId)
    {
        SqliteData *summary = nullptr;
        // Reports -1 when the query fails or gives no summary, so a broken lookup cannot match a
        // count shown in the form. The summary is owned here and deleted after its value3 is read.
        if (SqliteClass::instance()->getCategorySummary(summary, cateId) != 0 || !summary)
            return -1;
        const int count = summary->value3.toInt();
        delete summary;
        return count;
    }
    // Lets deferred deletions happen, as the event loop would.
    static void deleteLater() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    std::unique_ptr<TempWorkDir> m_workDir;
    std::unique_ptr<SmallBankCopy> m_bank;
    std::unique_ptr<LoopbackHttpServer> m_site;
};

// Each test starts from a new work dir, a loopback site serving one small HTML page, and a bank
// copy. The site's address is written as WebService/SiteHost so that web pages load from it.
void TestQuestionsMainUI::init()
{
    m_workDir.reset(new TempWorkDir);
    m_site.reset(new LoopbackHttpServer);
    QVERIFY(m_site->listen());
    m_site->setReply(200, "<html><body>kq</body></html>");
    PublicData::writeConfig(QStringLiteral("WebService/SiteHost"), m_site->baseUrl());
    m_bank.reset(new SmallBankCopy);
    QVERIFY(m_bank->isOpen());
    // Question types are loaded once the bank is open, before any page that lists or practises
    // questions is built.
    QCOMPARE(SqliteClass::instance()->loadQuestionTypes(), 0);
    PublicData::getPublicData()->subjectName = QStringLiteral("口腔执业医师");
    PublicData::getPublicData()->skinLightColor = QStringLiteral("239,245,233,255");
}

void TestQuestionsMainUI::cleanup()
{
    // Visible dialogs, such as one a practice form may open, are closed first, so that the
    // deferred deletions below can remove them before the bank goes.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && qobject_cast<QDialog *>(window))
            window->close();
    }
    deleteLater();
    // Released in reverse order of use: the bank before the site and the work dir that the config
    // and copy live in.
    m_bank.reset();
    m_site.reset();
    m_workDir.reset();
}

void TestQuestionsMainUI::firstSkinShowsTheStudyHomePage()
{
    Page page;
    QCOMPARE(page.shown()->metaObject()->className(), "HomePageWidget");
    QVERIFY(page.titleShown());
    QCOMPARE(page.page.findChild<QLabel *>(QStringLiteral("label_title"))->text(), QStringLiteral("口腔执业医师"));
    QCOMPARE(page.bar->currentId(), int(NavigationForm::HomePageId));
    // The bar has slid in from out of view, over the content's left edge.
    QCOMPARE(page.bar->x(), NavigationForm::kInX);
    // The bar is fully in, so the strip is its full 172-px width.
    QCOMPARE(page.strip(), 172);
    page.page.setCurrentModule();
    QCOMPARE(PublicData::getPublicData()->currentModule, 2);
}

void TestQuestionsMainUI::eachIdShowsExactlyItsPage_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QByteArray>("pageClass");
    // Class names in bar-id order: id 0 is HomePageWidget and the last id is ProxyReadHtmlWidget.
    // Each row is named after its class.
    const char *const classes[] = {"HomePageWidget",     "ExamQuestionsWidget", "ErrorQuestionWidget",
                                   "CollectionWidget",   "UserTextWidget",      "SimulatedExaminatinWidget",
                                   "TalkWidget",         "FindQuestionWidget",  "NewKnowWidget",
                                   "QuickBackQuestions", "LearnReportWidget",   "ProxyReadHtmlWidget"};
    // Adding a bar button without a class here fails the build rather than leaving an id untested.
    static_assert(std::size(classes) == NavigationForm::kButtonCount, "a page's class for every id of the bar");
    for (int id = 0; id < NavigationForm::kButtonCount; ++id)
        QTest::newRow(classes[id]) << id << QByteArray(classes[id]);
}

void TestQuestionsMainUI::eachIdShowsExactlyItsPage()
{
    QFETCH(int, id);
    QFETCH(QByteArray, pageClass);
    Page page;
    // From another page, and once more from itself.
    page.page.receiveButtonSlot(id == NavigationForm::TalkId ? NavigationForm::FindQuestionId : NavigationForm::TalkId);
    for (int round = 0; round < 2; ++round) {
        page.page.receiveButtonSlot(id);
        QVERIFY2(page.shown(), qPrintable(QStringLiteral("%1 widgets in the content area").arg(page.content().size())));
        QCOMPARE(QByteArray(page.shown()->metaObject()->className()), pageClass);
        QVERIFY(page.shown()->isVisible());
        // Only the study home page shows the title bar; every other page hides it.
        QCOMPARE(page.titleShown(), id == NavigationForm::HomePageId);
    }
    // Only the report list pins the tab and slides the bar away.
    auto *tab = page.bar->findChild<QPushButton *>(QStringLiteral("pushButton_hover"));
    QCOMPARE(!tab->isHidden(), id == NavigationForm::LearnReportId);
    QCOMPARE(page.bar->isExpanded(), id != NavigationForm::LearnReportId);
}

void TestQuestionsMainUI::keyboardGoesToThePage_data()
{
    eachIdShowsExactlyItsPage_data();
}

void TestQuestionsMainUI::keyboardGoesToThePage()
{
    QFETCH(int, id);
    // The page inside a window whose only other stop for the keyboard is a window button,
    // as the main window's menu button is.
    QWidget window;
    // The window button stands before the page in tab order, so if the page took no focus the
    // keyboard would fall to the button and Space would press it.
    auto *layout = new QVBoxLayout(&window);
    auto *windowButton = new QPushButton(QStringLiteral("菜单"), &window);
    layout->addWidget(windowButton);
    auto *host = new QuestionsMainUI(&window);
    layout->addWidget(host);
    host->setContactText(QStringLiteral("电话\n网址"));
    host->receiveOntrial();
    host->setSkin(QStringLiteral("blue"), QStringLiteral("95,182,2,255"));
    window.resize(1000, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window, kEventWaitMs));
    // From another page, as the learner comes.
    host->receiveButtonSlot(id == NavigationForm::TalkId ? NavigationForm::FindQuestionId : NavigationForm::TalkId);
    host->receiveButtonSlot(id);
    QLayout *area = host->findChild<QLayout *>(QStringLiteral("verticalLayout_main"));
    QCOMPARE(area->count(), 1);
    QWidget *page = area->itemAt(0)->widget();
    QWidget *focus = QApplication::focusWidget();
    // The focus must sit on the page or inside it; the message names whatever widget holds it
    // instead.
    QVERIFY2(focus == page || page->isAncestorOf(focus),
             focus ? focus->metaObject()->className() : "no widget has the keyboard");
    // Space presses no window button.
    QSignalSpy pressed(windowButton, &QPushButton::clicked);
    QTest::keyClick(focus, Qt::Key_Space);
    QCOMPARE(pressed.count(), 0);
    // Lists still loading finish before the bank goes.
    QVERIFY(QTest::qWaitFor(
        [host] {
            for (RecordListPage *list : host->findChildren<RecordListPage *>()) {
                if (list->isLoading())
                    return false;
            }
            const NewKnowWidget *review = host->findChild<NewKnowWidget *>();
            return !review || !review->isLoading();
        },
        kEventWaitMs));
}

void TestQuestionsMainUI::idOutsideTheBarChangesNothing()
{
    Page page;
    page.page.receiveButtonSlot(NavigationForm::CollectionId);
    QWidget *before = page.shown();
    // One below the first id, one past the last and a far value; each must leave the Collection
    // page shown unchanged.
    for (int id : {-1, NavigationForm::kButtonCount, 99}) {
        page.page.receiveButtonSlot(id);
        QCOMPARE(page.shown(), before);
    }
}

void TestQuestionsMainUI::listsAreEmptiedOnEverySwitch_data()
{
    QTest::addColumn<int>("listId");
    QTest::addColumn<int>("nextId");
    const QList<QPair<int, const char *>> lists = {{NavigationForm::ErrorQuestionId, "wrong answers"},
                                                   {NavigationForm::CollectionId, "favourites"},
                                                   {NavigationForm::UserTextId, "notes"}};
    // Three lists times every bar id, the list's own id included, so re-selecting a list must also
    // empty it.
    for (const auto &list : lists) {
        for (int next = 0; next < NavigationForm::kButtonCount; ++next)
            QTest::addRow("%s, then %d", list.second, next) << list.first << next;
    }
}

void TestQuestionsMainUI::listsAreEmptiedOnEverySwitch()
{
    QFETCH(int, listId);
    QFETCH(int, nextId);
    // Every question wrong, a favourite and with a note: each list has rows.
    QVERIFY(SmallBankCopy::exec({"update tQue set userStatus = '2', userAnswer = 'A', userFav = '1', userNote = "
                                 "'笔记', userTime = '2025-01-01 08:00:00'"}));
    Page page;
    page.page.receiveButtonSlot(listId);
    QWidget *list = page.shown();
    auto *table = list->findChild<QTableWidget *>(QStringLiteral("tableWidget"));
    // Rows arrive once the list's background load ends, so the check polls instead of reading
    // right after the switch.
    QTRY_VERIFY_WITH_TIMEOUT(table->rowCount() > 0, kEventWaitMs);
    page.page.receiveButtonSlot(nextId);
    // The list page survives the switch, so the table pointer is still usable here. The switch
    // alone, with no event loop in between, must have cleared its rows.
    QCOMPARE(table->rowCount(), 0);
}

void TestQuestionsMainUI::webPagesLiveUntilTheNextSwitch()
{
    Page page;
    page.page.receiveButtonSlot(NavigationForm::ReadHtmlId);
    QPointer<ProxyReadHtmlWidget> first = qobject_cast<ProxyReadHtmlWidget *>(page.shown());
    QVERIFY(first);
    // Opened again: a new one, the earlier one deleted.
    page.page.receiveButtonSlot(NavigationForm::ReadHtmlId);
    QPointer<ProxyReadHtmlWidget> second = qobject_cast<ProxyReadHtmlWidget *>(page.shown());
    QVERIFY(second);
    // No deferred deletions are flushed here, so the earlier web page must be deleted by the
    // switch itself.
    QVERIFY(!first);
    page.page.receiveButtonSlot(NavigationForm::TalkId);
    QVERIFY(!second);
}

void TestQuestionsMainUI::practiceChaining_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("cateId");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("answer");
    // The category the practice form shows afterwards; 0 for the chapter list, -1 for the same form.
    QTest::addColumn<int>("then");
    // Section 311 is the chapter list's first row, so next opens 312, the following section. From
    // 312, the last row, next keeps the same form (-1). Back returns to the chapter list (0) from
    // any row.
    QTest::newRow("chapter list, next") << "chapters" << 311 << 0 << 0 << 312;
    QTest::newRow("chapter list, back") << "chapters" << 311 << 0 << 1 << 0;
    QTest::newRow("chapter list's last row, next does nothing") << "chapters" << 312 << 1 << 0 << -1;
    QTest::newRow("chapter list's last row, back") << "chapters" << 312 << 1 << 1 << 0;
    // From the home page, next from category 112 goes on to 111, and next from the last category
    // of the sub-chapter (312) reopens 312.
    QTest::newRow("home last answer, next category") << "home" << 112 << 0 << 0 << 111;
    QTest::newRow("home last answer, back") << "home" << 112 << 0 << 1 << 0;
    QTest::newRow("home recent row, next category") << "home" << 311 << 2 << 0 << 312;
    QTest::newRow("home recent row of the last category, itself") << "home" << 312 << 2 << 0 << 312;
    QTest::newRow("home recent row, back") << "home" << 311 << 2 << 1 << 0;
}

void TestQuestionsMainUI::practiceChaining()
{
    QFETCH(QString, from);
    QFETCH(int, cateId);
    QFETCH(int, type);
    QFETCH(int, answer);
    QFETCH(int, then);
    Page page;
    if (from == QLatin1String("chapters")) {
        ExamQuestionsWidget *chapters = chapterListOfCaries(page);
        // openSection takes the row index: 311 is row 0 and 312 is row 1 of the sub-chapter's
        // list.
        chapters->openSection(cateId == 311 ? 0 : 1);
    } else {
        // As the home page emits it: its record is gone once the emission returns.
        auto *record = new SqliteData;
        // The record carries the category id and its name read from tCate, the same fields the
        // home page sends.
        record->value1 = QString::number(cateId);
        record->value2 = categoryName(cateId);
        emit page.sub<HomePageWidget>()->sendSqliteData(record, type, QStringLiteral("牙体解剖"));
        // The record is changed to 999 and freed right after the emission. A page that kept the
        // pointer instead of copying the values would show a wrong category or read freed memory,
        // and the title check would fail.
        record->value1 = QStringLiteral("999");
        delete record;
    }
    QPointer<SingleQuestionModelFrom> form = page.practiceForm();
    QVERIFY(form);
    QCOMPARE(form->findChild<QLabel *>(QStringLiteral("label_title"))->text(), categoryName(cateId));
    // A practice form replaces the study home page, so the title bar is hidden.
    QVERIFY(!page.titleShown());

    // From inside the form, as its buttons and end dialog do.
    form->receiveReturnQuestion(answer);
    // The old form is handed to deleteLater by the switch; it is gone only after this flush.
    deleteLater();
    if (then == -1) {
        QCOMPARE(page.practiceForm(), form.data());
        return;
    }
    QVERIFY(!form);
    if (then == 0) {
        QCOMPARE(page.shown(), static_cast<QWidget *>(page.sub<ExamQuestionsWidget>()));
        // Going back deletes the form and opens no new one, so no SingleQuestionModelFrom remains
        // under the page.
        QCOMPARE(page.page.findChildren<SingleQuestionModelFrom *>().size(), 0);
        return;
    }
    SingleQuestionModelFrom *next = page.practiceForm();
    QVERIFY(next);
    QCOMPARE(next->findChild<QLabel *>(QStringLiteral("label_title"))->text(), categoryName(then));
    // The total label wraps the question count in markup, so the bank's count for the new
    // category, for example 312, must appear between a > and a <.
    QVERIFY2(next->findChild<QLabel *>(QStringLiteral("label_tatol"))
                 ->text()
                 .contains(QStringLiteral(">%1<").arg(questionCount(then))),
             qPrintable(next->findChild<QLabel *>(QStringLiteral("label_tatol"))->text()));
    // Exactly one form: the chained form replaces the old one rather than stacking on it.
    QCOMPARE(page.page.findChildren<SingleQuestionModelFrom *>().size(), 1);
}

void TestQuestionsMainUI::failedNextCategoryKeepsTheForm()
{
    Page page;
    // A stack record, which lives through the emission; this test only needs the category id.
    SqliteData record;
    record.value1 = QStringLiteral("311");
    emit page.sub<HomePageWidget>()->sendSqliteData(&record, 2, QStringLiteral("龋病"));
    QPointer<SingleQuestionModelFrom> form = page.practiceForm();
    QVERIFY(form);
    // Renaming tCate makes the lookup of the next category fail. The form already shown must stay
    // as it is, not be deleted or replaced.
    QVERIFY(SmallBankCopy::exec({"alter table tCate rename to tCateGone"}));
    form->receiveReturnQuestion(0);
    deleteLater();
    QVERIFY(form);
    QCOMPARE(page.practiceForm(), form.data());
}

void TestQuestionsMainUI::startLearningShowsTheChapterList()
{
    Page page;
    // Start-learning moves both the bar's selection and the content to the chapter list.
    emit page.sub<HomePageWidget>()->sendStartlearn();
    QCOMPARE(page.bar->currentId(), int(NavigationForm::ExamQuestionsId));
    QCOMPARE(page.shown(), static_cast<QWidget *>(page.sub<ExamQuestionsWidget>()));
}

void TestQuestionsMainUI::stripFollowsTheBarFrames()
{
    Page page(false);
    // Frames driven by hand, without the event loop that runs the bar's own time lines.
    QList<int> widths;
    for (int frame = 1; frame <= 3; ++frame) {
        page.bar->SLOTTimerHoverIn(frame);
        widths << page.strip();
    }
    // The 172-px bar at x -115, -58 and 1: the content starts at its right edge.
    QCOMPARE(widths, (QList<int>{56, 113, 172}));
    widths.clear();
    // Sliding out starts from the bar fully in, after the three in-frames above.
    page.bar->startHoverOut();
    for (int frame = 1; frame <= 3; ++frame) {
        page.bar->SLOTTimerHoverOut(frame);
        widths << page.strip();
    }
    // At x -56, -113 and -160, where only the tab column is left in view.
    QCOMPARE(widths, (QList<int>{115, 58, 11}));
    // The layout is activated so the page's position reflects the last frame before it is compared
    // with the bar's right edge + 1.
    page.page.layout()->activate();
    QCOMPARE(page.shown()->mapTo(&page.page, QPoint()).x(), page.bar->geometry().right() + 1);
}

void TestQuestionsMainUI::tabLeavesThePageUncovered_data()
{
    QTest::addColumn<int>("id");
    QTest::newRow("bar in, study home page") << int(NavigationForm::HomePageId);
    QTest::newRow("bar in, search") << int(NavigationForm::FindQuestionId);
    QTest::newRow("bar out, report list") << int(NavigationForm::LearnReportId);
}

void TestQuestionsMainUI::tabLeavesThePageUncovered()
{
    QFETCH(int, id);
    Page page;
    page.page.receiveButtonSlot(id);
    QVERIFY(QTest::qWaitFor([&page] { return !page.bar->isAnimating(); }, kEventWaitMs));
    // The pointer on the bar shows its tab.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(page.bar->mapToGlobal(QPoint(5, 5))));
    QApplication::sendEvent(page.bar, &enter);
    auto *tab = page.bar->findChild<QPushButton *>(QStringLiteral("pushButton_hover"));
    QVERIFY(tab->isVisible());
    // Lets the layout settle after the tab appears, before the two rectangles are compared in the
    // page's coordinates.
    QApplication::processEvents();
    const QRect tabArea(tab->mapTo(&page.page, QPoint()), tab->size());
    const QRect pageArea(page.shown()->mapTo(&page.page, QPoint()), page.shown()->size());
    QVERIFY2(!tabArea.intersects(pageArea), qPrintable(QStringLiteral("the tab at x %1..%2, the page from x %3")
                                                           .arg(tabArea.left())
                                                           .arg(tabArea.right())
                                                           .arg(pageArea.left())));
}

void TestQuestionsMainUI::contactTextAndSkinBeforeTheBar()
{
    QuestionsMainUI page;
    page.setContactText(QStringLiteral("电话\n网址\n"));
    // Each newline in the contact text becomes a tab, a trailing one included: "电话\n网址\n" reads
    // "电话\t网址\t".
    QCOMPARE(page.findChild<QLabel *>(QStringLiteral("label_Contactus"))->text(), QStringLiteral("电话\t网址\t"));
    // Before the sub-pages and the bar exist, these do nothing.
    page.hideSearchPopup();
    page.resize(900, 600);
    page.receiveButtonSlot(NavigationForm::CollectionId);
    page.receiveOntrial();
    // A colour without a skin name: the bar gets no buttons yet.
    page.setSkin(QString(), QStringLiteral("95,182,2,255"));
    auto *bar = page.findChild<NavigationForm *>();
    QCOMPARE(bar->currentId(), -1);
    page.setSkin(QStringLiteral("pink"), QStringLiteral("255,127,167,255"));
    QCOMPARE(bar->currentId(), int(NavigationForm::HomePageId));
}

QTEST_MAIN(TestQuestionsMainUI)
#include "TestQuestionsMainUI.moc"
