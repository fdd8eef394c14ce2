#include "practice/SingleQuestionModelFrom.h"

#include <QThread>
#include <QtTest>

#include "PracticeFormFixture.h"

// The practice form and its background page query: a form closed while a page
// loads, a section opened while the previous one still loads, and a page query
// that fails. Run under AddressSanitizer too (cmake -DBANK_SANITIZE=ON): a page
// that reached nobody must still be freed, and nothing may touch a closed form.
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
};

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
            QTRY_COMPARE(PracticeFormFixture::numbers(*form), (QStringList{"1", "2"}));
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
    QTRY_COMPARE(PracticeFormFixture::numbers(form), expected);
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
    QTRY_COMPARE(PracticeFormFixture::numbers(form), QStringList{"1"});
    QPointer<QWidget> shown = PracticeFormFixture::page(form)->itemAt(0)->widget();

    SqliteClass::instance()->closeDatabase();
    QTest::mouseClick(PracticeFormFixture::button(form, "pushButton_down"), Qt::LeftButton);
    QTest::qWait(300);
    QVERIFY(shown);
    QCOMPARE(PracticeFormFixture::page(form)->count(), 1);
    QCOMPARE(PracticeFormFixture::page(form)->itemAt(0)->widget(), shown.data());
}

QTEST_MAIN(TestPracticeFormLoading)
#include "TestPracticeFormLoading.moc"
