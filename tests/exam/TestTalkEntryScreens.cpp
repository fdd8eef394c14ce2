/*
 * Checks what the dialogue-exam entry screens show and keep, each test building a TalkEntryFixture
 * for one edition code. It covers which editions show the training hint, the button and
 * message-box colours under the default and a set skin, and reuse of the welcome on re-login. It
 * also checks that a typed candidate number reaches no log message, bank row or file under the
 * working folder. The remaining tests cover the window kinds of the welcome, log-in and chooser,
 * the fit of the big title, chooser answers that open nothing, and choosers removed with the page.
 * keepMessage collects Qt log output into g_messages only while it is the installed handler.
 */
#include "ExamWindowFixture.h"
#include "TalkEntryFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QtTest>

namespace
{
// Filled only while keepMessage is installed, and cleared before each use.
QStringList g_messages;

void keepMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_messages << message;
}

// The colour in the middle of a widget's left edge, clear of its text.
QColor leftEdgeColour(QWidget *widget)
{
    const QImage image = widget->grab().toImage();
    return image.pixelColor(4, image.height() / 2);
}
} // namespace

// What the screens of the dialogue-exam road show and keep: the page's hint and
// colours, the imitated log-in that keeps nothing it is given, and requests the
// road cannot serve.
class TestTalkEntryScreens : public QObject
{
    Q_OBJECT
private slots:
    void trainingHintByEdition_data();
    void trainingHintByEdition();
    void skinColours();
    void reloginShowsTheSameWelcome();
    void candidateNumberIsKeptNowhere();
    void windowKinds();
    void titleFitsTheTerminalScreens();
    void unknownAnswersOpenNothing_data();
    void unknownAnswersOpenNothing();
    void chooserGoesWithThePage();
};

void TestTalkEntryScreens::trainingHintByEdition_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<bool>("hint");

    // Only M, L and R show the hint.
    for (const char *code : {"M", "L", "R"})
        QTest::newRow(code) << code << true;
    // Codes are matched whole and by case, so m and ML show no hint, and the empty code is given a
    // row name.
    for (const char *code : {"H", "C", "", "m", "ML", "201"})
        QTest::newRow(*code ? code : "empty") << code << false;
}

void TestTalkEntryScreens::trainingHintByEdition()
{
    QFETCH(QString, edition);
    QFETCH(bool, hint);

    TalkEntryFixture fixture(edition);
    QVERIFY2(fixture.isOpen(), qPrintable(SqliteClass::instance()->lastError()));
    auto *label = fixture.page()->findChild<QLabel *>(QStringLiteral("label_dbtype"));
    QCOMPARE(label->isVisible(), hint);
    // The hint's text is set whether or not the label shows.
    QCOMPARE(label->text(), QStringLiteral("提示：人机对话只供适应考场环境，不做为模拟考试."));
}

void TestTalkEntryScreens::skinColours()
{
    TalkEntryFixture fixture(QStringLiteral("M"));
    QVERIFY(fixture.isOpen());
    auto *button = fixture.page()->findChild<QPushButton *>(QStringLiteral("btn_machine"));
    QCOMPARE(button->text(), QStringLiteral("进入人机对话"));
    // With no skin set, the button's edge takes the default blue.
    QCOMPARE(leftEdgeColour(button), QColor(41, 157, 216));

    fixture.page()->setSkinColor(QStringLiteral("200,60,40,255"));
    // After setSkinColor the same pixel takes the skin's first three components.
    QCOMPARE(leftEdgeColour(button), QColor(200, 60, 40));

    // The refusal's box wears the skin too.
    QVERIFY(fixture.act(QStringLiteral("另一考试窗口")));
    QVERIFY(fixture.act(QStringLiteral("进入人机对话")));
    auto *box = TalkEntryFixture::only<MyMessageBox>();
    QVERIFY(box);
    QCOMPARE(leftEdgeColour(box->findChild<QPushButton *>(QStringLiteral("pushButton_save"))), QColor(200, 60, 40));
}

void TestTalkEntryScreens::reloginShowsTheSameWelcome()
{
    TalkEntryFixture fixture(QStringLiteral("M"));
    QVERIFY(fixture.isOpen());
    QVERIFY(fixture.act(QStringLiteral("进入人机对话")));
    TalkWelcomeDialog *welcome = TalkEntryFixture::only<TalkWelcomeDialog>();
    QVERIFY(welcome);
    auto *number = welcome->findChild<QLineEdit *>(QStringLiteral("lineEdit"));
    // The welcome opens with 1001 in the number box.
    QCOMPARE(number->text(), QStringLiteral("1001"));
    number->clear();
    QTest::keyClicks(number, QStringLiteral("2024"));

    QVERIFY(fixture.act(QStringLiteral("登录")));
    QVERIFY(fixture.act(QStringLiteral("重新登录")));
    // Re-login brings back the same dialog object, so the typed 2024 is still there.
    QCOMPARE(TalkEntryFixture::only<TalkWelcomeDialog>(), welcome);
    QCOMPARE(number->text(), QStringLiteral("2024"));
}

void TestTalkEntryScreens::candidateNumberIsKeptNowhere()
{
    TalkEntryFixture fixture(QStringLiteral("M"));
    QVERIFY(fixture.isOpen());
    const QString before = ExamWindowFixture::bankRows();
    const QString number = QStringLiteral("73519");

    g_messages.clear();
    // The previous handler is restored right after the road and before any check, since a failing
    // check returns from the test early.
    const QtMessageHandler previous = qInstallMessageHandler(keepMessage);
    fixture.act(QStringLiteral("进入人机对话"));
    auto *edit = TalkEntryFixture::only<TalkWelcomeDialog>()->findChild<QLineEdit *>(QStringLiteral("lineEdit"));
    edit->clear();
    QTest::keyClicks(edit, number);
    fixture.act(QStringLiteral("登录"));
    fixture.act(QStringLiteral("开始考试"));
    const QStringList papers = fixture.papers();
    qInstallMessageHandler(previous);

    QCOMPARE(papers.size(), 1);
    // Every message logged during the road is joined and searched for the number.
    QVERIFY2(!g_messages.join(QLatin1Char('\n')).contains(number), qPrintable(g_messages.join(QLatin1Char('\n'))));
    // The bank's rows are the same as before the road.
    QCOMPARE(ExamWindowFixture::bankRows(), before);
    // Every file under the current folder, at any depth, is read whole and searched for the
    // number's bytes.
    QDirIterator files(QDir::currentPath(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY2(!file.readAll().contains(number.toLatin1()), qPrintable(file.fileName()));
    }
}

void TestTalkEntryScreens::windowKinds()
{
    TalkEntryFixture fixture(QStringLiteral("H"));
    QVERIFY(fixture.isOpen());
    QVERIFY(fixture.act(QStringLiteral("进入人机对话")));
    TalkWelcomeDialog *welcome = TalkEntryFixture::only<TalkWelcomeDialog>();
    // The welcome blocks the whole application, while the log-in and the chooser below are
    // non-modal.
    QCOMPARE(welcome->windowModality(), Qt::ApplicationModal);
    QVERIFY(!welcome->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(welcome->windowTitle(), QStringLiteral("人机对话欢迎"));

    QVERIFY(fixture.act(QStringLiteral("登录")));
    TalkLoginDialog *login = TalkEntryFixture::only<TalkLoginDialog>();
    QCOMPARE(login->windowModality(), Qt::NonModal);
    QVERIFY(!login->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(login->windowTitle(), QStringLiteral("人机对话登录"));

    QVERIFY(fixture.act(QStringLiteral("开始考试")));
    RadioExamForm *chooser = TalkEntryFixture::only<RadioExamForm>();
    QCOMPARE(chooser->windowTitle(), QStringLiteral("选择职称"));
    QVERIFY(chooser->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(chooser->windowModality(), Qt::NonModal);
    // The first title is chosen by default.
    QVERIFY(chooser->findChild<QRadioButton *>(QStringLiteral("radioButton_1"))->isChecked());
}

// The terminal screens' big title is drawn whole in the font the screen really has,
// not cut after its ninth character.
void TestTalkEntryScreens::titleFitsTheTerminalScreens()
{
    TalkEntryFixture fixture(QStringLiteral("M"));
    QVERIFY(fixture.isOpen());
    QVERIFY(fixture.act(QStringLiteral("进入人机对话")));
    QList<QLabel *> titles = {
        TalkEntryFixture::only<TalkWelcomeDialog>()->findChild<QLabel *>(QStringLiteral("label_name"))};
    QVERIFY(fixture.act(QStringLiteral("登录")));
    titles << TalkEntryFixture::only<TalkLoginDialog>()->findChild<QLabel *>(QStringLiteral("label_name"));
    for (QLabel *title : titles) {
        QCOMPARE(title->text(), QStringLiteral("卫生专业技术资格考试"));
        // The room for text is the contents width less the margin on both sides and the indent.
        const int room = title->contentsRect().width() - 2 * title->margin() - title->indent();
        QVERIFY2(title->fontMetrics().horizontalAdvance(title->text()) <= room,
                 qPrintable(title->window()->objectName()));
    }
}

void TestTalkEntryScreens::unknownAnswersOpenNothing_data()
{
    QTest::addColumn<int>("buttontype");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("screens");

    // buttontype 5 opens nothing, and the log-in stays open.
    QTest::newRow("an unknown chooser answer") << 5 << 0 << "login";
    // kind 2 still opens an exam, while -1 and 7 leave no screen open at all.
    QTest::newRow("a confirmed title beyond the two") << 0 << 2 << "exam";
    QTest::newRow("a confirmed negative title") << 0 << -1 << "";
    QTest::newRow("a confirmed unknown title") << 0 << 7 << "";
}

void TestTalkEntryScreens::unknownAnswersOpenNothing()
{
    QFETCH(int, buttontype);
    QFETCH(int, kind);
    QFETCH(QString, screens);

    TalkEntryFixture fixture(QStringLiteral("H"));
    QVERIFY(fixture.isOpen());
    QVERIFY(fixture.act(QStringLiteral("进入人机对话")));
    QVERIFY(fixture.act(QStringLiteral("登录")));
    // The answer is handed straight to the log-in's slot, as if the chooser had sent it.
    TalkEntryFixture::only<TalkLoginDialog>()->receiveRadioExam(buttontype, kind);
    QCOMPARE(fixture.screens(), screens);
    // The exam-window flag is set exactly when an exam screen opened.
    QVERIFY(SqliteClass::instance()->isExamWindowOpen() == screens.contains(QLatin1String("exam")));
}

void TestTalkEntryScreens::chooserGoesWithThePage()
{
    TalkEntryFixture fixture(QStringLiteral("H"));
    QVERIFY(fixture.isOpen());
    for (const char *step : {"进入人机对话", "登录", "开始考试", "开始考试"})
        QVERIFY(fixture.act(QString::fromUtf8(step)));
    // Pressing 开始考试 twice leaves two choosers open beside the log-in.
    QCOMPARE(fixture.screens(), QStringLiteral("login chooser chooser"));
    fixture.deletePage();
    // Pending deferred deletions are run at once, so the choosers that go with the page are gone
    // before screens is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(fixture.screens(), QString());
}

QTEST_MAIN(TestTalkEntryScreens)
#include "TestTalkEntryScreens.moc"
