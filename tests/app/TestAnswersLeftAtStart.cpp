#include "app/MainWidget.h"
#include "core/SecretSettings.h"
#include "db/SqliteClass.h"
#include "db/WaitingAnswersFile.h"
#include "db/WaitingReportsFile.h"
#include "dialogs/MyMessageBox.h"
#include "support/BankLockHolder.h"
#include "support/DemoBankFixture.h"
#include "support/EventWait.h"
#include "support/ProgramLog.h"
#include "support/SaveFailureBoxes.h"
#include "support/SmallBankCopy.h"
#include "support/TempWorkDir.h"

#include <QtTest>

#include <memory>

// The answers a killed run left waiting beside the bank, at the next start: those the bank may
// still take go in; the learner is told of those left out, at the start or, for one that waits
// for the bank again, as soon as it is left out. An exam report left so goes in once, and the
// learner is told that it is there.
class TestAnswersLeftAtStart : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void leftAnswersAtTheStart_data();
    void leftAnswersAtTheStart();
    void answerLeftOutWhileItWaitsAgain();
    void fileNotTakenIsTold_data();
    void fileNotTakenIsTold();
    void leftReportIsStoredOnceAndTold_data();
    void leftReportIsStoredOnceAndTold();

private:
    static QString storedAnswer(int queId);
    // The program folder's bank, opened by the database singleton to prepare it.
    static bool openBank();
    // A run that is over left `answers` beside the bank.
    static bool leave(const QList<WaitingAnswersFile::Answer> &answers);

    std::unique_ptr<TempWorkDir> m_folder;
};

namespace
{
const QString kAnswerType = QStringLiteral("001");
// Neither is answered in the small bank.
const int kQuestion = 104;
const int kOtherQuestion = 105;
const QDateTime kStored(QDate(2030, 3, 4), QTime(8, 0, 0));
const QString kOvertaken = QStringLiteral("题库里的答案已换成作答时没有看到的答案");
const QString kNoQuestion = QStringLiteral("题库里没有这道题");
} // namespace

void TestAnswersLeftAtStart::init()
{
    m_folder = std::make_unique<TempWorkDir>();
    QVERIFY(DemoBankFixture::copySmallBankTo(m_folder->filePath("data")));
    SaveFailureBoxes::reset();
}

void TestAnswersLeftAtStart::cleanup()
{
    SqliteClass::instance()->closeDatabase();
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<MyMessageBox *>(widget))
            widget->close();
    }
    SaveFailureBoxes::reset();
    m_folder.reset();
}

QString TestAnswersLeftAtStart::storedAnswer(int queId)
{
    return SmallBankCopy::scalar(QStringLiteral("select userAnswer from tQue where queId = %1").arg(queId)).toString();
}

bool TestAnswersLeftAtStart::openBank()
{
    return SqliteClass::instance()->openDatabase(QStringLiteral("data"), SecretSettings::databasePassphrase(), 0) ==
           SqliteClass::Opened;
}

bool TestAnswersLeftAtStart::leave(const QList<WaitingAnswersFile::Answer> &answers)
{
    QString reason;
    const bool kept = WaitingAnswersFile(QStringLiteral("data"), QStringLiteral("999999-0")).keep(answers, &reason);
    if (!kept)
        qWarning() << reason;
    return kept;
}

void TestAnswersLeftAtStart::leftAnswersAtTheStart_data()
{
    QTest::addColumn<bool>("answeredMeanwhile");
    QTest::addColumn<bool>("questionGone");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("told");
    QTest::newRow("the bank holds what the answer was given over")
        << false << false << QStringLiteral("BD") << QStringList();
    QTest::newRow("another answer went in meanwhile")
        << true << false << QStringLiteral("C")
        << QStringList{QStringLiteral("上次运行等待保存的1个答案没有存入题库:%1.").arg(kOvertaken)};
    QTest::newRow("another answer went in meanwhile, and one is of no question of the bank")
        << true << true << QStringLiteral("C")
        << QStringList{QStringLiteral("上次运行等待保存的2个答案没有存入题库:%1,%2.").arg(kOvertaken, kNoQuestion)};
}

void TestAnswersLeftAtStart::leftAnswersAtTheStart()
{
    QFETCH(bool, answeredMeanwhile);
    QFETCH(bool, questionGone);
    QFETCH(QString, stored);
    QFETCH(QStringList, told);
    {
        QVERIFY(openBank());
        QCOMPARE(SqliteClass::instance()->saveAnswer(kQuestion, QStringLiteral("B"), QStringLiteral("2"), kAnswerType,
                                                     kStored),
                 0);
        QList<WaitingAnswersFile::Answer> left{{kQuestion,
                                                QStringLiteral("BD"),
                                                QStringLiteral("2"),
                                                kAnswerType,
                                                kStored.addMSecs(400),
                                                {SqliteClass::markOf("B", kStored)}}};
        if (questionGone)
            left.append({999999, QStringLiteral("A"), QStringLiteral("1"), kAnswerType, kStored, {{}}});
        QVERIFY(leave(left));
        if (answeredMeanwhile)
            QCOMPARE(SqliteClass::instance()->saveAnswer(kQuestion, QStringLiteral("C"), QStringLiteral("2"),
                                                         kAnswerType, kStored.addSecs(5)),
                     0);
        SqliteClass::instance()->closeDatabase();
    }

    ProgramLog log;
    MainWidget window;
    QCOMPARE(window.initUi(), 0);
    QCOMPARE(storedAnswer(kQuestion), stored);
    QCOMPARE(SaveFailureBoxes::allShown(), told);
}

// The start takes the left answer back while another program holds the bank for writing: it
// waits again; the other program writes its own answer and lets go, and the learner is told.
void TestAnswersLeftAtStart::answerLeftOutWhileItWaitsAgain()
{
    {
        QVERIFY(openBank());
        QVERIFY(leave({{kOtherQuestion, QStringLiteral("A"), QStringLiteral("1"), kAnswerType, kStored, {{}}}}));
        SqliteClass::instance()->closeDatabase();
    }
    auto other =
        std::make_unique<BankLockHolder>(QStringLiteral("data/MedicalDB.db"), 60000, false, BankLockHolder::WritesOnly);
    QVERIFY(other->held());

    ProgramLog log;
    MainWidget window;
    QCOMPARE(window.initUi(), 0);
    QVERIFY(SaveFailureBoxes::allShown().isEmpty());
    QVERIFY(other->write(QStringLiteral("update tQue set userAnswer = 'D', userTime = '2030-03-04 09:00:00' "
                                        "where queId = %1")
                             .arg(kOtherQuestion)));
    other.reset();
    QTRY_COMPARE_WITH_TIMEOUT(SaveFailureBoxes::allShown(),
                              QStringList{QStringLiteral("答案没有保存:%1.").arg(kOvertaken)}, kEventWaitMs);
    QCOMPARE(storedAnswer(kOtherQuestion), QStringLiteral("D"));
}

void TestAnswersLeftAtStart::fileNotTakenIsTold_data()
{
    // Empty: a file the queue wrote, then marked as not brought up to date.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("told");
    const QString unread = QStringLiteral("上次运行留下的1个等待保存的答案文件读不出,其中的答案没有存入题库.");
    // The form of a program that did not yet keep what each answer was given over.
    QTest::newRow("an earlier version's form")
        << QByteArray("{\"waitingAnswers\":[{\"queId\":104,\"userAnswer\":\"BD\",\"userStatus\":\"2\","
                      "\"type\":\"001\",\"givenAt\":1900000000000}]}")
        << unread;
    QTest::newRow("no answers at all") << QByteArray("\x01\x02 not json") << unread;
    QTest::newRow("marked as not brought up to date")
        << QByteArray()
        << QStringLiteral(
               "上次运行留下的1个等待保存的答案文件没能随答案的保存更新,其中的答案可能已经存入题库,也可能没有.");
}

// A left file the start does not take held answers the bank may never have had: the learner
// hears of it instead of finding the answers missing later. One that could not follow the saves
// of its answers may have seen them stored: the learner is not told they were lost.
void TestAnswersLeftAtStart::fileNotTakenIsTold()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, told);
    if (content.isEmpty()) {
        QVERIFY(leave({{kQuestion, QStringLiteral("BD"), QStringLiteral("2"), kAnswerType, kStored, {{}}}}));
        QFile mark(m_folder->filePath(QStringLiteral("data/WaitingAnswers-999999-0.stale")));
        QVERIFY(mark.open(QIODevice::WriteOnly));
    } else {
        QFile left(m_folder->filePath(QStringLiteral("data/WaitingAnswers-999999-0.json")));
        QVERIFY(left.open(QIODevice::WriteOnly));
        QCOMPARE(left.write(content), content.size());
    }

    ProgramLog log;
    MainWidget window;
    QCOMPARE(window.initUi(), 0);
    QCOMPARE(SaveFailureBoxes::allShown(), QStringList{told});
    QVERIFY(storedAnswer(kQuestion).isEmpty());
}

void TestAnswersLeftAtStart::leftReportIsStoredOnceAndTold_data()
{
    QTest::addColumn<bool>("storedBeforeTheKill");
    QTest::newRow("the kill came while it waited") << false;
    QTest::newRow("the kill came once the bank took it") << true;
}

void TestAnswersLeftAtStart::leftReportIsStoredOnceAndTold()
{
    QFETCH(bool, storedBeforeTheKill);
    const WaitingReportsFile::Report report{2, QStringLiteral("<p>押题报告</p>"), QStringLiteral("5/1/3"), kStored};
    const QString reportRows = QStringLiteral("select count(*) from ConfigTable where V2 = '2' and V4 = '5/1/3'");
    {
        QVERIFY(openBank());
        if (storedBeforeTheKill) {
            SqliteData row;
            row.value3 = QString::number(report.kind);
            row.value4 = report.text;
            row.value5 = report.counts;
            row.time = report.madeAt;
            QCOMPARE(SqliteClass::instance()->insertExamReport(&row), 0);
        }
        QString reason;
        QVERIFY2(WaitingReportsFile(QStringLiteral("data"), QStringLiteral("999999-0")).keep({report}, &reason),
                 qPrintable(reason));
        SqliteClass::instance()->closeDatabase();
    }

    MainWidget window;
    QCOMPARE(window.initUi(), 0);
    QCOMPARE(SmallBankCopy::scalar(reportRows).toInt(), 1);
    QVERIFY(WaitingReportsFile::runsIn(QStringLiteral("data")).isEmpty());
    QCOMPARE(SaveFailureBoxes::allShown(),
             QStringList{QStringLiteral("上次运行等待保存的1份考试报告已存入题库,可以在报表里查看.")});
}

QTEST_MAIN(TestAnswersLeftAtStart)
#include "TestAnswersLeftAtStart.moc"
