/*
 * Tests opening NewTalkExamForm through ExamWindowFixture for each exam kind, often after per-row
 * SQL changes to the bank copy. A loaded paper is checked for window title, section titles, card
 * numbering, clock, counter and the description dialog, and after closing the bank rows must match
 * the snapshot taken before. Papers that yield no questions, or that a BankLockHolder keeps
 * locked, go through openWithoutQuestions. That call returns the notice shown, and afterwards no
 * window may remain and isExamWindowOpen() must be false. Two more tests close a window mid-load
 * and deliver a list of an unknown type straight to receiveTalkQuestion.
 */
#include <QProgressBar>
#include <QtTest>

#include "ExamWindowFixture.h"
#include "support/BankLockHolder.h"
#include "support/EventWait.h"
#include "support/ProgramLog.h"

// Opening an exam window: the paper composed and loaded part by part, the card
// numbered, the description shown; a paper without questions, or one another program's
// lock kept from being read, told and closed; closing
// at any time leaving no thread, record or flag behind; nothing of it written.
class TestExamWindowLoading : public QObject
{
    Q_OBJECT
private slots:
    void papersLoad_data();
    void papersLoad();
    void descriptionTurnsToTheFirstPartsType();
    void answerCardLooksApart();
    void paperWithoutQuestions_data();
    void paperWithoutQuestions();
    void paperHeldByAnotherProgram_data();
    void paperHeldByAnotherProgram();
    void closingWhileLoading();
    void listOfAnUnknownTypeIsFreed();
};

namespace
{

// Reads label_title from each section, in card order.
QStringList sectionTitles(const QList<NewTalkExamCell *> &sections)
{
    QStringList titles;
    for (NewTalkExamCell *section : sections)
        titles << section->findChild<QLabel *>(QStringLiteral("label_title"))->text();
    return titles;
}

// Builds one heap-allocated part choice for a simulated exam, with title and memo taken from the
// type number, so type 4 gives "题型4". The rows free these with qDeleteAll right after
// setSimulatedExam.
ExamPartData *chosenType(int type, int count)
{
    auto *part = new ExamPartData;
    part->queTypeId = type;
    part->count = count;
    part->title = QStringLiteral("题型%1").arg(type);
    part->memo = QStringLiteral("说明%1").arg(type);
    return part;
}
} // namespace

void TestExamWindowLoading::papersLoad_data()
{
    QTest::addColumn<QStringList>("bankChanges");
    // Each row's call that selects the exam kind and paper on the new window.
    QTest::addColumn<SetUp>("setUp");
    QTest::addColumn<QString>("windowTitle");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("numbers");
    QTest::addColumn<QString>("clock");

    // Every row expects the used time to start at zero.
    const QString twoHours = "考试时间：02:00:00      已用时间：00:00:00";
    QTest::newRow("predicted paper: the case part moved back")
        << QStringList() << SetUp([](NewTalkExamForm *w) { w->setYaTiExam(1, 2); }) << "押题版"
        << QStringList{"A1型题", "X型题", "A3型题"} << "1,2|3|4.1,4.2" << twoHours;
    QTest::newRow("predicted paper 2") << QStringList() << SetUp([](NewTalkExamForm *w) { w->setYaTiExam(2, 2); })
                                       << "押题版" << QStringList{"A1型题", "B1型题", "判断题"} << "1|2.1,2.2|3"
                                       << twoHours;
    // Removing the predicted bank's type 6 lists does not affect the secret paper, whose X part
    // still appears.
    QTest::newRow("secret paper: parts from its own groups")
        << QStringList{"delete from ytCateList where cateId = 1 and queTypeId = 6"}
        << SetUp([](NewTalkExamForm *w) { w->setMiJuanExam(1, 3); }) << "密卷版"
        << QStringList{"A1型题", "X型题", "A3型题"} << "1|2|3.1,3.2" << twoHours;
    // With type 11 gone from the type table, its section title falls back to the bare number "11".
    QTest::newRow("secret paper: a type the type table lacks")
        << QStringList{"delete from tQueType where queTypeId = 11"}
        << SetUp([](NewTalkExamForm *w) { w->setMiJuanExam(2, 3); }) << "密卷版"
        << QStringList{"A1型题", "B1型题", "11"} << "1|2.1,2.2|3" << twoHours;
    // This exam kind runs 90 minutes, checked again below as a progress maximum of 5400 seconds
    // rather than 7200.
    QTest::newRow("dialogue exam, no title choice: ninety minutes")
        << QStringList{"delete from tQue where queId in (102, 104, 107, 111, 119, 124)"}
        << SetUp([](NewTalkExamForm *w) { w->setTalkExam(2, 0); }) << "人机对话"
        << QStringList{"单项选择题(A1型题)", "配伍题(B1型题)", "案例分析题(A4型题)"} << "1|2.1,2.2,2.3|3.1,3.2,3.3"
        << "考试时间：01:30:00      已用时间：00:00:00";
    // Without any type 6 lists only the case part remains, so its questions are numbered from 1.1.
    QTest::newRow("dialogue exam: an empty part dropped")
        << QStringList{"delete from tCateList where queTypeId = 6"}
        << SetUp([](NewTalkExamForm *w) { w->setTalkExam(0, 0); }) << "人机对话" << QStringList{"案例分析题(A4型题)"}
        << "1.1,1.2,1.3" << twoHours;
    // Type 1 asks for five questions but gets three numbers. Type 6 asks for none and gets no
    // section. Section titles come from the ExamPartData titles, not from the type table.
    QTest::newRow("simulated exam from the chosen chapters")
        << QStringList{"update tCate set choose = 1 where cateId in (112, 321)",
                       "update tQue set IsDel = 0 where queId = 124"}
        << SetUp([](NewTalkExamForm *w) {
               const QList<ExamPartData *> chosen = {chosenType(1, 5), chosenType(6, 0), chosenType(4, 1)};
               w->setSimulatedExam(chosen);
               qDeleteAll(chosen);
           })
        << "模拟考场" << QStringList{"题型1", "题型4"} << "1,2,3|4.1,4.2,4.3" << twoHours;
}

void TestExamWindowLoading::papersLoad()
{
    QFETCH(QStringList, bankChanges);
    QFETCH(SetUp, setUp);
    QFETCH(QString, windowTitle);
    QFETCH(QStringList, titles);
    QFETCH(QString, numbers);
    QFETCH(QString, clock);

    ExamWindowFixture fixture;
    QVERIFY(fixture.isOpen());
    QVERIFY(SmallBankCopy::exec(bankChanges));
    // Reloads the type table after the bank changes, and the call must return 0.
    QCOMPARE(SqliteClass::instance()->loadQuestionTypes(), 0);
    // Snapshot of the bank rows, checked again after close to show that loading wrote nothing.
    const QString before = ExamWindowFixture::bankRows();

    NewTalkExamForm *window = fixture.open(setUp);
    QVERIFY(window);
    QVERIFY(SqliteClass::instance()->isExamWindowOpen());
    QCOMPARE(window->windowTitle(), windowTitle);
    QCOMPARE(sectionTitles(fixture.sections()), titles);
    QCOMPARE(fixture.cardNumbers(), numbers);
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("label_time"))->text(), clock);
    QCOMPARE(window->findChild<QProgressBar *>(QStringLiteral("progress_time"))->maximum(),
             clock.contains("01:30:00") ? 5400 : 7200);
    // Counts the numbers on the card. "1,2|3|4.1,4.2" has 2 commas and 2 bars, plus 1, giving 5.
    const int total = numbers.count(QLatin1Char(',')) + numbers.count(QLatin1Char('|')) + 1;
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("label_question_count"))->text(),
             QStringLiteral("试题总数：%1题      已答：0题").arg(total));
    // The first question is on screen, its number orange.
    QCOMPARE(fixture.button(0, 0)->getState(), 1);

    // Exactly one description dialog, listing the parts in the same format that partNames checks
    // in TestExamTipDialogs.
    const QList<QuestionTypeTipDialog *> descriptions = ExamWindowFixture::shown<QuestionTypeTipDialog>();
    QCOMPARE(descriptions.size(), 1);
    QStringList lines;
    for (int i = 0; i < titles.size(); ++i)
        lines << QStringLiteral("第%1部分：%2").arg(i + 1).arg(titles.at(i));
    QCOMPARE(ExamWindowFixture::contentOf(descriptions.first()), lines.join(QStringLiteral("\r\n")));

    window->close();
    QTRY_VERIFY_WITH_TIMEOUT(!fixture.window(), kEventWaitMs);
    QVERIFY(!SqliteClass::instance()->isExamWindowOpen());
    QCOMPARE(ExamWindowFixture::bankRows(), before);
}

void TestExamWindowLoading::descriptionTurnsToTheFirstPartsType()
{
    ExamWindowFixture fixture;
    QVERIFY(fixture.isOpen());
    QVERIFY(fixture.open([](NewTalkExamForm *w) { w->setYaTiExam(1, 2); }));
    QuestionTypeTipDialog *description = ExamWindowFixture::shown<QuestionTypeTipDialog>().value(0);
    QVERIFY(description);
    QCOMPARE(description->findChild<QLabel *>(QStringLiteral("title"))->text(), QStringLiteral("试卷描述"));
    // The first press turns to the second page, which shows the first part's type description
    // followed by two newlines.
    ExamWindowFixture::press(description, "btn_confirm");
    QCOMPARE(description->findChild<QLabel *>(QStringLiteral("title"))->text(), QStringLiteral("题型描述"));
    QCOMPARE(ExamWindowFixture::contentOf(description),
             QStringLiteral("单句型最佳选择题：每道题有A、B、C、D、E五个备选答案，请选出一个最佳答案。\n\n"));
}

void TestExamWindowLoading::answerCardLooksApart()
{
    ExamWindowFixture fixture;
    QVERIFY(fixture.isOpen());
    NewTalkExamForm *window = fixture.open([](NewTalkExamForm *w) { w->setYaTiExam(1, 2); });
    QVERIFY(window);
    // A fixed size keeps both sample points inside the areas they test.
    window->resize(1024, 700);
    const QImage picture = window->grab().toImage();
    auto *card = window->findChild<QWidget *>(QStringLiteral("cardWidget"));
    // Below the last section the card shows its own light blue, not the window's blue.
    const QPoint empty = card->mapTo(window, QPoint(card->width() / 2, card->height() - 20));
    // Sampled 20 pixels above the bottom edge, in the middle of the card.
    QCOMPARE(picture.pixelColor(empty), QColor(189, 225, 243));
    // The sections' header bars stay the window's blue on it.
    const QWidget *header = fixture.sections().first()->findChild<QWidget *>(QStringLiteral("widget"));
    // Sampled 3 pixels above the bottom of the first section's header.
    QCOMPARE(picture.pixelColor(header->mapTo(window, QPoint(header->width() / 2, header->height() - 3))),
             QColor(44, 154, 213));
}

void TestExamWindowLoading::paperWithoutQuestions_data()
{
    QTest::addColumn<QStringList>("bankChanges");
    QTest::addColumn<SetUp>("setUp");
    QTest::addColumn<QString>("message");

    const QString noQuestions = "没有在数据库中获取到题目.";
    QTest::newRow("a dialogue layout that does not exist")
        << QStringList() << SetUp([](NewTalkExamForm *w) { w->setTalkExam(7, 0); }) << noQuestions;
    // A simulated exam whose every count is zero gets the simulated-exam notice, not noQuestions.
    QTest::newRow("a simulated exam asking for nothing") << QStringList() << SetUp([](NewTalkExamForm *w) {
        const QList<ExamPartData *> chosen = {chosenType(1, 0), chosenType(6, 0)};
        w->setSimulatedExam(chosen);
        qDeleteAll(chosen);
    }) << "没有您想要的题,请到模拟考场重新勾选.";
    // With no chapter chosen, a count of 5 still gets the same simulated-exam notice.
    QTest::newRow("a simulated exam of chapters nobody chose")
        << QStringList{"update tCate set choose = 0"} << SetUp([](NewTalkExamForm *w) {
               const QList<ExamPartData *> chosen = {chosenType(1, 5)};
               w->setSimulatedExam(chosen);
               qDeleteAll(chosen);
           })
        << "没有您想要的题,请到模拟考场重新勾选.";
    QTest::newRow("a paper that does not exist")
        << QStringList() << SetUp([](NewTalkExamForm *w) { w->setYaTiExam(99, 2); }) << noQuestions;
    QTest::newRow("a paper whose every question is deleted")
        << QStringList{"update ytQue set IsDel = 1 where cateListId in (select cateListId from ytCateList where "
                       "cateId = 1)"}
        << SetUp([](NewTalkExamForm *w) { w->setYaTiExam(1, 2); }) << noQuestions;
    // A failed read, here a dropped option table, shows the same notice as an empty paper.
    QTest::newRow("a paper whose reading fails hands out nothing")
        << QStringList{"drop table mjQueOpt"} << SetUp([](NewTalkExamForm *w) { w->setMiJuanExam(1, 3); })
        << noQuestions;
}

void TestExamWindowLoading::paperWithoutQuestions()
{
    QFETCH(QStringList, bankChanges);
    QFETCH(SetUp, setUp);
    QFETCH(QString, message);

    ExamWindowFixture fixture;
    QVERIFY(fixture.isOpen());
    QVERIFY(SmallBankCopy::exec(bankChanges));
    const QString before = ExamWindowFixture::bankRows();

    QCOMPARE(fixture.openWithoutQuestions(setUp), message);
    // No busy bars may be left showing behind the notice.
    QCOMPARE(fixture.busyBarsBehindNotice(), QStringList());
    QVERIFY(!fixture.window());
    QVERIFY(!SqliteClass::instance()->isExamWindowOpen());
    QVERIFY(ExamWindowFixture::shown<QuestionTypeTipDialog>().isEmpty());
    QCOMPARE(ExamWindowFixture::bankRows(), before);
}

void TestExamWindowLoading::paperHeldByAnotherProgram_data()
{
    QTest::addColumn<SetUp>("setUp");
    // The exam time expected on the clock shown behind the lock notice.
    QTest::addColumn<QString>("total");
    QTest::newRow("simulated exam") << SetUp([](NewTalkExamForm *w) {
        const QList<ExamPartData *> chosen = {chosenType(1, 5)};
        w->setSimulatedExam(chosen);
        qDeleteAll(chosen);
    }) << "02:00:00";
    QTest::newRow("dialogue exam") << SetUp([](NewTalkExamForm *w) { w->setTalkExam(2, 0); }) << "01:30:00";
    // Calling setTalkExam with a second argument of 4 still gives the 90-minute clock.
    QTest::newRow("dialogue exam from the video lessons")
        << SetUp([](NewTalkExamForm *w) { w->setTalkExam(2, 4); }) << "01:30:00";
    QTest::newRow("predicted paper") << SetUp([](NewTalkExamForm *w) { w->setYaTiExam(1, 2); }) << "02:00:00";
    QTest::newRow("secret paper") << SetUp([](NewTalkExamForm *w) { w->setMiJuanExam(1, 3); }) << "02:00:00";
}

// Another program holds the bank past the time a paper's reading waits for it, whether it keeps
// the paper's parts or its questions unread: the learner of every exam kind is told so in the
// same words, not that no question was found, the log has the engine's reason, and the window
// closes; while it waited, the counts read as counts, and the clock behind the notice as the
// paper's time, not the form's pattern.
void TestExamWindowLoading::paperHeldByAnotherProgram()
{
    QFETCH(SetUp, setUp);
    QFETCH(QString, total);
    ExamWindowFixture fixture;
    QVERIFY(fixture.isOpen());
    // Captures the program's log for this test, so linesWith() below can find the engine's
    // message.
    ProgramLog log;
    // Held well past the reader's wait however late it starts; let go as the holder goes.
    BankLockHolder other(SqliteClass::instance()->getDatabaseDir() + QStringLiteral("/MedicalDB.db"), 60000);
    // The test is meaningless unless the other connection actually got the lock.
    QVERIFY(other.held());

    QString countsWhileLoading;
    // Captures by reference and reads the counter right after setUp, while the paper's reading is
    // still waiting on the lock.
    const QString message = fixture.openWithoutQuestions([&setUp, &countsWhileLoading](NewTalkExamForm *w) {
        setUp(w);
        countsWhileLoading = w->findChild<QLabel *>(QStringLiteral("label_question_count"))->text();
    });
    QCOMPARE(message, QStringLiteral("题库正被其他程序占用,试题没有读出.请等它放开后再开始考试."));
    QCOMPARE(countsWhileLoading, QStringLiteral("试题总数：0题      已答：0题"));
    QCOMPARE(fixture.clockBehindNotice(), QStringLiteral("考试时间：%1      已用时间：00:00:00").arg(total));
    QVERIFY(!ProgramLog::linesWith(QStringLiteral("database is locked")).isEmpty());
    QVERIFY(!SqliteClass::instance()->isExamWindowOpen());
    QVERIFY(ExamWindowFixture::shown<QuestionTypeTipDialog>().isEmpty());
}

void TestExamWindowLoading::closingWhileLoading()
{
    ExamWindowFixture fixture;
    QVERIFY(fixture.isOpen());
    // Built directly rather than through the fixture, so a QPointer watches for the window
    // deleting itself after close.
    auto *window = new NewTalkExamForm(nullptr);
    QPointer<NewTalkExamForm> watched(window);
    window->setTalkExam(2, 0);
    window->show();
    // Closed before a single list came in: the thread stops and its lists are dropped.
    window->close();
    QVERIFY(!SqliteClass::instance()->isExamWindowOpen());
    QTRY_VERIFY_WITH_TIMEOUT(!watched, kEventWaitMs);
    // Leaves time for any late list to arrive; even so, no description dialog may appear.
    QTest::qWait(50);
    QVERIFY(ExamWindowFixture::shown<QuestionTypeTipDialog>().isEmpty());

    // A second window must still open and load normally, which shows the first one left no open
    // flag behind.
    NewTalkExamForm *second = fixture.open([](NewTalkExamForm *w) { w->setYaTiExam(1, 2); });
    QVERIFY(second);
    QCOMPARE(fixture.cardNumbers(), QStringLiteral("1,2|3|4.1,4.2"));
}

void TestExamWindowLoading::listOfAnUnknownTypeIsFreed()
{
    ExamWindowFixture fixture;
    QVERIFY(fixture.isOpen());
    NewTalkExamForm *window = fixture.open([](NewTalkExamForm *w) { w->setYaTiExam(1, 2); });
    QVERIFY(window);
    // A hand-made list holding one main question with one sub question, delivered with type 16.
    auto *stray = new MainQuestion;
    stray->queList << new SubQuestion;
    // The sanitizer run tells whether the record is freed; the card must not grow.
    QVERIFY(QMetaObject::invokeMethod(window, "receiveTalkQuestion", Qt::DirectConnection, Q_ARG(int, 16),
                                      Q_ARG(QList<MainQuestion *>, QList<MainQuestion *>{stray})));
    // The card must be exactly as it was before the stray list arrived.
    QCOMPARE(fixture.cardNumbers(), QStringLiteral("1,2|3|4.1,4.2"));
}

QTEST_MAIN(TestExamWindowLoading)
#include "TestExamWindowLoading.moc"
