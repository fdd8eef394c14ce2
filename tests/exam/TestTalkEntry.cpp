/*
 * Walks the dialogue-exam entry as a list of named steps passed to TalkEntryFixture::act, once for
 * each edition code. It then compares the screens left open and the papers the opened exam shows.
 * Each data row builds its own fixture from its edition, so no screen or exam-window flag carries
 * over between rows. The rows cover the welcome, log-in and title-chooser screens, the key and
 * title-bar shortcuts, the video-lesson bank and the refusal of a second exam window. That refusal
 * must show as a single message box carrying the one-window text.
 */
#include "TalkEntryFixture.h"

#include <QtTest>

namespace
{
// Each paper is written as its section titles joined by |.
const QString kSeniorPaper = QStringLiteral("多选题(X型题)|案例分析题(A4型题)");
const QString kDeputyPaper = QStringLiteral("单项选择题(A1型题)|多选题(X型题)|案例分析题(A4型题)");
const QString kPlainPaper = QStringLiteral("单项选择题(A1型题)|配伍题(B1型题)|案例分析题(A4型题)");
// The same layout drawn from the video-lesson bank, which has single-choice groups only of its types.
const QString kPlainVideoPaper = QStringLiteral("单项选择题(A1型题)");
const QString kOneWindowOnly = QStringLiteral("不能同时打开两个考试窗口.");
} // namespace

// The road from the dialogue-exam page into the exam window, for each kind of
// edition: which screens it passes, which paper it opens and from which bank, and
// how it refuses a second exam window.
class TestTalkEntry : public QObject
{
    Q_OBJECT
private slots:
    void road_data();
    void road();
};

void TestTalkEntry::road_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("screens");
    QTest::addColumn<QStringList>("papers");

    const QStringList toLogin = {"进入人机对话", "登录"};
    const QStringList toBegin = toLogin + QStringList{"开始考试"};

    QTest::newRow("the page's button opens the welcome")
        << "H" << QStringList{"进入人机对话"} << "welcome" << QStringList();
    QTest::newRow("登录 leads to the log-in") << "H" << toLogin << "login" << QStringList();
    QTest::newRow("Return acts as 登录") << "H" << QStringList{"进入人机对话", "Return"} << "login" << QStringList();
    QTest::newRow("重新登录 goes back to the welcome")
        << "H" << toLogin + QStringList{"重新登录"} << "welcome" << QStringList();
    QTest::newRow("← acts as 重新登录") << "H" << toLogin + QStringList{"←"} << "welcome" << QStringList();
    QTest::newRow("→ acts as 开始考试") << "M" << toLogin + QStringList{"→"} << "exam" << QStringList{kPlainPaper};
    // For H, → opens the title chooser rather than the exam.
    QTest::newRow("H: → opens the chooser") << "H" << toLogin + QStringList{"→"} << "login chooser" << QStringList();
    // In a chooser edition, 开始考试 opens the chooser while the log-in screen stays open.
    QTest::newRow("H: the chooser, the log-in stays") << "H" << toBegin << "login chooser" << QStringList();
    // Confirming the chooser's default choice gives the senior paper.
    QTest::newRow("H: 正高级职称 confirmed")
        << "H" << toBegin + QStringList{"确定"} << "exam" << QStringList{kSeniorPaper};
    QTest::newRow("H: 副高级职称 confirmed")
        << "H" << toBegin + QStringList{"副高级职称", "确定"} << "exam" << QStringList{kDeputyPaper};
    QTest::newRow("H: 取消 ends the road") << "H" << toBegin + QStringList{"取消"} << "" << QStringList();
    QTest::newRow("H: the chooser closed by its title bar")
        << "H" << toBegin + QStringList{"关闭选择"} << "login" << QStringList();
    QTest::newRow("C, D, S, Q choose too")
        << "Q" << toBegin + QStringList{"副高级职称", "确定"} << "exam" << QStringList{kDeputyPaper};
    QTest::newRow("M: the plain paper at once") << "M" << toBegin << "exam" << QStringList{kPlainPaper};
    QTest::newRow("no edition: the plain paper at once") << "" << toBegin << "exam" << QStringList{kPlainPaper};
    // Edition codes must match exactly: lowercase h and H with a leading space both take the plain
    // paper at once.
    QTest::newRow("h is no chooser edition") << "h" << toBegin << "exam" << QStringList{kPlainPaper};
    QTest::newRow("a chooser edition in other text") << " H" << toBegin << "exam" << QStringList{kPlainPaper};

    QTest::newRow("the welcome closed by its title bar, then a new start")
        << "M" << QStringList{"进入人机对话", "关闭欢迎", "进入人机对话"} << "welcome" << QStringList();
    QTest::newRow("the log-in closed by its title bar, then a new start")
        << "M" << toLogin + QStringList{"关闭登录", "进入人机对话"} << "welcome" << QStringList();

    QTest::newRow("a video-lesson start draws from the video-lesson bank")
        << "M" << QStringList{"视频课人机对话", "登录", "开始考试"} << "exam" << QStringList{kPlainVideoPaper};
    // After a video-lesson exam is closed, the page's own button draws from the question bank
    // again.
    QTest::newRow("the page's button after a video-lesson exam draws from the question bank")
        << "M" << QStringList{"视频课人机对话", "登录",         "开始考试", "读完试卷描述",
                              "关闭考试",       "进入人机对话", "登录",     "开始考试"}
        << "exam" << QStringList{kPlainPaper};

    QTest::newRow("an exam window open: no welcome")
        << "M" << QStringList{"另一考试窗口", "进入人机对话"} << "message" << QStringList();
    QTest::newRow("an exam window open: no video-lesson start either")
        << "M" << QStringList{"另一考试窗口", "视频课人机对话"} << "message" << QStringList();
    QTest::newRow("an exam window opened meanwhile: the plain paper refused")
        << "M" << toLogin + QStringList{"另一考试窗口", "开始考试"} << "message" << QStringList();
    QTest::newRow("an exam window opened meanwhile: the chosen paper refused")
        << "H" << toBegin + QStringList{"另一考试窗口", "确定"} << "message" << QStringList();
    // The first confirm opens an exam, so the second is refused: the screens show both the exam
    // and the message.
    QTest::newRow("two choosers: the second confirm refused")
        << "H" << toBegin + QStringList{"开始考试", "确定", "读完试卷描述", "确定"} << "exam message"
        << QStringList{kSeniorPaper};
    // After the box's 确定 the same refusal shows again, still as one box.
    QTest::newRow("the message box is shown again after its 确定")
        << "M" << QStringList{"另一考试窗口", "进入人机对话", "确定提示", "进入人机对话"} << "message" << QStringList();
}

void TestTalkEntry::road()
{
    QFETCH(QString, edition);
    QFETCH(QStringList, steps);
    QFETCH(QString, screens);
    QFETCH(QStringList, papers);

    TalkEntryFixture fixture(edition);
    QVERIFY2(fixture.isOpen(), qPrintable(SqliteClass::instance()->lastError()));
    // Every step must find something to act on, so a step with nothing to act on fails the row and
    // names the step.
    for (const QString &step : steps)
        QVERIFY2(fixture.act(step), qPrintable(QStringLiteral("nothing to do for %1").arg(step)));

    QCOMPARE(fixture.screens(), screens);
    QCOMPARE(fixture.papers(), papers);
    // Whenever the message shows, it must carry the one-window text.
    if (screens.contains(QLatin1String("message"))) {
        auto *box = TalkEntryFixture::only<MyMessageBox>();
        QCOMPARE(box->findChild<QLabel *>(QStringLiteral("label_message"))->text(), kOneWindowOnly);
        int boxes = 0;
        // All top-levels are counted here, hidden or not, so exactly one MyMessageBox may exist.
        for (QWidget *widget : QApplication::topLevelWidgets())
            boxes += qobject_cast<MyMessageBox *>(widget) ? 1 : 0;
        QCOMPARE(boxes, 1);
    }
}

QTEST_MAIN(TestTalkEntry)
#include "TestTalkEntry.moc"
