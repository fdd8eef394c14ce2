/*
 * Sets the answer time of one question in the demo bank copy, fixes the page's today through
 * setToday, loads the page and checks the greeting and the stack page. The day count is by
 * calendar dates, not elapsed hours: one second after midnight counts as today and one second
 * before it as yesterday.
 */
#include "HomePageFixture.h"

#include <QtTest>

// The greeting of the study home page, by the calendar days between the most recent
// answer and today, and the page the stack shows.
class TestHomePageGreeting : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(!DemoBankFixture::smallBankFolder().isEmpty()); }
    void greeting_data();
    void greeting();
};

namespace
{
// One fixed today for every row, so the expected day counts do not depend on the clock.
const QDate kToday(2026, 3, 10);
}

void TestHomePageGreeting::greeting_data()
{
    QTest::addColumn<QString>("lastAnswer");
    QTest::addColumn<QString>("greeting");
    QTest::addColumn<int>("stackPage");

    QTest::newRow("today, just after midnight") << "2026-03-10 00:00:01"
                                                << "今天已经学习过了，真勤快!" << 0;
    QTest::newRow("yesterday, late") << "2026-03-09 23:59:59"
                                     << "您昨天来学习过,继续保持哦!" << 0;
    QTest::newRow("5 days ago") << "2026-03-05 10:00:00"
                                << "您已经[5]天没来学习，今天要努力了！" << 0;
    // A time after today is greeted as yesterday, not as a negative count of days.
    QTest::newRow("tomorrow (clock moved back)") << "2026-03-11 08:00:00"
                                                 << "您昨天来学习过,继续保持哦!" << 0;
    QTest::newRow("across a year") << "2025-03-10 10:00:00"
                                   << "您已经[365]天没来学习，今天要努力了！" << 0;
    // Sorts after every date, so it is the most recent row; it holds no date.
    QTest::newRow("no date") << "later"
                             << "今天已经学习过了，真勤快!" << 0;
    QTest::newRow("no answers") << QString() << "开启您的学习之旅吧!" << 1;
}

void TestHomePageGreeting::greeting()
{
    QFETCH(QString, lastAnswer);
    QFETCH(QString, greeting);
    QFETCH(int, stackPage);

    HomePageFixture fixture;
    QVERIFY(fixture.isOpen());
    // A null last answer clears every status and time, leaving no answered question; that gives
    // the start page, stack page 1.
    if (lastAnswer.isNull())
        QVERIFY(SmallBankCopy::exec({"update tQue set userStatus = '0', userTime = NULL"}));
    else
        QVERIFY(SmallBankCopy::exec({QString("update tQue set userTime = '%1' where queId = 111").arg(lastAnswer)}));

    HomePageWidget page;
    page.setToday([] { return kToday; });
    QVERIFY(HomePageFixture::load(page));
    QCOMPARE(HomePageFixture::text(page, "label_studystate"), greeting);
    QCOMPARE(HomePageFixture::shownStackPage(page), stackPage);
}

QTEST_MAIN(TestHomePageGreeting)
#include "TestHomePageGreeting.moc"
