#include "widgets/ListReadFailure.h"

#include "support/EventWait.h"
#include "support/LogCapture.h"

#include <QLabel>
#include <QTableWidget>
#include <QtTest>

namespace
{
QList<QLabel *> linesOver(const QAbstractScrollArea &view)
{
    return view.viewport()->findChildren<QLabel *>(QStringLiteral("listReadFailureLabel"));
}
} // namespace

// The words a list shows in place of its rows when the bank did not give them: another
// program's lock says that the list is read again when the page is clicked open once the
// lock goes, any other failure that the bank could not be read; the engine's text goes to
// the log, never to the learner. Counts and tiles are told in the same words, by name.
class TestListReadFailure : public QObject
{
    Q_OBJECT
private slots:
    void wordsOfTheFailure_data();
    void wordsOfTheFailure();
    void wordsCoverTheListUntilCleared();
    void wordsKnownOnThePageThatShowsThem();
};

void TestListReadFailure::wordsOfTheFailure_data()
{
    QTest::addColumn<QString>("engineText");
    // What was not read: a list, shown over its rows, or counts or a tile, shown in places of their own.
    QTest::addColumn<QString>("what");
    // The way back to a page's entry that is out of sight, given by the page.
    QTest::addColumn<QString>("roadBack");
    QTest::addColumn<QString>("words");
    const QString list = QStringLiteral("列表");
    const QString busy = QStringLiteral("题库正被其他程序占用,列表没有读出.请等它放开后再点开这一页,列表会重新读出.");
    const QString unread = QStringLiteral("读取题库时出错,列表没有读出.出错的原因已写入日志.");
    QTest::newRow("another program's lock")
        << QStringLiteral("[Error:]select cateId from ytCate:database is locked Unable to fetch row") << list
        << QString() << busy;
    QTest::newRow("a table locked by another connection")
        << QStringLiteral("[Error:]select V5 from ConfigTable:database table is locked Unable to fetch row") << list
        << QString() << busy;
    QTest::newRow("a damaged bank")
        << QStringLiteral("[Error:]select cateId from ytCate:database disk image is malformed Unable to fetch row")
        << list << QString() << unread;
    QTest::newRow("no bank open") << QStringLiteral("[Error:]select cateId from ytCate:Driver not loaded") << list
                                  << QString() << unread;

    const QString locked = QStringLiteral("[Error:]select count(*) from tQue:database is locked Unable to fetch row");
    const QString damaged =
        QStringLiteral("[Error:]select count(*) from tQue:database disk image is malformed Unable to fetch row");
    QTest::newRow("counts, another program's lock")
        << locked << QStringLiteral("统计") << QString()
        << QStringLiteral("题库正被其他程序占用,统计没有读出.请等它放开后再点开这一页,统计会重新读出.");
    QTest::newRow("a tile, another program's lock")
        << locked << QStringLiteral("考试指南") << QString()
        << QStringLiteral("题库正被其他程序占用,考试指南没有读出.请等它放开后再点开这一页,考试指南会重新读出.");
    QTest::newRow("counts, a damaged bank") << damaged << QStringLiteral("统计") << QString()
                                            << QStringLiteral("读取题库时出错,统计没有读出.出错的原因已写入日志.");

    // Only the busy words promise a read again, and so only they show the way to it.
    const QString road = QStringLiteral("它的入口在押题首页:点“返回押题首页”,再点“押题报表”.");
    QTest::newRow("a list whose entry is out of sight, another program's lock")
        << QStringLiteral("[Error:]select * from tExamReport:database is locked Unable to fetch row") << list << road
        << busy + QLatin1Char('\n') + road;
    QTest::newRow("a list whose entry is out of sight, a damaged bank")
        << QStringLiteral("[Error:]select * from tExamReport:database disk image is malformed Unable to fetch row")
        << list << road << unread;
}

void TestListReadFailure::wordsOfTheFailure()
{
    QFETCH(QString, engineText);
    QFETCH(QString, what);
    QFETCH(QString, roadBack);
    QFETCH(QString, words);
    QCOMPARE(ListReadFailure::message(engineText, what, roadBack), words);
    // Words in a place of the page's own come without a way back.
    if (roadBack.isEmpty()) {
        LogCapture log;
        QCOMPARE(ListReadFailure::logged(engineText, what), words);
        QCOMPARE(log.count(engineText), 1);
        QCOMPARE(log.count(words), 0);
    }
    // A list shows them over its rows.
    if (what != QStringLiteral("列表"))
        return;
    QTableWidget view(3, 1);
    LogCapture log;
    ListReadFailure::show(&view, engineText, roadBack);
    const QList<QLabel *> lines = linesOver(view);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first()->text(), words);
    QCOMPARE(log.count(engineText), 1);
    QCOMPARE(log.count(words), 0);
}

void TestListReadFailure::wordsCoverTheListUntilCleared()
{
    QTableWidget view(0, 1);
    view.resize(300, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view, kEventWaitMs));
    ListReadFailure::show(&view, QStringLiteral("database disk image is malformed"));
    ListReadFailure::show(&view, QStringLiteral("database is locked"));
    // A second failure replaces the words of the first.
    QCOMPARE(linesOver(view).size(), 1);
    QLabel *line = linesOver(view).first();
    QVERIFY(line->isVisible());
    QCOMPARE(line->geometry(), view.viewport()->rect());
    QVERIFY(line->text().startsWith(QStringLiteral("题库正被其他程序占用")));

    view.resize(500, 400);
    QCOMPARE(line->geometry(), view.viewport()->rect());

    ListReadFailure::clear(&view);
    QVERIFY(linesOver(view).isEmpty());
    ListReadFailure::clear(&view);
}

// A page knows that it told of a failed read while the words stand where the learner sees
// them: over a list, or in a label of its own that has not been given other words since.
void TestListReadFailure::wordsKnownOnThePageThatShowsThem()
{
    QWidget page;
    auto *view = new QTableWidget(0, 1, &page);
    auto *counts = new QLabel(QStringLiteral("总题数：12"), &page);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page, kEventWaitMs));
    QVERIFY(!ListReadFailure::isShownIn(&page));

    ListReadFailure::show(view, QStringLiteral("database disk image is malformed"));
    QVERIFY(ListReadFailure::isShownIn(&page));
    view->hide();
    QVERIFY(!ListReadFailure::isShownIn(&page));
    view->show();
    ListReadFailure::clear(view);
    QVERIFY(!ListReadFailure::isShownIn(&page));

    counts->setText(ListReadFailure::message(QStringLiteral("database is locked"), QStringLiteral("统计")));
    QVERIFY(ListReadFailure::isShownIn(&page));
    // A page out of view still knows: it is asked as it comes back.
    page.hide();
    QVERIFY(ListReadFailure::isShownIn(&page));
    counts->setText(QStringLiteral("总题数：12"));
    QVERIFY(!ListReadFailure::isShownIn(&page));
}

QTEST_MAIN(TestListReadFailure)
#include "TestListReadFailure.moc"
