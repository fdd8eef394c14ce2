#include "app/MainWidget.h"
#include "core/PublicData.h"
#include "support/TempWorkDir.h"

#include <QSettings>
#include <QtTest>

// What the main window takes from the settings before it looks for the bank:
// the data folder, which the shared state always follows, and the disc edition.
class TestStartupSettings : public QObject
{
    Q_OBJECT
private slots:
    void dataFolder_data();
    void dataFolder();
    void withoutAnyBankTheFolderFallsBackAndTheProgramEnds();
};

void TestStartupSettings::dataFolder_data()
{
    QTest::addColumn<QString>("configured");
    QTest::addColumn<QVariant>("discIsSave"); // invalid: no subject.ini
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("configuredAfter");
    QTest::newRow("empty setting") << "" << QVariant() << "./data"
                                   << "";
    QTest::newRow("configured folder") << "./mine" << QVariant() << "./mine"
                                       << "./mine";
    QTest::newRow("disc edition, first start") << "./mine" << QVariant("") << "./disc"
                                               << "./disc";
    QTest::newRow("disc edition, later start") << "./mine" << QVariant("1") << "./mine"
                                               << "./mine";
}

void TestStartupSettings::dataFolder()
{
    QFETCH(QString, configured);
    QFETCH(QVariant, discIsSave);
    QFETCH(QString, folder);
    QFETCH(QString, configuredAfter);

    TempWorkDir program;
    PublicData::writeConfig("Data/DBPath", configured);
    if (discIsSave.isValid()) {
        QSettings disc("subject.ini", QSettings::IniFormat);
        disc.setValue("pname/IsSave", discIsSave);
        disc.setValue("pname/name", "./disc");
    }

    MainWidget window;

    QCOMPARE(PublicData::getPublicData()->dbPath, folder);
    QCOMPARE(PublicData::readConfig("Data/DBPath"), configuredAfter);
    if (discIsSave.isValid()) {
        QSettings disc("subject.ini", QSettings::IniFormat);
        QCOMPARE(disc.value("pname/IsSave").toString(), QString("1"));
    }
}

void TestStartupSettings::withoutAnyBankTheFolderFallsBackAndTheProgramEnds()
{
    TempWorkDir program;
    PublicData::writeConfig("Data/DBPath", "./gone");
    PublicData::writeConfig("AppModel/model", "1");
    MainWidget window;
    QCOMPARE(PublicData::getPublicData()->dbPath, QString("./gone"));

    QCOMPARE(window.start(), -1);
    QCOMPARE(PublicData::getPublicData()->dbPath, QString("./data"));
    QCOMPARE(PublicData::readConfig("AppModel/model"), QString("0"));
    QCOMPARE(PublicData::readConfig("Data/DBPath"), QString("./gone"));
    QVERIFY(!window.isVisible());
}

QTEST_MAIN(TestStartupSettings)
#include "TestStartupSettings.moc"
