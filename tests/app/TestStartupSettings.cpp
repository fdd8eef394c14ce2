#include "app/MainWidget.h"
#include "core/PublicData.h"
#include "dialogs/MyMessageBox.h"
#include "support/TempWorkDir.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QtTest>

// What the main window takes from the settings before it looks for the bank:
// the data folder, which the shared state always follows, and the disc edition.
class TestStartupSettings : public QObject
{
    Q_OBJECT
private slots:
    void dataFolder_data();
    void dataFolder();
    void withoutAnyBankTheLearnerIsToldAndTheStartFails();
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

void TestStartupSettings::withoutAnyBankTheLearnerIsToldAndTheStartFails()
{
    TempWorkDir program;
    PublicData::writeConfig("Data/DBPath", "./gone");
    PublicData::writeConfig("AppModel/model", "1");
    MainWidget window;
    QCOMPARE(PublicData::getPublicData()->dbPath, QString("./gone"));

    // The notice is modal: read and close it from inside its own event loop.
    QString title;
    QString message;
    QTimer::singleShot(0, [&] {
        auto *notice = qobject_cast<MyMessageBox *>(QApplication::activeModalWidget());
        if (!notice)
            return;
        title = notice->findChild<QLabel *>("label_title")->text();
        message = notice->findChild<QLabel *>("label_message")->text();
        QTest::mouseClick(notice->findChild<QPushButton *>("pushButton_save"), Qt::LeftButton);
    });
    QCOMPARE(window.start(), int(MainWidget::StartFailed));

    QCOMPARE(title, QString("提示"));
    QCOMPARE(message,
             QString("没有找到题库文件:文件夹[%1]中没有MedicalDB.db,请先安装科目.").arg(program.filePath("data")));
    QCOMPARE(PublicData::getPublicData()->dbPath, QString("./data"));
    QCOMPARE(PublicData::readConfig("AppModel/model"), QString("0"));
    QCOMPARE(PublicData::readConfig("Data/DBPath"), QString("./gone"));
    QVERIFY(!window.isVisible());
}

QTEST_MAIN(TestStartupSettings)
#include "TestStartupSettings.moc"
