#include <QLabel>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <memory>

#include "ExamWindowFixture.h"
#include "db/ReportSaveQueue.h"
#include "db/VSQLiteCipherDriver.h"
#include "db/WaitingReportsFile.h"
#include "dialogs/AnswersWaitingDialog.h"
#include "dialogs/ReportWaitingNotice.h"
#include "exam/LearnReportWidget.h"
#include "exam/QuestionTypeTipDialog3.h"
#include "exam/QuestionTypeTipDialog4.h"
#include "practice/QuestionCellForm.h"
#include "support/EventWait.h"
#include "support/FileBytes.h"
#include "support/OtherProgramLock.h"
#include "support/SaveFailureBoxes.h"

// The report of an exam handed in while another program holds the bank's write lock: it is all
// that is kept of the exam, so it waits for the lock as long as it is held, also past every wait
// the engine allows a statement, and through the program's end when the learner waits there. It
// goes in once, is listed, and the learner is told that it waits, never that it was lost. A kill
// while it waits leaves it beside the bank, and the next start stores it once, even when the kill
// came just after the bank took it.
class TestReportWhileBankHeld : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void handInWhileHeld_data();
    void handInWhileHeld();
    void killWhileWaiting_data();
    void killWhileWaiting();

private:
    std::unique_ptr<ExamWindowFixture> m_fixture;
};

namespace
{
// 押题: the paper the report list 押题报表 shows.
const int kKind = 2;

enum LockGoes { AfterTheWindowsWait, PastEveryFixedWait, WhileTheEndWaits };

QString bankFile()
{
    return SqliteClass::instance()->getDatabaseDir() + QStringLiteral("/MedicalDB.db");
}

int reportsOfKind()
{
    return SmallBankCopy::scalar(QStringLiteral("select count(*) from ConfigTable where V2 = '%1'").arg(kKind)).toInt();
}

// The rows the report list of the kind reads, as it reads them.
int listedReports()
{
    QList<SqliteData *> list;
    const int read = SqliteClass::instance()->getExamReports(list, kKind);
    const int count = list.size();
    qDeleteAll(list);
    return read == 0 ? count : -1;
}

QString waitingNoticeText()
{
    const QStringList texts =
        SaveFailureBoxes::textsOf(SaveFailureBoxes::visible(QStringLiteral("reportWaitingMessageBox")));
    return texts.value(0);
}

// Answers the first question, hands the paper in and closes the score.
bool handIn(ExamWindowFixture &fixture)
{
    NewTalkExamForm *window = fixture.open([](NewTalkExamForm *w) { w->setYaTiExam(1, kKind); });
    if (!window)
        return false;
    ExamWindowFixture::closeDialogs();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window->findChild<QuestionCellForm *>()->chooseOption(0);
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("btn_submit")), Qt::LeftButton);
    QuestionTypeTipDialog3 *ask = ExamWindowFixture::shown<QuestionTypeTipDialog3>().value(0);
    if (!ask)
        return false;
    ExamWindowFixture::press(ask, "btn_confirm");
    QuestionTypeTipDialog4 *score = ExamWindowFixture::shown<QuestionTypeTipDialog4>().value(0);
    if (!score)
        return false;
    ExamWindowFixture::press(score, "btn_confirm");
    return true;
}
} // namespace

void TestReportWhileBankHeld::init()
{
    m_fixture.reset(new ExamWindowFixture);
    QVERIFY(m_fixture->isOpen());
}

void TestReportWhileBankHeld::cleanup()
{
    QVERIFY(ReportSaveQueue::instance()->waitUntilEmpty(kEventWaitMs));
    SaveFailureBoxes::closeAll();
    for (MyMessageBox *box : SaveFailureBoxes::visible())
        box->close();
    WaitingReportsFile::setFaultForTests(WaitingFile::NoFault);
    m_fixture.reset();
}

void TestReportWhileBankHeld::handInWhileHeld_data()
{
    QTest::addColumn<int>("lockGoes");
    QTest::addColumn<bool>("fileWritable");
    QTest::newRow("the lock goes after the window's wait") << int(AfterTheWindowsWait) << true;
    QTest::newRow("the lock is held past every fixed wait") << int(PastEveryFixedWait) << true;
    QTest::newRow("the lock goes while the program's end waits") << int(WhileTheEndWaits) << true;
    QTest::newRow("the waiting file cannot be written") << int(AfterTheWindowsWait) << false;
}

void TestReportWhileBankHeld::handInWhileHeld()
{
    QFETCH(int, lockGoes);
    QFETCH(bool, fileWritable);
    const int before = reportsOfKind();
    // 押题报表 on view meanwhile.
    LearnReportWidget list;
    list.setReportType(kKind);
    list.show();
    auto *listRows = list.findChild<QTableWidget *>(QStringLiteral("tableWidget"));
    QCOMPARE(listRows->rowCount(), before);
    if (!fileWritable)
        WaitingReportsFile::setFaultForTests(WaitingFile::DiskFull);
    OtherProgramLock other(bankFile());
    QVERIFY(other.held());

    QVERIFY(handIn(*m_fixture));
    // Waits, and says so: nothing tells of a report lost.
    QCOMPARE(ReportSaveQueue::instance()->waitingCount(), 1);
    QCOMPARE(SaveFailureBoxes::shown(), QStringList());
    QTRY_COMPARE_WITH_TIMEOUT(waitingNoticeText(), ReportWaitingNotice::message(1, fileWritable), kEventWaitMs);
    if (fileWritable)
        QCOMPARE(WaitingReportsFile::runsIn(SqliteClass::instance()->getDatabaseDir()).size(), 1);
    else
        QVERIFY(waitingNoticeText().contains(QStringLiteral("程序结束的话这1份考试报告会丢失")));

    switch (LockGoes(lockGoes)) {
    case AfterTheWindowsWait:
        break;
    case PastEveryFixedWait:
        // Longer than any statement waits for the lock: the answers' queue gives up then.
        QTest::qWait(VSQLiteCipherDriver::DefaultBusyTimeoutMs + 1000);
        QCOMPARE(ReportSaveQueue::instance()->waitingCount(), 1);
        QCOMPARE(SaveFailureBoxes::shown(), QStringList());
        break;
    case WhileTheEndWaits: {
        QString title;
        // Once the end's dialog is there, whether it shows or steps aside for the notice.
        QTimer::singleShot(0, [&title, &other] {
            AnswersWaitingDialog *dialog = nullptr;
            // Checked below through `dialog`.
            (void)QTest::qWaitFor(
                [&dialog] {
                    for (QWidget *window : QApplication::topLevelWidgets()) {
                        if (!dialog)
                            dialog = qobject_cast<AnswersWaitingDialog *>(window);
                    }
                    return dialog != nullptr;
                },
                kEventWaitMs);
            if (dialog)
                title = dialog->findChild<QLabel *>(QStringLiteral("label_title"))->text();
            other.release();
        });
        AnswersWaitingDialog::waitAtEnd(nullptr);
        QVERIFY2(title.contains(QStringLiteral("正在保存考试报告")), qPrintable(title));
        break;
    }
    }
    QVERIFY(other.release());
    QVERIFY(ReportSaveQueue::instance()->waitUntilEmpty(kEventWaitMs));
    QCOMPARE(reportsOfKind(), before + 1);
    QCOMPARE(listedReports(), before + 1);
    QTRY_COMPARE_WITH_TIMEOUT(listRows->rowCount(), before + 1, kEventWaitMs);
    QCOMPARE(SaveFailureBoxes::shown(), QStringList());
    QTRY_COMPARE_WITH_TIMEOUT(waitingNoticeText(), ReportWaitingNotice::message(0, true), kEventWaitMs);
    QVERIFY(WaitingReportsFile::runsIn(SqliteClass::instance()->getDatabaseDir()).isEmpty());
}

void TestReportWhileBankHeld::killWhileWaiting_data()
{
    QTest::addColumn<bool>("storedBeforeTheKill");
    QTest::newRow("killed while it waits") << false;
    QTest::newRow("killed once the bank took it, before its file went") << true;
}

void TestReportWhileBankHeld::killWhileWaiting()
{
    QFETCH(bool, storedBeforeTheKill);
    const QString bankFolder = SqliteClass::instance()->getDatabaseDir();
    const int before = reportsOfKind();
    auto other = std::make_unique<OtherProgramLock>(bankFile());
    QVERIFY(other->held());
    QVERIFY(handIn(*m_fixture));
    const QStringList runs = WaitingReportsFile::runsIn(bankFolder);
    QCOMPARE(runs.size(), 1);
    const QByteArray asKilled = fileBytes(WaitingReportsFile(bankFolder, runs.first()).path());
    QVERIFY(!asKilled.isEmpty());
    if (storedBeforeTheKill) {
        QVERIFY(other->release());
        QVERIFY(ReportSaveQueue::instance()->waitUntilEmpty(kEventWaitMs));
        QCOMPARE(reportsOfKind(), before + 1);
    } else {
        // The run goes without it: nothing more of it goes in.
        QCOMPARE(ReportSaveQueue::instance()->giveUpAll(), 1);
        other.reset();
    }
    // The file as the kill left it, under the name of a run that is over.
    QFile left(WaitingReportsFile(bankFolder, QStringLiteral("999999-0")).path());
    QVERIFY(left.open(QIODevice::WriteOnly));
    QCOMPARE(left.write(asKilled), asKilled.size());
    left.close();

    const ReportSaveQueue::LeftReports taken = ReportSaveQueue::instance()->takeBackLeftReports();
    QCOMPARE(taken.found, 1);
    QCOMPARE(taken.stored, 1);
    QCOMPARE(taken.notStored, 0);
    QCOMPARE(reportsOfKind(), before + 1);
    QVERIFY(WaitingReportsFile::runsIn(bankFolder).isEmpty());
    // A start after that finds nothing more to store.
    QCOMPARE(ReportSaveQueue::instance()->takeBackLeftReports().found, 0);
    QCOMPARE(reportsOfKind(), before + 1);
}

QTEST_MAIN(TestReportWhileBankHeld)
#include "TestReportWhileBankHeld.moc"
