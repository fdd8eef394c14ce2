#include "dialogs/ChoiceDialog.h"
#include "dialogs/MyMessageBox.h"
#include "dialogs/ReadFailureNotice.h"
#include "dialogs/SaveFailureNotice.h"
#include "support/EventWait.h"
#include "support/ProgramLog.h"
#include "support/SaveFailureBoxes.h"
#include "support/TempWorkDir.h"

#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStyle>
#include <QtTest>

#include <functional>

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
    void noticesShowingTogetherLieApart_data();
    void noticesShowingTogetherLieApart();
    void noticeWaitsForTheQuestionThatAsks_data();
    void noticeWaitsForTheQuestionThatAsks();
};

namespace
{
const QString kLockedText = QStringLiteral("[Error:]update tQue set userAnswer=?:database is locked");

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

// Notices that come from one window at one moment, that window in the middle of the screen or
// at an edge: none covers another where the screen has room for them, none lies exactly on
// another where it has not, and each lies inside the screen.
void TestSaveFailureNotice::noticesShowingTogetherLieApart_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("openerAt");
    for (const int count : {2, 3}) {
        QTest::addRow("%d, opener in the middle", count) << count << int(Qt::AlignCenter);
        QTest::addRow("%d, opener at the top edge", count) << count << int(Qt::AlignTop | Qt::AlignLeft);
        QTest::addRow("%d, opener at the bottom edge", count)
            << count << int(Qt::AlignBottom | Qt::AlignRight);
    }
}

void TestSaveFailureNotice::noticesShowingTogetherLieApart()
{
    QFETCH(int, count);
    QFETCH(int, openerAt);
    TempWorkDir folder;
    ProgramLog log;
    QWidget window;
    window.resize(300, 200);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    window.move(QStyle::alignedRect(Qt::LeftToRight, Qt::Alignment(openerAt), window.size(), area).topLeft());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, kEventWaitMs));

    const std::function<void()> tellings[] = {
        [&window] { SaveFailureNotice::tell(SaveFailureNotice::Answer, kLockedText, &window, 104); },
        [&window] { ReadFailureNotice::failed(kLockedText, &window); },
        [&window] { SaveFailureNotice::tell(SaveFailureNotice::Note, kLockedText, &window, 104); }};
    auto closeNotices = qScopeGuard([] {
        for (MyMessageBox *box : SaveFailureBoxes::visible())
            box->close();
    });
    for (int told = 0; told < count; ++told)
        tellings[told]();
    const QList<MyMessageBox *> shown = SaveFailureBoxes::visible();
    QCOMPARE(shown.size(), count);
    const int height = shown.first()->frameGeometry().height();
    const bool roomForAll = count * height + (count - 1) * 12 <= area.height();
    for (int first = 0; first < shown.size(); ++first) {
        const QRect frame = shown.at(first)->frameGeometry();
        QVERIFY2(area.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4 outside the screen")
                                                      .arg(frame.x())
                                                      .arg(frame.y())
                                                      .arg(frame.width())
                                                      .arg(frame.height())));
        for (int second = first + 1; second < shown.size(); ++second) {
            const QRect other = shown.at(second)->frameGeometry();
            const QString both =
                QStringLiteral("both at %1,%2 and %3,%4").arg(frame.x()).arg(frame.y()).arg(other.x()).arg(other.y());
            QVERIFY2(frame.topLeft() != other.topLeft(), qPrintable(both));
            if (roomForAll)
                QVERIFY2(!frame.intersects(other), qPrintable(both));
        }
    }
}

// The learner has Tabbed to 确定 of the exit question when an answer's save is told as failed:
// the notice waits while the question asks and the keys meant for the question reach it; it
// shows once the question has gone, however it goes, and is placed once: a place the learner
// gave it stays.
void TestSaveFailureNotice::noticeWaitsForTheQuestionThatAsks_data()
{
    QTest::addColumn<QString>("howItGoes");
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("Enter on 确定") << QStringLiteral("enter") << true;
    QTest::newRow("Esc") << QStringLiteral("escape") << false;
    QTest::newRow("closed") << QStringLiteral("close") << false;
    QTest::newRow("deleted while it shows") << QStringLiteral("delete") << false;
}

void TestSaveFailureNotice::noticeWaitsForTheQuestionThatAsks()
{
    QFETCH(QString, howItGoes);
    QFETCH(bool, confirmed);
    TempWorkDir folder;
    ProgramLog log;
    auto *question = new ChoiceDialog;
    QPointer<ChoiceDialog> questionAlive = question;
    auto deleteQuestion = qScopeGuard([&questionAlive] { delete questionAlive.data(); });
    question->setMessage(QStringLiteral("确定要退出程序吗？"));
    question->setCancelAsDefault();
    QSignalSpy confirmedSpy(question, &ChoiceDialog::sendOk);
    question->show();
    QVERIFY(QTest::qWaitForWindowActive(question, kEventWaitMs));
    QTest::keyClick(question->windowHandle(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), question->findChild<QPushButton *>(QStringLiteral("pushButton_save")));

    SaveFailureNotice::tell(SaveFailureNotice::Answer, kLockedText, question, 104);
    QVERIFY(SaveFailureNotice::isShowing(SaveFailureNotice::Answer));
    QCOMPARE(QApplication::activeModalWidget(), question);
    QVERIFY(SaveFailureBoxes::shown().isEmpty());
    if (howItGoes == QLatin1String("enter"))
        QTest::keyClick(question->windowHandle(), Qt::Key_Return);
    else if (howItGoes == QLatin1String("escape"))
        QTest::keyClick(question->windowHandle(), Qt::Key_Escape);
    else if (howItGoes == QLatin1String("close"))
        question->close();
    else
        delete question;

    QCOMPARE(confirmedSpy.count(), confirmed ? 1 : 0);
    QVERIFY(!questionAlive || !questionAlive->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(SaveFailureBoxes::shown(),
                              QStringList{QStringLiteral("答案没有保存:题库正被其他程序占用.")}, kEventWaitMs);
    MyMessageBox *notice = SaveFailureBoxes::visible().first();
    const QPoint placedByLearner = notice->pos() + QPoint(5, 5);
    notice->move(placedByLearner);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCOMPARE(notice->pos(), placedByLearner);
}

QTEST_MAIN(TestSaveFailureNotice)
#include "TestSaveFailureNotice.moc"
