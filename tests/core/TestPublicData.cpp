/*
 * Tests PublicData's static helpers: hover colours from "r,g,b,a" strings, day differences between
 * yyyy-MM-dd dates, eliding, and tab-widget style sheets. It also tests the object returned by
 * getPublicData, whose skin colours and data folder are fields set by applySkin and setDataFolder.
 * That object is shared by every test function, so each row sets the state it then checks instead
 * of relying on an earlier one.
 */
#include "core/PublicData.h"

#include <QFontMetrics>
#include <QtTest>

class TestPublicData : public QObject
{
    Q_OBJECT
private slots:
    void hoverColor_data();
    void hoverColor();
    void daysBetween_data();
    void daysBetween();
    void elidedText();
    void tabWidgetStyleDefaultsItsColour();
    void tableAndTreeStylesUseTheLightColour();
    void skins_data();
    void skins();
    void effectiveDataFolder_data();
    void effectiveDataFolder();
};

void TestPublicData::hoverColor_data()
{
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QString>("hover");
    // Hover adds 20 to red and green and keeps blue and alpha: 39+20=59 and 153+20=173, with 250
    // left alone.
    QTest::newRow("blue channel unchanged") << "39,153,250,255" << "59,173,250,255";
    // Red is capped at 255 because 251+20 would pass it, while green goes from 65 to 85.
    QTest::newRow("red capped") << "251,65,65,255" << "255,85,65,255";
    QTest::newRow("blanks around numbers") << "0, 159, 168,255" << "20,179,168,255";
    // There is no lower bound: -30+20 gives -10.
    QTest::newRow("negative stays below") << "-30,0,0,255" << "-10,20,0,255";
    // A part that is not a number reads as 0, so it becomes 20.
    QTest::newRow("not a number reads 0") << "x,0,0,255" << "20,20,0,255";
    QTest::newRow("empty") << "" << "0,0,0,255";
    // Any text that is not four comma-separated parts gives "0,0,0,255".
    QTest::newRow("three parts") << "1,2,3" << "0,0,0,255";
}

void TestPublicData::hoverColor()
{
    QFETCH(QString, colour);
    QFETCH(QString, hover);
    QCOMPARE(PublicData::getHoverColor(colour), hover);
}

void TestPublicData::daysBetween_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("days");
    // The result is the first date minus the second, in days.
    QTest::newRow("one day later") << "2016-10-01" << "2016-09-30" << 1;
    QTest::newRow("one day earlier") << "2016-09-30" << "2016-10-01" << -1;
    QTest::newRow("same day") << "2020-02-29" << "2020-02-29" << 0;
    // 2016 is a leap year, so the span is 366 days.
    QTest::newRow("across a year") << "2017-01-01" << "2016-01-01" << 366;
    // A first date not in yyyy-MM-dd form, or not a real date, gives 0, the same as two equal
    // days.
    QTest::newRow("no dash") << "20161001" << "2016-09-30" << 0;
    QTest::newRow("empty") << "" << "2016-09-30" << 0;
    QTest::newRow("month only") << "2016-10" << "2016-09-30" << 0;
    QTest::newRow("garbage") << "2016-xx-01" << "2016-09-30" << 0;
    QTest::newRow("impossible date") << "2016-02-30" << "2016-09-30" << 0;
}

void TestPublicData::daysBetween()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, days);
    QCOMPARE(PublicData::getDaysBetween(first, second), days);
}

void TestPublicData::elidedText()
{
    const QFont font;
    const QString text = QStringLiteral("中华人民共和国执业医师资格考试");
    const int width = QFontMetrics(font).horizontalAdvance(text);

    // At width + 1 the text is unchanged, but at exactly its own advance it is already elided, so
    // a fit needs strictly more room than the advance.
    QCOMPARE(PublicData::getElidedText(font, text, width + 1), text);
    const QString exact = PublicData::getElidedText(font, text, width);
    QVERIFY(exact.endsWith(QChar(0x2026)));
    QVERIFY(PublicData::getElidedText(font, text, width / 2).endsWith(QChar(0x2026)));
}

void TestPublicData::tabWidgetStyleDefaultsItsColour()
{
    // An empty colour falls back to 91,91,91,255 in both the tab and pane rules.
    const QString style = PublicData::getTabWidgetStyle(QString());
    QVERIFY(style.contains("QTabBar::tab:selected{border-left:1px solid rgb(91,91,91,255)"));
    QVERIFY(style.contains("QTabWidget::pane{border:1px solid rgb(91,91,91,255)"));
    QVERIFY(PublicData::getTabWidgetStyle("95,182,2,255").contains("rgb(95,182,2,255)"));
    // No '%' may remain, so every placeholder in the style template was filled.
    QVERIFY(!style.contains('%'));
}

void TestPublicData::tableAndTreeStylesUseTheLightColour()
{
    PublicData *data = PublicData::getPublicData();
    data->skinLightColor = QStringLiteral("239,245,233,255");

    // The argument is ignored; the hover background comes from skinLightColor.
    const QString table = data->getTableViewStyle(QStringLiteral("ignored"));
    QVERIFY(table.contains("QTableView::item:hover{background:rgb(239,245,233,255);color:rgb(91,91,91,255);}"));
    QVERIFY(data->getTableWidgetStyle(QString()).startsWith("QTableWidget{border:none;"));
    QVERIFY(!table.contains("ignored"));

    QVERIFY(data->getTreeWidgetStyle(QString(), 0).startsWith("QTreeWidget{border:none;"));
    QVERIFY(data->getTreeWidgetStyle(QString(), 1).startsWith("QTreeWidget{margin-left:-18;"));
    QVERIFY(data->getTreeWidgetStyle(QString(), 1).contains("selected{background:rgb(239,245,233,255)"));
    // Mode 0 and mode 1 give two different tree styles, and mode 2 gives an empty string.
    QCOMPARE(data->getTreeWidgetStyle(QString(), 2), QString());
}

void TestPublicData::skins_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("appliedName");
    QTest::addColumn<QString>("mainColor");
    QTest::addColumn<QString>("lightColor");
    QTest::newRow("blue is green") << "blue" << "blue" << "95,182,2,255" << "239,245,233,255";
    QTest::newRow("green is blue") << "green" << "green" << "39,153,250,255" << "239,246,252,255";
    // Colours are compared as exact strings, so the blanks stored for skin_5 must come through
    // untouched.
    QTest::newRow("skin_5 keeps blanks") << "skin_5" << "skin_5" << "0, 159, 168,255" << "236,245,246,255";
    // An unknown or empty name applies "blue" and its colours.
    QTest::newRow("unknown falls back") << "purple" << "blue" << "95,182,2,255" << "239,245,233,255";
    QTest::newRow("empty falls back") << "" << "blue" << "95,182,2,255" << "239,245,233,255";
}

void TestPublicData::skins()
{
    QFETCH(QString, name);
    QFETCH(QString, appliedName);
    QFETCH(QString, mainColor);
    QFETCH(QString, lightColor);

    PublicData *data = PublicData::getPublicData();
    // skinMap holds six skins.
    QCOMPARE(data->skinMap.size(), 6);
    data->applySkin(name);
    QCOMPARE(data->skinName, appliedName);
    QCOMPARE(data->skinColor, mainColor);
    QCOMPARE(data->skinLightColor, lightColor);
}

void TestPublicData::effectiveDataFolder_data()
{
    QTest::addColumn<QString>("configured");
    QTest::addColumn<QString>("folder");
    // An empty or blank folder gives "./data"; any other value is stored in dbPath as given.
    QTest::newRow("empty") << "" << "./data";
    QTest::newRow("blank") << "  " << "./data";
    QTest::newRow("set") << "D:/题库" << "D:/题库";
}

void TestPublicData::effectiveDataFolder()
{
    QFETCH(QString, configured);
    QFETCH(QString, folder);
    PublicData *data = PublicData::getPublicData();
    data->setDataFolder(configured);
    QCOMPARE(data->dbPath, folder);
}

QTEST_MAIN(TestPublicData)
#include "TestPublicData.moc"
