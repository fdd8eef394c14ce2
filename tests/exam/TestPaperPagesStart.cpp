/*
 * Checks that a paper row opens its paper in an exam window, and that only one such window can be
 * open at a time, once per kind. trigger turns a test's "how" into a click on the row's start
 * button or a double click on its text label. rowStartsItsPaper follows a window from opening
 * through an immediate hand-in and counts ConfigTable rows whose V2 is the page's paperType()
 * before and after. openWindowOnlyTells keeps the first window open and checks that further starts
 * only raise the message box until that window is closed.
 */
#include "PaperPagesFixture.h"

#include <QPushButton>
#include <QtTest>

#include "dialogs/MyMessageBox.h"
#include "exam/QuestionTypeTipDialog3.h"

// Starting a paper from its row: "试卷入口" and a double click start that row's paper in
// a new exam window of the page's kind, whose hand-in files the report under that kind;
// while an exam window is open both only show the one message and open nothing.
class TestPaperPagesStart : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void rowStartsItsPaper_data();
    void rowStartsItsPaper();
    void openWindowOnlyTells_data();
    void openWindowOnlyTells();

private:
    static void trigger(YaTiCell *row, const QString &how);
};

void TestPaperPagesStart::cleanup()
{
    ExamWindowFixture::closeDialogs();
}

void TestPaperPagesStart::trigger(YaTiCell *row, const QString &how)
{
    // Any how other than "button" double-clicks the row's label_text; the data rows spell that
    // case "double click".
    if (how == QLatin1String("button"))
        QTest::mouseClick(row->findChild<QPushButton *>(QStringLiteral("pushButton_startquestion")), Qt::LeftButton);
    else
        QTest::mouseDClick(row->findChild<QLabel *>(QStringLiteral("label_text")), Qt::LeftButton);
}

void TestPaperPagesStart::rowStartsItsPaper_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("question"); // a question of that paper alone
    // Rows in ord order: predicted (二), (一); secret (一), (二).
    QTest::newRow("predicted, button, first") << "predicted"
                                              << "button" << 0 << "押题版"
                                              << "使用酸蚀剂的主要目的";
    QTest::newRow("predicted, double click, first") << "predicted"
                                                    << "double click" << 0 << "押题版"
                                                    << "使用酸蚀剂的主要目的";
    QTest::newRow("predicted, button, second") << "predicted"
                                               << "button" << 1 << "押题版"
                                               << "牙周膜中数量最多的细胞";
    QTest::newRow("secret, button, first") << "secret"
                                           << "button" << 0 << "密卷版"
                                           << "恒牙中最先萌出的一般是";
    // The title names only the window's kind, so rows of one kind share it and the paper itself is
    // told apart by the question alone.
    QTest::newRow("secret, double click, second") << "secret"
                                                  << "double click" << 1 << "密卷版"
                                                  << "牙龈炎最主要的致病因素";
}

void TestPaperPagesStart::rowStartsItsPaper()
{
    QFETCH(QString, kind);
    QFETCH(QString, how);
    QFETCH(int, row);
    QFETCH(QString, title);
    QFETCH(QString, question);
    PaperPagesFixture fixture(kind);
    QVERIFY(fixture.isOpen());
    fixture.openPapers();
    QCOMPARE(fixture.rows().size(), 2);
    // V2 holds a report's kind, so the count covers every stored report of the page's kind; only
    // the difference before and after the hand-in is checked.
    const QString reportsOfKind =
        QStringLiteral("select count(*) from ConfigTable where V2 = '%1'").arg(fixture.paperType());
    const int reportsBefore = SmallBankCopy::scalar(reportsOfKind).toInt();

    trigger(fixture.rows().at(row), how);

    // Exactly one window must open, and no message box may appear alongside it.
    QCOMPARE(PaperPagesFixture::examWindows().size(), 1);
    NewTalkExamForm *window = PaperPagesFixture::examWindows().first();
    // The window has to be loaded before its title and question are read.
    QVERIFY(PaperPagesFixture::loaded(window));
    QCOMPARE(window->windowTitle(), title);
    QVERIFY2(PaperPagesFixture::shows(window, question), qPrintable(question));
    QVERIFY(ExamWindowFixture::shown<MyMessageBox>().isEmpty());

    // Handed in at once, the paper's report is filed under the page's kind.
    ExamWindowFixture::closeDialogs();
    // Dialogs left over from opening were closed first, so the dialog looked up after submit is
    // the one the submit raised.
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("btn_submit")), Qt::LeftButton);
    // value(0) yields null when no such dialog is shown, which the next check turns into a
    // failure.
    QuestionTypeTipDialog3 *ask = ExamWindowFixture::shown<QuestionTypeTipDialog3>().value(0);
    QVERIFY(ask);
    ExamWindowFixture::press(ask, "btn_confirm");
    // Confirming files exactly one more report under the page's kind.
    QCOMPARE(SmallBankCopy::scalar(reportsOfKind).toInt(), reportsBefore + 1);
}

void TestPaperPagesStart::openWindowOnlyTells_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("how");
    QTest::newRow("predicted, button") << "predicted"
                                       << "button";
    QTest::newRow("predicted, double click") << "predicted"
                                             << "double click";
    QTest::newRow("secret, button") << "secret"
                                    << "button";
    QTest::newRow("secret, double click") << "secret"
                                          << "double click";
}

void TestPaperPagesStart::openWindowOnlyTells()
{
    QFETCH(QString, kind);
    QFETCH(QString, how);
    PaperPagesFixture fixture(kind);
    QVERIFY(fixture.isOpen());
    fixture.openPapers();
    // The first window is always opened with the button, whatever how this row tests; only the
    // later attempts use how.
    trigger(fixture.rows().at(0), QStringLiteral("button"));
    QCOMPARE(PaperPagesFixture::examWindows().size(), 1);
    // A QPointer is held because the window is closed later in the test; it becomes null if that
    // window object is deleted.
    QPointer<NewTalkExamForm> first = PaperPagesFixture::examWindows().first();
    QVERIFY(PaperPagesFixture::loaded(first));
    // Closing leftover dialogs lets the loop count only the boxes raised by the refused starts.
    ExamWindowFixture::closeDialogs();

    // Twice, so the one message box is shown again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Row 1 is a different paper, so the refusal does not depend on starting the same paper
        // twice.
        trigger(fixture.rows().at(1), how);
        const QList<MyMessageBox *> boxes = ExamWindowFixture::shown<MyMessageBox>();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first()->findChild<QLabel *>(QStringLiteral("label_message"))->text(),
                 QStringLiteral("不能同时打开两个考试窗口."));
        // The open windows are still only the first, and the bank-side flag still records an open
        // exam window.
        QCOMPARE(PaperPagesFixture::examWindows(), QList<NewTalkExamForm *>{first.data()});
        QVERIFY(SqliteClass::instance()->isExamWindowOpen());
        boxes.first()->close();
    }

    // Once the window is closed, the next start opens one.
    first->close();
    // The flag is already cleared right after close, with no event loop turn in between.
    QVERIFY(!SqliteClass::instance()->isExamWindowOpen());
    trigger(fixture.rows().at(1), how);
    // The count of 1 expects the closed first window to be no longer among examWindows().
    QCOMPARE(PaperPagesFixture::examWindows().size(), 1);
    QVERIFY(ExamWindowFixture::shown<MyMessageBox>().isEmpty());
}

QTEST_MAIN(TestPaperPagesStart)
#include "TestPaperPagesStart.moc"
