#include "app/MainWidget.h"
#include "dialogs/MyMessageBox.h"
#include "support/MainWidgetWithStandIns.h"
#include "support/SmallBankCopy.h"
#include "support/TempWorkDir.h"

#include <QLabel>
#include <QtTest>

namespace
{
// The notice expected whenever a picked date is refused: today, a past day or an invalid date.
const char kPassed[] = "考试时间已过期,请重新设置.";

// Global because the message handler is a plain function; cleared before each capture.
QStringList g_messages;

void captureMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_messages << message;
}

// The text of the notice box that is showing, empty when none is.
QString visibleNotice()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *notice = qobject_cast<MyMessageBox *>(widget)) {
            if (notice->isVisible())
                return notice->findChild<QLabel *>("label_message")->text();
        }
    }
    return QString();
}
} // namespace

// The exam date: storing the date the learner picked, with the countdown of the
// home page, and showing the stored date when the dialog opens.
class TestExamDate : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void saving_data();
    void saving();
    void opening_data();
    void opening();
    void failedStoreIsToldAndLogged();

private:
    // Created in init and deleted in cleanup in the reverse order: window, then bank, then folder.
    TempWorkDir *m_folder = nullptr;
    SmallBankCopy *m_bank = nullptr;
    MainWidgetWithStandIns *m_window = nullptr;
};

void TestExamDate::initTestCase()
{
    QVERIFY2(!DemoBankFixture::smallBankFolder().isEmpty(), "the demo bank is needed");
}

void TestExamDate::init()
{
    m_folder = new TempWorkDir;
    m_bank = new SmallBankCopy;
    QVERIFY(m_bank->isOpen());
    m_window = new MainWidgetWithStandIns;
    // Skin name, then two RGBA strings, given before the window is shown.
    m_window->receiveSkinDialogColor("blue", "95,182,2,255", "239,245,233,255");
    m_window->show();
    // The home page's upper half carries the countdown.
    m_window->receiveButtonSlot(MainWidget::HomePage);
    QVERIFY(m_window->upper);
}

void TestExamDate::cleanup()
{
    delete m_window;
    delete m_bank;
    delete m_folder;
}

void TestExamDate::saving_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("countdown");
    QTest::addColumn<QString>("notice");

    // Rows are built from today's date, so they hold on any day; only strictly future dates are
    // stored, and the countdown gives the day difference, e.g. today plus 3 shows 3天.
    const QDate today = QDate::currentDate();
    // A refused date stores nothing (a null QVariant), adds no countdown and shows kPassed.
    QTest::newRow("today") << today << QVariant() << "" << kPassed;
    QTest::newRow("tomorrow") << today.addDays(1) << QVariant(today.addDays(1).toString("yyyy-MM-dd"))
                              << "距离考试还有1天"
                              << "";
    QTest::newRow("in three days") << today.addDays(3) << QVariant(today.addDays(3).toString("yyyy-MM-dd"))
                                   << "距离考试还有3天"
                                   << "";
    QTest::newRow("past") << today.addDays(-5) << QVariant() << "" << kPassed;
    QTest::newRow("no date") << QDate() << QVariant() << "" << kPassed;
}

void TestExamDate::saving()
{
    QFETCH(QDate, date);
    QFETCH(QVariant, stored);
    QFETCH(QString, countdown);
    QFETCH(QString, notice);

    m_window->receiveDateTime(date);
    QCOMPARE(SmallBankCopy::storedExamDate(), stored);
    // examTimeTexts records each countdown text the window shows, so a refused date leaves it
    // empty and an accepted one adds exactly the expected line.
    QCOMPARE(m_window->examTimeTexts, countdown.isEmpty() ? QStringList() : QStringList{countdown});
    QCOMPARE(visibleNotice(), notice);

    // A second date replaces the first; a refused one keeps it.
    const QDate later = QDate::currentDate().addDays(10);
    m_window->receiveDateTime(later);
    QCOMPARE(SmallBankCopy::storedExamDate(), QVariant(later.toString("yyyy-MM-dd")));
    m_window->receiveDateTime(QDate::currentDate());
    QCOMPARE(SmallBankCopy::storedExamDate(), QVariant(later.toString("yyyy-MM-dd")));
}

void TestExamDate::opening_data()
{
    QTest::addColumn<bool>("hasRow");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QDate>("shown"); // the date the dialog shows, invalid for none
    QTest::addColumn<QString>("countdown");

    const QDate today = QDate::currentDate();
    const auto text = [](const QDate &date) { return date.toString("yyyy-MM-dd"); };
    // With no ConfigTable row at all, the dialog opens on an invalid date and nothing is stored
    // afterwards.
    QTest::newRow("no row") << false << "" << QDate() << "";
    QTest::newRow("in three days") << true << text(today.addDays(3)) << today.addDays(3) << "距离考试还有3天";
    // Today or an earlier day still fills the dialog but shows no countdown.
    QTest::newRow("today") << true << text(today) << today << "";
    QTest::newRow("past") << true << text(today.addDays(-2)) << today.addDays(-2) << "";
    QTest::newRow("empty") << true << "" << QDate() << "";
    // Malformed text, whether it has no dashes, only two parts, or a day that does not exist such
    // as 30 February, gives an invalid date.
    QTest::newRow("no dashes") << true << "garbage" << QDate() << "";
    QTest::newRow("two parts") << true << "2030-05" << QDate() << "";
    QTest::newRow("impossible day") << true << "2030-02-30" << QDate() << "";
}

void TestExamDate::opening()
{
    QFETCH(bool, hasRow);
    QFETCH(QString, stored);
    QFETCH(QDate, shown);
    QFETCH(QString, countdown);
    if (hasRow) {
        SqliteData values;
        values.value1 = stored;
        // The stored text is written raw into the row, and 0 is the result the test demands.
        QCOMPARE(SqliteClass::instance()->setConfigTableRow("ExamTime", &values), 0);
    }

    m_window->receiveButtonSlot(MainWidget::ExamDateDialog);

    StandInDialog *dialog = m_window->dialog(MainWidget::ExamDateDialog);
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->examDate, shown);
    QCOMPARE(m_window->examTimeTexts, countdown.isEmpty() ? QStringList() : QStringList{countdown});
    // Opening the dialog must leave the home page current.
    QCOMPARE(m_window->currentPage(), int(MainWidget::HomePage));
    // Opening stores nothing.
    QCOMPARE(SmallBankCopy::storedExamDate(), hasRow ? QVariant(stored) : QVariant());
}

void TestExamDate::failedStoreIsToldAndLogged()
{
    // With ConfigTable gone, the next write fails inside the database engine.
    QVERIFY(SmallBankCopy::exec({"drop table ConfigTable"}));
    g_messages.clear();
    // The handler is swapped in only around the one call and the previous one is restored, so
    // output outside it is not captured.
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    m_window->receiveDateTime(QDate::currentDate().addDays(4));
    qInstallMessageHandler(previous);

    // The notice's own drawing may log as well; the engine's text is logged once.
    const QStringList errors = g_messages.filter(QRegularExpression("^\\[Error:\\]"));
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains("no such table"), qPrintable(errors.first()));
    // A failed store adds no countdown.
    QVERIFY(m_window->examTimeTexts.isEmpty());
    QCOMPARE(visibleNotice(), QString("考试日期没有保存:写入磁盘时出错."));

    // Without its table the dialog opens without a date.
    m_window->receiveButtonSlot(MainWidget::ExamDateDialog);
    QVERIFY(m_window->dialog(MainWidget::ExamDateDialog)->isVisible());
    QCOMPARE(m_window->dialog(MainWidget::ExamDateDialog)->examDate, QDate());
}

QTEST_MAIN(TestExamDate)
#include "TestExamDate.moc"
