#include "dialogs/SaveFailureNotice.h"
#include "support/ProgramLog.h"
#include "support/SaveFailureBoxes.h"
#include "support/TempWorkDir.h"

#include <QtTest>

// Every kind of save that fails is told once (or was named by the start notice of a bank
// that cannot be written), and every failure leaves one line in logs.txt through the
// program's own log handler, with what the learner was told and the engine's text.
class TestSaveFailureNotice : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void toldOnceAndLogged_data();
    void toldOnceAndLogged();
    void goesOnceEachItemIsSaved_data();
    void goesOnceEachItemIsSaved();
};

void TestSaveFailureNotice::init()
{
    SaveFailureBoxes::reset();
}

void TestSaveFailureNotice::cleanup()
{
    SaveFailureBoxes::reset();
}

void TestSaveFailureNotice::toldOnceAndLogged_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("namedAtStart");
    QTest::addColumn<QString>("engineText");
    QTest::addColumn<QString>("notice");

    const struct
    {
        SaveFailureNotice::Kind kind;
        const char *name;
        const char *notKept;
        bool namedAtStart;
    } kinds[] = {{SaveFailureNotice::Answer, "answer", "答案没有保存", true},
                 {SaveFailureNotice::Note, "note", "笔记没有保存", true},
                 {SaveFailureNotice::Favourite, "favourite", "收藏没有保存", true},
                 {SaveFailureNotice::Clearing, "clearing", "记录没有清除完", false},
                 {SaveFailureNotice::Report, "report", "考试报告没有保存", false},
                 {SaveFailureNotice::ExamSetting, "exam setting", "模拟考试设置没有保存", false},
                 {SaveFailureNotice::ExamDate, "exam date", "考试日期没有保存", false},
                 {SaveFailureNotice::LessonState, "lesson state", "课程的下载和播放进度没有保存", false},
                 {SaveFailureNotice::OutboxLine, "outbox line", "待发送的内容没有保存", false}};
    const struct
    {
        const char *name;
        const char *engineText;
        const char *words;
    } causes[] = {{"bank read-only",
                   "[Error:]update tQue set userFav=? where queId=?:attempt to write a readonly "
                   "database Unable to fetch row",
                   "题库文件或其所在的文件夹不能写入"},
                  {"disk full", "[Error:]insert into tQueLog values(?):database or disk is full Unable to fetch row",
                   "磁盘空间不足"}};
    for (const auto &kind : kinds) {
        for (const auto &cause : causes) {
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(kind.name, cause.name)))
                << int(kind.kind) << kind.namedAtStart << cause.engineText
                << QStringLiteral("%1:%2.").arg(QString::fromUtf8(kind.notKept), QString::fromUtf8(cause.words));
        }
    }
}

void TestSaveFailureNotice::toldOnceAndLogged()
{
    QFETCH(int, kind);
    QFETCH(bool, namedAtStart);
    QFETCH(QString, engineText);
    QFETCH(QString, notice);
    TempWorkDir folder;
    ProgramLog log;
    // As the start of a program on a bank that cannot be written.
    SaveFailureNotice::toldAlready({SaveFailureNotice::Answer, SaveFailureNotice::Note, SaveFailureNotice::Favourite});

    SaveFailureNotice::failed(SaveFailureNotice::Kind(kind), engineText);
    SaveFailureNotice::failed(SaveFailureNotice::Kind(kind), engineText);

    QCOMPARE(SaveFailureBoxes::shown(), namedAtStart ? QStringList() : QStringList{notice});
    const QStringList lines = ProgramLog::linesWith(engineText);
    QCOMPARE(lines.size(), 2);
    for (const QString &line : lines)
        QVERIFY2(line.contains(notice), qPrintable(line));
}

void TestSaveFailureNotice::goesOnceEachItemIsSaved_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<bool>("stillShown");

    // "f3" is a failure of item 3, "s3" a save of it, "f" and "s" name no item.
    QTest::newRow("its item saved") << "f3 s3" << false;
    QTest::newRow("another item saved") << "f3 s4" << true;
    QTest::newRow("one of its two items saved") << "f3 f4 s3" << true;
    QTest::newRow("both its items saved") << "f3 f4 s4 s3" << false;
    QTest::newRow("a failure naming no item besides") << "f3 f s3" << true;
    QTest::newRow("a save naming no item") << "f3 s" << true;
    QTest::newRow("saved before it failed again") << "f3 s3 f3" << true;
}

// A notice of answers not kept goes by itself once each answer it tells of was stored after
// all: nothing it says is true any more. One that tells of anything else stays to be read.
void TestSaveFailureNotice::goesOnceEachItemIsSaved()
{
    QFETCH(QString, steps);
    QFETCH(bool, stillShown);
    TempWorkDir folder;
    ProgramLog log;
    const QString engineText = QStringLiteral("[Error:]update tQue set userAnswer=?:database is locked");
    for (const QString &step : steps.split(QLatin1Char(' '))) {
        const int item = step.size() > 1 ? step.mid(1).toInt() : SaveFailureNotice::NoItem;
        if (step.startsWith(QLatin1Char('f')))
            SaveFailureNotice::tell(SaveFailureNotice::Answer, engineText, nullptr, item);
        else
            SaveFailureNotice::succeeded(SaveFailureNotice::Answer, item);
    }
    QCOMPARE(SaveFailureBoxes::shown().size(), stillShown ? 1 : 0);
    QCOMPARE(SaveFailureNotice::isShowing(SaveFailureNotice::Answer), stillShown);
}

QTEST_MAIN(TestSaveFailureNotice)
#include "TestSaveFailureNotice.moc"
