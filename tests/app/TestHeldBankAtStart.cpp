#include "app/MainWidget.h"
#include "db/SqliteClass.h"
#include "dialogs/BankBusyDialog.h"
#include "dialogs/MyMessageBox.h"
#include "support/BankLockHolder.h"
#include "support/DemoBankFixture.h"
#include "support/EventWait.h"
#include "support/FileBytes.h"
#include "support/ProgramLog.h"
#include "support/SmallBankCopy.h"
#include "support/TempWorkDir.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include <memory>

// The start meets a bank that another program holds: the learner is told that the program
// waits for it and may quit; the bank is opened as it is once the lock goes, and never called
// a wrong key, set aside or touched while it waits, nor logged as an error.
class TestHeldBankAtStart : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startWaitsForTheLock_data();
    void startWaitsForTheLock();

private:
    static BankBusyDialog *shownBusyDialog();

    std::unique_ptr<TempWorkDir> m_folder;
};

void TestHeldBankAtStart::init()
{
    m_folder = std::make_unique<TempWorkDir>();
    QVERIFY(DemoBankFixture::copySmallBankTo(m_folder->filePath("data")));
}

void TestHeldBankAtStart::cleanup()
{
    SqliteClass::instance()->closeDatabase();
    m_folder.reset();
}

BankBusyDialog *TestHeldBankAtStart::shownBusyDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<BankBusyDialog *>(widget);
        if (dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

void TestHeldBankAtStart::startWaitsForTheLock_data()
{
    QTest::addColumn<bool>("learnerQuits");
    QTest::addColumn<int>("result");

    QTest::newRow("the lock goes once the learner has been told") << false << 0;
    QTest::newRow("the learner quits while the lock holds") << true << int(MainWidget::kQuitWhileBankHeld);
}

void TestHeldBankAtStart::startWaitsForTheLock()
{
    QFETCH(bool, learnerQuits);
    QFETCH(int, result);
    ProgramLog log;
    const QByteArray before = fileBytes(QStringLiteral("data/MedicalDB.db"));
    // Held until the learner has seen that the start waits, however long the start takes to get there.
    auto other = std::make_unique<BankLockHolder>(QStringLiteral("data/MedicalDB.db"), kEventWaitMs);
    QVERIFY(other->held());

    // What the learner saw while the start waited, read from inside the wait.
    QString told;
    bool quitShown = false;
    bool untouchedWhileWaiting = false;
    QTimer watcher;
    watcher.setInterval(20);
    connect(&watcher, &QTimer::timeout, this, [&] {
        BankBusyDialog *dialog = shownBusyDialog();
        if (!dialog || !told.isEmpty())
            return;
        told = dialog->findChild<QLabel *>(QStringLiteral("label_message"))->text();
        auto *quit = dialog->findChild<QPushButton *>(QStringLiteral("pushButton_quit"));
        quitShown = quit && quit->isVisible() && quit->text() == QStringLiteral("退出程序");
        untouchedWhileWaiting = fileBytes(QStringLiteral("data/MedicalDB.db")) == before;
        if (learnerQuits)
            QTest::mouseClick(quit, Qt::LeftButton);
        else
            other.reset();
    });
    watcher.start();

    MainWidget window;
    QCOMPARE(window.initUi(), result);
    watcher.stop();
    QCOMPARE(told,
             QStringLiteral("题库正被其他程序占用,\n程序正在等它放开,放开后就会打开题库.\n不想等的话,可以退出程序."));
    QVERIFY(quitShown);
    QVERIFY(untouchedWhileWaiting);
    QVERIFY(!shownBusyDialog());
    for (QWidget *widget : QApplication::topLevelWidgets())
        QVERIFY2(!qobject_cast<MyMessageBox *>(widget) || !widget->isVisible(), "no notice of a failure");
    QCOMPARE(QDir(QStringLiteral("data")).entryList({QStringLiteral("MedicalDB.unopened-*")}), QStringList());
    QCOMPARE(ProgramLog::linesWith(QStringLiteral("错误的数据库密码")), QStringList());
    QCOMPARE(ProgramLog::linesWith(QStringLiteral("等待其他程序放开题库")).size(), 1);
    // Waiting is no failure: the log says what the program does, not an error.
    QCOMPARE(ProgramLog::linesWith(QStringLiteral("[Error:]")), QStringList());
    if (learnerQuits) {
        other.reset();
        QCOMPARE(fileBytes(QStringLiteral("data/MedicalDB.db")), before);
        QCOMPARE(ProgramLog::linesWith(QStringLiteral("学员退出了程序")).size(), 1);
    } else {
        // Opened as it is: the learner's subject and records are there.
        QVERIFY2(SmallBankCopy::scalar("select count(*) from tQue").toInt() > 0,
                 qPrintable(SqliteClass::instance()->lastError()));
        QCOMPARE(ProgramLog::linesWith(QStringLiteral("其他程序已放开题库")).size(), 1);
    }
}

QTEST_MAIN(TestHeldBankAtStart)
#include "TestHeldBankAtStart.moc"
