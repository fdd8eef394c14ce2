#include "TalkEntryFixture.h"

#include <QtTest>

#include "support/WindowCentre.h"

namespace
{
// Where the learner left the window a page is in: away from the middle of the screen,
// so a window placed on the screen's middle is told apart from one placed on its opener.
const QPoint kOpenerPlace(120, 200);

// The one shown top-level widget of that class name; null when there is none or more.
QWidget *shownWindow(const char *className)
{
    QWidget *found = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->inherits(className)) {
            if (found)
                return nullptr;
            found = widget;
        }
    }
    return found;
}
} // namespace

// Every dialog and window the exam screens open shows on the middle of the window it
// is opened from: the title chooser on the log-in screen.
class TestExamDialogPlacement : public QObject
{
    Q_OBJECT
public:
    static void initMain() { WindowCentre::useLargeScreen(); }

private slots:
    void cleanup();
    void talkRoad_data();
    void talkRoad();
};

void TestExamDialogPlacement::cleanup()
{
    SqliteClass::instance()->setExamWindowOpen(false);
}

void TestExamDialogPlacement::talkRoad_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QByteArray>("shown");
    QTest::addColumn<QByteArray>("opener");

    const QStringList toLogIn = {"进入人机对话", "登录"};
    // The log-in screen moved by the learner first: the chooser follows it, not the page.
    QTest::newRow("title chooser") << "H" << toLogIn + QStringList{"挪动登录", "开始考试"}
                                   << QByteArray("RadioExamForm") << QByteArray("TalkLoginDialog");
}

void TestExamDialogPlacement::talkRoad()
{
    QFETCH(QString, edition);
    QFETCH(QStringList, steps);
    QFETCH(QByteArray, shown);
    QFETCH(QByteArray, opener);
    TalkEntryFixture road(edition);
    QVERIFY(road.isOpen());
    road.page()->setGeometry(QRect(kOpenerPlace, QSize(1024, 700)));
    QVERIFY(QTest::qWaitForWindowExposed(road.page()));
    for (const QString &step : steps) {
        if (step == QStringLiteral("挪动登录"))
            shownWindow("TalkLoginDialog")->move(300, 420);
        else
            QVERIFY2(road.act(step), qPrintable(step));
    }
    QWidget *window = shownWindow(shown.constData());
    QVERIFY2(window, shown.constData());
    QWidget *from = opener == "TalkWidget" ? road.page() : shownWindow(opener.constData());
    QVERIFY2(from, opener.constData());
    const QString off = WindowCentre::offCentre(window, from);
    QVERIFY2(off.isEmpty(), qPrintable(off));
}

QTEST_MAIN(TestExamDialogPlacement)
#include "TestExamDialogPlacement.moc"
