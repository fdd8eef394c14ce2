/*
 * Checks the "more functions" page: which built-in tiles it builds for each edition and outline
 * table, what each tile press emits, how the outline view replaces and restores the tiles, and how
 * the shortcut file is read. Each test runs in a fresh temporary folder with its own small
 * question bank, created by init and removed by cleanup. The page reads the shared PublicData
 * edition and contact text while it is being built, so each test sets them before it creates a
 * page. Three helpers find tiles through the page's table cells and their caption labels.
 */
#include "core/PublicData.h"
#include "home/MoreFuntionsUi.h"
#include "records/ExamOutlineWidget.h"
#include "support/EventWait.h"
#include "support/LogCapture.h"
#include "support/SmallBankCopy.h"
#include "support/TempWorkDir.h"

#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace
{
// The captions of the tiles, row by row.
QStringList tileCaptions(const MoreFuntionsUi &page)
{
    // Cells with no widget are skipped, so the list holds only real tiles, in row-major order.
    QStringList captions;
    const auto *table = page.findChild<QTableWidget *>("tableWidget");
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int column = 0; column < table->columnCount(); ++column) {
            if (QWidget *cell = table->cellWidget(row, column))
                captions << cell->findChild<QLabel *>("label_addname")->text();
        }
    }
    return captions;
}

// Only row 0 is searched, so a tile placed in a later row is not found and nullptr comes back.
QWidget *tileNamed(const MoreFuntionsUi &page, const QString &caption)
{
    const auto *table = page.findChild<QTableWidget *>("tableWidget");
    for (int column = 0; column < table->columnCount(); ++column) {
        QWidget *cell = table->cellWidget(0, column);
        if (cell && cell->findChild<QLabel *>("label_addname")->text() == caption)
            return cell;
    }
    return nullptr;
}

// Succeeds only if the file opens and every byte is written; a short write counts as failure.
bool writeFile(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
} // namespace

// Page 5: the built-in tiles by edition and syllabus, the outline opened in place of
// them, and the learner's shortcut list read once.
class TestMoreFunctionsPage : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void tiles_data();
    void tiles();
    void pressesReachWindow_data();
    void pressesReachWindow();
    void outlineOpensAndReturns();
    void shortcutFile_data();
    void shortcutFile();

private:
    // Both are owned here, created fresh in each init and deleted in each cleanup.
    TempWorkDir *m_folder = nullptr;
    SmallBankCopy *m_bank = nullptr;
};

// Each test sees edition 0 and the same contact text, because tiles() changes the shared edition
// and the singleton outlives each test.
void TestMoreFunctionsPage::init()
{
    m_folder = new TempWorkDir;
    m_bank = new SmallBankCopy;
    QVERIFY(m_bank->isOpen());
    PublicData::getPublicData()->LogoType = 0;
    PublicData::getPublicData()->contactText = QStringLiteral("客服\t电话");
}

void TestMoreFunctionsPage::cleanup()
{
    // Deleted in reverse order of creation.
    delete m_bank;
    delete m_folder;
}

void TestMoreFunctionsPage::tiles_data()
{
    QTest::addColumn<int>("logoType");
    QTest::addColumn<QStringList>("syllabus");
    QTest::addColumn<QStringList>("captions");
    // What the page says under the tiles: only that the syllabus could not be read.
    QTest::addColumn<QString>("told");

    // The five captions in the order the page lays them out when every tile is present.
    const QStringList all{"在线考试", "考试资讯", "考试指南", "数据修复", "选择科目"};
    QStringList fifty;
    // Builds extra outline rows with ids '9000' through '9040': for i = 7, arg pads to "007" and
    // the id becomes '9007'.
    for (int i = 0; i < 41; ++i)
        fifty << QStringLiteral("insert into examOutline (id, title, content) values ('9%1', 'x', 'y')")
                     .arg(i, 3, 10, QChar('0'));
    // An empty statement list leaves the bank's own outline rows in place.
    QTest::newRow("0, demo syllabus") << 0 << QStringList() << all << QString();
    QTest::newRow("0, fifty entries") << 0 << fifty << all << QString();
    // Edition 1125 with an empty outline shows only the last two tiles; with the bank's outline it
    // adds the outline tile.
    QTest::newRow("1125, no syllabus") << 1125 << QStringList{"delete from examOutline"}
                                       << QStringList{"数据修复", "选择科目"} << QString();
    QTest::newRow("1125, demo syllabus") << 1125 << QStringList() << QStringList{"考试指南", "数据修复", "选择科目"}
                                         << QString();
    // With a single outline entry left, the outline tile is absent while edition 2 keeps the first
    // two tiles.
    QTest::newRow("2, one entry") << 2 << QStringList{"delete from examOutline where id <> '001'"}
                                  << QStringList{"在线考试", "考试资讯", "数据修复", "选择科目"} << QString();
    // Dropping the table makes the count fail: the outline tile is left out and the unread label
    // carries the message.
    QTest::newRow("1, count fails") << 1 << QStringList{"drop table examOutline"}
                                    << QStringList{"在线考试", "考试资讯", "数据修复", "选择科目"}
                                    << QStringLiteral("读取题库时出错,考试指南没有读出.出错的原因已写入日志.");
}

void TestMoreFunctionsPage::tiles()
{
    QFETCH(int, logoType);
    QFETCH(QStringList, syllabus);
    QFETCH(QStringList, captions);
    QFETCH(QString, told);

    // The bank is changed before the page is built, because the page reads the outline while it is
    // being built.
    QVERIFY(SmallBankCopy::exec(syllabus));
    PublicData::getPublicData()->LogoType = logoType;
    MoreFuntionsUi page;
    QCOMPARE(tileCaptions(page), captions);
    const auto *unread = page.findChild<QLabel *>("label_tilesUnread");
    // The label counts as shown, relative to the page, only when a message is expected.
    QCOMPARE(unread->isVisibleTo(&page), !told.isEmpty());
    QCOMPARE(unread->text(), told);
    // The contact label shows the shared text exactly, tab included.
    QCOMPARE(page.findChild<QLabel *>("label_Contactus")->text(), QString("客服\t电话"));
}

void TestMoreFunctionsPage::pressesReachWindow_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("id");

    // The outline tile is missing here: it opens the outline in place and emits nothing, which
    // outlineOpensAndReturns checks.
    QTest::newRow("online exam") << "在线考试" << 0;
    QTest::newRow("exam news") << "考试资讯" << 1;
    QTest::newRow("data repair") << "数据修复" << 3;
    QTest::newRow("subject") << "选择科目" << 4;
}

void TestMoreFunctionsPage::pressesReachWindow()
{
    QFETCH(QString, caption);
    QFETCH(int, id);

    MoreFuntionsUi page;
    // Shown and exposed at a real size so the synthetic click lands on the tile widget.
    page.resize(1000, 600);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page, kEventWaitMs));
    QSignalSpy presses(&page, &MoreFuntionsUi::sendCellPress);
    QWidget *tile = tileNamed(page, caption);
    QVERIFY(tile);
    QTest::mouseClick(tile, Qt::LeftButton);
    QCOMPARE(presses.size(), 1);
    QCOMPARE(presses.first().first().toInt(), id);
    // A press only emits the id; it never opens the outline.
    QVERIFY(!page.findChild<ExamOutlineWidget *>());
}

void TestMoreFunctionsPage::outlineOpensAndReturns()
{
    MoreFuntionsUi page;
    page.setSkinColor("240,120,160,255");
    page.resize(1000, 600);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page, kEventWaitMs));
    QSignalSpy presses(&page, &MoreFuntionsUi::sendCellPress);
    auto *tiles = page.findChild<QWidget *>("widget_Normal");

    QTest::mouseClick(tileNamed(page, "考试指南"), Qt::LeftButton);
    // A guarded pointer, so that the check after the return click can see the outline being
    // deleted.
    QPointer<ExamOutlineWidget> first = page.findChild<ExamOutlineWidget *>();
    QVERIFY(first);
    QVERIFY(first->isVisible());
    QVERIFY(tiles->isHidden());

    QTest::mouseClick(first->findChild<QPushButton *>("pushButton_return"), Qt::LeftButton);
    QVERIFY(tiles->isVisible());
    // The outline goes away after the click is handled, so the check polls until the guarded
    // pointer is cleared.
    QTRY_VERIFY_WITH_TIMEOUT(!first, kEventWaitMs);

    // A second press builds a new outline, which must show and hide the tiles just like the first.
    QTest::mouseClick(tileNamed(page, "考试指南"), Qt::LeftButton);
    auto *second = page.findChild<ExamOutlineWidget *>();
    QVERIFY(second);
    QVERIFY(second->isVisible());
    QVERIFY(tiles->isHidden());
    // Neither press of the outline tile nor the return button emits a press id.
    QCOMPARE(presses.size(), 0);
}

void TestMoreFunctionsPage::shortcutFile_data()
{
    QTest::addColumn<QByteArray>("xml"); // empty: no file
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("records");
    QTest::addColumn<QString>("logged");

    // No file gives result 0 and no records; a root element with a different case gives -1 and one
    // logged line.
    QTest::newRow("no file") << QByteArray() << 0 << 0 << QString();
    QTest::newRow("wrong root") << QByteArray("<Root><AddData/></Root>") << -1 << 0 << QString("Not a root file");
    // Both entries are kept even though the second has no load path.
    QTest::newRow("two shortcuts") << QByteArray("<root><AddData Id=\"7\" AddType=\"1\" AddLoadPath=\"/bin/sh\"/>"
                                                 "<AddData Id=\"8\" AddType=\"1\"/></root>")
                                   << 0 << 2 << QString();
}

void TestMoreFunctionsPage::shortcutFile()
{
    QFETCH(QByteArray, xml);
    QFETCH(int, result);
    QFETCH(int, records);
    QFETCH(QString, logged);

    // The file is written into the temporary work folder before the page is built, because the
    // page reads it during construction.
    if (!xml.isEmpty())
        QVERIFY(writeFile("MoreData.xml", xml));
    LogCapture log;
    MoreFuntionsUi page;
    QCOMPARE(page.items().size(), records);
    // The shortcuts are only kept: the tiles are the built-in ones.
    QCOMPARE(tileCaptions(page).size(), 5);
    // When nothing should be logged, no line may mention the root element.
    if (logged.isEmpty())
        QCOMPARE(log.count("root"), 0);
    else
        QCOMPARE(log.count(logged), 1);
    // A second build appends to what was read, with the same outcome.
    QCOMPARE(page.initData(), result);
}

QTEST_MAIN(TestMoreFunctionsPage)
#include "TestMoreFunctionsPage.moc"
