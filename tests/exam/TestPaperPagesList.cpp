#include "PaperPagesFixture.h"

#include <QtTest>

// Which papers a paper page lists and when it reads them: the top-level rows of its own
// category table in `ord` order, never twice; an empty table leaves the list empty without
// a message, an unreadable one says so in the list's place; either is read again at the
// next papers visit (predicted papers, and secret papers that could not be read) or
// showing of the page (secret papers).
class TestPaperPagesList : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void topLevelRowsInOrdOrder_data();
    void topLevelRowsInOrdOrder();
    void rowsNeverDoubled_data();
    void rowsNeverDoubled();
    void emptyListReadAgain_data();
    void emptyListReadAgain();
};

void TestPaperPagesList::cleanup()
{
    ExamWindowFixture::closeDialogs();
}

void TestPaperPagesList::topLevelRowsInOrdOrder_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("names");
    // The predicted papers are stored against their ord, the secret ones along it.
    QTest::newRow("predicted") << "predicted"
                               << QStringList{"2024年口腔执业医师考前押题卷（二）",
                                              "2024年口腔执业医师考前押题卷（一）", "加印卷"};
    QTest::newRow("secret") << "secret" << QStringList{"考前密卷（一）", "考前密卷（二）", "加印卷"};
}

void TestPaperPagesList::topLevelRowsInOrdOrder()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, names);
    PaperPagesFixture fixture(kind);
    QVERIFY(fixture.isOpen());
    // A later top-level paper goes last; a row below a paper is no paper of its own.
    QVERIFY(SmallBankCopy::exec(
        {QStringLiteral("insert into %1 (cateId, cateName, faId, ord) values (9, '加印卷', 0, 7)").arg(fixture.table()),
         QStringLiteral("insert into %1 (cateId, cateName, faId, ord) values (8, '第一部分', 1, 0)")
             .arg(fixture.table())}));

    fixture.openPapers();

    QCOMPARE(fixture.section(), QStringLiteral("papers"));
    QCOMPARE(fixture.rowNames(), names);
    QVERIFY(ExamWindowFixture::shown<MyMessageBox>().isEmpty());
}

void TestPaperPagesList::rowsNeverDoubled_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("predicted") << "predicted";
    QTest::newRow("secret") << "secret";
}

void TestPaperPagesList::rowsNeverDoubled()
{
    QFETCH(QString, kind);
    PaperPagesFixture fixture(kind);
    QVERIFY(fixture.isOpen());
    fixture.openPapers();
    const QStringList first = fixture.rowNames();
    QCOMPARE(first.size(), 2);

    // Every later visit and showing, and a paper added meanwhile, change nothing.
    QVERIFY(
        SmallBankCopy::exec({QStringLiteral("insert into %1 (cateId, cateName, faId, ord) values (9, '加印卷', 0, 7)")
                                 .arg(fixture.table())}));
    fixture.clickButton(0);
    fixture.openPapers();
    fixture.page()->initData();
    QCOMPARE(fixture.rowNames(), first);

    // Reading again on purpose replaces the rows.
    fixture.page()->loadPapers();
    QCOMPARE(fixture.rowNames(), first + QStringList{"加印卷"});
}

void TestPaperPagesList::emptyListReadAgain_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("mend");
    QTest::addColumn<QString>("told");
    const QString unread = QStringLiteral("读取题库时出错,列表没有读出.出错的原因已写入日志.");
    QTest::newRow("predicted, no paper") << "predicted"
                                         << "delete from %1"
                                         << "insert into %1 select * from spare" << QString();
    QTest::newRow("secret, no paper") << "secret"
                                      << "delete from %1"
                                      << "insert into %1 select * from spare" << QString();
    QTest::newRow("predicted, unreadable") << "predicted"
                                           << "drop table %1"
                                           << "create table %1 as select * from spare" << unread;
    QTest::newRow("secret, unreadable") << "secret"
                                        << "drop table %1"
                                        << "create table %1 as select * from spare" << unread;
}

void TestPaperPagesList::emptyListReadAgain()
{
    QFETCH(QString, kind);
    QFETCH(QString, fault);
    QFETCH(QString, mend);
    QFETCH(QString, told);
    PaperPagesFixture fixture(kind);
    QVERIFY(fixture.isOpen());
    QVERIFY(SmallBankCopy::exec(
        {QStringLiteral("create table spare as select * from %1").arg(fixture.table()), fault.arg(fixture.table())}));
    const auto toldInPlace = [&fixture] {
        const QLabel *line = fixture.page()->findChild<QLabel *>(QStringLiteral("listReadFailureLabel"));
        return line && line->isVisible() ? line->text() : QString();
    };

    fixture.openPapers();
    QCOMPARE(fixture.section(), QStringLiteral("papers"));
    QVERIFY(fixture.rows().isEmpty());
    QCOMPARE(toldInPlace(), told);
    QVERIFY(ExamWindowFixture::shown<MyMessageBox>().isEmpty());

    QVERIFY(SmallBankCopy::exec({mend.arg(fixture.table())}));
    // The papers button of the secret page only switches, unless its list could not be
    // read; its host reads at each showing.
    fixture.clickButton(0);
    fixture.clickButton(1);
    QCOMPARE(fixture.rows().size(), fixture.predicted() || !told.isEmpty() ? 2 : 0);
    fixture.openPapers();
    QCOMPARE(fixture.rows().size(), 2);
    QCOMPARE(toldInPlace(), QString());
}

QTEST_MAIN(TestPaperPagesList)
#include "TestPaperPagesList.moc"
