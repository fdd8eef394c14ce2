#include "app/MainWidget.h"
#include "core/PublicData.h"
#include "dialogs/MyMessageBox.h"
#include "home/HomePageUpUi.h"
#include "online/ui/SelectSubjectsDialog.h"
#include "support/DemoBankFixture.h"
#include "support/EventWait.h"
#include "support/TempWorkDir.h"
#include "support/WindowCentre.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

// What the main window takes from the settings before it looks for the bank:
// the data folder, which the shared state always follows, and the disc edition;
// and the subject catalogue that stands in for a bank that is missing or does not open,
// on the middle of the screen, as the catalogue or as the smaller window of a download.
class TestStartupSettings : public QObject
{
    Q_OBJECT
public:
    static void initMain() { WindowCentre::useLargeScreen(); }

private slots:
    void dataFolder_data();
    void dataFolder();
    void withoutAnyBankTheCatalogueIsTheOnlyWindow();
    void aPackageUrlStartsItsDownload();
    void anUnopenableBankIsToldThenTheCatalogueShows();
    void homeViewComesOnceTheWindowIsDrawn_data();
    void homeViewComesOnceTheWindowIsDrawn();

private:
    static SelectSubjectsDialog *shownCatalogue();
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

SelectSubjectsDialog *TestStartupSettings::shownCatalogue()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<SelectSubjectsDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

void TestStartupSettings::withoutAnyBankTheCatalogueIsTheOnlyWindow()
{
    TempWorkDir program;
    PublicData::writeConfig("Data/DBPath", "./gone");
    PublicData::writeConfig("AppModel/model", "1");
    // Nothing of the test may reach a real web service.
    PublicData::writeConfig("WebService/ApiHost", "http://127.0.0.1:9/");
    MainWidget window;
    QCOMPARE(PublicData::getPublicData()->dbPath, QString("./gone"));

    QCOMPARE(window.start(), int(MainWidget::Started));

    SelectSubjectsDialog *catalogue = shownCatalogue();
    QVERIFY(catalogue);
    QVERIFY(!window.isVisible());
    const QString off = WindowCentre::offScreenCentre(catalogue);
    QVERIFY2(off.isEmpty(), qPrintable(off));
    QCOMPARE(catalogue->size(), QSize(820, 572));
    QCOMPARE(PublicData::getPublicData()->dbPath, QString("./data"));
    QCOMPARE(PublicData::readConfig("AppModel/model"), QString("0"));
    QCOMPARE(PublicData::readConfig("Data/DBPath"), QString("./gone"));

    // Closing it without a subject ends the run (main gives that a failure status).
    QSignalSpy closed(&window, &MainWidget::subjectSelectionClosed);
    QTest::mouseClick(catalogue->findChild<QPushButton *>("pushButton_exit"), Qt::LeftButton);
    QVERIFY(closed.wait(kEventWaitMs));
    QCOMPARE(closed.count(), 1);
}

void TestStartupSettings::aPackageUrlStartsItsDownload()
{
    TempWorkDir program;
    PublicData::writeConfig("AppModel/model", "1");
    PublicData::writeConfig("DownLoadUrl/Url", "http://127.0.0.1:9/p/installnew_N11_x.zip");
    MainWidget window;
    QCOMPARE(window.start(), int(MainWidget::Started));
    SelectSubjectsDialog *catalogue = shownCatalogue();
    QVERIFY(catalogue);
    QCOMPARE(catalogue->size(), QSize(740, 100));
    QCOMPARE(catalogue->windowTitle(), QString("正在下载科目"));
    const QString off = WindowCentre::offScreenCentre(catalogue);
    QVERIFY2(off.isEmpty(), qPrintable(off));
}

void TestStartupSettings::anUnopenableBankIsToldThenTheCatalogueShows()
{
    TempWorkDir program;
    PublicData::writeConfig("AppModel/model", "1");
    PublicData::writeConfig("WebService/ApiHost", "http://127.0.0.1:9/");
    QVERIFY(QDir().mkpath("data/MedicalDB.db"));
    MainWidget window;

    // The notice is modal: read and close it from inside its own event loop.
    QString message;
    bool catalogueDuringNotice = true;
    QTimer::singleShot(0, [&] {
        auto *notice = qobject_cast<MyMessageBox *>(QApplication::activeModalWidget());
        if (!notice)
            return;
        message = notice->findChild<QLabel *>("label_message")->text();
        catalogueDuringNotice = shownCatalogue() != nullptr;
        QTest::mouseClick(notice->findChild<QPushButton *>("pushButton_save"), Qt::LeftButton);
    });
    QCOMPARE(window.start(), int(MainWidget::Started));

    QVERIFY2(message.contains("MedicalDB.db"), qPrintable(message));
    QVERIFY(!catalogueDuringNotice);
    QVERIFY(shownCatalogue());
    QVERIFY(!window.isVisible());
}

void TestStartupSettings::homeViewComesOnceTheWindowIsDrawn_data()
{
    QTest::addColumn<int>("askedFor"); // -1: nothing
    QTest::addColumn<bool>("homeComes");
    QTest::newRow("as started") << -1 << true;
    QTest::newRow("a page asked for before the first picture") << int(MainWidget::MorePage) << false;
    QTest::newRow("a dialog asked for before the first picture") << int(MainWidget::AboutDialog) << true;
}

// The home view slides in from nothing over the first page: the window's first picture does
// not wait for it to be made, and a page the learner went to first is not covered by it.
void TestStartupSettings::homeViewComesOnceTheWindowIsDrawn()
{
    QFETCH(int, askedFor);
    QFETCH(bool, homeComes);
    TempWorkDir program;
    QVERIFY(QDir().mkpath("data"));
    QVERIFY(DemoBankFixture::copySmallBankTo("data"));
    PublicData::writeConfig("AppModel/model", "1");
    PublicData::writeConfig("WebService/ApiHost", "http://127.0.0.1:9/");
    MainWidget window;
    QCOMPARE(window.start(), int(MainWidget::Started));
    QVERIFY(!window.findChild<HomePageUpUi *>());
    if (askedFor >= 0)
        window.receiveButtonSlot(askedFor);
    QVERIFY(QTest::qWaitForWindowExposed(&window, kEventWaitMs));

    if (!homeComes) {
        window.repaint();
        QCoreApplication::processEvents();
        QVERIFY(!window.findChild<HomePageUpUi *>());
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(window.findChild<HomePageUpUi *>(), kEventWaitMs);
    const HomePageUpUi *upper = window.findChild<HomePageUpUi *>();
    QTRY_COMPARE_WITH_TIMEOUT(upper->geometry(), QRect(0, 0, window.width(), int(window.height() * 0.7)), kEventWaitMs);
}

QTEST_MAIN(TestStartupSettings)
#include "TestStartupSettings.moc"
