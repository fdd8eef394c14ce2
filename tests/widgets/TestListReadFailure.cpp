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
};

void TestListReadFailure::wordsOfTheFailure_data()
{
    QTest::addColumn<QString>("engineText");
    // What was not read: a list, shown over its rows, or counts or a tile, shown in places of their own.
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("words");
    const QString list = QStringLiteral("列表");
    const QString busy = QStringLiteral("题库正被其他程序占用,列表没有读出.请等它放开后再点开这一页,列表会重新读出.");
    const QString unread = QStringLiteral("读取题库时出错,列表没有读出.出错的原因已写入日志.");
    QTest::newRow("another program's lock")
        << QStringLiteral("[Error:]select cateId from ytCate:database is locked Unable to fetch row") << list << busy;
    QTest::newRow("a table locked by another connection")
        << QStringLiteral("[Error:]select V5 from ConfigTable:database table is locked Unable to fetch row") << list
        << busy;
    QTest::newRow("a damaged bank")
        << QStringLiteral("[Error:]select cateId from ytCate:database disk image is malformed Unable to fetch row")
        << list << unread;
    QTest::newRow("no bank open") << QStringLiteral("[Error:]select cateId from ytCate:Driver not loaded") << list
                                  << unread;

    const QString locked = QStringLiteral("[Error:]select count(*) from tQue:database is locked Unable to fetch row");
    const QString damaged =
        QStringLiteral("[Error:]select count(*) from tQue:database disk image is malformed Unable to fetch row");
    QTest::newRow("counts, another program's lock")
        << locked << QStringLiteral("统计")
        << QStringLiteral("题库正被其他程序占用,统计没有读出.请等它放开后再点开这一页,统计会重新读出.");
    QTest::newRow("a tile, another program's lock")
        << locked << QStringLiteral("考试指南")
        << QStringLiteral("题库正被其他程序占用,考试指南没有读出.请等它放开后再点开这一页,考试指南会重新读出.");
    QTest::newRow("counts, a damaged bank")
        << damaged << QStringLiteral("统计") << QStringLiteral("读取题库时出错,统计没有读出.出错的原因已写入日志.");
}

void TestListReadFailure::wordsOfTheFailure()
{
    QFETCH(QString, engineText);
    QFETCH(QString, what);
    QFETCH(QString, words);
    QCOMPARE(ListReadFailure::message(engineText, what), words);
    {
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
    ListReadFailure::show(&view, engineText);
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

QTEST_MAIN(TestListReadFailure)
#include "TestListReadFailure.moc"
