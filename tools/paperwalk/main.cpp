// Starts the main window on the subject in the given program folder, as the program
// does, and sits a paper of each ready-made kind the way a learner would: the
// "押题" tab and its papers section while another program holds the bank, where the
// list says that the bank is busy instead of listing nothing; once it lets go, the
// papers section again, now listing the papers, and "试卷入口" on the first paper (first
// while another program holds the bank, which the exam window tells before it closes), the descriptions
// read, the first question answered, key 4 to hand in, the score confirmed and the
// exam window closed; then the kind's reports section lists the new report first with
// the score's counts, and "返回押题首页" leads back to the kind's home section. The
// same for "密卷". Tabs, buttons and options are clicked with mouse events, the exam
// window's keys pressed on the X server's keyboard (xdotool). Each step is saved as a
// picture in the output folder; the walk fails when a step does not show what it must.

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTextStream>
#include <QTimer>
#include <QtTest>

#include "app/MainWidget.h"
#include "db/SqliteClass.h"
#include "dialogs/MyMessageBox.h"
#include "exam/LearnReportCell.h"
#include "exam/LearnReportWidget.h"
#include "exam/MiJuanUi.h"
#include "exam/YaTiCell.h"
#include "exam/YaTiWidget.h"
#include "tools/walkcommon/ExamWindowWalk.h"
#include "tools/walkcommon/MainTab.h"
#include "tools/walkcommon/OtherProgramHold.h"

namespace
{
struct PaperKind
{
    const char *tab;
    int pageId;
    const char *pageClass;
    QString name;
    QString returnText;
    // Prefix of the pictures of this kind's steps.
    QString pictures;
};

const PaperKind kKinds[] = {
    {"label_YaTi", MainWidget::YaTiPage, "YaTiWidget", QStringLiteral("押题"), QStringLiteral("返回押题首页"),
     QStringLiteral("1")},
    {"label_MiJuan", MainWidget::MiJuanPage, "MiJuanUi", QStringLiteral("密卷"), QStringLiteral("返回密卷首页"),
     QStringLiteral("2")},
};

// The score's counts as the report list shows them.
QString reportCounts(const QString &score)
{
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("本次共\\[(\\d+)\\]题\\n正确: (\\d+)题  错误: (\\d+)题  未答: (\\d+)题"))
            .match(score);
    if (!match.hasMatch())
        return QString();
    return QStringLiteral("总题：%1  正确：%2  错误：<font color=\"#FF0000\">%3</font> 未做:<font "
                          "color=\"#FF0000\">%4</font>")
        .arg(match.captured(1), match.captured(2), match.captured(3), match.captured(4));
}

class Walk : private ExamWindowWalk
{
public:
    explicit Walk(const QString &outputFolder)
        : ExamWindowWalk(QStringLiteral("paperwalk"), outputFolder)
    {
    }

    int run();

private:
    QString picture(const QString &step) const { return m_kind->pictures + QLatin1Char('-') + step; }
    QPushButton *navButton(int id) const
    {
        return m_page->findChild<QPushButton *>(QStringLiteral("pushButton_%1").arg(id));
    }
    QStackedWidget *sections() const { return m_page->findChild<QStackedWidget *>(QStringLiteral("stackedWidget")); }

    bool openTab();
    bool listWhileHeld();
    bool startFirstPaper();
    bool startWhileHeld(QPushButton *start);
    bool sitPaper();
    bool findReport();
    bool returnHome();
    bool walk(const PaperKind &kind);

    MainWidget m_mainWindow;
    const PaperKind *m_kind = nullptr;
    QWidget *m_page = nullptr;
    QString m_score;
};

bool Walk::openTab()
{
    if (!clickMainTab(*this, m_mainWindow, m_kind->tab, m_kind->pageId))
        return false;
    m_page = mainWindowPage(m_mainWindow);
    if (!m_page->inherits(m_kind->pageClass))
        return fail(
            QStringLiteral("the %1 tab shows a %2 page, not a %3 page")
                .arg(m_kind->name, QLatin1String(m_page->metaObject()->className()), QLatin1String(m_kind->pageClass)));
    save(&m_mainWindow, picture(QStringLiteral("01-home.png")));
    return true;
}

// The kind's tab and its papers section while another program holds the bank (from before
// the tab: the secret papers are read when their page shows): the list says so in place of
// the papers, and lists none; then the lock goes.
bool Walk::listWhileHeld()
{
    OtherProgramHold otherProgram(QStringLiteral("paper walk's other program"));
    if (!otherProgram.held())
        return fail(QStringLiteral("cannot hold the bank as another program would"));
    if (!openTab())
        return false;
    QTest::mouseClick(navButton(2), Qt::LeftButton);
    const QString busy = QStringLiteral("题库正被其他程序占用,列表没有读出.请等它放开后再点开这一页,列表会重新读出.");
    QLabel *line = nullptr;
    const bool told = waitFor([this, &line, &busy] {
        line = m_page->findChild<QLabel *>(QStringLiteral("listReadFailureLabel"));
        return line && line->isVisible() && line->text() == busy;
    });
    const int listed = m_page->findChildren<YaTiCell *>().size();
    QTest::qWait(300);
    save(&m_mainWindow, picture(QStringLiteral("02-papers-held-by-another-program.png")));
    if (!otherProgram.release())
        return fail(QStringLiteral("the other program could not let go of the bank"));
    if (!told || listed > 0)
        return fail(QStringLiteral("the %1 papers opened while another program held the bank listed %2 papers and told "
                                   "\"%3\"")
                        .arg(m_kind->name)
                        .arg(listed)
                        .arg(line ? line->text() : QString()));
    say(QStringLiteral("%1 papers while another program holds the bank: %2").arg(m_kind->name, line->text()));
    return true;
}

// As the words in their place ask, the learner clicks the papers section's own button again
// once the lock has gone: the papers are read and listed.
bool Walk::startFirstPaper()
{
    QTest::mouseClick(navButton(2), Qt::LeftButton);
    QLayout *rows = m_page->findChild<QLayout *>(QStringLiteral("verticalLayout_cell"));
    YaTiCell *first = nullptr;
    if (!waitFor([rows, &first] {
            for (int i = 0; i < rows->count() && !first; ++i)
                first = qobject_cast<YaTiCell *>(rows->itemAt(i)->widget());
            return first != nullptr;
        }))
        return fail(QStringLiteral("the %1 papers section lists no paper").arg(m_kind->name));
    if (const QLabel *line = m_page->findChild<QLabel *>(QStringLiteral("listReadFailureLabel")))
        return fail(QStringLiteral("the %1 papers listed once the lock went still tell \"%2\"")
                        .arg(m_kind->name, line->text()));
    QTest::qWait(300);
    save(&m_mainWindow, picture(QStringLiteral("02-papers.png")));
    auto *start = first->findChild<QPushButton *>(QStringLiteral("pushButton_startquestion"));
    if (!startWhileHeld(start))
        return false;
    QTest::mouseClick(start, Qt::LeftButton);
    return takeOpenedWindow();
}

// 试卷入口 while another program holds the bank: the exam window says that the bank is busy,
// in the words of every exam window, and closes once the learner has read it.
bool Walk::startWhileHeld(QPushButton *start)
{
    OtherProgramHold otherProgram(QStringLiteral("paper walk's other program"));
    if (!otherProgram.held())
        return fail(QStringLiteral("cannot hold the bank as another program would"));
    // The window waits for the learner with its message, inside the click's events: read
    // and answered from a timer meanwhile.
    QString told;
    QTimer reader;
    reader.setInterval(100);
    QObject::connect(&reader, &QTimer::timeout, [this, &told, &reader] {
        MyMessageBox *box = shown<MyMessageBox>();
        if (!box)
            return;
        reader.stop();
        told = textOf(box, "label_message");
        save(box, picture(QStringLiteral("02-held-by-another-program.png")));
        saveScreen(picture(QStringLiteral("02-held-by-another-program-screen.png")));
        press(box, "pushButton_save");
    });
    reader.start();
    QTest::mouseClick(start, Qt::LeftButton);
    const bool closed = waitFor([&told] {
        return !told.isEmpty() && !shown<NewTalkExamForm>() && !SqliteClass::instance()->isExamWindowOpen();
    });
    if (!otherProgram.release())
        return fail(QStringLiteral("the other program could not let go of the bank"));
    if (!closed)
        return fail(
            QStringLiteral("the %1 paper started while another program held the bank told \"%2\" and did not close")
                .arg(m_kind->name, told));
    if (told != QStringLiteral("题库正被其他程序占用,试题没有读出.请等它放开后再开始考试."))
        return fail(QStringLiteral("the %1 paper started while another program held the bank told \"%2\"")
                        .arg(m_kind->name, told));
    say(QStringLiteral("%1 paper while another program holds the bank: %2").arg(m_kind->name, told));
    return true;
}

bool Walk::sitPaper()
{
    if (!readDescription(picture(QStringLiteral("03-description"))) || !chooseOption(0))
        return false;
    save(m_window, picture(QStringLiteral("04-answered.png")));
    m_score = handIn(picture(QStringLiteral("05-hand-in"))).score;
    if (reportCounts(m_score).isEmpty())
        return fail(QStringLiteral("the score says \"%1\"").arg(m_score));
    save(m_window, picture(QStringLiteral("06-handed-in.png")));
    return closeWindow();
}

bool Walk::findReport()
{
    QTest::mouseClick(navButton(3), Qt::LeftButton);
    auto *reports = m_page->findChild<LearnReportWidget *>();
    auto *table = reports->findChild<QTableWidget *>(QStringLiteral("tableWidget"));
    if (!waitFor([reports, table] { return reports->isVisible() && table->rowCount() > 0; }))
        return fail(QStringLiteral("the %1 reports list nothing after the hand-in").arg(m_kind->name));
    auto *newest = qobject_cast<LearnReportCell *>(table->cellWidget(0, 0));
    if (!newest)
        return fail(QStringLiteral("the first report row is not a report"));
    QTest::mouseClick(newest->findChild<QLabel *>(QStringLiteral("label_text")), Qt::LeftButton);
    auto *counts = reports->findChild<QLabel *>(QStringLiteral("label_question"));
    const QString expected = reportCounts(m_score);
    if (!waitFor([counts, &expected] { return counts->text() == expected; }))
        return fail(
            QStringLiteral("the newest report shows \"%1\", the score was \"%2\"").arg(counts->text(), m_score));
    say(QStringLiteral("%1 report: %2").arg(m_kind->name, counts->text()));
    QTest::qWait(300);
    save(&m_mainWindow, picture(QStringLiteral("07-report.png")));
    return true;
}

bool Walk::returnHome()
{
    QPushButton *back = nullptr;
    for (QPushButton *button : m_page->findChild<LearnReportWidget *>()->findChildren<QPushButton *>()) {
        if (button->isVisible() && button->text().trimmed() == m_kind->returnText)
            back = button;
    }
    if (!back)
        return fail(QStringLiteral("no visible \"%1\" in the reports").arg(m_kind->returnText));
    QTest::mouseClick(back, Qt::LeftButton);
    if (!waitFor([this] { return sections()->isVisible() && sections()->currentIndex() == 0; }))
        return fail(QStringLiteral("\"%1\" did not lead to the home section").arg(m_kind->returnText));
    QTest::qWait(300);
    save(&m_mainWindow, picture(QStringLiteral("08-back-home.png")));
    return true;
}

bool Walk::walk(const PaperKind &kind)
{
    m_kind = &kind;
    say(QStringLiteral("--- %1").arg(kind.name));
    return listWhileHeld() && startFirstPaper() && sitPaper() && findReport() && returnHome();
}

int Walk::run()
{
    if (m_mainWindow.start() == -1) {
        fail(QStringLiteral("the program ended at start-up; see logs.txt"));
        return 1;
    }
    if (!waitFor([this] { return m_mainWindow.isVisible(); })) {
        fail(QStringLiteral("the main window did not come up"));
        return 1;
    }
    if (!sizeAsWalked(&m_mainWindow))
        return 1;
    QTest::qWait(1000);
    for (const PaperKind &kind : kKinds) {
        if (!walk(kind))
            return 1;
    }
    return 0;
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString outputFolder = WalkLog::prepareWalk("paperwalk", argc, argv);
    if (outputFolder.isEmpty())
        return 2;

    Walk walk(outputFolder);
    return walk.run();
}
