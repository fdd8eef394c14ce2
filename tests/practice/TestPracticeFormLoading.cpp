#include "practice/SingleQuestionModelFrom.h"

#include <QLabel>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>

#include "db/BankConnection.h"
#include "db/VSQLiteCipherDriver.h"

#include "PracticeFormFixture.h"
#include "support/EventWait.h"

// The practice form and its background page query: a form closed while a page
// loads, a section opened while the previous one still loads, a page query that
// fails, and a read that meets another program's lock. Run under AddressSanitizer
// too (cmake -DBANK_SANITIZE=ON): a page that reached nobody must still be freed,
// and nothing may touch a closed form.
class TestPracticeFormLoading : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void closeDuringLoad_data();
    void closeDuringLoad();
    void reopenDuringLoad_data();
    void reopenDuringLoad();
    void failedPageKeepsThePage();
    void readDuringAnotherProgramsLockSaysWhy_data();
    void readDuringAnotherProgramsLockSaysWhy();

private:
    // The texts of the read-failure notices shown now.
    static QStringList readNotices();
};

QStringList TestPracticeFormLoading::readNotices()
{
    QStringList told;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("readFailureMessageBox") && widget->isVisible())
            told << widget->findChild<QLabel *>(QStringLiteral("label_message"))->text();
    }
    return told;
}

void TestPracticeFormLoading::initTestCase()
{
    QVERIFY(!DemoBankFixture::smallBankFolder().isEmpty());
}

void TestPracticeFormLoading::cleanup()
{
    PracticeFormFixture::closeStrayWindows();
}

void TestPracticeFormLoading::closeDuringLoad_data()
{
    QTest::addColumn<int>("pauseMs");
    QTest::addColumn<bool>("pageShown");
    // No pause: the query is still running or its page still on its way when the form goes.
    QTest::newRow("at once") << 0 << false;
    QTest::newRow("page read, not delivered") << 300 << false;
    QTest::newRow("after a page, while the next loads") << 0 << true;
}

void TestPracticeFormLoading::closeDuringLoad()
{
    QFETCH(int, pauseMs);
    QFETCH(bool, pageShown);
    PracticeFormFixture fixture({{QStringLiteral("questionCellCount"), QStringLiteral("2")}});
    QVERIFY(fixture.isOpen());
    for (int round = 0; round < 10; ++round) {
        auto *form = new SingleQuestionModelFrom;
        form->show();
        form->initData(fixture.section(321), 0, QString());
        if (pageShown) {
            QTRY_COMPARE_WITH_TIMEOUT(PracticeFormFixture::numbers(*form), (QStringList{"1", "2"}), kEventWaitMs);
            QTest::mouseClick(PracticeFormFixture::button(*form, "pushButton_down"), Qt::LeftButton);
        }
        // Without the event loop: a finished query's page waits undelivered.
        QThread::msleep(pauseMs);
        delete form;
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void TestPracticeFormLoading::reopenDuringLoad_data()
{
    QTest::addColumn<int>("pauseMs");
    QTest::newRow("previous still loading") << 0;
    QTest::newRow("previous page read, not delivered") << 300;
}

void TestPracticeFormLoading::reopenDuringLoad()
{
    QFETCH(int, pauseMs);
    PracticeFormFixture fixture({{QStringLiteral("questionCellCount"), QStringLiteral("10")}});
    QVERIFY(fixture.isOpen());
    SingleQuestionModelFrom form;
    // Counts the cells ever put on the page, so that an old page shown for a moment shows up too.
    struct CellCounter : QObject
    {
        int cells = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::ChildAdded && static_cast<QChildEvent *>(event)->child()->isWidgetType())
                ++cells;
            return false;
        }
    } counter;
    form.findChild<QWidget *>(QStringLiteral("scrollAreaWidgetContents"))->installEventFilter(&counter);
    form.initData(fixture.section(112), 0, QString());
    QThread::msleep(pauseMs);
    SqliteData *second = fixture.section(321);
    form.initData(second, 0, QString());

    const QStringList expected{"1", "2", "3", "4"};
    QTRY_COMPARE_WITH_TIMEOUT(PracticeFormFixture::numbers(form), expected, kEventWaitMs);
    // Nothing of the first opening arrives later.
    QTest::qWait(300);
    QCOMPARE(PracticeFormFixture::numbers(form), expected);
    QCOMPARE(counter.cells, expected.size());
    QCOMPARE(PracticeFormFixture::text(form, "label_title"), second->value2);
}

void TestPracticeFormLoading::failedPageKeepsThePage()
{
    PracticeFormFixture fixture;
    QVERIFY(fixture.isOpen());
    SingleQuestionModelFrom form;
    form.initData(fixture.section(111), 0, QString());
    QTRY_COMPARE_WITH_TIMEOUT(PracticeFormFixture::numbers(form), QStringList{"1"}, kEventWaitMs);
    QPointer<QWidget> shown = PracticeFormFixture::page(form)->itemAt(0)->widget();

    SqliteClass::instance()->closeDatabase();
    QTest::mouseClick(PracticeFormFixture::button(form, "pushButton_down"), Qt::LeftButton);
    QTest::qWait(300);
    QVERIFY(shown);
    QCOMPARE(PracticeFormFixture::page(form)->count(), 1);
    QCOMPARE(PracticeFormFixture::page(form)->itemAt(0)->widget(), shown.data());
}

void TestPracticeFormLoading::readDuringAnotherProgramsLockSaysWhy_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<QStringList>("shown");
    // What the press shows once the lock is gone; nothing: the section's result.
    QTest::addColumn<QStringList>("next");
    // The next page is read off the window's thread, which waits for the lock a while.
    QTest::newRow("next page") << 321 << QStringList{"1"} << QStringList{"2"};
    // On the last page, the section's result is read on the window's thread.
    QTest::newRow("end of the section") << 111 << QStringList{"1", "2", "3"} << QStringList();
}

void TestPracticeFormLoading::readDuringAnotherProgramsLockSaysWhy()
{
    QFETCH(int, section);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, next);
    PracticeFormFixture fixture({{QStringLiteral("questionCellCount"), QString::number(shown.size())}});
    QVERIFY(fixture.isOpen());
    SingleQuestionModelFrom form;
    form.show();
    form.initData(fixture.section(section), 0, QString());
    QTRY_COMPARE_WITH_TIMEOUT(PracticeFormFixture::numbers(form), shown, kEventWaitMs);
    QPointer<QWidget> first = PracticeFormFixture::page(form)->itemAt(0)->widget();

    BankConnection other(QStringLiteral("lock holder"));
    QVERIFY(other.open(SmallBankCopy::connection().databaseName(), false));
    QVERIFY(QSqlQuery(other.database()).exec(QStringLiteral("BEGIN EXCLUSIVE")));
    QTest::mouseClick(PracticeFormFixture::button(form, "pushButton_down"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(
        readNotices(), QStringList{QStringLiteral("题目没有读全:题库正被其他程序占用,请稍后再打开.")}, kEventWaitMs);
    QVERIFY(QSqlQuery(other.database()).exec(QStringLiteral("ROLLBACK")));

    // The question shown before stays, and no result of the section was shown.
    QCoreApplication::processEvents();
    QCOMPARE(PracticeFormFixture::numbers(form), shown);
    QCOMPARE(PracticeFormFixture::page(form)->itemAt(0)->widget(), first.data());
    QVERIFY(PracticeFormFixture::endText().isEmpty());
    PracticeFormFixture::closeStrayWindows();

    // Once the lock is gone, the same press goes on.
    QTest::mouseClick(PracticeFormFixture::button(form, "pushButton_down"), Qt::LeftButton);
    if (next.isEmpty())
        QTRY_VERIFY_WITH_TIMEOUT(!PracticeFormFixture::endText().isEmpty(), kEventWaitMs);
    else
        QTRY_COMPARE_WITH_TIMEOUT(PracticeFormFixture::numbers(form), next, kEventWaitMs);
    QVERIFY(readNotices().isEmpty());
}

QTEST_MAIN(TestPracticeFormLoading)
#include "TestPracticeFormLoading.moc"
