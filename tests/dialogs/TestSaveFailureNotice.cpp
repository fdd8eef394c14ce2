#include "dialogs/ChoiceDialog.h"
#include "dialogs/MyMessageBox.h"
#include "dialogs/ReadFailureNotice.h"
#include "dialogs/SaveFailureNotice.h"
#include "support/ProgramLog.h"
#include "support/SaveFailureBoxes.h"
#include "support/TempWorkDir.h"

#include <QPushButton>
#include <QScreen>
#include <QtTest>

// Every kind of save that fails is told once (or was named by the start notice of a bank
// that cannot be written), and every failure leaves one line in logs.txt through the
// program's own log handler, with what the learner was told and the engine's text. Notices
// that show at once lie apart; one that comes while a question asks the learner something
// waits until it is answered, and the keys meant for the question reach it.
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
    void noticesShowingTogetherLieApart();
    void noticeWaitsForTheQuestionThatAsks();
};

namespace
{
const QString kLockedText = QStringLiteral("[Error:]update tQue set userAnswer=?:database is locked");

QList<MyMessageBox *> shownNotices()
{
    QList<MyMessageBox *> shown;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<MyMessageBox *>(widget); box && box->isVisible())
            shown << box;
    }
    return shown;
}
} // namespace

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
    const QString engineText = kLockedText;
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

// A save notice and a read notice from one window at one moment: both show whole, apart.
void TestSaveFailureNotice::noticesShowingTogetherLieApart()
{
    TempWorkDir folder;
    ProgramLog log;
    QWidget window;
    window.resize(700, 500);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    SaveFailureNotice::tell(SaveFailureNotice::Answer, kLockedText, &window, 104);
    ReadFailureNotice::failed(kLockedText, &window);

    const QList<MyMessageBox *> shown = shownNotices();
    QCOMPARE(shown.size(), 2);
    QVERIFY2(!shown.at(0)->frameGeometry().intersects(shown.at(1)->frameGeometry()),
             qPrintable(QStringLiteral("both at %1,%2 and %3,%4")
                            .arg(shown.at(0)->x())
                            .arg(shown.at(0)->y())
                            .arg(shown.at(1)->x())
                            .arg(shown.at(1)->y())));
    const QRect area = window.screen()->availableGeometry();
    for (const MyMessageBox *box : shown)
        QVERIFY2(area.contains(box->frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4 outside %5x%6")
                                                                     .arg(box->x())
                                                                     .arg(box->y())
                                                                     .arg(box->width())
                                                                     .arg(box->height())
                                                                     .arg(area.width())
                                                                     .arg(area.height())));
    for (MyMessageBox *box : shown)
        box->close();
}

// The learner has Tabbed to 确定 of the exit question when an answer's save is told as failed:
// the Enter that follows reaches the question; the notice shows once the question has gone.
void TestSaveFailureNotice::noticeWaitsForTheQuestionThatAsks()
{
    TempWorkDir folder;
    ProgramLog log;
    ChoiceDialog question;
    question.setMessage(QStringLiteral("确定要退出程序吗？"));
    question.setCancelAsDefault();
    QSignalSpy confirmed(&question, &ChoiceDialog::sendOk);
    question.show();
    QVERIFY(QTest::qWaitForWindowActive(&question));
    QTest::keyClick(question.windowHandle(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), question.findChild<QPushButton *>(QStringLiteral("pushButton_save")));

    SaveFailureNotice::tell(SaveFailureNotice::Answer, kLockedText, &question, 104);
    QVERIFY(SaveFailureNotice::isShowing(SaveFailureNotice::Answer));
    QCOMPARE(QApplication::activeModalWidget(), &question);
    QVERIFY(SaveFailureBoxes::shown().isEmpty());
    QTest::keyClick(question.windowHandle(), Qt::Key_Return);

    QCOMPARE(confirmed.count(), 1);
    QVERIFY(!question.isVisible());
    QTRY_COMPARE(SaveFailureBoxes::shown(), QStringList{QStringLiteral("答案没有保存:题库正被其他程序占用.")});
}

QTEST_MAIN(TestSaveFailureNotice)
#include "TestSaveFailureNotice.moc"
