/*
 * Checks ProgressDialog's label and bar. setRange and setValue reach the QProgressBar named
 * progressBar, and label_progressbar shows the value over the maximum as a rounded percentage.
 * init creates a fresh dialog for each test.
 */
#include "practice/ProgressDialog.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QtTest>

// The loading dialog: the bar follows the value, the percentage is the value
// over the maximum, and it goes away when closed.
class TestProgressDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void percentage_data();
    void percentage();
    void maximumOfZeroKeepsTheShownPercentage_data();
    void maximumOfZeroKeepsTheShownPercentage();
    void textReplacesTheMessage();
    void closingDeletesTheDialog();

private:
    QString shown() const { return m_dialog->findChild<QLabel *>(QStringLiteral("label_progressbar"))->text(); }
    QProgressBar *bar() const { return m_dialog->findChild<QProgressBar *>(QStringLiteral("progressBar")); }

    // A QPointer, so it turns null once the dialog deletes itself on close, and cleanup's delete
    // then does nothing.
    QPointer<ProgressDialog> m_dialog;
};

void TestProgressDialog::init()
{
    m_dialog = new ProgressDialog;
}

void TestProgressDialog::cleanup()
{
    delete m_dialog;
}

void TestProgressDialog::percentage_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("percent");

    QTest::newRow("a quarter") << 0 << 200 << 50 << QStringLiteral("25%");
    // 1 of 300 is 0.33 percent, which rounds to 0%, and 2 of 300 is 0.67 percent, which rounds to
    // 1%.
    QTest::newRow("a third of a percent rounds down") << 0 << 300 << 1 << QStringLiteral("0%");
    QTest::newRow("two thirds of a percent rounds up") << 0 << 300 << 2 << QStringLiteral("1%");
    QTest::newRow("full") << 0 << 300 << 300 << QStringLiteral("100%");
    // 75 over a maximum of 100 gives 75%, not the 50% that (75 - 50) / (100 - 50) would give.
    QTest::newRow("the minimum takes no part") << 50 << 100 << 75 << QStringLiteral("75%");
}

void TestProgressDialog::percentage()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, value);
    QFETCH(QString, percent);

    // A new dialog shows 0% before any range or value is set.
    QCOMPARE(shown(), QStringLiteral("0%"));
    m_dialog->setRange(minimum, maximum);
    m_dialog->setValue(value);
    QCOMPARE(shown(), percent);
    QCOMPARE(bar()->minimum(), minimum);
    QCOMPARE(bar()->maximum(), maximum);
    QCOMPARE(bar()->value(), value);
}

void TestProgressDialog::maximumOfZeroKeepsTheShownPercentage_data()
{
    QTest::addColumn<bool>("rangeSet");
    QTest::addColumn<int>("before");
    QTest::addColumn<QString>("percent");

    QTest::newRow("before any range") << false << 0 << QStringLiteral("0%");
    QTest::newRow("range 0 to 0") << true << 0 << QStringLiteral("0%");
    QTest::newRow("after an earlier range") << true << 30 << QStringLiteral("30%");
}

void TestProgressDialog::maximumOfZeroKeepsTheShownPercentage()
{
    QFETCH(bool, rangeSet);
    QFETCH(int, before);
    QFETCH(QString, percent);

    // A before value of 0 skips the earlier range. In "after an earlier range", 30 of 100 shows
    // 30%, and setting range 0 to 0 and then values 0 and 5 must leave that 30% unchanged.
    if (before) {
        m_dialog->setRange(0, 100);
        m_dialog->setValue(before);
    }
    if (rangeSet)
        m_dialog->setRange(0, 0);
    m_dialog->setValue(0);
    m_dialog->setValue(5);
    QCOMPARE(shown(), percent);
}

void TestProgressDialog::textReplacesTheMessage()
{
    QLabel *text = m_dialog->findChild<QLabel *>(QStringLiteral("label_text"));
    QCOMPARE(text->text(), QStringLiteral("正在加载请稍候:"));
    m_dialog->setText(QStringLiteral("正在导入题库:"));
    QCOMPARE(text->text(), QStringLiteral("正在导入题库:"));
}

void TestProgressDialog::closingDeletesTheDialog()
{
    QVERIFY(m_dialog->isModal());
    QVERIFY(m_dialog->windowFlags() & Qt::FramelessWindowHint);
    m_dialog->show();
    m_dialog->close();
    // close schedules deferred deletion, so posted DeferredDelete events are sent here to run it
    // before the QPointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(m_dialog.isNull());
}

QTEST_MAIN(TestProgressDialog)
#include "TestProgressDialog.moc"
