/*
 * Presses the start button of the simulated-exam set-up page, then checks which refusal message
 * shows, which exam counts end up stored and whether a simulated exam window opens with which
 * sections. A test types counts into the boxes, ticks chapters, sets the exam-window flag on
 * SqliteClass and only then presses start. init and cleanup clear that shared flag, so an exam
 * window opened by one test does not refuse the next. Message boxes and exam windows are found
 * among the application's visible top-level widgets by class name.
 */
#include "SimulatedSetUpFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <memory>

#include "dialogs/MyMessageBox.h"
#include "exam/NewTalkExamCell.h"
#include "exam/NewTalkExamForm.h"
#include "support/BankLockHolder.h"
#include "support/SaveFailureBoxes.h"

// "开始考试" and its checks in order: an exam window already open, every count 0,
// nothing ticked; else the counts are stored and a simulated exam of the types with
// a count opens. Refusals share the page's one message box. While another program holds the
// bank the learner is told so and nothing starts.
class TestSimulatedStartChecks : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startChecks_data();
    void startChecks();
    void oneMessageBoxForEveryRefusal();
    void startWhileAnotherProgramHoldsTheBank_data();
    void startWhileAnotherProgramHoldsTheBank();

private:
    void pressStart() const;
    static QList<QWidget *> shownTopLevels(const char *className);
    static QString messageShown();

    // Made in init and released in cleanup, so every data row starts from a freshly set-up page.
    std::unique_ptr<SimulatedSetUpFixture> m_setUp;
};

namespace
{
// The small bank's stored counts, in row order A1, A2, A4, X, B1, A3.
const QString kStoredAtStart = QStringLiteral("10,5,1,3,1,2");
} // namespace

void TestSimulatedStartChecks::init()
{
    m_setUp = std::make_unique<SimulatedSetUpFixture>();
    QVERIFY(m_setUp->isOpen());
    // The exam-window flag lives on the SqliteClass singleton and outlives the fixture, so it is
    // reset here as well as in cleanup.
    SqliteClass::instance()->setExamWindowOpen(false);
}

void TestSimulatedStartChecks::cleanup()
{
    m_setUp.reset();
    SqliteClass::instance()->setExamWindowOpen(false);
}

void TestSimulatedStartChecks::pressStart() const
{
    // Clicks the real button found by object name, so the start runs through the page's own click
    // handling.
    QTest::mouseClick(m_setUp->page()->findChild<QPushButton *>(QStringLiteral("pushButton_startExam")),
                      Qt::LeftButton);
}

QList<QWidget *> TestSimulatedStartChecks::shownTopLevels(const char *className)
{
    QList<QWidget *> shown;
    // Only visible top-levels are kept, so boxes or windows that are hidden are left out.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->inherits(className) && widget->isVisible())
            shown << widget;
    }
    return shown;
}

QString TestSimulatedStartChecks::messageShown()
{
    // Returns an empty string when no box shows, "N boxes" when several do, and otherwise the one
    // box's message, so a second box makes any compare against a single text fail.
    const QList<QWidget *> boxes = shownTopLevels("MyMessageBox");
    if (boxes.isEmpty())
        return QString();
    if (boxes.size() > 1)
        return QStringLiteral("%1 boxes").arg(boxes.size());
    return boxes.first()->findChild<QLabel *>(QStringLiteral("label_message"))->text();
}

void TestSimulatedStartChecks::startChecks_data()
{
    QTest::addColumn<bool>("windowOpen");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QStringList>("counts");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("examParts");

    const QStringList zeros = {"0", "0", "0", "0", "0", "0"};
    // Row 1 is left empty and row 2 is typed as 007; they are stored as 0 and 7.
    const QStringList someCounts = {"2", "", "007", "1", "0", "0"};
    // An open exam window is checked first: nothing is stored, and the stored counts stay as they
    // were at start.
    QTest::newRow("exam window open") << true << true << someCounts << "不能同时打开两个考试窗口." << kStoredAtStart
                                      << QString();
    QTest::newRow("all counts 0") << false << true << zeros << "题目数量不能全为0."
                                  << "0,0,0,0,0,0" << QString();
    // Empty boxes count as 0 and are stored as 0.
    QTest::newRow("all counts empty") << false << true << QStringList{"", "", "", "", "", ""} << "题目数量不能全为0."
                                      << "0,0,0,0,0,0" << QString();
    // With all counts 0 and nothing ticked, the count message is the one shown, so counts are
    // checked before ticks.
    QTest::newRow("all counts 0, nothing ticked") << false << false << zeros << "题目数量不能全为0."
                                                  << "0,0,0,0,0,0" << QString();
    // The counts are stored even when the start is refused because nothing is ticked.
    QTest::newRow("nothing ticked") << false << false << someCounts << "请勾选章节."
                                    << "2,0,7,1,0,0" << QString();
    // The exam's sections are the types with a nonzero count (A1, A4 and X here), in row order.
    QTest::newRow("starts") << false << true << someCounts << QString() << "2,0,7,1,0,0"
                            << "单项选择题(A1型题),案例分析题(A4型题),多项选择题(X型题)";
}

void TestSimulatedStartChecks::startChecks()
{
    QFETCH(bool, windowOpen);
    QFETCH(bool, ticked);
    QFETCH(QStringList, counts);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    QFETCH(QString, examParts);
    QVERIFY(m_setUp->open());
    // Typed before the tick, while no total limits the boxes.
    for (int row = 0; row < counts.size(); ++row)
        QCOMPARE(m_setUp->type(row, counts.at(row)), counts.at(row));
    if (ticked) {
        // Two A1, one X; and the A4 group of 牙髓炎.
        m_setUp->click(QStringLiteral("恒牙的外形"));
        m_setUp->click(QStringLiteral("牙髓炎"));
    }
    // The flag is set after the typing and ticking, just before the start.
    SqliteClass::instance()->setExamWindowOpen(windowOpen);

    pressStart();

    QCOMPARE(messageShown(), message);
    QCOMPARE(SimulatedSetUpFixture::storedCounts(), stored);
    const QList<QWidget *> windows = shownTopLevels("NewTalkExamForm");
    QCOMPARE(windows.size(), examParts.isEmpty() ? 0 : 1);
    if (windows.isEmpty())
        return;
    QCOMPARE(windows.first()->windowTitle(), QStringLiteral("模拟考场"));
    // Opening the exam sets the shared flag, which cleanup clears again.
    QVERIFY(SqliteClass::instance()->isExamWindowOpen());
    QStringList titles;
    for (NewTalkExamCell *section : windows.first()->findChildren<NewTalkExamCell *>())
        titles << section->findChild<QLabel *>(QStringLiteral("label_title"))->text();
    QCOMPARE(titles.join(QLatin1Char(',')), examParts);
}

void TestSimulatedStartChecks::oneMessageBoxForEveryRefusal()
{
    QVERIFY(m_setUp->open());
    SqliteClass::instance()->setExamWindowOpen(true);
    pressStart();
    QCOMPARE(messageShown(), QStringLiteral("不能同时打开两个考试窗口."));
    // The second refusal must reuse this same box, now showing the new text.
    QWidget *first = shownTopLevels("MyMessageBox").value(0);

    SqliteClass::instance()->setExamWindowOpen(false);
    pressStart();

    QCOMPARE(messageShown(), QStringLiteral("请勾选章节."));
    QCOMPARE(shownTopLevels("MyMessageBox").value(0), first);
    // The reused box keeps a title that contains 提示.
    QVERIFY(first->findChild<QLabel *>(QStringLiteral("label_title"))->text().contains(QStringLiteral("提示")));
}

void TestSimulatedStartChecks::startWhileAnotherProgramHoldsTheBank_data()
{
    QTest::addColumn<int>("hold");
    // BankLockHolder::Hold values pass through the data table as int and are cast back in the
    // test.
    QTest::newRow("the whole bank") << int(BankLockHolder::WholeBank);
    QTest::newRow("its writes, its reads still free") << int(BankLockHolder::WritesOnly);
}

void TestSimulatedStartChecks::startWhileAnotherProgramHoldsTheBank()
{
    QFETCH(int, hold);
    QVERIFY(m_setUp->open());
    QCOMPARE(m_setUp->type(0, QStringLiteral("2")), QStringLiteral("2"));
    m_setUp->click(QStringLiteral("恒牙的外形"));
    // The counts stored before the start, compared once the lock is gone to show the start wrote
    // nothing.
    const QString storedBefore = SimulatedSetUpFixture::storedCounts();
    SaveFailureBoxes::reset();
    auto other =
        std::make_unique<BankLockHolder>(SqliteClass::instance()->getDatabaseDir() + QStringLiteral("/MedicalDB.db"),
                                         60000, false, BankLockHolder::Hold(hold));
    QVERIFY(other->held());

    pressStart();

    QCOMPARE(messageShown(), QStringLiteral("题库正被其他程序占用,考试没有开始.请等它放开后再开始考试."));
    QVERIFY(shownTopLevels("NewTalkExamForm").isEmpty());
    QVERIFY(!SqliteClass::instance()->isExamWindowOpen());
    // The typed count 2 is still in the first row's box after the refusal.
    QCOMPARE(m_setUp->table()->cellWidget(0, 1)->property("text").toString(), QStringLiteral("2"));
    // The lock is reported through the refusal message alone, not as a save-failure notice.
    QVERIFY(SaveFailureBoxes::shown().isEmpty());
    // The other holder is released before the stored counts are read back.
    other.reset();
    QCOMPARE(SimulatedSetUpFixture::storedCounts(), storedBefore);
}

QTEST_MAIN(TestSimulatedStartChecks)
#include "TestSimulatedStartChecks.moc"
