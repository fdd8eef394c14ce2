#include "core/PublicData.h"
#include "core/QuestionRecords.h"
#include "db/SqliteClass.h"
#include "exam/LearnReportWidget.h"
#include "exam/MiJuanUi.h"
#include "exam/SimulatedExaminatinWidget.h"
#include "exam/YaTiCell.h"
#include "exam/YaTiWidget.h"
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

#include "support/BankLockHolder.h"
#include "support/SmallBankCopy.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <memory>

namespace
{
const char kBusyWords[] = "题库正被其他程序占用,列表没有读出.请等它放开后再打开这一页,列表会重新读出.";
// Past the five seconds a background list waits for another program's lock, on a loaded machine.
const int kListWaitMs = 30000;
const char kSkin[] = "95,182,2,255";

// A page that reads the bank when it is shown, with the host that shows it.
struct HeldBankPage
{
    // Makes the host before the bank is held: what the host reads when made is not the page's.
    std::function<QWidget *()> makeHost;
    // What the learner does to show the page, and to show it again.
    std::function<void(QWidget *host)> show;
    std::function<void(QWidget *host)> showAgain;
    // The rows the learner sees in the page's lists, 0 when any of them is empty.
    std::function<int(QWidget *host)> rows;
    // How many lists of the page read the bank when it is shown, each to say that it could not.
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

// The visible lines that tell of the held bank, in every window.
int busyLinesShown()
{
    int shown = 0;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        for (const QLabel *label : window->findChildren<QLabel *>()) {
            shown += label->isVisible() && label->text() == QString::fromUtf8(kBusyWords) ? 1 : 0;
        }
    }
    return shown;
}

QuestionsMainUI *newQuestionBankPage()
{
    auto *page = new QuestionsMainUI;
    page->resize(1000, 650);
    page->receiveOntrial();
    page->setSkin(QStringLiteral("blue"), QString::fromLatin1(kSkin));
    // The home page shown first reads its list before the bank is held.
    if (!QTest::qWaitFor([page] { return !page->findChild<HomePageWidget *>()->isLoading(); }))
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

// A page of the paper pages' kind, its papers section reached from its home section.
template <typename Page> HeldBankPage paperPage(int section, std::function<int(QWidget *)> rows)
{
    const auto open = [section](QWidget *host) {
        host->findChild<PushButton *>(QStringLiteral("pushButton_1"))->click();
        host->findChild<PushButton *>(QStringLiteral("pushButton_%1").arg(section + 1))->click();
    };
    return {[] {
                auto *page = new Page;
                page->setSkinColor(QString::fromLatin1(kSkin));
                return page;
            },
            [open](QWidget *host) {
                // The main window reads the secret papers after each showing of their page.
                if (auto *secret = qobject_cast<MiJuanUi *>(host))
                    secret->initData();
                open(host);
            },
            open, rows};
}

int paperRows(QWidget *host)
{
    return cellsIn(host, "verticalLayout_cell", YaTiCell::staticMetaObject);
}

int reportRows(QWidget *host)
{
    return modelRows(sub<LearnReportWidget>(host), "tableWidget");
}

HeldBankPage videoSection(int button, std::function<int(QWidget *)> rows)
{
    const auto open = [button](QWidget *host) {
        const QList<PushButton *> buttons = {
            host->findChild<PushButton *>(QStringLiteral("pushButton_1")),
            host->findChild<PushButton *>(QStringLiteral("pushButton_%1").arg(button))};
        for (PushButton *each : buttons)
            each->click();
    };
    return {[] {
                auto *page = new VideoMainUi;
                page->initButtons(QString::fromLatin1(kSkin));
                return page;
            },
            open, open, rows};
}

void openOutline(QWidget *host)
{
    QVERIFY(
        QMetaObject::invokeMethod(host, "receiveCellPress", Q_ARG(int, 0), Q_ARG(int, MoreFuntionsUi::ExamGuideItem)));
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
// bank and again once it has let go: held, each unread list says that the bank is busy and
// that it is read again, instead of showing an empty list that reads as "nothing here"; let
// go, showing the page again lists the rows.
class TestPagesReadWhileBankHeld : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void busyThenListed_data();
    void busyThenListed();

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

    QTest::newRow("题库首页: recent answers") << questionBankPage(
        NavigationForm::HomePageId, [](QWidget *host) { return modelRows(sub<HomePageWidget>(host), "tableWidget"); });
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
    QTest::newRow("观看视频: categories and lessons") << videoSection(2, [](QWidget *host) {
        const VideoFilesUi *page = sub<VideoFilesUi>(host);
        return qMin(page->findChild<QTreeWidget *>(QStringLiteral("treeWidget"))->topLevelItemCount(),
                    cellsIn(page, "verticalLayout_cell", VideoTableWidgetCell::staticMetaObject));
    });
    QTest::newRow("视频试题报表") << videoSection(4, reportRows);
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
    QVERIFY(QTest::qWaitForWindowExposed(host.get()));
    {
        // Held well past every list's wait; let go as the holder goes.
        BankLockHolder other(SqliteClass::instance()->getDatabaseDir() + QStringLiteral("/MedicalDB.db"), 120000);
        QVERIFY(other.held());
        page.show(host.get());
        QTRY_COMPARE_WITH_TIMEOUT(busyLinesShown(), page.lists, kListWaitMs);
        QCOMPARE(page.rows(host.get()), 0);
    }
    page.showAgain(host.get());
    QTRY_VERIFY_WITH_TIMEOUT(page.rows(host.get()) > 0, kListWaitMs);
    QCOMPARE(busyLinesShown(), 0);
}

QTEST_MAIN(TestPagesReadWhileBankHeld)
#include "TestPagesReadWhileBankHeld.moc"
