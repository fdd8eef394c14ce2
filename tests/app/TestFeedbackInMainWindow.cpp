/*
 * Covers the feedback dialog and the report outbox as seen from the main window. One test opens
 * the real feedback dialog in the pink skin and checks that only one shows at a time. The
 * data-driven test puts one feedback and one error report into the outbox and points the web
 * service at a loopback server that is either listening or closed. Nothing may be sent before
 * receiveStaredOK; after it, both reports are sent and removed, or both stay queued while the
 * server is down.
 */
#include "app/MainWidget.h"
#include "core/PublicData.h"
#include "online/WebServiceClient.h"
#include "support/EventWait.h"
#include "support/FeedbackDialogDriver.h"
#include "support/LoopbackHttpServer.h"
#include "support/SmallBankCopy.h"
#include "support/StandInWindowFixture.h"

#include <QPointer>
#include <QtTest>

namespace
{
// The main window with its real feedback dialog and stand-ins for every other screen.
class WindowWithFeedbackDialog : public StandInWindowFixture
{
protected:
    Dialog createDialog(int id) override
    {
        // Only FeedbackDialog takes the real factory.
        return id == FeedbackDialog ? MainWidget::createDialog(id) : StandInWindowFixture::createDialog(id);
    }
};
} // namespace

// Telling the maker from the main window: id 8 opens the feedback dialog in the
// window's skin, and the start-up timer sends the reports the outbox kept.
class TestFeedbackInMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void feedbackDialogOpensInTheSkin();
    void outboxIsSentAfterStartUp_data();
    void outboxIsSentAfterStartUp();

private:
    // A fresh bank copy for each test; cleanup first removes the web client the outbox test
    // installs, then drops the bank.
    QScopedPointer<SmallBankCopy> m_bank;
};

void TestFeedbackInMainWindow::init()
{
    m_bank.reset(new SmallBankCopy);
    QVERIFY(m_bank->isOpen());
}

void TestFeedbackInMainWindow::cleanup()
{
    SqliteClass::instance()->setWebClient(nullptr);
    m_bank.reset();
}

void TestFeedbackInMainWindow::feedbackDialogOpensInTheSkin()
{
    WindowWithFeedbackDialog window;
    window.receiveSkinDialogColor("pink", "255,127,167,255", "254,242,245,255");
    window.show();
    window.receiveButtonSlot(MainWidget::FeedbackDialog);
    QPointer<FeedBaceDialog> dialog = FeedbackDialogDriver::shown();
    QVERIFY(dialog);
    QVERIFY(!dialog->parent());
    QVERIFY(dialog->isModal());
    QCOMPARE(dialog->windowTitle(), QString("意见反馈"));
    const QImage submit = FeedbackDialogDriver::button(dialog, "pushButton_submit")->grab().toImage();
    // At mid-width, three rows down, the submit button must paint the skin colour 255,127,167.
    QCOMPARE(submit.pixelColor(submit.width() / 2, 3), QColor(255, 127, 167));

    // One at a time: asking again while it shows brings the same dialog.
    window.receiveButtonSlot(MainWidget::FeedbackDialog);
    // The same pointer, so no second dialog was made.
    QCOMPARE(FeedbackDialogDriver::shown(), dialog.data());
    FeedbackDialogDriver::press(dialog, "pushButton_exit");
    QTRY_VERIFY_WITH_TIMEOUT(dialog.isNull(), kEventWaitMs);
    window.receiveButtonSlot(MainWidget::FeedbackDialog);
    QVERIFY(FeedbackDialogDriver::shown());
    // Deleted directly so that no dialog outlives the window on the stack.
    delete FeedbackDialogDriver::shown();
}

void TestFeedbackInMainWindow::outboxIsSentAfterStartUp_data()
{
    QTest::addColumn<bool>("serviceUp");
    QTest::newRow("service up") << true;
    QTest::newRow("service down") << false;
}

void TestFeedbackInMainWindow::outboxIsSentAfterStartUp()
{
    QFETCH(bool, serviceUp);
    TempWorkDir folder;
    SqliteClass *database = SqliteClass::instance();
    // Type codes 002 and 003 are the ones the outbox query below counts; both inserts must return
    // 0.
    QCOMPARE(database->insertFeedbackLog("离线反馈", "002", "2026-12-01 09:30:00"), 0);
    QCOMPARE(database->insertErrorReportLog("答案应为B", "003", 1, 102, "题干"), 0);
    LoopbackHttpServer server;
    QVERIFY(server.listen());
    // Every request gets status 200 with a JSON body whose status is 0.
    server.setReply(200, R"({"status":0})");
    PublicData::writeConfig("WebService/ApiHost", server.baseUrl());
    // Closing after baseUrl was written leaves the address configured but unreachable.
    if (!serviceUp)
        server.close();
    // As the program's start installs it.
    database->setWebClient(new WebServiceClient);

    MainWidget window;
    // A 100 ms wait with no requests shows that building the window alone sends nothing.
    QTest::qWait(100);
    QCOMPARE(server.requests().size(), 0);
    window.receiveStaredOK();

    const QString outbox = "select count(*) from tQueLog where type in ('002', '003')";
    if (serviceUp) {
        // With the service up, both rows leave the outbox and arrive in order, feedback first and
        // then the error report, each carrying a field it was stored with.
        QTRY_COMPARE_WITH_TIMEOUT(SmallBankCopy::scalar(outbox).toInt(), 0, kEventWaitMs);
        QCOMPARE(server.requests().size(), 2);
        QCOMPARE(server.requests().at(0).path, QByteArray("/other/feedback.php"));
        QVERIFY(LoopbackHttpServer::formItems(server.requests().at(0).query)
                    .contains(qMakePair(QString("addTime"), QString("2026-12-01 09:30:00"))));
        QCOMPARE(server.requests().at(1).path, QByteArray("/other/conError.php"));
        QVERIFY(LoopbackHttpServer::formItems(server.requests().at(1).query)
                    .contains(qMakePair(QString("queId"), QString("102"))));
    } else {
        // With the service down, both rows are still queued after a second.
        QTest::qWait(1000);
        QCOMPARE(SmallBankCopy::scalar(outbox).toInt(), 2);
    }
}

QTEST_MAIN(TestFeedbackInMainWindow)
#include "TestFeedbackInMainWindow.moc"
