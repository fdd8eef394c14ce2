/*
 * Checks that the error-report button of a question cell, in ScrollAreaCellForm and in
 * SingleQuestionModelFrom, opens the feedback dialog for that question. With the service
 * unreachable, the report is stored as a type '003' row in tQueLog. init points the configured
 * host at a port that has just closed. reportOffline fills in the dialog and reads the stored row.
 * outboxIsSentLater then points the host at a live loopback server, sends the outbox and checks
 * the request and that the row is gone. cleanup deletes any feedback dialogs left open, so each
 * test starts with none shown.
 */
#include "core/PublicData.h"
#include "online/WebServiceClient.h"
#include "practice/B1CellOptionForm.h"
#include "practice/ScrollAreaCellForm.h"
#include "practice/SingleQuestionModelFrom.h"

#include <QLayout>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include "CellTestBank.h"
#include "PracticeFormFixture.h"
#include "support/EventWait.h"
#include "support/FeedbackDialogDriver.h"
#include "support/LoopbackHttpServer.h"
#include "support/TempWorkDir.h"

// The "纠错" action of a question cell opens a question-error report about that
// question, from the question container (records, exam windows) and from the
// practice form; a report the service could not take waits in the outbox and
// leaves it once a later run's request was accepted.
class TestErrorReportFromCells : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fromTheContainer_data();
    void fromTheContainer();
    void fromThePracticeForm();

private:
    // Presses the action, writes a report with the service down and returns the stored row's
    // (queId, queText, conType); the dialog must then close.
    void reportOffline(QPushButton *errorButton, int &queId, QString &queText, int &conType);
    // Sends the outbox through a running service and checks the request and the emptied outbox.
    void outboxIsSentLater(int queId, const QString &queText, int conType);

    // Rebuilt in init and dropped in cleanup, so each test starts from a fresh working folder.
    QScopedPointer<TempWorkDir> m_program;
};

namespace
{
const char kSkin[] = "255,127,167,255";
const char kReport[] = "选项C也对";
} // namespace

void TestErrorReportFromCells::init()
{
    m_program.reset(new TempWorkDir);
    PublicData::writeConfig("User/Tel", "13800000000");
    // A port that was listening a moment ago: the connection is refused.
    LoopbackHttpServer gone;
    QVERIFY(gone.listen());
    PublicData::writeConfig("WebService/ApiHost", gone.baseUrl());
}

void TestErrorReportFromCells::cleanup()
{
    QList<FeedBaceDialog *> dialogs;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<FeedBaceDialog *>(widget))
            dialogs << dialog;
    }
    // Dialogs are collected first and deleted afterwards, so the top-level list is not changed
    // while the loop walks it.
    qDeleteAll(dialogs);
    m_program.reset();
}

void TestErrorReportFromCells::reportOffline(QPushButton *errorButton, int &queId, QString &queText, int &conType)
{
    QVERIFY(errorButton);
    QCOMPARE(FeedbackDialogDriver::shown(), nullptr);
    QTest::mouseClick(errorButton, Qt::LeftButton);
    QPointer<FeedBaceDialog> dialog = FeedbackDialogDriver::shown();
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QString("题目纠错"));
    FeedbackDialogDriver::write(dialog, kReport, "13800000000");
    FeedbackDialogDriver::press(dialog, "pushButton_submit");
    QVERIFY(FeedbackDialogDriver::waitForNotice());
    // The dialog reports success even with the service down; the row checked below shows the
    // report was stored.
    QCOMPARE(FeedbackDialogDriver::notice(), QString("提交成功"));
    FeedbackDialogDriver::dismissNotice();
    QTRY_VERIFY_WITH_TIMEOUT(dialog.isNull(), kEventWaitMs);

    QSqlQuery row(SmallBankCopy::connection());
    // The outbox row reuses tQueLog columns: userAnswer holds queText, userFav the conType and
    // userNote the report text. Exactly one such row must exist.
    QVERIFY(row.exec("select queId, userAnswer, userFav, userNote from tQueLog where type = '003'"));
    QVERIFY(row.next());
    queId = row.value(0).toInt();
    queText = row.value(1).toString();
    conType = row.value(2).toInt();
    QCOMPARE(row.value(3).toString(), QString(kReport));
    QVERIFY(!row.next());
}

void TestErrorReportFromCells::outboxIsSentLater(int queId, const QString &queText, int conType)
{
    LoopbackHttpServer server;
    QVERIFY(server.listen());
    // A reply with status 0 is what the check below expects to count as accepted.
    server.setReply(200, R"({"status":0,"msg":"ok"})");
    PublicData::writeConfig("WebService/ApiHost", server.baseUrl());
    SqliteClass::instance()->setWebClient(new WebServiceClient);
    QSignalSpy received(&server, &LoopbackHttpServer::requestReceived);
    // Must return 0 here; the request itself goes out asynchronously, so the test waits for it.
    QCOMPARE(SqliteClass::instance()->submitFeedbackLog(), 0);
    QVERIFY(received.wait(kEventWaitMs));
    QCOMPARE(server.requests().size(), 1);
    QCOMPARE(server.requests().first().path, QByteArray("/other/conError.php"));
    const auto items = LoopbackHttpServer::formItems(server.requests().first().query);
    QVERIFY(items.contains(qMakePair(QString("con"), QString(kReport))));
    QVERIFY(items.contains(qMakePair(QString("conType"), QString::number(conType))));
    QVERIFY(items.contains(qMakePair(QString("queId"), QString::number(queId))));
    QVERIFY(items.contains(qMakePair(QString("queText"), queText)));
    // The row is removed only after the reply is handled, so the count is polled rather than read
    // once.
    QTRY_COMPARE_WITH_TIMEOUT(SmallBankCopy::scalar("select count(*) from tQueLog where type = '003'").toInt(), 0,
                              kEventWaitMs);
    SqliteClass::instance()->setWebClient(nullptr);
}

void TestErrorReportFromCells::fromTheContainer_data()
{
    QTest::addColumn<int>("groupId");
    QTest::addColumn<int>("paperType");
    QTest::addColumn<int>("conType");
    // Group 2: an A1 choice question; 8: a B1 group, reported from its first row.
    QTest::newRow("choice, predicted paper") << 2 << 2 << 1;
    QTest::newRow("choice, other paper") << 2 << 1 << 0;
    QTest::newRow("choice, records list") << 2 << 0 << 0;
    QTest::newRow("matching, predicted paper") << 8 << 2 << 1;
    QTest::newRow("matching, other paper") << 8 << 3 << 0;
}

void TestErrorReportFromCells::fromTheContainer()
{
    QFETCH(int, groupId);
    QFETCH(int, paperType);
    QFETCH(int, conType);
    CellTestBank bank;
    QVERIFY(bank.isOpen());
    MainQuestion *group = bank.group(groupId);
    QVERIFY(group);
    const SubQuestion *question = group->queList.first();

    ScrollAreaCellForm container;
    container.setSkinColor(kSkin, 0);
    container.setPaperType(paperType);
    container.addQuestion(group, 0, 0);
    container.show();
    // The first cell in the container's content layout. For a B1 group the button is on its first
    // B1CellOptionForm row, otherwise on the cell itself.
    QWidget *cell = container.findChild<QWidget *>("scrollAreaWidgetContents")->layout()->itemAt(0)->widget();
    const QList<B1CellOptionForm *> rows = cell->findChildren<B1CellOptionForm *>();
    QWidget *reported = rows.isEmpty() ? cell : rows.first();

    int queId = 0;
    int storedConType = -1;
    QString queText;
    reportOffline(reported->findChild<QPushButton *>("pushButton_error"), queId, queText, storedConType);
    QCOMPARE(queId, question->queId);
    QCOMPARE(queText, question->queText);
    QCOMPARE(storedConType, conType);
    outboxIsSentLater(queId, queText, conType);
}

void TestErrorReportFromCells::fromThePracticeForm()
{
    PracticeFormFixture fixture;
    QVERIFY(fixture.isOpen());
    PublicData::writeConfig("User/Tel", "13800000000");
    SingleQuestionModelFrom form;
    form.setSkinColor(kSkin);
    form.show();
    form.initData(fixture.section(111), 0, QString());
    // Waits until the form has loaded and numbered its page as "1".
    QTRY_COMPARE_WITH_TIMEOUT(PracticeFormFixture::numbers(form), QStringList{"1"}, kEventWaitMs);
    QWidget *cell = PracticeFormFixture::page(form)->itemAt(0)->widget();
    // The first row of this query is the question the form is expected to show first, ordered by
    // question type, group, ord and queId, with deleted questions left out.
    const int shownId = SmallBankCopy::scalar("select tQue.queId from tCateList, tQue where tCateList.cateId = 111 "
                                              "and tCateList.cateListId = tQue.cateListId and tQue.IsDel != '1' "
                                              "order by tCateList.queTypeId, tQue.cateListId, tQue.ord, tQue.queId")
                            .toInt();

    int queId = 0;
    int conType = -1;
    QString queText;
    reportOffline(cell->findChild<QPushButton *>("pushButton_error"), queId, queText, conType);
    // The practice form never reports a predicted paper.
    QCOMPARE(conType, 0);
    QCOMPARE(queId, shownId);
    QCOMPARE(queText,
             SmallBankCopy::scalar(QString("select queText from tQue where queId = %1").arg(shownId)).toString());
    outboxIsSentLater(queId, queText, conType);
}

QTEST_MAIN(TestErrorReportFromCells)
#include "TestErrorReportFromCells.moc"
