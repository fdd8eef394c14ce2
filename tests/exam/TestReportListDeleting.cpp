/*
 * Checks the delete action of the report list. A fresh ReportListFixture is made in init and
 * dropped in cleanup, so every test starts from four stored reports of kind 2, listed newest first
 * as 4, 3, 2, 1. Rows are addressed by index, so row 1 holds report 3 until a delete moves the
 * rows up. clickDelete raises a confirmation that answerConfirmation presses by button name;
 * storedNumbers reads the bank and rowNumbers reads the list, and both are compared after each
 * answer to show whether bank and list changed together.
 */
#include "ReportListFixture.h"
#include "support/CancelFirstKeys.h"

#include <QTextDocumentFragment>
#include <QtTest>

#include <memory>

// Deleting a saved report: asked first, removed from the bank and the list on
// confirmation, the rows below answering to their new places; the view and its
// header emptied only when they show the deleted report; a delete the bank refuses keeps the row.
class TestReportListDeleting : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void asksFirst();
    void declinedKeepsEverything_data();
    void declinedKeepsEverything();
    void confirmedRemovesAndRenumbers();
    void viewEmptiedOnlyForTheShownReport_data();
    void viewEmptiedOnlyForTheShownReport();
    void shownReportFoundAfterRelisting();
    void refusedDeleteKeepsTheRow();
    void reportGoneMeanwhileLeavesTheList();
    void repeatedConfirmationDeletesNothingMore();

private:
    // Owned per test: the reset in cleanup destroys the list and its page before the next init
    // builds another.
    std::unique_ptr<ReportListFixture> m_list;
};

void TestReportListDeleting::init()
{
    m_list = std::make_unique<ReportListFixture>();
    QVERIFY(m_list->isOpen());
    // Newest first, the list shows 4, 3, 2, 1.
    for (int number = 1; number <= 4; ++number) {
        // The times grow with the number, so the highest number is the newest and is listed first.
        QVERIFY(ReportListFixture::store(number, QStringLiteral("2024-03-0%1 10:00:00").arg(number), 2,
                                         QStringLiteral("<p>report %1</p>").arg(number)));
    }
    // Lists kind 2; the check that follows fixes the starting order the other tests count rows
    // from.
    m_list->page()->setReportType(2);
    QCOMPARE(m_list->rowNumbers(), (QList<int>{4, 3, 2, 1}));
}

void TestReportListDeleting::cleanup()
{
    m_list.reset();
}

void TestReportListDeleting::asksFirst()
{
    // Row 1 holds report 3.
    m_list->clickDelete(1);

    ChoiceDialog *dialog = ReportListFixture::shownConfirmation();
    QVERIFY(dialog);
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("label_message"))->text(),
             QStringLiteral("您确定要删除该学习记录吗？"));
    const QString title = dialog->findChild<QLabel *>(QStringLiteral("label_title"))->text();
    // The title label holds rich text, so it is turned into plain text before the comparison.
    QCOMPARE(QTextDocumentFragment::fromHtml(title).toPlainText(), QStringLiteral("提示"));
    QVERIFY(dialog->isModal());
    // Until the question is answered, neither the bank nor the list loses anything.
    QCOMPARE(ReportListFixture::storedNumbers(), (QList<int>{1, 2, 3, 4}));
    QCOMPARE(m_list->rowNumbers(), (QList<int>{4, 3, 2, 1}));
}

void TestReportListDeleting::declinedKeepsEverything_data()
{
    QTest::addColumn<QString>("button");

    QTest::newRow("取消") << QStringLiteral("pushButton_save_2");
    QTest::newRow("close") << QStringLiteral("pushButton_exit");
    // The question starts on 取消: a stray Enter deletes nothing.
    QTest::newRow("Enter") << QString();
}

void TestReportListDeleting::declinedKeepsEverything()
{
    QFETCH(QString, button);
    m_list->clickDelete(1);

    // An empty button selects the keyboard path: misfit must return an empty string for
    // pushButton_save_2 before Enter is pressed, and any text it returns becomes the failure
    // message.
    if (button.isEmpty()) {
        ChoiceDialog *dialog = ReportListFixture::shownConfirmation();
        QVERIFY(dialog);
        const QString misfit = CancelFirstKeys::misfit(dialog, QStringLiteral("pushButton_save_2"));
        QVERIFY2(misfit.isEmpty(), qPrintable(misfit));
        CancelFirstKeys::pressEnter(dialog);
    } else {
        QVERIFY(ReportListFixture::answerConfirmation(qPrintable(button)));
    }

    // Whichever way it was declined, the dialog is gone afterwards.
    QVERIFY(!ReportListFixture::shownConfirmation());
    QCOMPARE(ReportListFixture::storedNumbers(), (QList<int>{1, 2, 3, 4}));
    QCOMPARE(m_list->rowNumbers(), (QList<int>{4, 3, 2, 1}));
}

void TestReportListDeleting::confirmedRemovesAndRenumbers()
{
    m_list->clickDelete(1);
    QVERIFY(ReportListFixture::answerConfirmation("pushButton_save"));

    // Report 3 sat in row 1; the bank keeps 1, 2 and 4 without renumbering the others.
    QCOMPARE(ReportListFixture::storedNumbers(), (QList<int>{1, 2, 4}));
    QCOMPARE(m_list->rowNumbers(), (QList<int>{4, 2, 1}));

    // The row that moved up from 2 to 1 is the one deleted next.
    m_list->clickDelete(1);
    QVERIFY(ReportListFixture::answerConfirmation("pushButton_save"));

    // So the second delete removed report 2, which had moved into row 1, not report 3 again.
    QCOMPARE(ReportListFixture::storedNumbers(), (QList<int>{1, 4}));
    QCOMPARE(m_list->rowNumbers(), (QList<int>{4, 1}));
    // And a click on the time of the last row still shows that row's report.
    m_list->clickTime(1);
    // After the two deletes row 1 is report 1, and its time click must still find that report from
    // its new place.
    QVERIFY(m_list->viewShows(QStringLiteral("report 1")));
}

void TestReportListDeleting::viewEmptiedOnlyForTheShownReport_data()
{
    QTest::addColumn<int>("deletedRow");
    QTest::addColumn<bool>("emptied");

    // Row 2 holds report 2, the shown one; row 0 holds report 4.
    QTest::newRow("the shown report") << 2 << true;
    QTest::newRow("another report") << 0 << false;
}

void TestReportListDeleting::viewEmptiedOnlyForTheShownReport()
{
    QFETCH(int, deletedRow);
    QFETCH(bool, emptied);
    m_list->clickTime(2);
    QVERIFY(m_list->viewShows(QStringLiteral("report 2")));
    // The header texts are saved before the delete so they can be compared with what remains after
    // it.
    const QString title = m_list->labelText("label_title");
    const QString counts = m_list->labelText("label_question");

    m_list->clickDelete(deletedRow);
    QVERIFY(ReportListFixture::answerConfirmation("pushButton_save"));

    QCOMPARE(m_list->viewText().isEmpty(), emptied);
    // The header goes with the report it names.
    QCOMPARE(m_list->labelText("label_title") == title, !emptied);
    QCOMPARE(m_list->labelText("label_question"), emptied ? QString() : counts);
}

void TestReportListDeleting::shownReportFoundAfterRelisting()
{
    m_list->clickTime(2);
    QVERIFY(m_list->viewShows(QStringLiteral("report 2")));
    // The hosting page lists its kind again each time it is shown; the view keeps its report.
    m_list->page()->setReportType(2);
    QVERIFY(m_list->viewText().contains(QStringLiteral("report 2")));

    m_list->clickDelete(2);
    QVERIFY(ReportListFixture::answerConfirmation("pushButton_save"));

    // The view is emptied only if the relisted row is still recognised as the report on show.
    QCOMPARE(m_list->viewText(), QString());
}

void TestReportListDeleting::refusedDeleteKeepsTheRow()
{
    // The trigger aborts every delete on ConfigTable with that text, so the bank refuses the
    // confirmed delete.
    QVERIFY(SmallBankCopy::exec({QStringLiteral("create trigger keepReports before delete on ConfigTable "
                                                "begin select raise(abort, 'reports are kept'); end")}));
    m_list->clickTime(1);
    QVERIFY(m_list->viewShows(QStringLiteral("report 3")));
    // The refusal is expected as a debug message starting with a quoted [Error:] and carrying the
    // trigger's text; QtTest fails the test if that message never arrives.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^\"\\[Error:\\].*reports are kept")));

    m_list->clickDelete(1);
    QVERIFY(ReportListFixture::answerConfirmation("pushButton_save"));

    // Bank, list and view all stay as they were before the request.
    QCOMPARE(ReportListFixture::storedNumbers(), (QList<int>{1, 2, 3, 4}));
    QCOMPARE(m_list->rowNumbers(), (QList<int>{4, 3, 2, 1}));
    QVERIFY(m_list->viewText().contains(QStringLiteral("report 3")));
}

void TestReportListDeleting::reportGoneMeanwhileLeavesTheList()
{
    // Report 3 is removed from the bank behind the list's back, while the list still shows it in
    // row 1.
    QVERIFY(SmallBankCopy::exec({QStringLiteral("delete from ConfigTable where V5 = 3")}));

    m_list->clickDelete(1);
    QVERIFY(ReportListFixture::answerConfirmation("pushButton_save"));

    // Confirming the delete anyway drops the stale row and leaves the other reports alone.
    QCOMPARE(m_list->rowNumbers(), (QList<int>{4, 2, 1}));
    QCOMPARE(ReportListFixture::storedNumbers(), (QList<int>{1, 2, 4}));
}

void TestReportListDeleting::repeatedConfirmationDeletesNothingMore()
{
    m_list->clickDelete(0);
    // The dialog is kept after it is answered so that its signal can be sent again later.
    ChoiceDialog *dialog = ReportListFixture::shownConfirmation();
    QVERIFY(ReportListFixture::answerConfirmation("pushButton_save"));
    // The next hand-in takes the freed highest number again.
    QVERIFY(ReportListFixture::store(4, QStringLiteral("2024-03-09 10:00:00"), 2, QStringLiteral("<p>new</p>")));
    // Relisting puts the new report 4 in row 0, where the deleted one was.
    m_list->page()->setReportType(2);

    // A confirmation that arrives without a new request.
    emit dialog->sendOk();

    // Had the late confirmation acted on its old row or number, the new report 4 would now be
    // gone.
    QCOMPARE(ReportListFixture::storedNumbers(), (QList<int>{1, 2, 3, 4}));
    QCOMPARE(m_list->rowNumbers(), (QList<int>{4, 3, 2, 1}));
}

QTEST_MAIN(TestReportListDeleting)
#include "TestReportListDeleting.moc"
