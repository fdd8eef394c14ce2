/*
 * Marks one question as the most recently answered, builds and shows a study home page over the
 * demo bank copy, and checks the recently studied rows it lists and what it emits through
 * sendSqliteData. Rows are sorted newest answer first and capped at eleven. A row's learn button
 * or a double click on the row emits mode 2, and receiveLastAnswer emits the first row with mode
 * 0. Once a row has been opened, no row emits again until the page is loaded again. Each test gets
 * a new fixture and page in init and drops them in cleanup.
 */
#include "HomePageFixture.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace
{
// What a receiver copies from the record before the page deletes it.
struct OpenedRow
{
    QString cateId;
    QString counts; // questions, right, answered
    // Mode passed with the signal: 2 from a row's button or double click, 0 from
    // receiveLastAnswer.
    int mode;
    QString parentName;
};

// Appends each emitted record to opened, copying its fields inside the slot while the record still
// exists.
class RowReceiver : public QObject
{
public:
    explicit RowReceiver(HomePageWidget *page)
    {
        // counts joins value3, value4 and value5 with '/', giving for example 4/1/1.
        connect(page, &HomePageWidget::sendSqliteData, this, [this](SqliteData *record, int mode, QString parent) {
            opened.append(
                {record->value1, QStringList{record->value3, record->value4, record->value5}.join('/'), mode, parent});
        });
    }
    QList<OpenedRow> opened;
};

// The learn button inside the cell widget of the given row.
QPushButton *learnButton(const HomePageWidget &page, int row)
{
    return HomePageFixture::cell(page, row)->findChild<QPushButton *>("pushButton_learn");
}

QString rowText(const HomePageWidget &page, int row)
{
    return HomePageFixture::cell(page, row)->findChild<QLabel *>("label_text")->text();
}

QString rowTime(const HomePageWidget &page, int row)
{
    return HomePageFixture::cell(page, row)->findChild<QLabel *>("label_time")->text();
}
} // namespace

// The recently studied categories of the study home page: what each row shows, and what
// opening a row hands to the host.
class TestHomePageRows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(!DemoBankFixture::smallBankFolder().isEmpty()); }
    void init();
    void cleanup();
    void rowsShowWhereAndWhen();
    void eachRowOpensWithItsOwnParent_data();
    void eachRowOpensWithItsOwnParent();
    void doubleClickOpensTheRow();
    void openedRowsAreGone();
    void lastAnswerKeepsTheRows();
    void lastAnswerWithoutRows();
    void atMostElevenRows();

private:
    std::unique_ptr<HomePageFixture> m_fixture;
    std::unique_ptr<HomePageWidget> m_page;
};

void TestHomePageRows::init()
{
    m_fixture = std::make_unique<HomePageFixture>();
    QVERIFY(m_fixture->isOpen());
    // Three categories under three parents, 121 answered last, with a picture in its question.
    QVERIFY(
        SmallBankCopy::exec({"update tQue set userStatus = '1', userTime = '2024-05-08 07:08:09' where queId = 107"}));
    // The page is built, shown and loaded after the update, so it reads 107's new answer time.
    m_page = std::make_unique<HomePageWidget>();
    m_page->resize(900, 500);
    m_page->show();
    QVERIFY(HomePageFixture::load(*m_page));
}

void TestHomePageRows::cleanup()
{
    // The page is destroyed before the fixture it was read from.
    m_page.reset();
    m_fixture.reset();
}

// Rows come newest first. The picture marker in question 107 is removed from its row text, and
// times show hour, minute and second joined by dashes.
void TestHomePageRows::rowsShowWhereAndWhen()
{
    QCOMPARE(HomePageFixture::rowCount(*m_page), 3);
    const QString question107 = SmallBankCopy::scalar("select queText from tQue where queId = 107").toString();
    QVERIFY(question107.contains("[tu1.png]"));
    QString withoutPicture = question107;
    withoutPicture.remove("[tu1.png]");
    QCOMPARE(rowText(*m_page, 0), QString("颌面部解剖 > 颌骨与神经 > %1").arg(withoutPicture));
    QCOMPARE(rowTime(*m_page, 0), QString("2024-05-08 07-08-09"));
    const QString question111 = SmallBankCopy::scalar("select queText from tQue where queId = 111").toString();
    QCOMPARE(rowText(*m_page, 1), QString("牙体组织 > 釉质与牙本质 > %1").arg(question111));
    QCOMPARE(rowTime(*m_page, 1), QString("2024-05-07 20-05-00"));
    const QString question103 = SmallBankCopy::scalar("select queText from tQue where queId = 103").toString();
    QCOMPARE(rowText(*m_page, 2), QString("牙体解剖 > 恒牙的外形 > %1").arg(question103));
    QCOMPARE(rowTime(*m_page, 2), QString("2024-05-06 09-15-00"));
}

// Each row must emit its own category and its own parent's name, not those of another row.
void TestHomePageRows::eachRowOpensWithItsOwnParent_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("cateId");
    QTest::addColumn<QString>("counts");
    QTest::addColumn<QString>("parentName");

    QTest::newRow("first") << 0 << "121"
                           << "4/1/1"
                           << "颌面部解剖";
    QTest::newRow("second") << 1 << "211"
                            << "3/1/1"
                            << "牙体组织";
    QTest::newRow("last") << 2 << "112"
                          << "3/1/3"
                          << "牙体解剖";
}

void TestHomePageRows::eachRowOpensWithItsOwnParent()
{
    QFETCH(int, row);
    QFETCH(QString, cateId);
    QFETCH(QString, counts);
    QFETCH(QString, parentName);

    RowReceiver receiver(m_page.get());
    QTest::mouseClick(learnButton(*m_page, row), Qt::LeftButton);
    QCOMPARE(receiver.opened.size(), 1);
    QCOMPARE(receiver.opened.first().cateId, cateId);
    QCOMPARE(receiver.opened.first().counts, counts);
    QCOMPARE(receiver.opened.first().mode, 2);
    QCOMPARE(receiver.opened.first().parentName, parentName);
}

void TestHomePageRows::doubleClickOpensTheRow()
{
    RowReceiver receiver(m_page.get());
    // The cell covers its row: a double click on its time label passes on to the table.
    QWidget *time = HomePageFixture::cell(*m_page, 1)->findChild<QLabel *>("label_time");
    // A learner's double click: press and release, then the second press, which the test
    // library sends as the double click alone.
    QTest::mouseClick(time, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseDClick(time, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(receiver.opened.size(), 1);
    QCOMPARE(receiver.opened.first().cateId, QString("211"));
    QCOMPARE(receiver.opened.first().parentName, QString("牙体组织"));
}

void TestHomePageRows::openedRowsAreGone()
{
    RowReceiver receiver(m_page.get());
    QTest::mouseClick(learnButton(*m_page, 0), Qt::LeftButton);
    // The cells stay until the next load, but their rows went with the opening.
    QCOMPARE(HomePageFixture::rowCount(*m_page), 3);
    // A second opening, an index out of range on either side and the last-answer call all emit
    // nothing while the rows are spent.
    QTest::mouseClick(learnButton(*m_page, 2), Qt::LeftButton);
    m_page->receiveTableCellData(-1);
    m_page->receiveTableCellData(3);
    m_page->receiveLastAnswer();
    QCOMPARE(receiver.opened.size(), 1);

    // A new load refills the rows, and the last one opens again with its own category.
    QVERIFY(HomePageFixture::load(*m_page));
    QTest::mouseClick(learnButton(*m_page, 2), Qt::LeftButton);
    QCOMPARE(receiver.opened.size(), 2);
    QCOMPARE(receiver.opened.last().cateId, QString("112"));
}

// receiveLastAnswer emits the newest row with mode 0 as often as it is called and does not spend
// the rows: a learn button still opens afterwards.
void TestHomePageRows::lastAnswerKeepsTheRows()
{
    RowReceiver receiver(m_page.get());
    m_page->receiveLastAnswer();
    m_page->receiveLastAnswer();
    QCOMPARE(receiver.opened.size(), 2);
    QCOMPARE(receiver.opened.last().cateId, QString("121"));
    QCOMPARE(receiver.opened.last().mode, 0);
    QCOMPARE(receiver.opened.last().parentName, QString("颌面部解剖"));
    QTest::mouseClick(learnButton(*m_page, 1), Qt::LeftButton);
    QCOMPARE(receiver.opened.size(), 3);
    QCOMPARE(receiver.opened.last().cateId, QString("211"));
}

void TestHomePageRows::lastAnswerWithoutRows()
{
    // With no answered question the page lists no rows, and neither receiveLastAnswer nor row 0
    // emits anything.
    QVERIFY(SmallBankCopy::exec({"update tQue set userStatus = '0'"}));
    QVERIFY(HomePageFixture::load(*m_page));
    QCOMPARE(HomePageFixture::rowCount(*m_page), 0);
    RowReceiver receiver(m_page.get());
    m_page->receiveLastAnswer();
    m_page->receiveTableCellData(0);
    QCOMPARE(receiver.opened.size(), 0);
}

void TestHomePageRows::atMostElevenRows()
{
    // Every section and chapter with questions answered, plus seven new categories.
    QStringList statements = {"update tQue set userStatus = '2', userTime = '2024-06-01 10:00:00'"};
    // Seven categories under parent 31, each with one right answer on a later day than the last; i
    // = 6 gives category 906 on the seventh day, newer than every other answer.
    for (int i = 0; i < 7; ++i) {
        const int cateId = 900 + i;
        statements
            << QString("insert into tCate (cateId, cateName, faId, ord) values (%1, '新%1', 31, %1)").arg(cateId)
            << QString("insert into tCateList (cateListId, cateId, queTypeId, ord) values (%1, %1, 1, 1)").arg(cateId)
            << QString("insert into tQue (queId, cateListId, queText, answer, IsDel, userStatus, userTime, ord) "
                       "values (%1, %1, '题%1', 'A', '0', '1', '2024-07-0%2 10:00:00', 1)")
                   .arg(cateId)
                   .arg(i + 1);
    }
    QVERIFY(SmallBankCopy::exec(statements));
    QVERIFY(HomePageFixture::load(*m_page));
    // More categories have answers than the page lists; it stops at eleven, and the newest, 906,
    // comes first.
    QCOMPARE(HomePageFixture::rowCount(*m_page), 11);
    QCOMPARE(rowText(*m_page, 0), QString("龋病 > 新906 > 题906"));
}

QTEST_MAIN(TestHomePageRows)
#include "TestHomePageRows.moc"
