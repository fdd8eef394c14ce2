/*
 * Tests the feedback and question-error dialog end to end against a loopback HTTP server, a
 * temporary work directory and a small copy of the question bank, all created fresh by init and
 * released by cleanup. Each test opens a dialog through open(), fills it and presses its buttons
 * with FeedbackDialogDriver, then checks three things: the form fields the server received, the
 * single notice box shown to the learner, and the rows left in the bank's tQueLog table with type
 * 002 or 003. Data-driven slots build rows that cover service replies, broken replies, storage
 * failures and empty fields.
 */
#include "core/PublicData.h"
#include "core/SecretSettings.h"
#include "db/SqliteClass.h"
#include "online/ui/FeedBaceDialog.h"
#include "support/EventWait.h"
#include "support/FeedbackDialogDriver.h"
#include "support/LoopbackHttpServer.h"
#include "support/MisbehavingReplies.h"
#include "support/ReportingService.h"
#include "support/ServiceStatusReplies.h"
#include "support/SmallBankCopy.h"
#include "support/TempWorkDir.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

// The feedback and question-error dialog against a loopback web service: every
// submission ends in one outcome the learner sees, reports the service cannot take
// wait in the bank's outbox, and a report that cannot be kept is never called sent.
class TestFeedbackDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void outcomes_data();
    void outcomes();
    void misbehavingServiceKeepsTheReport_data();
    void misbehavingServiceKeepsTheReport();
    void longRefusalIsCutToABoxOfNormalSize_data();
    void longRefusalIsCutToABoxOfNormalSize();
    void refusalLeavesTheDialogForAnotherTry();
    void failedStore_data();
    void failedStore();
    void emptyFields_data();
    void emptyFields();
    void telephone();
    void clearingKeepsTheTelephone();
    void submitWaitsForTheOutcome();
    void tricklingReplyEndsAtTheDeadline_data();
    void tricklingReplyEndsAtTheDeadline();
    void closingWhilePendingKeepsTheReport_data();
    void closingWhilePendingKeepsTheReport();
    void errorReportTitle();
    void startsOnTheMessageAndTabLeavesIt_data();
    void startsOnTheMessageAndTabLeavesIt();
    void placeholderIsLighterThanANumber();

private:
    // Creates a visible, parentless dialog with the pink skin; only the question-error kind gets
    // question info. Dialogs that are still open are deleted by cleanup, and tests hold them in
    // QPointer because a dialog may delete itself after its notice.
    FeedBaceDialog *open(int kind);
    // Releases the server; m_server stays null until the next init, so a test that calls this must
    // not touch m_server afterwards.
    void takeServiceDown();
    // Returns the form fields of the latest request, waiting up to kEventWaitMs only if none has
    // arrived yet; on timeout it returns an empty list, so the callers' contains checks fail
    // instead of crashing.
    QList<QPair<QString, QString>> waitForItems();

    // Reset and recreated by init for every test function and every data row, so no test sees
    // another's files, bank rows or server routes.
    QScopedPointer<TempWorkDir> m_program;
    QScopedPointer<SmallBankCopy> m_bank;
    // Null after takeServiceDown.
    QScopedPointer<LoopbackHttpServer> m_server;
};

using Items = QList<QPair<QString, QString>>;
using Driver = FeedbackDialogDriver;

namespace
{
// The telephone number passed to setUpReportingService; tests expect it as the stored user number
// and as the field's initial text.
const char kTel[] = "13912345678";
// Skin colour handed to the dialog; errorReportTitle expects its first three numbers as the button
// fill.
const char kPink[] = "255,127,167,255";
const int kQueId = 104;
const char kQueText[] = "下颌第一磨牙的根数";
// Value of the httpStatus column meaning the server is shut down before submitting.
const int kOfflineRow = -1;

// Expected value of the "key" form field: the MD5 of the signing key followed by "client", as
// lowercase hex in Latin-1.
QString key()
{
    return QString::fromLatin1(
        QCryptographicHash::hash((SecretSettings::requestSigningKey() + "client").toLatin1(), QCryptographicHash::Md5)
            .toHex());
}

// Local time in the same text form the outbox stores, so a lexical comparison of two such strings
// orders them in time.
QString now()
{
    return QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss");
}
} // namespace

void TestFeedbackDialog::init()
{
    // Created in the order workdir, bank, server; cleanup releases them in reverse.
    m_program.reset(new TempWorkDir);
    m_bank.reset(new SmallBankCopy);
    QVERIFY(m_bank->isOpen());
    m_server.reset(new LoopbackHttpServer);
    // Fails the test in init if the routes or user number cannot be set up, so no test runs
    // against a half-prepared service.
    QVERIFY(setUpReportingService(*m_server, kTel));
}

void TestFeedbackDialog::cleanup()
{
    // A dialog takes its message box with it, so the list is read first.
    QList<FeedBaceDialog *> dialogs;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<FeedBaceDialog *>(widget))
            dialogs << dialog;
    }
    // Dialogs are deleted before the server and bank they may still be using are released.
    qDeleteAll(dialogs);
    m_server.reset();
    m_bank.reset();
    m_program.reset();
}

FeedBaceDialog *TestFeedbackDialog::open(int kind)
{
    auto *dialog = new FeedBaceDialog;
    dialog->setSkinColor(kPink);
    dialog->setFeedbackType(kind);
    if (kind == FeedBaceDialog::QuestionError)
        dialog->setQuestionInfo(1, kQueId, kQueText);
    dialog->show();
    return dialog;
}

void TestFeedbackDialog::takeServiceDown()
{
    // A port that was listening a moment ago: the connection is refused.
    m_server.reset();
}

Items TestFeedbackDialog::waitForItems()
{
    if (m_server->requests().isEmpty()) {
        QSignalSpy received(m_server.data(), &LoopbackHttpServer::requestReceived);
        received.wait(kEventWaitMs);
    }
    // Reads requests() again instead of keeping the spy's argument, so a request that arrived
    // before the spy was made is still seen.
    return m_server->requests().isEmpty() ? Items() : LoopbackHttpServer::formItems(m_server->requests().last().query);
}

void TestFeedbackDialog::outcomes_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("httpStatus"); // kOfflineRow: nothing listens
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QString>("outboxType");

    const QString ok = "提交成功";
    // 0 and 1 are the two dialog kinds, as the row names say; stored is the outbox type each kind
    // is expected to write.
    for (int kind : {0, 1}) {
        const QString name = kind == 0 ? "feedback" : "error report";
        const QString stored = kind == 0 ? "002" : "003";
        // A reply with status 0 counts as accepted, shows the success text, closes the dialog and
        // stores nothing.
        QTest::addRow("%s accepted", qPrintable(name))
            << kind << 200 << QByteArray(R"({"status":0,"msg":"好"})") << ok << true << QString();
        // A status 1 refusal shows msg verbatim (the markup checks plain-text display) and keeps
        // the dialog open without storing.
        QTest::addRow("%s refused", qPrintable(name))
            << kind << 200 << QByteArray(R"({"status":1,"msg":"<b>今日已提交</b>"})") << "<b>今日已提交</b>" << false
            << QString();
        // An integer status other than 0 or 1 shows nothing and stores nothing; the dialog stays
        // open.
        QTest::addRow("%s, status neither 0 nor 1", qPrintable(name))
            << kind << 200 << QByteArray(R"({"status":7,"msg":"?"})") << QString() << false << QString();
        // Every reply that is not a JSON status (HTML, empty, cut off, HTTP 500, no server) is
        // treated as unreachable: success notice, dialog closes, report kept in the outbox.
        QTest::addRow("%s, HTML page", qPrintable(name))
            << kind << 200 << QByteArray("<html><body>0</body></html>") << ok << true << stored;
        QTest::addRow("%s, empty reply", qPrintable(name)) << kind << 200 << QByteArray() << ok << true << stored;
        QTest::addRow("%s, truncated reply", qPrintable(name))
            << kind << 200 << QByteArray(R"({"status":0,"msg":"好)") << ok << true << stored;
        QTest::addRow("%s, HTTP error", qPrintable(name))
            << kind << 500 << QByteArray(R"({"status":0})") << ok << true << stored;
        QTest::addRow("%s, service unreachable", qPrintable(name))
            << kind << kOfflineRow << QByteArray() << ok << true << stored;
        // Only an integer status is the service's answer; anything else keeps the report.
        for (const ServiceStatusReply &reply : serviceStatusReplies()) {
            // Worked cases: a non-integer status gives the success text, closes, and stores;
            // integer 0 gives success, closes, no row; integer 1 shows the service's text and
            // stays; any other integer shows nothing and stays.
            const QString notice = !reply.isInteger    ? ok
                                   : reply.status == 0 ? ok
                                   : reply.status == 1 ? QString("服务的说明")
                                                       : QString();
            QTest::addRow("%s, status %s", qPrintable(name), reply.name)
                << kind << 200 << reply.body << notice << (!reply.isInteger || reply.status == 0)
                << (reply.isInteger ? QString() : stored);
        }
    }
}

void TestFeedbackDialog::outcomes()
{
    QFETCH(int, kind);
    QFETCH(int, httpStatus);
    QFETCH(QByteArray, body);
    QFETCH(QString, notice);
    QFETCH(bool, closes);
    QFETCH(QString, outboxType);

    // The offline row never sets a reply because the server no longer exists after
    // takeServiceDown.
    if (httpStatus == kOfflineRow)
        takeServiceDown();
    else
        m_server->setReply(httpStatus, body);
    // The bank copy may already hold log rows of other types; the count is compared afterwards to
    // prove exactly zero or one row was added.
    const int rowsBefore = SmallBankCopy::scalar("select count(*) from tQueLog").toInt();
    QPointer<FeedBaceDialog> dialog = open(kind);
    // Leading and trailing spaces and an ampersand check that the text is sent and stored exactly
    // as typed.
    const QString message = "  第3题 答案 & 解析不符 ";
    Driver::write(dialog, message, "13700000001");
    // Taken just before submitting; with after it brackets the userTime the outbox row must carry.
    const QString before = now();
    Driver::press(dialog, "pushButton_submit");

    // Skipped offline because waitForItems would dereference the released server.
    if (httpStatus != kOfflineRow) {
        // What the service got: the text as typed (not trimmed), the signing key, the number typed.
        const Items items = waitForItems();
        QVERIFY(items.contains(qMakePair(QString("con"), message)));
        QVERIFY(items.contains(qMakePair(QString("key"), key())));
        QVERIFY(items.contains(qMakePair(QString("userTel"), QString("13700000001"))));
        if (kind == 1) {
            QVERIFY(items.contains(qMakePair(QString("conType"), QString("1"))));
            QVERIFY(items.contains(qMakePair(QString("queId"), QString::number(kQueId))));
            QVERIFY(items.contains(qMakePair(QString("queText"), QString(kQueText))));
        }
    }
    // No notice expected: the submit button coming back enabled marks the end of the request, and
    // the short wait gives a late box time to appear before checking none did.
    if (notice.isEmpty()) {
        QTRY_VERIFY_WITH_TIMEOUT(Driver::button(dialog, "pushButton_submit")->isEnabled(), kEventWaitMs);
        QTest::qWait(50);
        QCOMPARE(Driver::notice(), QString());
        QVERIFY(dialog && dialog->isVisible());
        return;
    }
    QVERIFY(Driver::waitForNotice());
    const QString after = now();
    QTest::qWait(50);
    // Exactly one box, so the outcome is not reported twice.
    QCOMPARE(Driver::boxes().size(), 1);
    QCOMPARE(Driver::notice(), notice);
    // The service's text is shown as it is, never as markup.
    QCOMPARE(Driver::boxes().first()->findChild<QLabel *>("label_message")->textFormat(), Qt::PlainText);

    QSqlQuery rows(SmallBankCopy::connection());
    // Ordered by logId so the single new row is read first; the second next() below proves there
    // is no other.
    QVERIFY(rows.exec("select type, userNote, userTime, queId, userAnswer, userFav from tQueLog where type in "
                      "('002', '003') order by logId"));
    if (outboxType.isEmpty()) {
        QVERIFY(!rows.next());
    } else {
        QVERIFY(rows.next());
        QCOMPARE(rows.value(0).toString(), outboxType);
        QCOMPARE(rows.value(1).toString(), message);
        if (outboxType == "002") {
            const QString time = rows.value(2).toString();
            // Both bounds are strings in now()'s format, e.g. "2… 10:00:01" between "… 10:00:00"
            // and "… 10:00:02" compares correctly as text.
            QVERIFY2(time >= before && time <= after, qPrintable(time));
        } else {
            // Error reports store the question's id and text, with userFav set to 1.
            QCOMPARE(rows.value(3).toInt(), kQueId);
            QCOMPARE(rows.value(4).toString(), QString(kQueText));
            QCOMPARE(rows.value(5).toInt(), 1);
        }
        QVERIFY(!rows.next());
    }
    QCOMPARE(SmallBankCopy::scalar("select count(*) from tQueLog").toInt(),
             rowsBefore + (outboxType.isEmpty() ? 0 : 1));

    // The dialog waits for the learner to read the notice.
    QVERIFY(dialog && dialog->isVisible());
    // Closing happens only after the learner dismisses the notice.
    Driver::dismissNotice();
    if (closes) {
        QTRY_VERIFY_WITH_TIMEOUT(dialog.isNull(), kEventWaitMs);
    } else {
        QTest::qWait(50);
        QVERIFY(dialog && dialog->isVisible());
        // After a refusal the message is still there for another try.
        QCOMPARE(Driver::text(dialog), message);
    }
    // Dismissing leaves no further box behind.
    QCOMPARE(Driver::notice(), QString());
}

void TestFeedbackDialog::misbehavingServiceKeepsTheReport_data()
{
    // Rows come from addMisbehavingReplyRows and each supplies a route column.
    addMisbehavingReplyRows();
}

void TestFeedbackDialog::misbehavingServiceKeepsTheReport()
{
    QFETCH(LoopbackHttpServer::Route, route);
    // Called before the dialog is opened, so the dialog is created with this time limit already in
    // place.
    useRequestTimeLimitFor(route);
    m_server->setRoute("/other/feedback.php", route);
    QPointer<FeedBaceDialog> dialog = open(FeedBaceDialog::Feedback);
    Driver::write(dialog, "网络不好时写的", kTel);
    Driver::press(dialog, "pushButton_submit");
    // Told as when the service cannot be reached, and kept for a later start.
    QVERIFY(QTest::qWaitFor([] { return !Driver::notice().isEmpty(); }, kEventWaitMs));
    QCOMPARE(Driver::notice(), QString("提交成功"));
    // Exactly one feedback row with this text, so the report was kept once and not duplicated.
    QCOMPARE(SmallBankCopy::scalar("select count(*) from tQueLog where type = '002' and userNote = '网络不好时写的'")
                 .toInt(),
             1);
    Driver::dismissNotice();
    QTRY_VERIFY_WITH_TIMEOUT(dialog.isNull(), kEventWaitMs);
}

void TestFeedbackDialog::longRefusalIsCutToABoxOfNormalSize_data()
{
    QTest::addColumn<QString>("msg");
    // Each row's msg is far longer than a box can show; the last row uses 50,000 characters that
    // each take two UTF-16 units, 100,000 units in all.
    QTest::newRow("one word of 100,000 letters") << QString(100000, 'w');
    QTest::newRow("100,000 Chinese characters") << QString(100000, QChar(0x8BF7));
    QTest::newRow("words") << QString("too many requests ").repeated(5000);
    QTest::newRow("characters beyond 16 bits") << QString::fromUtf8("\U0001F600").repeated(50000);
}

void TestFeedbackDialog::longRefusalIsCutToABoxOfNormalSize()
{
    QFETCH(QString, msg);
    m_server->setReply(200, QJsonDocument(QJsonObject{{"status", 1}, {"msg", msg}}).toJson());
    QPointer<FeedBaceDialog> dialog = open(FeedBaceDialog::Feedback);
    Driver::write(dialog, "再试一次", kTel);
    Driver::press(dialog, "pushButton_submit");
    QVERIFY(Driver::waitForNotice());
    const QString shown = Driver::notice();
    QString visible = shown;
    // Zero-width spaces may be inserted to allow wrapping; they are removed before counting what
    // the learner sees.
    visible.remove(QChar(0x200B));
    // At most 200 characters plus the ellipsis; the check above 100 below keeps the cut from being
    // trivially short.
    QVERIFY2(visible.size() <= 201, qPrintable(QString::number(visible.size())));
    QVERIFY(visible.endsWith(QChar(0x2026)));
    // Without the ellipsis the shown text must be an unchanged prefix of the message, e.g. 200 'w'
    // followed by the ellipsis.
    QVERIFY(msg.startsWith(visible.chopped(1)));
    QVERIFY(visible.size() > 100);
    // The box keeps about the size of its form, its button on the screen.
    MyMessageBox *box = Driver::boxes().first();
    QTRY_VERIFY_WITH_TIMEOUT(box->isVisible(), kEventWaitMs);
    QVERIFY2(box->width() <= 800 && box->height() <= 600,
             qPrintable(QString("%1 x %2").arg(box->width()).arg(box->height())));
    // Every line of it shows: the label is as tall as its wrapped text.
    const QLabel *label = box->findChild<QLabel *>("label_message");
    // heightForWidth gives the height needed at the label's current width, so a shorter label
    // would clip wrapped lines.
    QVERIFY2(label->height() >= label->heightForWidth(label->width()),
             qPrintable(QString("%1 < %2").arg(label->height()).arg(label->heightForWidth(label->width()))));
    Driver::dismissNotice();
    QVERIFY(dialog && dialog->isVisible());
    // A refusal is the service's answer, so nothing is stored.
    QCOMPARE(SmallBankCopy::scalar("select count(*) from tQueLog where type = '002'").toInt(), 0);
}

void TestFeedbackDialog::refusalLeavesTheDialogForAnotherTry()
{
    m_server->setReply(200, R"({"status":1,"msg":"稍后再试"})");
    QPointer<FeedBaceDialog> dialog = open(FeedBaceDialog::Feedback);
    Driver::write(dialog, "第一次", kTel);
    Driver::press(dialog, "pushButton_submit");
    QVERIFY(Driver::waitForNotice());
    Driver::dismissNotice();

    m_server->setReply(200, R"({"status":0})");
    Driver::press(dialog, "pushButton_submit");
    QVERIFY(Driver::waitForNotice());
    QCOMPARE(Driver::notice(), QString("提交成功"));
    // Two requests: the refusal and the retry; the dialog sent again rather than reusing the old
    // reply.
    QCOMPARE(m_server->requests().size(), 2);
    // Compares the last field with a pair built from its own value, so only its name is checked:
    // addTime is the last form field.
    QCOMPARE(
        LoopbackHttpServer::formItems(m_server->requests().last().query).last(),
        qMakePair(QString("addTime"), LoopbackHttpServer::formItems(m_server->requests().last().query).last().second));
    // The retry resends the text kept in the dialog after the refusal.
    QVERIFY(LoopbackHttpServer::formItems(m_server->requests().last().query)
                .contains(qMakePair(QString("con"), QString("第一次"))));
    Driver::dismissNotice();
    QTRY_VERIFY_WITH_TIMEOUT(dialog.isNull(), kEventWaitMs);
}

void TestFeedbackDialog::failedStore_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("told");
    const QString plain = QStringLiteral("提交失败,请稍后重试.");
    // Storage is broken three ways while the service is down, so the outbox is the only place the
    // report could go; only a full disk gets its own message.
    QTest::newRow("feedback, bank closed") << 0 << "bank closed" << plain;
    QTest::newRow("error report, outbox table gone") << 1 << "table gone" << plain;
    QTest::newRow("feedback, disk full") << 0 << "disk full" << QStringLiteral("提交失败:磁盘空间不足,请稍后重试.");
}

void TestFeedbackDialog::failedStore()
{
    QFETCH(int, kind);
    QFETCH(QString, failure);
    QFETCH(QString, told);

    // With the server gone every submission takes the store path.
    takeServiceDown();
    if (failure == QLatin1String("bank closed"))
        SqliteClass::instance()->closeDatabase();
    else if (failure == QLatin1String("table gone"))
        QVERIFY(SmallBankCopy::exec({"drop table tQueLog"}));
    else
        QVERIFY(SmallBankCopy::failWritesAsOnAFullDisk({"tQueLog"}));
    QPointer<FeedBaceDialog> dialog = open(kind);
    Driver::write(dialog, "请保留这段文字", kTel);
    Driver::press(dialog, "pushButton_submit");

    QVERIFY(Driver::waitForNotice());
    QTest::qWait(50);
    QCOMPARE(Driver::boxes().size(), 1);
    QCOMPARE(Driver::notice(), told);
    Driver::dismissNotice();
    QTest::qWait(50);
    // A report that could not be kept leaves the dialog open with the text intact and submit
    // usable again.
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(Driver::text(dialog), QString("请保留这段文字"));
    QVERIFY(Driver::button(dialog, "pushButton_submit")->isEnabled());
    QCOMPARE(Driver::notice(), QString());
}

void TestFeedbackDialog::emptyFields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("telephone");
    QTest::addColumn<QString>("notice");
    // With both fields empty the message check wins, so the message is checked before the
    // telephone.
    QTest::newRow("no message") << "" << kTel << "输入的信息不能为空";
    QTest::newRow("no message, no telephone") << ""
                                              << ""
                                              << "输入的信息不能为空";
    QTest::newRow("no telephone") << "有话说"
                                  << ""
                                  << "联系方式不能为空";
}

void TestFeedbackDialog::emptyFields()
{
    QFETCH(QString, text);
    QFETCH(QString, telephone);
    QFETCH(QString, notice);

    QPointer<FeedBaceDialog> dialog = open(FeedBaceDialog::Feedback);
    Driver::write(dialog, text, telephone);
    Driver::press(dialog, "pushButton_submit");
    // Checked with no wait: validation happens synchronously inside the button press.
    QCOMPARE(Driver::notice(), notice);
    Driver::dismissNotice();
    QTest::qWait(100);
    QVERIFY(dialog && dialog->isVisible());
    QVERIFY(m_server->requests().isEmpty());
    // The stored number is still kTel, so an empty telephone field is not written back to the
    // config.
    QCOMPARE(PublicData::readConfig("User/Tel"), QString(kTel));
}

void TestFeedbackDialog::telephone()
{
    // Filled from the user's number; letters cannot be typed, and the number typed becomes the user's.
    QPointer<FeedBaceDialog> dialog = open(FeedBaceDialog::Feedback);
    QLineEdit *field = Driver::telephoneField(dialog);
    QCOMPARE(field->text(), QString(kTel));
    field->clear();
    // Only digits are accepted: of "13a5b-0 1x" the field keeps 1, 3, 5, 0, 1.
    QTest::keyClicks(field, "13a5b-0 1x");
    QCOMPARE(field->text(), QString("13501"));

    // A refusal is enough here: the number is saved when submitting, whatever the outcome.
    m_server->setReply(200, R"({"status":1,"msg":"x"})");
    // Typed through the input-method path so the message is entered as composed text.
    InputMethodTyping::type(dialog->findChild<QTextEdit *>("textEdit"), "号码");
    Driver::press(dialog, "pushButton_submit");
    QVERIFY(waitForItems().contains(qMakePair(QString("userTel"), QString("13501"))));
    QCOMPARE(PublicData::readConfig("User/Tel"), QString("13501"));
    QVERIFY(Driver::waitForNotice());
    Driver::dismissNotice();
    // Deleting through the QPointer lets it be reused for the next dialog.
    delete dialog;

    // A number that is not one is not offered.
    PublicData::writeConfig("User/Tel", "13a");
    // The stored "13a" contains a letter, so the field starts empty rather than with a number it
    // could not accept.
    dialog = open(FeedBaceDialog::Feedback);
    QCOMPARE(Driver::telephoneField(dialog)->text(), QString());
}

void TestFeedbackDialog::clearingKeepsTheTelephone()
{
    QPointer<FeedBaceDialog> dialog = open(FeedBaceDialog::Feedback);
    Driver::write(dialog, "写错了", "13600000000");
    Driver::press(dialog, "pushButton_clear");
    // Clear empties only the message and leaves the dialog open.
    QCOMPARE(Driver::text(dialog), QString());
    QCOMPARE(Driver::telephoneField(dialog)->text(), QString("13600000000"));
    QVERIFY(dialog->isVisible());
}

void TestFeedbackDialog::submitWaitsForTheOutcome()
{
    LoopbackHttpServer::Route slow;
    slow.body = R"({"status":1,"msg":"慢"})";
    // The 400 ms delay keeps the first request pending while the second press happens.
    slow.delayMs = 400;
    m_server->setRoute("/other/feedback.php", slow);
    QPointer<FeedBaceDialog> dialog = open(FeedBaceDialog::Feedback);
    Driver::write(dialog, "只发一次", kTel);
    Driver::press(dialog, "pushButton_submit");
    QVERIFY(!Driver::button(dialog, "pushButton_submit")->isEnabled());
    // Pressing the disabled button does nothing, which the single request below confirms.
    Driver::press(dialog, "pushButton_submit");
    QVERIFY(Driver::waitForNotice());
    QCOMPARE(Driver::notice(), QString("慢"));
    QCOMPARE(m_server->requests().size(), 1);
    // Enabled again once the outcome is shown.
    QVERIFY(Driver::button(dialog, "pushButton_submit")->isEnabled());
}

void TestFeedbackDialog::tricklingReplyEndsAtTheDeadline_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("outboxType");
    QTest::newRow("feedback") << int(FeedBaceDialog::Feedback) << "/other/feedback.php"
                              << "002";
    QTest::newRow("error report") << int(FeedBaceDialog::QuestionError) << "/other/conError.php"
                                  << "003";
}

// One byte now and then never stalls the connection: the whole-request deadline ends it, and
// until then Submit is drawn as a button that cannot be pressed.
void TestFeedbackDialog::tricklingReplyEndsAtTheDeadline()
{
    QFETCH(int, kind);
    QFETCH(QString, path);
    QFETCH(QString, outboxType);
    // A 1.5 s whole-request deadline, far shorter than the trickled body.
    PublicData::writeConfig("WebService/RequestDeadlineMs", "1500");
    LoopbackHttpServer::Route trickling;
    // About 220 bytes in all; at one byte per 200 ms the body cannot finish before the deadline.
    trickling.body = QByteArray(R"({"status":0,"msg":")") + QByteArray(200, 'x') + R"("})";
    trickling.trickleBytes = 1;
    // The whole body would take 40 s: only the deadline ends the request within the wait below.
    trickling.trickleMs = 200;
    m_server->setRoute(path.toLatin1(), trickling);
    QPointer<FeedBaceDialog> dialog = open(kind);
    // Grabbing before the window is exposed could return an undrawn image.
    QVERIFY(QTest::qWaitForWindowExposed(dialog.data(), kEventWaitMs));
    QPushButton *submit = Driver::button(dialog, "pushButton_submit");
    const QImage enabled = submit->grab().toImage();
    Driver::write(dialog, "慢慢来", kTel);
    Driver::press(dialog, "pushButton_submit");
    QVERIFY(!submit->isEnabled());
    const QImage waiting = submit->grab().toImage();
    // Sampled two pixels from the top in the middle, where the button's fill rather than its label
    // is drawn.
    const QPoint middle(waiting.width() / 2, 2);
    QVERIFY2(waiting.pixelColor(middle) != enabled.pixelColor(middle), qPrintable(waiting.pixelColor(middle).name()));
    QVERIFY(Driver::waitForNotice());
    // The deadline ends the request as if the service were unreachable, so the report is kept
    // under this kind's outbox type.
    QCOMPARE(Driver::notice(), QString("提交成功"));
    QCOMPARE(SmallBankCopy::scalar(QString("select count(*) from tQueLog where type = '%1'").arg(outboxType)).toInt(),
             1);
}

void TestFeedbackDialog::closingWhilePendingKeepsTheReport_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("outboxType");
    QTest::newRow("feedback") << int(FeedBaceDialog::Feedback) << "002";
    QTest::newRow("error report") << int(FeedBaceDialog::QuestionError) << "003";
}

void TestFeedbackDialog::closingWhilePendingKeepsTheReport()
{
    QFETCH(int, kind);
    QFETCH(QString, outboxType);
    LoopbackHttpServer::Route slow;
    slow.body = R"({"status":0})";
    // 300 ms keeps the reply pending long enough for cancel to arrive first.
    slow.delayMs = 300;
    m_server->setRoute(kind == FeedBaceDialog::Feedback ? "/other/feedback.php" : "/other/conError.php", slow);
    QPointer<FeedBaceDialog> dialog = open(kind);
    Driver::write(dialog, "不等了", kTel);
    Driver::press(dialog, "pushButton_submit");
    // Waiting for the request to reach the server makes sure cancel happens while it is in flight.
    QVERIFY(waitForItems().size() > 0);
    Driver::press(dialog, "pushButton_cancel");
    QTRY_VERIFY_WITH_TIMEOUT(dialog.isNull(), kEventWaitMs);
    // The request is abandoned; what the learner wrote waits in the outbox.
    const QString kept =
        QString("select count(*) from tQueLog where type = '%1' and userNote = '不等了'").arg(outboxType);
    QCOMPARE(SmallBankCopy::scalar(kept).toInt(), 1);
    // The reply comes and finds nobody to tell.
    QTest::qWait(600);
    QCOMPARE(Driver::boxes().size(), 0);
    // The late accepted reply does not remove or duplicate the kept row.
    QCOMPARE(SmallBankCopy::scalar(kept).toInt(), 1);
}

void TestFeedbackDialog::errorReportTitle()
{
    QPointer<FeedBaceDialog> feedback = open(FeedBaceDialog::Feedback);
    QCOMPARE(feedback->windowTitle(), QString("意见反馈"));
    QVERIFY(feedback->findChild<QLabel *>("label_title")->text().contains("意见反馈"));
    // Both dialogs are open at once; each keeps its own title.
    QPointer<FeedBaceDialog> report = open(FeedBaceDialog::QuestionError);
    QCOMPARE(report->windowTitle(), QString("题目纠错"));
    QVERIFY(report->findChild<QLabel *>("label_title")->text().contains("题目纠错"));
    // The skin colour fills the three buttons.
    for (const char *name : {"pushButton_clear", "pushButton_cancel", "pushButton_submit"}) {
        const QImage image = Driver::button(report, name)->grab().toImage();
        // Row 3 is read at the middle of the button, inside the fill below the border.
        QCOMPARE(image.pixelColor(image.width() / 2, 3), QColor(255, 127, 167));
    }
}

void TestFeedbackDialog::startsOnTheMessageAndTabLeavesIt_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("feedback") << int(FeedBaceDialog::Feedback);
    QTest::newRow("question error report") << int(FeedBaceDialog::QuestionError);
}

void TestFeedbackDialog::startsOnTheMessageAndTabLeavesIt()
{
    QFETCH(int, kind);
    QPointer<FeedBaceDialog> dialog = open(kind);
    // Focus is checked only once the window is active; before that focusWidget may be another
    // widget.
    QVERIFY(QTest::qWaitForWindowActive(dialog, kEventWaitMs));
    QCOMPARE(QApplication::focusWidget(), dialog->findChild<QTextEdit *>("textEdit"));
    // Space types into the message; it does not close the dialog.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(dialog && dialog->isVisible());
    // Tab goes on to the next control and types nothing into the message.
    auto *message = dialog->findChild<QTextEdit *>("textEdit");
    QTest::keyClick(message, Qt::Key_Tab);
    // The message holds just the space, so Tab moved focus and inserted no tab character.
    QCOMPARE(message->toPlainText(), QStringLiteral(" "));
    QVERIFY(QApplication::focusWidget() != message);
}

void TestFeedbackDialog::placeholderIsLighterThanANumber()
{
    // No number of the user's: the field shows its placeholder.
    PublicData::writeConfig("User/Tel", "");
    QPointer<FeedBaceDialog> dialog = open(FeedBaceDialog::QuestionError);
    QVERIFY(QTest::qWaitForWindowExposed(dialog, kEventWaitMs));
    QLineEdit *field = Driver::telephoneField(dialog);
    QVERIFY(field->text().isEmpty());
    // Returns the lowest lightness inside the field; darker text gives a smaller value.
    const auto darkest = [field] {
        const QImage image = field->grab().toImage();
        // Inside the frame, where only the text is drawn.
        const QRect inside = image.rect().adjusted(4, 4, -4, -4);
        int lightness = 255;
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            for (int x = inside.left(); x <= inside.right(); ++x)
                lightness = qMin(lightness, image.pixelColor(x, y).lightness());
        }
        return lightness;
    };
    const int placeholder = darkest();
    field->setText(kTel);
    const int number = darkest();
    // The placeholder's darkest pixel must be more than 60 lighter than the typed number's, e.g.
    // 160 against 20 passes while 70 against 20 fails.
    QVERIFY2(placeholder > number + 60,
             qPrintable(QStringLiteral("placeholder %1, typed number %2").arg(placeholder).arg(number)));
}

QTEST_MAIN(TestFeedbackDialog)
#include "TestFeedbackDialog.moc"
