// Starts the main window on the subject in the given program folder, chooses the pink
// skin in the skin chooser, opens the question-bank page and works it the way a learner
// would:
// - the bar: every visible button clicked, one picture per page, the bar slid away by
//   the report list and brought back by its tab, then the skin chooser and the about box;
// - simulated: two chapters ticked, 2 questions of the first type asked for, the
//   others 0, "开始考试"; the "模拟考场" window's first question answered, handed in
//   with key 4 and closed;
// - reports: "模拟考场" lists that hand-in first, with the score's counts; "人机对话" then
//   leaves the view without its heading and counts;
// - talk, edition "H": welcome, a candidate number typed, 登录, 开始考试, the title
//   chooser's first title, the dialogue exam's descriptions read and the window closed;
// - talk, edition "M": the red hint, then welcome → log-in → straight into the exam.
// - favourites: the first question answered (stored); search: "25" typed with Return,
//   the hit clicked and answered (not stored), the keyword offered again in the
//   history pop-up; then "牙" searched, Tab from the box into the hits (the first one
//   marked) and ↓ three times, the keyboard staying on the list while the question of
//   each hit shows beside it; quick review: the first category opened by a double click, its
//   window on the middle of the main window;
// - another program holding the bank: 题库首页's counts and recent answers, 错题重做 and
//   更多's guide tile say so in their place (nothing says "none yet" or 0 while a read
//   waits); once it lets go, 更多's tab, the question-bank tab (错题重做 was shown last) and
//   a click on 题库首页's own entry bring them. Once the host has gone, "FindTextTagList"
//   holds the keyword and the program's log holds no error but, from while the walk held
//   the bank, the lock the learner was told of.
// Clicks are mouse events on the widgets, typing and the exam window's keys go through
// the X server's keyboard (xdotool). Each step is saved as a picture in the output
// folder; the walk fails when a step does not show what it must.
// With PAGEWALK_SITE naming the maker's site (scripts/page-walk serves it with
// tools/fakewebservice), the page is walked once more as the partner edition
// (Logo/Type 1125): its "技能实践" button and the three skills web pages.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QTextStream>
#include <QTreeWidget>
#include <QtTest>

#include <algorithm>

#include "app/MainWidget.h"
#include "core/ProgramModule.h"
#include "core/PublicData.h"
#include "core/PublicIniData.h"
#include "core/SecretSettings.h"
#include "exam/LearnReportCell.h"
#include "exam/RadioExamForm.h"
#include "exam/TalkLoginDialog.h"
#include "exam/TalkWelcomeDialog.h"
#include "exam/ViewReport.h"
#include "exam/WaitingForm.h"
#include "home/AboutApp.h"
#include "home/MoreFuntionsUi.h"
#include "home/NavigationForm.h"
#include "home/ProxyReadHtmlWidget.h"
#include "home/QuestionsMainUI.h"
#include "home/SkinDialog.h"
#include "online/WebServiceClient.h"
#include "records/FindQuestionWidget.h"
#include "records/HomePageWidget.h"
#include "records/RecordListPage.h"
#include "tests/support/BuildTree.h"
#include "tests/support/LayoutSettled.h"
#include "tests/support/ShownQuestionNumber.h"
#include "tools/walkcommon/ExamWindowWalk.h"
#include "tools/walkcommon/MainTab.h"
#include "tools/walkcommon/OtherProgramHold.h"
#include "widgets/PushButton.h"

#include <QLayout>
#include <QProgressBar>

namespace
{
// Chapters of the small demo subject that hold questions of the first type.
const QStringList kChapters = {QStringLiteral("恒牙的外形"), QStringLiteral("牙髓炎")};
// The bar's button of each page the walk works.
const QMap<QString, QString> kBarButtons = {
    {QStringLiteral("simulated"), QStringLiteral("pushButton_SimulatedExamination")},
    {QStringLiteral("reports"), QStringLiteral("pushButton_xuexibaogao")},
    {QStringLiteral("talk"), QStringLiteral("pushButton_Talk")},
    {QStringLiteral("favourites"), QStringLiteral("pushButton_Collection")},
    {QStringLiteral("search"), QStringLiteral("pushButton_FindQuestion")},
    {QStringLiteral("quick review"), QStringLiteral("pushButton_kuaisubeiti")},
    {QStringLiteral("home"), QStringLiteral("pushButton_HomePage")},
    {QStringLiteral("wrong answers"), QStringLiteral("pushButton_ErrorQuestion")}};
// How the words of whatever another program's lock kept unread begin.
const char kHeldWords[] = "题库正被其他程序占用,";
// The program's log, in the program folder.
const char kLogFile[] = "logs.txt";

// Bytes from..to of the program's log: what it wrote while the walk held the bank.
struct LogRange
{
    qint64 from = 0;
    qint64 to = 0;
};

qint64 logSize()
{
    return QFileInfo(QLatin1String(kLogFile)).size();
}

class Walk : private ExamWindowWalk
{
public:
    explicit Walk(const QString &outputFolder)
        : ExamWindowWalk(QStringLiteral("pagewalk"), outputFolder)
    {
    }

    int run();
    // The partner edition's skills web pages, in a page of its own.
    bool partnerPages(const QString &site);
    // What the program logged while the walk held the bank.
    LogRange heldLog() const { return m_heldLog; }

private:
    bool openQuestionBank();
    bool barIn();
    bool clickBarButton(const QString &name);
    bool shownPageLoaded() const;
    QWidget *shownPage() const;
    bool everyBarButton();
    bool choosePink();
    bool skinChooserAndAbout();
    bool showPage(const QString &name, const QString &picture);
    bool typeKeys(QWidget *target, const QString &text);
    bool tick(QTreeWidget *tree, const QString &chapter);
    bool simulatedExam();
    bool simulatedReport();
    bool talkEntry(const QString &edition, bool choosesTitle, const QString &pictures);
    bool answerFavourite();
    bool searchAndAnswer();
    bool searchHitsByKeys();
    bool quickReview();
    bool pagesWhileHeld();
    bool pagesTellTheLock();
    bool pagesOnceLetGo();
    MoreFuntionsUi *morePage() const;
    static QString answersStored();

    MainWidget m_main;
    QuestionsMainUI *m_page = nullptr;
    NavigationForm *m_bar = nullptr;
    QString m_score;
    LogRange m_heldLog;
};

bool Walk::openQuestionBank()
{
    if (!waitFor([this] { return m_main.isVisible(); }))
        return fail(QStringLiteral("the main window did not come up"));
    m_main.receiveButtonSlot(MainWidget::QuestionsPage);
    m_page = m_main.findChild<QuestionsMainUI *>();
    if (!m_page || !m_page->isVisible())
        return fail(QStringLiteral("page 0 is not the question-bank page"));
    m_bar = m_page->findChild<NavigationForm *>();
    return barIn();
}

// Brings the bar in by its tab when it is out, and waits until it has stopped.
bool Walk::barIn()
{
    if (!m_bar->isExpanded() && !m_bar->isAnimating())
        QTest::mouseClick(m_bar->findChild<QPushButton *>(QStringLiteral("pushButton_hover")), Qt::LeftButton);
    if (!waitFor([this] { return m_bar->x() == NavigationForm::kInX && !m_bar->isAnimating(); }))
        return fail(QStringLiteral("the navigation bar did not slide in"));
    return true;
}

bool Walk::clickBarButton(const QString &name)
{
    if (!barIn())
        return false;
    auto *button = m_bar->findChild<PushButton *>(name);
    if (!button || !button->isVisible())
        return fail(QStringLiteral("the bar shows no %1").arg(name));
    QTest::mouseClick(button, Qt::LeftButton);
    if (m_bar->currentId() != button->getId())
        return fail(QStringLiteral("%1 did not select its id").arg(button->text().trimmed()));
    return true;
}

QWidget *Walk::shownPage() const
{
    QLayout *area = m_page->findChild<QLayout *>(QStringLiteral("verticalLayout_main"));
    return area->count() == 1 ? area->itemAt(0)->widget() : nullptr;
}

bool Walk::shownPageLoaded() const
{
    QWidget *shown = shownPage();
    if (!shown)
        return false;
    for (const WaitingForm *veil : shown->findChildren<WaitingForm *>()) {
        if (veil->isVisible())
            return false;
    }
    return true;
}

bool Walk::showPage(const QString &name, const QString &picture)
{
    if (!clickBarButton(kBarButtons.value(name)))
        return false;
    if (!waitFor([this] { return shownPageLoaded(); }))
        return fail(QStringLiteral("the %1 page did not finish loading").arg(name));
    QTest::qWait(300);
    save(&m_main, picture);
    return true;
}

// Every button the bar shows, top to bottom, each page saved once it has loaded.
bool Walk::everyBarButton()
{
    int shot = 0;
    for (PushButton *button : m_bar->findChildren<PushButton *>()) {
        if (!button->isVisible())
            continue;
        if (!clickBarButton(button->objectName()))
            return false;
        if (!waitFor([this] { return shownPageLoaded(); }))
            return fail(QStringLiteral("%1 showed no page").arg(button->text().trimmed()));
        QTest::qWait(400);
        const QString page = QLatin1String(shownPage()->metaObject()->className());
        say(QStringLiteral("%1 shows %2").arg(button->text().trimmed(), page));
        save(&m_main, QStringLiteral("00-bar-%1-%2.png").arg(++shot, 2, 10, QLatin1Char('0')).arg(page));
        if (button->getId() == NavigationForm::LearnReportId) {
            // The report list slides the bar away; its tab stays.
            if (!waitFor([this] { return m_bar->x() == NavigationForm::kOutX; }))
                return fail(QStringLiteral("学习报告 did not slide the bar away"));
            QTest::qWait(200);
            save(&m_main, QStringLiteral("00-bar-slid-out.png"));
        }
    }
    return barIn();
}

bool Walk::choosePink()
{
    if (!waitFor([this] { return m_main.isVisible(); }))
        return fail(QStringLiteral("the main window did not come up"));
    if (!sizeAsWalked(&m_main))
        return false;
    QTest::mouseClick(m_main.findChild<QPushButton *>(QStringLiteral("pushButton_skin")), Qt::LeftButton);
    auto *chooser = m_main.findChild<SkinDialog *>();
    if (!chooser || !chooser->isVisible())
        return fail(QStringLiteral("the skin button showed no chooser"));
    QTest::qWait(300);
    saveScreen(QStringLiteral("00-skin-chooser-screen.png"));
    // The third swatch is the pink skin.
    QTest::mouseClick(chooser->findChild<QPushButton *>(QStringLiteral("pushButton_3")), Qt::LeftButton);
    QTest::qWait(300);
    chooser->close();
    if (PublicData::getPublicData()->skinName != QLatin1String("pink") ||
        PublicData::readConfig(PublicIniData::instance()->questionCellSkinImage) != QLatin1String("pink"))
        return fail(QStringLiteral("choosing the pink swatch did not make the skin pink"));
    save(&m_main, QStringLiteral("00-pink.png"));
    return true;
}

bool Walk::skinChooserAndAbout()
{
    QTest::mouseClick(m_main.findChild<QPushButton *>(QStringLiteral("pushButton_skin")), Qt::LeftButton);
    auto *chooser = m_main.findChild<SkinDialog *>();
    if (!chooser || !chooser->isVisible())
        return fail(QStringLiteral("the skin button showed no chooser"));
    QTest::qWait(300);
    save(&m_main, QStringLiteral("00-skin-chooser.png"));
    chooser->close();
    m_main.receiveAboutApp();
    AboutApp *about = nullptr;
    if (!waitFor([&about] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (auto *found = qobject_cast<AboutApp *>(window); found && found->isVisible())
                    about = found;
            }
            return about != nullptr;
        }))
        return fail(QStringLiteral("the about box did not show"));
    QTest::qWait(300);
    save(about, QStringLiteral("00-about.png"));
    saveScreen(QStringLiteral("00-about-screen.png"));
    about->close();
    return true;
}

// A question-bank page of the partner edition, made as the main window makes it, on a
// site that serves the subject's skills pages.
bool Walk::partnerPages(const QString &site)
{
    say(QStringLiteral("--- partner edition, site %1").arg(site));
    PublicData *shared = PublicData::getPublicData();
    shared->LogoType = 1125;
    PublicData::writeConfig(PublicIniData::instance()->webServiceSiteHost, site);
    QuestionsMainUI page;
    page.setContactText(PublicData::readConfigGb2312(PublicIniData::instance()->contactUsContact1));
    page.receiveOntrial();
    page.setSkin(shared->skinName, shared->skinColor);
    page.resize(1100, 700);
    page.show();
    m_page = &page;
    m_bar = page.findChild<NavigationForm *>();
    if (!clickBarButton(QStringLiteral("pushButton_ReadHtml")))
        return false;
    for (int number = 1; number <= 3; ++number) {
        auto *skills = qobject_cast<ProxyReadHtmlWidget *>(shownPage());
        if (!skills)
            return fail(QStringLiteral("技能实践 showed no web pages"));
        QTest::mouseClick(skills->findChild<QPushButton *>(QStringLiteral("pushButton_funtion_%1").arg(number)),
                          Qt::LeftButton);
        auto *progress = skills->findChild<QProgressBar *>(QStringLiteral("progressBar"));
        if (!waitFor([progress] { return progress->value() == 100; }))
            return fail(QStringLiteral("skills page %1 did not load").arg(number));
        QTest::qWait(400);
        save(&page, QStringLiteral("20-partner-skills-%1.png").arg(number));
    }
    return true;
}

// Focuses the widget with a click and types on the X server's keyboard.
bool Walk::typeKeys(QWidget *target, const QString &text)
{
    target->window()->activateWindow();
    QTest::mouseClick(target, Qt::LeftButton);
    QTest::qWait(200);
    if (QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("BackSpace")}) != 0 ||
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("type"), text}) != 0)
        return fail(QStringLiteral("xdotool could not type %1").arg(text));
    QTest::qWait(300);
    return true;
}

bool Walk::tick(QTreeWidget *tree, const QString &chapter)
{
    const QList<QTreeWidgetItem *> found = tree->findItems(chapter, Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty())
        return fail(QStringLiteral("the chapter tree has no %1").arg(chapter));
    tree->scrollToItem(found.first());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(found.first()).center());
    QTest::qWait(200);
    return true;
}

bool Walk::simulatedExam()
{
    if (!showPage(QStringLiteral("simulated"), QStringLiteral("01-simulated.png")))
        return false;
    QWidget *page = shownPage();
    auto *tree = page->findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
    auto *counts = page->findChild<QTableWidget *>(QStringLiteral("tableWidget"));
    for (const QString &chapter : kChapters) {
        if (!tick(tree, chapter))
            return false;
    }
    for (int row = 0; row < counts->rowCount(); ++row) {
        auto *box = qobject_cast<QLineEdit *>(counts->cellWidget(row, 1));
        const QString count = row == 0 ? QStringLiteral("2") : QStringLiteral("0");
        if (!box || !typeKeys(box, count) || box->text() != count)
            return fail(QStringLiteral("count box %1 does not take %2").arg(row + 1).arg(count));
    }
    save(&m_main, QStringLiteral("02-simulated-set-up.png"));
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("pushButton_startExam")), Qt::LeftButton);
    if (!takeOpenedWindow())
        return false;
    if (m_window->windowTitle() != QStringLiteral("模拟考场"))
        return fail(QStringLiteral("开始考试 opened \"%1\"").arg(m_window->windowTitle()));
    if (!readDescription(QStringLiteral("03-simulated-description")) || !chooseOption(0))
        return false;
    save(m_window, QStringLiteral("04-simulated-answered.png"));
    m_score = handIn(QStringLiteral("05-simulated-hand-in")).score;
    if (!m_score.startsWith(QStringLiteral("本次共[2]题")))
        return fail(QStringLiteral("the score of two questions says \"%1\"").arg(m_score));
    return closeWindow();
}

bool Walk::simulatedReport()
{
    if (!showPage(QStringLiteral("reports"), QStringLiteral("06-reports.png")))
        return false;
    QWidget *page = shownPage();
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("pushButton_noni")), Qt::LeftButton);
    auto *table = page->findChild<QTableWidget *>(QStringLiteral("tableWidget"));
    if (!waitFor([table] { return table->rowCount() > 0; }))
        return fail(QStringLiteral("模拟考场 lists no report after the hand-in"));
    auto *newest = qobject_cast<LearnReportCell *>(table->cellWidget(0, 0));
    if (!newest)
        return fail(QStringLiteral("the first report row is not a report"));
    QTest::mouseClick(newest->findChild<QLabel *>(QStringLiteral("label_text")), Qt::LeftButton);
    auto *counts = page->findChild<QLabel *>(QStringLiteral("label_question"));
    const QRegularExpressionMatch score =
        QRegularExpression(QStringLiteral("正确: (\\d+)题  错误: (\\d+)题  未答: (\\d+)题")).match(m_score);
    const QString expected = QStringLiteral("总题：2  正确：%1  错误：<font color=\"#FF0000\">%2</font> 未做:<font "
                                            "color=\"#FF0000\">%3</font>")
                                 .arg(score.captured(1), score.captured(2), score.captured(3));
    if (!waitFor([counts, &expected] { return counts->text() == expected; }))
        return fail(QStringLiteral("the newest 模拟考场 report shows \"%1\"").arg(counts->text()));
    QTest::qWait(300);
    save(&m_main, QStringLiteral("07-simulated-report.png"));
    // The other list leaves no report of this one heading the view, once the emptied view is out.
    auto *title = page->findChild<QLabel *>(QStringLiteral("label_title"));
    const auto veiled = [page] {
        const auto veils = page->findChildren<WaitingForm *>();
        return std::any_of(veils.begin(), veils.end(), [](WaitingForm *veil) { return veil->isVisible(); });
    };
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("pushButton_talk")), Qt::LeftButton);
    if (!waitFor([&] {
            return title->text().contains(QStringLiteral("记录内容")) && counts->text().isEmpty() && !veiled();
        }))
        return fail(
            QStringLiteral("人机对话 leaves the view headed \"%1\" with \"%2\"").arg(title->text(), counts->text()));
    save(&m_main, QStringLiteral("07-other-list.png"));
    return true;
}

bool Walk::talkEntry(const QString &edition, bool choosesTitle, const QString &pictures)
{
    say(QStringLiteral("--- talk, edition %1").arg(edition));
    if (SqliteClass::instance()->setSysConfig(QStringLiteral("sysTypeGoods"), edition) != 0)
        return fail(QStringLiteral("cannot set the edition %1").arg(edition));
    if (!showPage(QStringLiteral("talk"), pictures + QStringLiteral("-1-page.png")))
        return false;
    QTest::mouseClick(shownPage()->findChild<QPushButton *>(QStringLiteral("btn_machine")), Qt::LeftButton);
    if (!waitFor([] { return shown<TalkWelcomeDialog>() != nullptr; }))
        return fail(QStringLiteral("the entry button showed no welcome"));
    TalkWelcomeDialog *welcome = shown<TalkWelcomeDialog>();
    if (!typeKeys(welcome->findChild<QLineEdit *>(QStringLiteral("lineEdit")), QStringLiteral("1001")))
        return false;
    save(welcome, pictures + QStringLiteral("-2-welcome.png"));
    saveScreen(pictures + QStringLiteral("-2-welcome-screen.png"));
    press(welcome, "btn_login");
    if (!waitFor([] { return shown<TalkLoginDialog>() != nullptr; }))
        return fail(QStringLiteral("登录 showed no log-in screen"));
    save(shown<TalkLoginDialog>(), pictures + QStringLiteral("-3-login.png"));
    saveScreen(pictures + QStringLiteral("-3-login-screen.png"));
    press(shown<TalkLoginDialog>(), "btn_beginmachine");
    if (choosesTitle) {
        if (!waitFor([] { return shown<RadioExamForm>() != nullptr; }))
            return fail(QStringLiteral("edition %1 offered no title choice").arg(edition));
        RadioExamForm *chooser = shown<RadioExamForm>();
        QTest::mouseClick(chooser->findChild<QRadioButton *>(QStringLiteral("radioButton_1")), Qt::LeftButton);
        saveScreen(pictures + QStringLiteral("-4-chooser-screen.png"));
        press(chooser, "pushButton_ok");
    } else if (shown<RadioExamForm>()) {
        return fail(QStringLiteral("edition %1 offered a title choice").arg(edition));
    }
    if (!takeOpenedWindow() || !readDescription(pictures + QStringLiteral("-5-exam")))
        return false;
    say(QStringLiteral("dialogue exam window: %1").arg(m_window->windowTitle()));
    save(m_window, pictures + QStringLiteral("-6-exam.png"));
    return closeWindow();
}

// Every question's stored answer and answer time, to tell whether a step stored one.
QString Walk::answersStored()
{
    QSqlQuery query(QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false));
    query.exec(QStringLiteral("select group_concat(queId || '=' || ifnull(userAnswer, '') || '@' || "
                              "ifnull(userTime, ''), ' ') from tQue"));
    return query.next() ? query.value(0).toString() : QString();
}

bool Walk::answerFavourite()
{
    if (!showPage(QStringLiteral("favourites"), QStringLiteral("10-favourites.png")))
        return false;
    auto *page = qobject_cast<RecordListPage *>(shownPage());
    if (!waitFor([page] { return !page->isLoading(); }))
        return fail(QStringLiteral("the favourites did not finish loading"));
    const QString before = answersStored();
    if (!chooseOption(0, page))
        return false;
    save(&m_main, QStringLiteral("11-favourite-answered.png"));
    return answersStored() != before || fail(QStringLiteral("the favourite's answer was not stored"));
}

bool Walk::searchAndAnswer()
{
    if (!showPage(QStringLiteral("search"), QStringLiteral("12-search.png")))
        return false;
    auto *page = qobject_cast<FindQuestionWidget *>(shownPage());
    auto *box = page->findChild<QLineEdit *>(QStringLiteral("lineEdit"));
    auto *hits = page->findChild<QTableView *>(QStringLiteral("tableView"));
    if (!typeKeys(box, QStringLiteral("25")) ||
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")}) != 0)
        return fail(QStringLiteral("could not type the keyword"));
    if (!waitFor([page, hits] { return !page->isSearching() && hits->model() && hits->model()->rowCount() > 0; }))
        return fail(QStringLiteral("searching 25 found nothing"));
    QTest::qWait(300);
    save(&m_main, QStringLiteral("13-search-hits.png"));
    QTest::mouseClick(hits->viewport(), Qt::LeftButton, Qt::NoModifier,
                      hits->visualRect(hits->model()->index(0, 0)).center());
    if (!waitFor([page] { return page->findChild<QuestionCellForm *>() != nullptr; }))
        return fail(QStringLiteral("the hit showed no question"));
    const QString before = answersStored();
    if (!chooseOption(0, page))
        return false;
    save(&m_main, QStringLiteral("14-search-answered.png"));
    if (answersStored() != before)
        return fail(QStringLiteral("an answer given in the search was stored"));

    // The keyword comes back in the history as soon as its start is typed again.
    if (!typeKeys(box, QStringLiteral("2")))
        return false;
    QListView *history = nullptr;
    if (!waitFor([box, &history] {
            for (QListView *view : box->parentWidget()->findChildren<QListView *>()) {
                if (view->isVisible() && view->model() && view->model()->rowCount() > 0)
                    history = view;
            }
            return history != nullptr;
        }))
        return fail(QStringLiteral("typing 2 offered no keyword history"));
    say(QStringLiteral("history offers: %1").arg(history->model()->index(0, 0).data().toString()));
    saveScreen(QStringLiteral("15-search-history-screen.png"));
    page->hideSearchPopup();
    return true;
}

// The hits walked from the keyboard: Tab from the box into the list marks its first hit; each ↓
// highlights the next, whose question shows beside the list, and the keyboard stays on the list.
bool Walk::searchHitsByKeys()
{
    auto *page = qobject_cast<FindQuestionWidget *>(shownPage());
    auto *box = page->findChild<QLineEdit *>(QStringLiteral("lineEdit"));
    auto *hits = page->findChild<QTableView *>(QStringLiteral("tableView"));
    // A word of most questions; the virtual screen's keyboard types no Chinese, as a learner's
    // input method would.
    box->setText(QStringLiteral("牙"));
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("btnSearch")), Qt::LeftButton);
    if (!waitFor([page, hits] { return !page->isSearching() && hits->model()->rowCount() >= 4; }))
        return fail(QStringLiteral("searching 牙 found %1 hits, not 4 or more").arg(hits->model()->rowCount()));
    if (!tabTo(hits))
        return fail(QStringLiteral("Tab never reached the search hits"));
    if (!layoutSettled(&m_main))
        return fail(QStringLiteral("the window never came to rest with the keyboard on the hits"));
    save(&m_main, QStringLiteral("15-search-hits-by-tab.png"));
    if (hits->currentIndex().row() != 0 || !hits->selectionModel()->isRowSelected(0, QModelIndex()))
        return fail(QStringLiteral("Tab into the hits marked row %1, not the first").arg(hits->currentIndex().row()));
    auto *view = page->findChild<QWidget *>(QStringLiteral("widget_cell"));
    for (int row = 1; row <= 3; ++row) {
        if (!pressOnKeyboard(QStringLiteral("Down")) ||
            !waitFor([hits, row] { return hits->currentIndex().row() == row; }))
            return fail(
                QStringLiteral("↓ number %1 left the highlight on row %2").arg(row).arg(hits->currentIndex().row()));
        if (QApplication::focusWidget() != hits)
            return fail(QStringLiteral("↓ number %1 took the keyboard off the hits").arg(row));
    }
    if (!waitFor([view] { return shownQuestionNumber(view) == QLatin1String("4"); }))
        return fail(QStringLiteral("beside the fourth hit shows question \"%1\"").arg(shownQuestionNumber(view)));
    if (!layoutSettled(&m_main))
        return fail(QStringLiteral("the window never came to rest with the fourth hit shown"));
    save(&m_main, QStringLiteral("15-search-hits-three-down.png"));
    return true;
}

// The first category's review, opened by a double click: its window on the middle of the
// main window, its toolbar's texts inside their buttons.
bool Walk::quickReview()
{
    if (!showPage(QStringLiteral("quick review"), QStringLiteral("16-quick-review.png")))
        return false;
    auto *categories = shownPage()->findChild<QTableView *>(QStringLiteral("tableView"));
    if (!categories->model() || categories->model()->rowCount() == 0)
        return fail(QStringLiteral("the quick review lists no category"));
    // On the first category's name, away from its button: a click, then the second press,
    // which the test library sends as the double click alone.
    const QRect first = categories->visualRect(categories->model()->index(0, 0));
    const QPoint name(first.x() + 30, first.center().y());
    QTest::mouseClick(categories->viewport(), Qt::LeftButton, Qt::NoModifier, name);
    QTest::mouseDClick(categories->viewport(), Qt::LeftButton, Qt::NoModifier, name);
    if (!waitFor([] { return shown<ViewReport>() != nullptr; }))
        return fail(QStringLiteral("a double click on a category opened no quick-review window"));
    ViewReport *review = shown<ViewReport>();
    if (!waitFor([review] {
            const auto *veil = review->findChild<WaitingForm *>();
            return !veil || !veil->isVisible();
        }))
        return fail(QStringLiteral("the quick-review window did not finish loading"));
    QTest::qWait(300);
    save(review, QStringLiteral("17-quick-review-window.png"));
    saveScreen(QStringLiteral("17-quick-review-window-screen.png"));
    const QPoint offset = review->frameGeometry().center() - m_main.frameGeometry().center();
    review->close();
    if (offset.manhattanLength() > 4)
        return fail(QStringLiteral("the quick-review window lies %1,%2 off the main window's middle")
                        .arg(offset.x())
                        .arg(offset.y()));
    return true;
}

MoreFuntionsUi *Walk::morePage() const
{
    return qobject_cast<MoreFuntionsUi *>(mainWindowPage(m_main));
}

bool heldWords(const QLabel *label, const QString &what)
{
    return label && label->isVisible() &&
           label->text().startsWith(QString::fromUtf8(kHeldWords) + what + QStringLiteral("没有读出"));
}

bool guideTileShown(const QWidget *page)
{
    for (const QLabel *caption : page->findChildren<QLabel *>(QStringLiteral("label_addname"))) {
        if (caption->isVisible() && caption->text() == QStringLiteral("考试指南"))
            return true;
    }
    return false;
}

// 题库首页, 错题重做 and 更多 opened while another program holds the whole bank: what they
// could not read says so where it stands, and nothing says "none yet" or 0 meanwhile.
bool Walk::pagesWhileHeld()
{
    say(QStringLiteral("--- another program holds the bank"));
    m_heldLog.from = logSize();
    OtherProgramHold otherProgram(QStringLiteral("page walk's other program"));
    if (!otherProgram.held())
        return fail(QStringLiteral("cannot hold the bank as another program would"));
    const bool told = pagesTellTheLock();
    const bool letGo = otherProgram.release() || fail(QStringLiteral("the other program could not let go of the bank"));
    m_heldLog.to = logSize();
    return told && letGo;
}

bool Walk::pagesTellTheLock()
{
    if (!clickBarButton(kBarButtons.value(QStringLiteral("home"))))
        return false;
    auto *home = qobject_cast<HomePageWidget *>(shownPage());
    if (!home || !waitFor([home] { return !home->isLoading(); }))
        return fail(QStringLiteral("题库首页 did not finish its reading"));
    const auto *counts = home->findChild<QLabel *>(QStringLiteral("label_total"));
    const auto *recent = home->findChild<QLabel *>(QStringLiteral("listReadFailureLabel"));
    if (!heldWords(counts, QStringLiteral("统计")) || !heldWords(recent, QStringLiteral("列表")))
        return fail(QStringLiteral("题库首页 under another program's lock tells \"%1\" and \"%2\"")
                        .arg(counts ? counts->text() : QString(), recent ? recent->text() : QString()));
    say(QStringLiteral("题库首页's counts: %1").arg(counts->text()));
    say(QStringLiteral("题库首页's recent answers: %1").arg(recent->text()));
    QTest::qWait(300);
    save(&m_main, QStringLiteral("18-held-1-home.png"));

    if (!clickBarButton(kBarButtons.value(QStringLiteral("wrong answers"))))
        return false;
    auto *wrong = qobject_cast<RecordListPage *>(shownPage());
    const auto *message = wrong ? wrong->findChild<QLabel *>(QStringLiteral("label_message")) : nullptr;
    if (!wrong || !message || !wrong->isLoading())
        return fail(QStringLiteral("错题重做 did not wait for the lock"));
    if (message->isVisible() && !message->text().isEmpty())
        return fail(QStringLiteral("错题重做 tells \"%1\" while its reading waits").arg(message->text()));
    save(&m_main, QStringLiteral("18-held-2-wrong-answers-waiting.png"));
    if (!waitFor([wrong] { return !wrong->isLoading(); }) || !heldWords(message, QStringLiteral("列表")))
        return fail(QStringLiteral("错题重做 under another program's lock tells \"%1\"").arg(message->text()));
    say(QStringLiteral("错题重做: %1").arg(message->text()));
    QTest::qWait(300);
    save(&m_main, QStringLiteral("18-held-3-wrong-answers.png"));

    if (!clickMainTab(*this, m_main, "label_movefuntions", MainWidget::MorePage))
        return false;
    const QLabel *unread = nullptr;
    const auto told = [this, &unread] {
        MoreFuntionsUi *more = morePage();
        unread = more ? more->findChild<QLabel *>(QStringLiteral("label_tilesUnread")) : nullptr;
        return more && heldWords(unread, QStringLiteral("考试指南")) && !guideTileShown(more);
    };
    if (!waitFor(told))
        return fail(
            QStringLiteral("更多 under another program's lock tells \"%1\"").arg(unread ? unread->text() : QString()));
    say(QStringLiteral("更多: %1").arg(unread->text()));
    save(&m_main, QStringLiteral("18-held-4-more.png"));
    return true;
}

// Once the other program has let go, the learner shows each page again, as its words ask: the
// guide's tile, the wrong answers and the counts come back, with no words left.
bool Walk::pagesOnceLetGo()
{
    if (!clickMainTab(*this, m_main, "label_movefuntions", MainWidget::MorePage))
        return false;
    const auto guideBack = [this] {
        MoreFuntionsUi *more = morePage();
        const auto *unread = more ? more->findChild<QLabel *>(QStringLiteral("label_tilesUnread")) : nullptr;
        return more && guideTileShown(more) && !(unread && unread->isVisible());
    };
    if (!waitFor(guideBack))
        return fail(QStringLiteral("更多 clicked again once the lock went shows no 考试指南"));
    save(&m_main, QStringLiteral("19-let-go-1-more.png"));

    // The question-bank tab alone shows 错题重做 again, left saying the bank was busy: it reads again.
    if (!clickMainTab(*this, m_main, "label_Questions", MainWidget::QuestionsPage))
        return false;
    auto *wrong = qobject_cast<RecordListPage *>(shownPage());
    auto *rows = wrong ? wrong->findChild<QTableWidget *>(QStringLiteral("tableWidget")) : nullptr;
    if (!rows)
        return fail(QStringLiteral("错题重做 shown again by its tab once the lock went shows no list"));
    if (!waitFor([wrong, rows] { return !wrong->isLoading() && rows->rowCount() > 0 && rows->isVisible(); }))
        return fail(QStringLiteral("错题重做 shown again by its tab once the lock went lists no question"));
    QTest::qWait(300);
    save(&m_main, QStringLiteral("19-let-go-2-wrong-answers.png"));

    if (!clickBarButton(kBarButtons.value(QStringLiteral("home"))))
        return false;
    auto *home = qobject_cast<HomePageWidget *>(shownPage());
    const auto *counts = home ? home->findChild<QLabel *>(QStringLiteral("label_total")) : nullptr;
    if (!counts)
        return fail(QStringLiteral("题库首页 clicked again once the lock went shows no counts"));
    if (!waitFor([home] { return !home->isLoading(); }) || !counts->text().startsWith(QStringLiteral("总题数：")) ||
        home->findChild<QLabel *>(QStringLiteral("listReadFailureLabel")))
        return fail(QStringLiteral("题库首页 clicked again once the lock went tells \"%1\"").arg(counts->text()));
    say(QStringLiteral("题库首页 once the lock went: %1").arg(counts->text()));
    QTest::qWait(300);
    save(&m_main, QStringLiteral("19-let-go-3-home.png"));
    return true;
}

int Walk::run()
{
    if (m_main.start() == -1) {
        fail(QStringLiteral("the program ended at start-up; see logs.txt"));
        return 1;
    }
    const bool walked =
        choosePink() && openQuestionBank() && everyBarButton() && skinChooserAndAbout() && simulatedExam() &&
        simulatedReport() && talkEntry(QStringLiteral("H"), true, QStringLiteral("08-talk-H")) &&
        talkEntry(QStringLiteral("M"), false, QStringLiteral("09-talk-M")) && answerFavourite() && searchAndAnswer() &&
        searchHitsByKeys() && quickReview() && pagesWhileHeld() && pagesOnceLetGo();
    return walked ? 0 : 1;
}
// Once the window and its pages have gone, as at an orderly quit. `held`: what the program
// logged while the walk held the bank.
bool afterQuit(const LogRange &held)
{
    const auto fail = [](const QString &why) {
        QTextStream(stderr) << "pagewalk: " << why << "\n";
        return false;
    };
    QString history;
    QString memo;
    if (SqliteClass::instance()->getSysConfig(QStringLiteral("FindTextTagList"), history, memo) != 0 ||
        !history.split(QLatin1Char('@')).contains(QStringLiteral("25")))
        return fail(QStringLiteral("FindTextTagList holds \"%1\", not the keyword searched").arg(history));
    // The reads that another program's lock kept out while the walk held the bank were told
    // to the learner and logged; a lock met at any other time is an error of the walk's own.
    QFile log{QLatin1String(kLogFile)};
    if (!log.open(QIODevice::ReadOnly))
        return true;
    qint64 start = 0;
    for (const QByteArray &line : log.readAll().split('\n')) {
        const bool whileHeld = start >= held.from && start < held.to;
        start += line.size() + 1;
        if (line.contains("[Error:]") && !(whileHeld && line.contains("database is locked")))
            return fail(QStringLiteral("the program's log holds an error: %1").arg(QString::fromUtf8(line)));
    }
    return true;
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString outputFolder = WalkLog::prepareWalk("pagewalk", argc, argv);
    if (outputFolder.isEmpty())
        return 2;
    // The walk runs from the build tree, not from beside the program: the web module of this build.
    ProgramModule::setFolder(BuildTree::moduleFolder());
    // As the program's main does: the outbox, sent once the window has run a while, goes
    // through the real client.
    SqliteClass::instance()->setWebClient(new WebServiceClient);
    const QString site = qEnvironmentVariable("PAGEWALK_SITE");
    bool walked = false;
    LogRange held;
    {
        Walk walk(outputFolder);
        walked = walk.run() == 0 && (site.isEmpty() || walk.partnerPages(site));
        held = walk.heldLog();
    }
    walked = walked && afterQuit(held);
    SqliteClass::instance()->closeDatabase();
    return walked ? 0 : 1;
}
