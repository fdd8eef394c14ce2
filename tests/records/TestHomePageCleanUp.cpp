#include "HomePageFixture.h"

#include "records/RemoveExtraDataDialog.h"
#include "support/EventWait.h"

#include <QApplication>
#include <QPointer>
#include <QProgressBar>
#include <QtTest>

namespace
{
// Watches every clean-up dialog that appears: the bar values it shows, and whether the
// dialog was on screen at each of them.
class CleanUpWatcher : public QObject
{
public:
    CleanUpWatcher() { qApp->installEventFilter(this); }
    ~CleanUpWatcher() override { qApp->removeEventFilter(this); }

    QList<int> values;
    QList<bool> visible;
    int shown = 0;
    QPointer<QWidget> lastDialog;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *dialog = qobject_cast<RemoveExtraDataDialog *>(watched);
        if (dialog && event->type() == QEvent::Show && dialog != lastDialog) {
            ++shown;
            lastDialog = dialog;
            auto *bar = dialog->findChild<QProgressBar *>("progressBar");
            connect(bar, &QProgressBar::valueChanged, this, [this, dialog](int value) {
                values << value;
                visible << dialog->isVisible();
            });
        }
        return false;
    }
};

// Orphans of every kind, in the small bank copy: a category whose parent is missing with a
// group of its own, a group whose category is missing, and their questions and options.
const QStringList kBrokenTree = {
    "insert into tCate (cateId, cateName, faId, ord) values (555, '无父分类', 444, 1)",
    "insert into tCateList (cateListId, cateId, queTypeId, ord) values (50, 999, 1, 1)",
    "insert into tCateList (cateListId, cateId, queTypeId, ord) values (51, 555, 1, 1)",
    "insert into tQue (queId, cateListId, queText, answer, IsDel, ord) values (5000, 50, '孤题一', 'A', 0, 1)",
    "insert into tQue (queId, cateListId, queText, answer, IsDel, ord) values (5001, 51, '孤题二', 'A', 0, 1)",
    "insert into tQueOpt (optId, queId, optName, optText) values (5000, 5000, 'A', '甲')",
    "insert into tQueOpt (optId, queId, optName, optText) values (5001, 5001, 'A', '乙')",
};

QList<int> tableSizes()
{
    return {SmallBankCopy::scalar("select count(*) from tCate").toInt(),
            SmallBankCopy::scalar("select count(*) from tCateList").toInt(),
            SmallBankCopy::scalar("select count(*) from tQue").toInt(),
            SmallBankCopy::scalar("select count(*) from tQueOpt").toInt()};
}

const QList<int> kSmallBankSizes = {15, 19, 24, 97};
const QList<int> kBrokenSizes = {16, 21, 26, 99};

QString abortOnDelete(const QString &table)
{
    return QString("create trigger keep_%1 before delete on %1 begin select raise(abort, 'kept'); end").arg(table);
}
} // namespace

// The installation's one-off clean-up of orphan rows, run while the study home page is
// constructed until it has succeeded once.
class TestHomePageCleanUp : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(!DemoBankFixture::smallBankFolder().isEmpty()); }
    void runsOnce_data();
    void runsOnce();
    void failingStep_data();
    void failingStep();
    void cleanBank();
};

void TestHomePageCleanUp::runsOnce_data()
{
    QTest::addColumn<QVariant>("removeType");
    QTest::addColumn<bool>("runs");
    QTest::newRow("absent") << QVariant() << true;
    QTest::newRow("0") << QVariant("0") << true;
    QTest::newRow("2") << QVariant("2") << true;
    QTest::newRow("1: done before") << QVariant("1") << false;
}

void TestHomePageCleanUp::runsOnce()
{
    QFETCH(QVariant, removeType);
    QFETCH(bool, runs);

    HomePageFixture fixture;
    QVERIFY(fixture.isOpen());
    QVERIFY(SmallBankCopy::exec(kBrokenTree));
    QCOMPARE(tableSizes(), kBrokenSizes);
    HomePageFixture::setConfig("Remove/Type", removeType);

    CleanUpWatcher watcher;
    {
        HomePageWidget page;
    }
    QCOMPARE(tableSizes(), runs ? kSmallBankSizes : kBrokenSizes);
    QCOMPARE(HomePageFixture::config("Remove/Type").toString(), runs ? QString("1") : removeType.toString());
    QCOMPARE(watcher.shown, runs ? 1 : 0);
    if (!runs)
        return;
    // Every orphan went, and nothing else: the demo bank's rows are all there.
    QCOMPARE(SmallBankCopy::column("select cateId from tCate where cateId = 555"), QList<int>());
    QCOMPARE(SmallBankCopy::column("select queId from tQue where queId >= 5000"), QList<int>());
    QCOMPARE(watcher.values, QList<int>({25, 40, 70, 100}));
    QCOMPARE(watcher.visible, QList<bool>({true, true, true, true}));
    // The dialog goes once the run ended.
    QTRY_VERIFY_WITH_TIMEOUT(!watcher.lastDialog, kEventWaitMs);

    // A second page in the same installation leaves the bank alone.
    QVERIFY(SmallBankCopy::exec(kBrokenTree));
    {
        HomePageWidget again;
    }
    QCOMPARE(tableSizes(), kBrokenSizes);
    QCOMPARE(watcher.shown, 1);
}

void TestHomePageCleanUp::failingStep_data()
{
    QTest::addColumn<QString>("keptTable");
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<QList<int>>("sizesAfter");

    QTest::newRow("categories") << "tCate" << QList<int>() << kBrokenSizes;
    QTest::newRow("groups") << "tCateList" << QList<int>{25} << QList<int>{15, 21, 26, 99};
    QTest::newRow("options") << "tQueOpt" << QList<int>{25, 40} << QList<int>{15, 19, 26, 99};
    QTest::newRow("questions") << "tQue" << QList<int>{25, 40, 70} << QList<int>{15, 19, 26, 97};
}

void TestHomePageCleanUp::failingStep()
{
    QFETCH(QString, keptTable);
    QFETCH(QList<int>, values);
    QFETCH(QList<int>, sizesAfter);

    HomePageFixture fixture;
    QVERIFY(fixture.isOpen());
    QVERIFY(SmallBankCopy::exec(kBrokenTree));
    QVERIFY(SmallBankCopy::exec({abortOnDelete(keptTable)}));
    HomePageFixture::setConfig("Remove/Type", "0");

    CleanUpWatcher watcher;
    {
        HomePageWidget page;
    }
    QCOMPARE(watcher.values, values);
    // What the steps before the failure deleted stays deleted; the next start tries again.
    QCOMPARE(tableSizes(), sizesAfter);
    QCOMPARE(HomePageFixture::config("Remove/Type").toString(), QString("0"));

    QVERIFY(SmallBankCopy::exec({QString("drop trigger keep_%1").arg(keptTable)}));
    {
        HomePageWidget again;
    }
    QCOMPARE(tableSizes(), kSmallBankSizes);
    QCOMPARE(HomePageFixture::config("Remove/Type").toString(), QString("1"));
}

void TestHomePageCleanUp::cleanBank()
{
    HomePageFixture fixture;
    QVERIFY(fixture.isOpen());
    auto *dialog = new RemoveExtraDataDialog;
    QPointer<RemoveExtraDataDialog> alive(dialog);
    QCOMPARE(dialog->startRemove(), 0);
    QCOMPARE(dialog->findChild<QProgressBar *>("progressBar")->value(), 100);
    QCOMPARE(tableSizes(), kSmallBankSizes);
    dialog->close();
    QTRY_VERIFY_WITH_TIMEOUT(!alive, kEventWaitMs);
}

QTEST_MAIN(TestHomePageCleanUp)
#include "TestHomePageCleanUp.moc"
