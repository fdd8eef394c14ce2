#include "core/PublicData.h"
#include "core/QuestionRecords.h"
#include "db/SqliteClass.h"
#include "exam/LearnReportWidget.h"
#include "exam/MiJuanUi.h"
#include "exam/SimulatedExaminatinWidget.h"
#include "exam/YaTiCell.h"
#include "exam/YaTiWidget.h"
#include "home/HomePageUpUi.h"
#include "home/MoreFuntionsUi.h"
#include "home/NavigationForm.h"
#include "home/QuestionsMainUI.h"
#include "practice/ExamQuestionsWidget.h"
#include "records/ExamOutlineWidget.h"
#include "records/HomePageWidget.h"
#include "records/NewKnowWidget.h"
#include "records/QuickBackQuestions.h"
#include "records/RecordListPage.h"
#include "video/ui/VideoFilesUi.h"
#include "video/ui/VideoMainUi.h"
#include "video/ui/VideoTableWidgetCell.h"
#include "widgets/PushButton.h"

#include "support/EventWait.h"
#include "support/LayoutSettled.h"
#include "support/OtherProgramLock.h"
#include "support/SmallBankCopy.h"
#include "support/StandInWindowFixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <memory>

namespace
{
// How the words of whatever another program's lock kept unread begin, and what they ask of
// the learner: each page reads again when its own entry is clicked.
const char kBusyStart[] = "题库正被其他程序占用,";
const char kBusyAdvice[] = "请等它放开后再点开这一页,";
const char kSkin[] = "95,182,2,255";

// A page that reads the bank when it is shown, with the host that shows it.
struct HeldBankPage
{
    // Makes the host before the bank is held: what the host reads when made is not the page's.
    std::function<QWidget *()> makeHost;
    // What the learner does to show the page, and to show it again.
    std::function<void(QWidget *host)> show;
    std::function<void(QWidget *host)> showAgain;
    // The rows the learner sees in the page's lists (its counts, its tiles), 0 when any of
    // them is empty.
    std::function<int(QWidget *host)> rows;
    // How many lists, counts or tiles of the page read the bank when it is shown, each to say
    // that it could not.
    int lists = 1;
};

template <typename Page> Page *sub(QWidget *host)
{
    Page *page = host->findChild<Page *>();
    if (!page)
        qWarning("no %s in the host", Page::staticMetaObject.className());
    return page;
}

int modelRows(const QWidget *page, const char *view)
{
    const auto *found = page ? page->findChild<QAbstractItemView *>(QLatin1String(view)) : nullptr;
    return found && found->model() ? found->model()->rowCount() : 0;
}

int cellsIn(const QWidget *page, const char *layout, const QMetaObject &cellClass)
{
    const QLayout *cells = page ? page->findChild<QLayout *>(QLatin1String(layout)) : nullptr;
    int count = 0;
    for (int i = 0; cells && i < cells->count(); ++i) {
        const QWidget *cell = cells->itemAt(i)->widget();
        count += cell && cell->isVisible() && cell->metaObject()->inherits(&cellClass) ? 1 : 0;
    }
    return count;
}

// The visible labels of every window.
QList<const QLabel *> labelsShown()
{
    QList<const QLabel *> shown;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        for (const QLabel *label : window->findChildren<QLabel *>()) {
            if (label->isVisible())
                shown << label;
        }
    }
    return shown;
}

// The words shown that tell of the held bank, in every window.
QStringList busyWordsShown()
{
    QStringList shown;
    for (const QLabel *label : labelsShown()) {
        if (label->text().startsWith(QString::fromUtf8(kBusyStart)))
            shown << label->text();
    }
    return shown;
}

// A text shown that only a read that ended may show: that there is nothing there yet, or a
// count of 0. Empty when there is none.
QString nothingHereShown()
{
    const QStringList noneYet = {QStringLiteral("您还没做题目，无做题记录！"),
                                 QStringLiteral("您还没收藏，无收藏记录！"),
                                 QStringLiteral("您还没添加学习笔记，无记录！"), QStringLiteral("开启您的学习之旅吧!"),
                                 QStringLiteral("您还没开始学习,点击按钮进入练习")};
    const QRegularExpression zero(QStringLiteral("^(总题数|已做题数|正确题数)：0$|^错误题数：.*>0<|^%0\\.00$"));
    for (const QLabel *label : labelsShown()) {
        if (noneYet.contains(label->text()) || zero.match(label->text()).hasMatch())
            return label->text();
    }
    return QString();
}

QuestionsMainUI *newQuestionBankPage()
{
    auto *page = new QuestionsMainUI;
    page->resize(1000, 650);
    page->receiveOntrial();
    page->setSkin(QStringLiteral("blue"), QString::fromLatin1(kSkin));
    // The home page shown first reads its list before the bank is held.
    if (!QTest::qWaitFor([page] { return !page->findChild<HomePageWidget *>()->isLoading(); }, kEventWaitMs))
        qWarning("the home page's list did not load");
    return page;
}

HeldBankPage questionBankPage(NavigationForm::ButtonId id, std::function<int(QWidget *)> rows, int lists = 1)
{
    const auto showPage = [id](QWidget *host) { static_cast<QuestionsMainUI *>(host)->receiveButtonSlot(id); };
    return {newQuestionBankPage, showPage, showPage, rows, lists};
}

int recordRows(QWidget *host)
{
    // Each list's page is made once; the one shown is the visible one.
    for (RecordListPage *page : host->findChildren<RecordListPage *>()) {
        if (page->isVisible())
            return modelRows(page, "tableWidget");
    }
    return 0;
}

// The button of a navigation panel that opens `section` (0 home, 1 papers or lessons ...).
void pressEntry(QWidget *host, int section)
{
    host->findChild<PushButton *>(QStringLiteral("pushButton_%1").arg(section + 1))->click();
}

// A report list shown in place of its host's panel: the learner returns by its button, the
// only one shown, and opens the reports again.
void reopenReports(QWidget *host, int section)
{
    const QList<QPushButton *> returns = sub<LearnReportWidget>(host)->findChildren<QPushButton *>(
        QRegularExpression(QStringLiteral("^pushButton_(YaTi|MiJuan|videoreport)$")));
    for (QPushButton *button : returns) {
        if (button->isVisible())
            button->click();
    }
    pressEntry(host, section);
}

// A section of a page with a navigation panel, reached from its home section after what the
// host does at each showing of the page; shown again, the section's own button is clicked once
// more (reports, which hide the panel, are left by their return button first).
HeldBankPage panelSection(std::function<QWidget *()> make, std::function<void(QWidget *)> shown, int section,
                          bool reports, std::function<int(QWidget *)> rows)
{
    return {make,
            [shown, section](QWidget *host) {
                shown(host);
                pressEntry(host, 0);
                pressEntry(host, section);
            },
            [section, reports](QWidget *host) {
                if (reports)
                    reopenReports(host, section);
                else
                    pressEntry(host, section);
            },
            rows};
}

// A section of a paper page: 1 the papers, 2 the reports.
template <typename Page> HeldBankPage paperPage(int section, std::function<int(QWidget *)> rows)
{
    return panelSection(
        [] {
            auto *page = new Page;
            page->setSkinColor(QString::fromLatin1(kSkin));
            return page;
        },
        [](QWidget *host) {
            // The main window reads the secret papers after each showing of their page.
            if (auto *secret = qobject_cast<MiJuanUi *>(host))
                secret->initData();
        },
        section, section == 2, rows);
}

int paperRows(QWidget *host)
{
    return cellsIn(host, "verticalLayout_cell", YaTiCell::staticMetaObject);
}

int reportRows(QWidget *host)
{
    return modelRows(sub<LearnReportWidget>(host), "tableWidget");
}

// A section of the video page: 1 the lessons, 3 the reports.
HeldBankPage videoSection(int section, std::function<int(QWidget *)> rows)
{
    return panelSection(
        [] {
            auto *page = new VideoMainUi;
            page->initButtons(QString::fromLatin1(kSkin));
            return page;
        },
        [](QWidget *) {}, section, section == 3, rows);
}

// The main window with the real more-functions page; every other screen is a stand-in.
class WindowWithMorePage : public StandInWindowFixture
{
protected:
    Page createPage(int id) override
    {
        return id == MorePage ? MainWidget::createPage(id) : StandInWindowFixture::createPage(id);
    }
};

// Whether the more-functions page in the window shows the syllabus guide's tile.
int guideTiles(QWidget *host)
{
    const auto *page = host->findChild<MoreFuntionsUi *>();
    int tiles = 0;
    for (const QLabel *caption :
         page ? page->findChildren<QLabel *>(QStringLiteral("label_addname")) : QList<QLabel *>())
        tiles += caption->isVisible() && caption->text() == QStringLiteral("考试指南") ? 1 : 0;
    return tiles;
}

// The total of the home page's counts, 0 while they are not shown.
int totalCount(QWidget *host)
{
    const auto *label = sub<HomePageWidget>(host)->findChild<QLabel *>(QStringLiteral("label_total"));
    const QRegularExpressionMatch total = QRegularExpression(QStringLiteral("^总题数：(\\d+)$")).match(label->text());
    return label->isVisible() && total.hasMatch() ? total.captured(1).toInt() : 0;
}

void openOutline(QWidget *host)
{
    QVERIFY(
        QMetaObject::invokeMethod(host, "receiveCellPress", Q_ARG(int, 0), Q_ARG(int, MoreFuntionsUi::ExamGuideItem)));
}

// The main window with the real pages that read the bank and the real home view; the page of
// 更多 is a stand-in, somewhere to go that reads nothing.
class WindowWithReadingPages : public StandInWindowFixture
{
protected:
    Page createPage(int id) override
    {
        return id == MorePage ? StandInWindowFixture::createPage(id) : MainWidget::createPage(id);
    }
    HomeHalves createHomeHalves() override { return MainWidget::createHomeHalves(); }
};

// The ways back to a page that said the bank was busy.
enum class Road {
    // Its own entry: the question-bank page's bar, or a report list's return button and then
    // its entry in the panel that comes back.
    OwnEntry,
    // Another tab of the window, then the page's own tab.
    WindowTab,
    // The home view, then its tile of the page's tab.
    HomeTile
};

const char *const kWindowTabs[] = {"label_Questions", "label_YaTi",     "label_Video",
                                   "label_MiJuan",    "label_HomePage", "label_movefuntions"};
const char *const kHomeTiles[] = {"pushButton", "pushButton_2", "pushButton_3", "pushButton_4"};

void clickWindowTab(QWidget *window, int tab)
{
    auto *label = window->findChild<QLabel *>(QLatin1String(kWindowTabs[tab]));
    QTest::mouseMove(label);
    QTest::mouseClick(label, Qt::LeftButton);
}

// The learner leaves the window's page `tab` and comes back to it by `road`.
void comeBackByWindow(QWidget *window, int tab, Road road)
{
    if (road == Road::WindowTab) {
        clickWindowTab(window, MainWidget::MorePage);
        clickWindowTab(window, tab);
        return;
    }
    clickWindowTab(window, MainWidget::HomePage);
    QVERIFY(layoutSettled(window));
    QTest::mouseClick(window->findChild<HomePageUpUi *>()->findChild<QPushButton *>(QLatin1String(kHomeTiles[tab])),
                      Qt::LeftButton);
}

// A page of the question-bank tab in the window, opened by its entry in the bar; comes back by `road`.
HeldBankPage questionBankTabPage(NavigationForm::ButtonId id, Road road, std::function<int(QWidget *)> rows,
                                 int lists = 1)
{
    const auto entry = [id](QWidget *window) { sub<NavigationForm>(window)->buttons().at(id)->click(); };
    return {[] {
                auto *window = new WindowWithReadingPages;
                window->resize(1200, 800);
                window->receiveButtonSlot(MainWidget::QuestionsPage);
                // The home page shown first reads its list before the bank is held.
                if (!QTest::qWaitFor([window] { return !sub<HomePageWidget>(window)->isLoading(); }, kEventWaitMs))
                    qWarning("the home page's list did not load");
                return window;
            },
            entry,
            [entry, road](QWidget *window) {
                if (road == Road::OwnEntry)
                    entry(window);
                else
                    comeBackByWindow(window, MainWidget::QuestionsPage, road);
            },
            rows, lists};
}

// The page of the window's tab in view.
QWidget *tabPage(QWidget *window)
{
    return static_cast<WindowWithReadingPages *>(window)->pageInArea();
}

// The rows of the report list in view.
int shownReportRows(QWidget *host)
{
    for (const LearnReportWidget *reports : host->findChildren<LearnReportWidget *>()) {
        if (reports->isVisible())
            return modelRows(reports, "tableWidget");
    }
    return 0;
}

// The report list of a window tab with a panel (押题, 视频, 密卷), opened by its entry, the
// panel's `section`; comes back by `road`.
HeldBankPage reportsTab(MainWidget::NavigationId tab, int section, Road road)
{
    return {[] {
                auto *window = new WindowWithReadingPages;
                window->resize(1200, 800);
                return window;
            },
            [tab, section](QWidget *window) {
                clickWindowTab(window, tab);
                pressEntry(tabPage(window), section);
            },
            [tab, section, road](QWidget *window) {
                if (road == Road::OwnEntry)
                    reopenReports(tabPage(window), section);
                else
                    comeBackByWindow(window, tab, road);
            },
            shownReportRows};
}

QWidget *quickReviewWindow()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("quickReviewWindow") && window->isVisible())
            return window;
    }
    return nullptr;
}
} // namespace

Q_DECLARE_METATYPE(HeldBankPage)

// Every page that reads the bank when it is shown, shown while another program holds the
// bank and again once it has let go: held, each unread list, count or tile says that the bank
// is busy and that it is read again when the page's entry is clicked, and nothing says "none
// yet" or 0 while a read waits; let go, clicking the page's own entry (or showing it again)
// brings the rows, counts and tiles.
class TestPagesReadWhileBankHeld : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void busyThenListed_data();
    void busyThenListed();
    void busyReportsNameTheWayBack_data();
    void busyReportsNameTheWayBack();

private:
    std::unique_ptr<SmallBankCopy> m_bank;
};

void TestPagesReadWhileBankHeld::init()
{
    m_bank.reset(new SmallBankCopy);
    QVERIFY(m_bank->isOpen());
    QCOMPARE(SqliteClass::instance()->loadQuestionTypes(), 0);
    PublicData::getPublicData()->skinLightColor = QStringLiteral("239,245,233,255");
    // A saved report of each kind the report lists show.
    for (const int kind : {0, 2, 3, 4}) {
        SqliteData report;
        report.value3 = QString::number(kind);
        report.value4 = QStringLiteral("<p>报告</p>");
        report.value5 = QStringLiteral("10/6/3");
        QCOMPARE(SqliteClass::instance()->insertExamReport(&report), 0);
    }
}

void TestPagesReadWhileBankHeld::cleanup()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            window->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_bank.reset();
}

void TestPagesReadWhileBankHeld::busyThenListed_data()
{
    QTest::addColumn<HeldBankPage>("page");

    QTest::newRow("题库首页: counts and recent answers") << questionBankPage(
        NavigationForm::HomePageId,
        [](QWidget *host) { return qMin(totalCount(host), modelRows(sub<HomePageWidget>(host), "tableWidget")); }, 2);
    QTest::newRow("考试题库: chapters and sections")
        << questionBankPage(NavigationForm::ExamQuestionsId, [](QWidget *host) {
               const ExamQuestionsWidget *page = sub<ExamQuestionsWidget>(host);
               return qMin(modelRows(page, "listView"), modelRows(page, "listView_cell"));
           });
    QTest::newRow("错题重做") << questionBankPage(NavigationForm::ErrorQuestionId, recordRows);
    QTest::newRow("我的收藏") << questionBankPage(NavigationForm::CollectionId, recordRows);
    QTest::newRow("学习笔记") << questionBankPage(NavigationForm::UserTextId, recordRows);
    QTest::newRow("模拟考场: chapters and question types") << questionBankPage(
        NavigationForm::SimulatedExaminationId,
        [](QWidget *host) {
            const SimulatedExaminatinWidget *page = sub<SimulatedExaminatinWidget>(host);
            return qMin(page->findChild<QTreeWidget *>(QStringLiteral("treeWidget"))->topLevelItemCount(),
                        modelRows(page, "tableWidget"));
        },
        2);
    QTest::newRow("温故知新") << questionBankPage(NavigationForm::NewKnowId, [](QWidget *host) {
        NewKnowWidget *page = sub<NewKnowWidget>(host);
        // The answers of every period, not today's alone.
        page->findChild<QPushButton *>(QStringLiteral("pushButton_all"))->click();
        return modelRows(page, "tableWidget");
    });
    QTest::newRow("快速背题: chapters and categories")
        << questionBankPage(NavigationForm::QuickBackId, [](QWidget *host) {
               const QuickBackQuestions *page = sub<QuickBackQuestions>(host);
               return qMin(modelRows(page, "listView"), modelRows(page, "tableView"));
           });
    const auto openFirstReview = [](QWidget *host) {
        auto *view = sub<QuickBackQuestions>(host)->findChild<QAbstractItemView *>(QStringLiteral("tableView"));
        emit view->doubleClicked(view->model()->index(0, 0));
    };
    QTest::newRow("快速背题: a category's review window")
        << HeldBankPage{[] {
                            QuestionsMainUI *page = newQuestionBankPage();
                            page->receiveButtonSlot(NavigationForm::QuickBackId);
                            return page;
                        },
                        openFirstReview, openFirstReview,
                        [](QWidget *) {
                            const QWidget *window = quickReviewWindow();
                            const auto *text =
                                window ? window->findChild<QTextEdit *>(QStringLiteral("textEdit")) : nullptr;
                            return text && !text->toPlainText().isEmpty() ? 1 : 0;
                        }};
    QTest::newRow("学习报告") << questionBankPage(NavigationForm::LearnReportId, reportRows);
    QTest::newRow("押题试题") << paperPage<YaTiWidget>(1, paperRows);
    QTest::newRow("押题报表") << paperPage<YaTiWidget>(2, reportRows);
    QTest::newRow("密卷试题") << paperPage<MiJuanUi>(1, paperRows);
    QTest::newRow("密卷报表") << paperPage<MiJuanUi>(2, reportRows);
    QTest::newRow("观看视频: categories and lessons") << videoSection(1, [](QWidget *host) {
        const VideoFilesUi *page = sub<VideoFilesUi>(host);
        return qMin(page->findChild<QTreeWidget *>(QStringLiteral("treeWidget"))->topLevelItemCount(),
                    cellsIn(page, "verticalLayout_cell", VideoTableWidgetCell::staticMetaObject));
    });
    QTest::newRow("视频试题报表") << videoSection(3, reportRows);
    QTest::newRow("更多: 考试指南's tile") << HeldBankPage{
        [] {
            auto *window = new WindowWithMorePage;
            window->resize(1200, 800);
            // The program starts on the home page.
            window->receiveButtonSlot(MainWidget::HomePage);
            return window;
        },
        [](QWidget *host) { static_cast<MainWidget *>(host)->receiveButtonSlot(MainWidget::MorePage); },
        [](QWidget *host) { static_cast<MainWidget *>(host)->receiveButtonSlot(MainWidget::MorePage); }, guideTiles};
    // Shown again by each way back to them: the page's own entry, the window's tabs, the home view's tiles.
    const QList<QPair<Road, QString>> roads = {{Road::OwnEntry, QStringLiteral("own entry")},
                                               {Road::WindowTab, QStringLiteral("window tab")},
                                               {Road::HomeTile, QStringLiteral("home tile")}};
    for (const auto &road : roads) {
        const auto name = [&road](const char *page) {
            return QByteArray(page) + " in the window, again by its " + road.second.toUtf8();
        };
        QTest::newRow(name("题库首页").constData()) << questionBankTabPage(
            NavigationForm::HomePageId, road.first,
            [](QWidget *host) { return qMin(totalCount(host), modelRows(sub<HomePageWidget>(host), "tableWidget")); },
            2);
        QTest::newRow(name("错题重做").constData())
            << questionBankTabPage(NavigationForm::ErrorQuestionId, road.first, recordRows);
        QTest::newRow(name("我的收藏").constData())
            << questionBankTabPage(NavigationForm::CollectionId, road.first, recordRows);
        QTest::newRow(name("学习笔记").constData())
            << questionBankTabPage(NavigationForm::UserTextId, road.first, recordRows);
        QTest::newRow(name("学习报告").constData())
            << questionBankTabPage(NavigationForm::LearnReportId, road.first, shownReportRows);
        QTest::newRow(name("押题报表").constData()) << reportsTab(MainWidget::YaTiPage, 2, road.first);
        QTest::newRow(name("密卷报表").constData()) << reportsTab(MainWidget::MiJuanPage, 2, road.first);
        QTest::newRow(name("视频试题报表").constData()) << reportsTab(MainWidget::VideoPage, 3, road.first);
    }
    QTest::newRow("考试指南") << HeldBankPage{
        [] { return new MoreFuntionsUi; }, openOutline,
        [](QWidget *host) {
            QVERIFY(QMetaObject::invokeMethod(host, "receiveCellPress", Q_ARG(int, 0),
                                              Q_ARG(int, MoreFuntionsUi::kBackFromOutline)));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            openOutline(host);
        },
        [](QWidget *host) {
            const ExamOutlineWidget *page = host->findChild<ExamOutlineWidget *>();
            return page ? page->findChild<QTreeWidget *>()->topLevelItemCount() : 0;
        }};
}

void TestPagesReadWhileBankHeld::busyThenListed()
{
    QFETCH(HeldBankPage, page);
    const std::unique_ptr<QWidget> host(page.makeHost());
    host->show();
    QVERIFY(QTest::qWaitForWindowExposed(host.get(), kEventWaitMs));
    {
        // Let go as the other program goes.
        OtherProgramLock other(SqliteClass::instance()->getDatabaseDir() + QStringLiteral("/MedicalDB.db"),
                               OtherProgramLock::WholeBank);
        QVERIFY(other.held());
        page.show(host.get());
        // While the reads wait for the lock, and once they have given up.
        QString nothingHere;
        const bool told = QTest::qWaitFor(
            [&page, &nothingHere] {
                if (nothingHere.isEmpty())
                    nothingHere = nothingHereShown();
                return busyWordsShown().size() == page.lists;
            },
            kEventWaitMs);
        QVERIFY2(nothingHere.isEmpty(), qPrintable(QStringLiteral("shown while unread: ") + nothingHere));
        QVERIFY2(told, qPrintable(busyWordsShown().join(QLatin1Char('\n'))));
        for (const QString &words : busyWordsShown())
            QVERIFY2(words.contains(QString::fromUtf8(kBusyAdvice)), qPrintable(words));
        QCOMPARE(page.rows(host.get()), 0);
    }
    page.showAgain(host.get());
    // A page of several lists reads them one after another: each must come back, not only the first.
    QTRY_VERIFY2_WITH_TIMEOUT(page.rows(host.get()) > 0 && busyWordsShown().isEmpty(),
                              qPrintable(busyWordsShown().join(QLatin1Char('\n'))), kEventWaitMs);
}

// A report list hides the panel that holds its own entry: its busy words say which buttons lead
// back to that entry, and those buttons, pressed once the other program has let go, list it.
void TestPagesReadWhileBankHeld::busyReportsNameTheWayBack_data()
{
    QTest::addColumn<HeldBankPage>("page");
    QTest::newRow("押题报表") << paperPage<YaTiWidget>(2, reportRows);
    QTest::newRow("密卷报表") << paperPage<MiJuanUi>(2, reportRows);
    QTest::newRow("视频试题报表") << videoSection(3, reportRows);
}

void TestPagesReadWhileBankHeld::busyReportsNameTheWayBack()
{
    QFETCH(HeldBankPage, page);
    const std::unique_ptr<QWidget> host(page.makeHost());
    host->show();
    QVERIFY(QTest::qWaitForWindowExposed(host.get(), kEventWaitMs));
    const auto visibleButton = [&host](const QString &caption) -> QPushButton * {
        for (QPushButton *button : host->findChildren<QPushButton *>()) {
            if (button->isVisible() && button->text().trimmed() == caption)
                return button;
        }
        return nullptr;
    };
    QStringList buttons;
    {
        OtherProgramLock other(SqliteClass::instance()->getDatabaseDir() + QStringLiteral("/MedicalDB.db"),
                               OtherProgramLock::WholeBank);
        QVERIFY(other.held());
        page.show(host.get());
        QTRY_COMPARE_WITH_TIMEOUT(busyWordsShown().size(), 1, kEventWaitMs);
        const QString words = busyWordsShown().first();
        QVERIFY2(words.contains(QString::fromUtf8(kBusyAdvice)), qPrintable(words));
        QRegularExpressionMatchIterator quoted = QRegularExpression(QStringLiteral("“([^”]+)”")).globalMatch(words);
        while (quoted.hasNext())
            buttons << quoted.next().captured(1);
        QCOMPARE(buttons.size(), 2);
        // The list's own entry is out of sight: the words are the learner's only guide to it.
        QVERIFY2(visibleButton(buttons.at(0)), qPrintable(words));
        QVERIFY2(!visibleButton(buttons.at(1)), qPrintable(words));
    }
    for (const QString &caption : qAsConst(buttons)) {
        QPushButton *button = visibleButton(caption);
        QVERIFY2(button, qPrintable(caption));
        button->click();
    }
    QTRY_VERIFY2_WITH_TIMEOUT(page.rows(host.get()) > 0 && busyWordsShown().isEmpty(),
                              qPrintable(busyWordsShown().join(QLatin1Char('\n'))), kEventWaitMs);
}

QTEST_MAIN(TestPagesReadWhileBankHeld)
#include "TestPagesReadWhileBankHeld.moc"
