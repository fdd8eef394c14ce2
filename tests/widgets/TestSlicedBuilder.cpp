#include "support/EventWait.h"
#include "widgets/SlicedBuilder.h"

#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <functional>

// Making a long list in slices of the event loop: every step once and in order, the loop
// running between slices, and a run dropped when a new one starts or it is stopped.
class TestSlicedBuilder : public QObject
{
    Q_OBJECT
private slots:
    void shortRunIsDoneAtOnce_data();
    void shortRunIsDoneAtOnce();
    void longRunGivesTheLoopItsTurns();
    void stepsAddedWhileRunningAreMade();
    void newRunDropsTheOneGoing();
    void stoppedRunMakesNothingMore();
};

namespace
{
// A step over `count` items that records each one made; with `slow`, each takes a few
// milliseconds, as making a row widget can.
std::function<bool()> steps(QStringList *made, const QString &name, const int *count, bool slow)
{
    return [made, name, count, slow] {
        const int next = made->filter(name + ' ').size();
        if (next >= *count)
            return false;
        if (slow)
            QThread::msleep(2);
        *made << QStringLiteral("%1 %2").arg(name).arg(next);
        return true;
    };
}

QStringList numbered(const QString &name, int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QStringLiteral("%1 %2").arg(name).arg(i);
    return list;
}
} // namespace

void TestSlicedBuilder::shortRunIsDoneAtOnce_data()
{
    QTest::addColumn<int>("count");
    // Each step slower than a slice's time shared out over a screenful: the slice's clock runs
    // out before the list's end is found.
    QTest::addColumn<bool>("slow");
    QTest::newRow("empty") << 0 << false;
    QTest::newRow("one") << 1 << false;
    QTest::newRow("a screenful") << SlicedBuilder::kStepsEachSlice << false;
    QTest::newRow("a screenful, each row slow to make") << SlicedBuilder::kStepsEachSlice << true;
}

void TestSlicedBuilder::shortRunIsDoneAtOnce()
{
    QFETCH(int, count);
    QFETCH(bool, slow);
    SlicedBuilder builder;
    QSignalSpy finished(&builder, &SlicedBuilder::finished);
    QStringList made;
    builder.start(steps(&made, "row", &count, slow));
    QCOMPARE(made, numbered("row", count));
    QCOMPARE(finished.count(), 1);
    QVERIFY(!builder.isRunning());
}

void TestSlicedBuilder::longRunGivesTheLoopItsTurns()
{
    SlicedBuilder builder;
    QSignalSpy finished(&builder, &SlicedBuilder::finished);
    QStringList made;
    const int count = 60;
    int loopTurns = 0;
    QTimer turns;
    turns.setInterval(0);
    connect(&turns, &QTimer::timeout, [&loopTurns] { ++loopTurns; });
    turns.start();
    builder.start(steps(&made, "row", &count, true));
    // The first screen at once, however long each step takes; the rest later.
    QVERIFY(made.size() >= SlicedBuilder::kStepsEachSlice);
    QVERIFY(made.size() < count);
    QVERIFY(builder.isRunning());
    QCOMPARE(finished.count(), 0);
    QVERIFY(finished.wait(kEventWaitMs));
    QCOMPARE(made, numbered("row", count));
    QCOMPARE(finished.count(), 1);
    QVERIFY(loopTurns > 0);
}

void TestSlicedBuilder::stepsAddedWhileRunningAreMade()
{
    // An area opened while the rows of another are still being made.
    SlicedBuilder builder;
    QSignalSpy finished(&builder, &SlicedBuilder::finished);
    QStringList made;
    int count = 2 * SlicedBuilder::kStepsEachSlice;
    builder.start(steps(&made, "row", &count, true));
    QVERIFY(builder.isRunning());
    count = 4 * SlicedBuilder::kStepsEachSlice;
    QVERIFY(finished.wait(kEventWaitMs));
    QCOMPARE(made, numbered("row", count));
}

void TestSlicedBuilder::newRunDropsTheOneGoing()
{
    SlicedBuilder builder;
    QSignalSpy finished(&builder, &SlicedBuilder::finished);
    QStringList made;
    const int count = 60;
    builder.start(steps(&made, "first", &count, true));
    const int firstMade = made.size();
    builder.start(steps(&made, "second", &count, true));
    QVERIFY(finished.wait(kEventWaitMs));
    // A slice of the dropped run would be a zero-interval timer due at the loop's next turn.
    QCoreApplication::processEvents();
    QCOMPARE(finished.count(), 1);
    QCOMPARE(made.filter("first").size(), firstMade);
    QCOMPARE(made.filter("second"), numbered("second", count));
}

void TestSlicedBuilder::stoppedRunMakesNothingMore()
{
    SlicedBuilder builder;
    QSignalSpy finished(&builder, &SlicedBuilder::finished);
    QStringList made;
    const int count = 60;
    builder.start(steps(&made, "first", &count, true));
    builder.stop();
    const int madeBefore = made.size();
    QVERIFY(!builder.isRunning());
    QCoreApplication::processEvents();
    QCOMPARE(made.size(), madeBefore);
    QCOMPARE(finished.count(), 0);

    // Started again, it runs whole.
    builder.start(steps(&made, "again", &count, false));
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kEventWaitMs);
    QCOMPARE(made.filter("again"), numbered("again", count));
}

QTEST_MAIN(TestSlicedBuilder)
#include "TestSlicedBuilder.moc"
