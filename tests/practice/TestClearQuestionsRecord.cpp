/*
 * Checks that the record-clearing dialog clears only the ticked kinds of learner data for section
 * 112 and leaves every other row and the answer log unchanged. init makes a fresh bank copy for
 * each test, and cleanup drops it. Each test opens a dialog with openDialog, ticks boxes and
 * confirms, then compares stateOf112 and otherRows with their values before the clear. The clear's
 * result reaches the dialog through the event loop, so tests wait on sendUpdateClear. They then
 * flush deferred deletes to see that the dialog deleted itself on closing.
 */
#include "practice/ClearQuestionsRecord.h"

#include "support/CancelFirstKeys.h"
#include "support/EventWait.h"
#include "support/SmallBankCopy.h"
#include "support/TempWorkDir.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// The record-clearing dialog on section 112 of the small bank (groups 1, 2, 3;
// questions 101 answered right and a favourite, 102 answered wrong with a note,
// 103 answered wrong). Question 104 of section 111 is given an answer, a
// favourite and a note as well, to see that only the chosen section changes.
class TestClearQuestionsRecord : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void windowKind();
    void clearsExactlyWhatIsTicked_data();
    void clearsExactlyWhatIsTicked();
    void nothingTickedWritesNothing();
    void progressFollowsTheGroups();
    void everyCloseAsksForARefreshOnce_data();
    void everyCloseAsksForARefreshOnce();
    void whileClearingNothingElseStartsOrCloses();
    void destroyedWhileClearingFinishesTheClear();
    void failedClearShowsTheErrorAndStaysOpen();
    void dragMovesTheDialog();

private:
    // The three checkbox states that openDialog applies, in the order answers, favourites, notes.
    struct Ticks
    {
        bool answers;
        bool favourites;
        bool notes;
    };
    static ClearQuestionsRecord *openDialog(int cateId, const Ticks &ticks);
    static void confirm(ClearQuestionsRecord *dialog);
    static QPushButton *button(ClearQuestionsRecord *dialog, const char *name);
    // Answered, favourite and noted questions of 112.
    static QList<int> stateOf112();
    // Every other question's learner columns and the whole answer log.
    static QString otherRows();

    // Lives as long as the test object; only the bank copy below is rebuilt for each test
    // function.
    TempWorkDir m_workDir;
    // Rebuilt in init and released in cleanup, so each test function starts from the same
    // unchanged bank copy.
    QScopedPointer<SmallBankCopy> m_bank;
};

void TestClearQuestionsRecord::init()
{
    m_bank.reset(new SmallBankCopy);
    QVERIFY(m_bank->isOpen());
    // Giving question 104 non-default values in every learner column means otherRows has something
    // to lose: a clear that reached outside section 112 would change its string.
    QVERIFY(SmallBankCopy::exec({"update tQue set userStatus = '2', userAnswer = 'B', userTime = '2024-05-08 "
                                 "10:00:00', userFav = 1, userNote = '另一节' where queId = 104"}));
}

void TestClearQuestionsRecord::cleanup()
{
    m_bank.reset();
}

// The dialog has no parent and deletes itself on close, so callers either let it close or delete
// it themselves. The ticks are set after show, and windowKind shows that the default after show is
// answers only.
ClearQuestionsRecord *TestClearQuestionsRecord::openDialog(int cateId, const Ticks &ticks)
{
    auto *dialog = new ClearQuestionsRecord(nullptr);
    dialog->setSkinColor(QStringLiteral("30,144,255,255"));
    dialog->setCateId(cateId);
    dialog->show();
    dialog->findChild<QCheckBox *>(QStringLiteral("checkBox_question"))->setChecked(ticks.answers);
    dialog->findChild<QCheckBox *>(QStringLiteral("checkBox_fav"))->setChecked(ticks.favourites);
    dialog->findChild<QCheckBox *>(QStringLiteral("checkBox_note"))->setChecked(ticks.notes);
    return dialog;
}

QPushButton *TestClearQuestionsRecord::button(ClearQuestionsRecord *dialog, const char *name)
{
    return dialog->findChild<QPushButton *>(QLatin1String(name));
}

void TestClearQuestionsRecord::confirm(ClearQuestionsRecord *dialog)
{
    // Clicks the confirm button; the result comes back later through the event loop.
    QTest::mouseClick(button(dialog, "pushButton_save"), Qt::LeftButton);
}

QList<int> TestClearQuestionsRecord::stateOf112()
{
    // Groups 1, 2 and 3 make up section 112, as listed in the class comment.
    const QString of112 = QStringLiteral(" from tQue where cateListId in (1, 2, 3)");
    // A question counts as answered if any one of its status, answer or time columns differs from
    // the unanswered state, so clearing answers must reset all three columns to bring the count to
    // 0.
    return {SmallBankCopy::scalar("select count(*)" + of112 +
                                  " and (userStatus != '0' or userAnswer is not null or userTime is not null)")
                .toInt(),
            SmallBankCopy::scalar("select count(*)" + of112 + " and userFav = 1").toInt(),
            SmallBankCopy::scalar("select count(*)" + of112 + " and userNote is not null").toInt()};
}

QString TestClearQuestionsRecord::otherRows()
{
    // Joins every learner column of questions outside groups 1–3, with '-' for nulls, and every
    // answer-log row into one string. Comparing it before and after a clear shows whether anything
    // outside section 112 changed.
    return SmallBankCopy::scalar(
               "select group_concat(row, ';') from (select queId || userStatus || ifnull(userAnswer, '-') || "
               "ifnull(userTime, '-') || userFav || ifnull(userNote, '-') as row from tQue where cateListId not in "
               "(1, 2, 3) union all select logId || queId || userStatus || userAnswer || userTime from tQueLog)")
        .toString();
}

void TestClearQuestionsRecord::windowKind()
{
    auto *dialog = new ClearQuestionsRecord(nullptr);
    // The QPointer becomes null once the dialog is deleted, which shows that WA_DeleteOnClose took
    // effect.
    QPointer<ClearQuestionsRecord> guard(dialog);
    QCOMPARE(dialog->windowFlags() & (Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
             Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    QVERIFY(dialog->isModal());
    QVERIFY(dialog->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(dialog->size(), QSize(506, 274));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("清除做题记录"));
    dialog->show();
    QVERIFY(dialog->findChild<QCheckBox *>(QStringLiteral("checkBox_question"))->isChecked());
    QVERIFY(!dialog->findChild<QCheckBox *>(QStringLiteral("checkBox_fav"))->isChecked());
    QVERIFY(!dialog->findChild<QCheckBox *>(QStringLiteral("checkBox_note"))->isChecked());
    QVERIFY(!dialog->findChild<QProgressBar *>()->isVisible());
    QVERIFY(!dialog->findChild<QLabel *>(QStringLiteral("label_tishi"))->isVisible());
    dialog->close();
    // With WA_DeleteOnClose, close only posts a deferred delete; sending the DeferredDelete events
    // now runs it, so the guard can be checked at once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(guard.isNull());
}

void TestClearQuestionsRecord::clearsExactlyWhatIsTicked_data()
{
    QTest::addColumn<bool>("answers");
    QTest::addColumn<bool>("favourites");
    QTest::addColumn<bool>("notes");
    // Answered, favourite and noted questions of 112 afterwards; as shipped 3, 1, 1.
    QTest::addColumn<QList<int>>("state");
    // Expected counts after the clear, from 3, 1, 1. For example, ticking answers only takes the
    // answered count from 3 to 0 and leaves the favourite and the note at 1 each.
    QTest::newRow("answers (the default ticks)") << true << false << false << QList<int>{0, 1, 1};
    QTest::newRow("favourites") << false << true << false << QList<int>{3, 0, 1};
    QTest::newRow("notes") << false << false << true << QList<int>{3, 1, 0};
    QTest::newRow("answers and favourites") << true << true << false << QList<int>{0, 0, 1};
    QTest::newRow("answers and notes") << true << false << true << QList<int>{0, 1, 0};
    QTest::newRow("favourites and notes") << false << true << true << QList<int>{3, 0, 0};
    QTest::newRow("everything") << true << true << true << QList<int>{0, 0, 0};
}

void TestClearQuestionsRecord::clearsExactlyWhatIsTicked()
{
    QFETCH(bool, answers);
    QFETCH(bool, favourites);
    QFETCH(bool, notes);
    QFETCH(QList<int>, state);
    // Precondition: the fresh copy starts with 3 answered, 1 favourite and 1 noted question.
    QCOMPARE(stateOf112(), (QList<int>{3, 1, 1}));
    const QString others = otherRows();

    ClearQuestionsRecord *dialog = openDialog(112, {answers, favourites, notes});
    QPointer<ClearQuestionsRecord> guard(dialog);
    QSignalSpy refresh(dialog, &ClearQuestionsRecord::sendUpdateClear);
    confirm(dialog);
    // The signal is emitted once the worker's result is handled in the event loop, and it must
    // come exactly once.
    QVERIFY(refresh.wait(kEventWaitMs));
    QCOMPARE(refresh.count(), 1);
    QCOMPARE(stateOf112(), state);
    QCOMPARE(otherRows(), others);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // After a successful clear the dialog closes itself and is deleted.
    QVERIFY(guard.isNull());
}

void TestClearQuestionsRecord::nothingTickedWritesNothing()
{
    const QString others = otherRows();
    // With nothing ticked, confirming must be refused before any clear starts.
    ClearQuestionsRecord *dialog = openDialog(112, {false, false, false});
    QSignalSpy refresh(dialog, &ClearQuestionsRecord::sendUpdateClear);
    confirm(dialog);
    auto *tip = dialog->findChild<QLabel *>(QStringLiteral("label_tishi"));
    QVERIFY(tip->isVisible());
    QCOMPARE(tip->text(), QStringLiteral("您未选择要清除的项!"));
    QVERIFY(!dialog->isClearing());
    QVERIFY(!dialog->findChild<QProgressBar *>()->isVisible());
    // Gives any stray queued result or close a chance to run before the test checks that nothing
    // happened.
    QTest::qWait(50);
    QVERIFY(dialog->isVisible());
    QCOMPARE(refresh.count(), 0);
    QCOMPARE(stateOf112(), (QList<int>{3, 1, 1}));
    QCOMPARE(otherRows(), others);
    // The dialog is still open, so the test deletes it directly.
    delete dialog;
}

void TestClearQuestionsRecord::progressFollowsTheGroups()
{
    // Two more groups make five for the section.
    QVERIFY(SmallBankCopy::exec(
        {"insert into tCateList (cateListId, cateId, queTypeId, publicQueText, ord) values (90, 112, 1, '', 4)",
         "insert into tCateList (cateListId, cateId, queTypeId, publicQueText, ord) values (91, 112, 1, '', 5)"}));
    ClearQuestionsRecord *dialog = openDialog(112, {true, false, false});
    auto *bar = dialog->findChild<QProgressBar *>();
    QList<QPair<int, int>> steps;
    // Records the maximum together with each value, so the comparison checks both the range and
    // the step order.
    connect(bar, &QProgressBar::valueChanged, this, [&](int value) { steps.append({bar->maximum(), value}); });
    QSignalSpy refresh(dialog, &ClearQuestionsRecord::sendUpdateClear);
    confirm(dialog);
    // The bar must appear as soon as confirm returns, before any progress arrives.
    QVERIFY(bar->isVisible());
    QVERIFY(refresh.wait(kEventWaitMs));
    // Expected: the maximum is already 5 at the first change, and the value rises by one per
    // group, from 1 to 5.
    QCOMPARE(steps, (QList<QPair<int, int>>{{5, 1}, {5, 2}, {5, 3}, {5, 4}, {5, 5}}));
}

void TestClearQuestionsRecord::everyCloseAsksForARefreshOnce_data()
{
    QTest::addColumn<QString>("how");
    // Each row gives the button to click. An empty string means Escape, and "Enter" means pressing
    // Enter on the dialog.
    QTest::newRow("cancel") << "pushButton_save_2";
    QTest::newRow("close button") << "pushButton_exit";
    QTest::newRow("Esc") << "";
    // The question starts on 取消: a stray Enter clears nothing.
    QTest::newRow("Enter") << "Enter";
}

void TestClearQuestionsRecord::everyCloseAsksForARefreshOnce()
{
    QFETCH(QString, how);
    ClearQuestionsRecord *dialog = openDialog(112, {true, false, false});
    QPointer<ClearQuestionsRecord> guard(dialog);
    QSignalSpy refresh(dialog, &ClearQuestionsRecord::sendUpdateClear);
    if (how.isEmpty()) {
        QTest::keyClick(dialog, Qt::Key_Escape);
    } else if (how == QLatin1String("Enter")) {
        // The returned text is empty when the dialog's keyboard setup fits the cancel-first check,
        // and is otherwise printed as the failure message.
        const QString misfit = CancelFirstKeys::misfit(dialog, QStringLiteral("pushButton_save_2"));
        QVERIFY2(misfit.isEmpty(), qPrintable(misfit));
        CancelFirstKeys::pressEnter(dialog);
    } else {
        QTest::mouseClick(button(dialog, how.toLatin1().constData()), Qt::LeftButton);
    }
    // Every way of closing emits sendUpdateClear exactly once, even though nothing was cleared and
    // section 112 stays at 3, 1, 1.
    QCOMPARE(refresh.count(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(guard.isNull());
    QCOMPARE(stateOf112(), (QList<int>{3, 1, 1}));
}

void TestClearQuestionsRecord::whileClearingNothingElseStartsOrCloses()
{
    ClearQuestionsRecord *dialog = openDialog(112, {true, false, false});
    QPointer<ClearQuestionsRecord> guard(dialog);
    QSignalSpy refresh(dialog, &ClearQuestionsRecord::sendUpdateClear);
    // The database singleton's progress signal, counted to see how many groups were cleared: three
    // for one run over groups 1–3.
    QSignalSpy progress(SqliteClass::instance(), &SqliteClass::sendClearQuestions);
    confirm(dialog);
    // The result comes through the event loop, so until it runs the clear is under way.
    QVERIFY(dialog->isClearing());
    // All three buttons are disabled while clearing, so the user cannot confirm, cancel or exit.
    QVERIFY(!button(dialog, "pushButton_save")->isEnabled());
    QVERIFY(!button(dialog, "pushButton_save_2")->isEnabled());
    QVERIFY(!button(dialog, "pushButton_exit")->isEnabled());
    // Let the worker finish its run while its result still waits in the event queue: a
    // further confirmation now could start the thread again.
    QElapsedTimer waited;
    waited.start();
    // QThread::msleep blocks the main thread without processing events, so the worker can finish
    // while its queued result stays unhandled. The wait is bounded by kEventWaitMs.
    while (progress.count() < 3 && waited.elapsed() < kEventWaitMs)
        QThread::msleep(5);
    // A short extra sleep lets the worker run past its last progress signal to its end.
    QThread::msleep(50);
    // Calls the slot directly and bypasses the disabled button, to check that the dialog itself
    // refuses a second start.
    QMetaObject::invokeMethod(dialog, "on_pushButton_save_clicked");
    // close returns false because the dialog rejects closing while a clear is under way.
    QVERIFY(!dialog->close());
    QTest::keyClick(dialog, Qt::Key_Escape);
    QVERIFY(dialog->isVisible());
    QCOMPARE(refresh.count(), 0);

    // Only now does the event loop run, so the held-back result is delivered and the dialog
    // closes.
    QVERIFY(refresh.wait(kEventWaitMs));
    QCOMPARE(refresh.count(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(guard.isNull());
    QCOMPARE(stateOf112(), (QList<int>{0, 1, 1}));
    // One clear of three groups ran, not two.
    QTest::qWait(50);
    // If the direct call had started a second clear, the progress count would be 6 instead of 3.
    QCOMPARE(progress.count(), 3);
}

void TestClearQuestionsRecord::destroyedWhileClearingFinishesTheClear()
{
    ClearQuestionsRecord *dialog = openDialog(112, {true, true, true});
    confirm(dialog);
    QVERIFY(dialog->isClearing());
    // The state is read right after delete, so deleting the dialog must wait for the worker to
    // finish. The short wait afterwards lets any late queued delivery run.
    delete dialog;
    // The clear ran to its end before the dialog went, and nothing arrives for it later.
    QCOMPARE(stateOf112(), (QList<int>{0, 0, 0}));
    QTest::qWait(50);
}

void TestClearQuestionsRecord::failedClearShowsTheErrorAndStaysOpen()
{
    // The trigger aborts every update on rows of group 2, which makes the clear fail partway
    // through.
    QVERIFY(SmallBankCopy::exec({"create trigger refuse_group_2 before update on tQue when old.cateListId = 2 "
                                 "begin select raise(abort, 'injected failure'); end"}));
    ClearQuestionsRecord *dialog = openDialog(112, {true, false, false});
    QSignalSpy refresh(dialog, &ClearQuestionsRecord::sendUpdateClear);
    auto *tip = dialog->findChild<QLabel *>(QStringLiteral("label_tishi"));
    confirm(dialog);
    // Polls while running the event loop until the failed result has been handled.
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->isClearing(), kEventWaitMs);
    QVERIFY(dialog->isVisible());
    QVERIFY(tip->isVisible());
    // The learner reads what was not done; the engine's text is for the log.
    QCOMPARE(tip->text(), QStringLiteral("记录没有清除完:写入磁盘时出错."));
    QVERIFY(!dialog->findChild<QProgressBar *>()->isVisible());
    QVERIFY(button(dialog, "pushButton_save")->isEnabled());
    QCOMPARE(refresh.count(), 0);
    // Still 3, 1, 1: the failed clear leaves none of its changes in place, not even in the other
    // groups.
    QCOMPARE(stateOf112(), (QList<int>{3, 1, 1}));

    // Confirming again reuses the worker and, without the fault, succeeds.
    QVERIFY(SmallBankCopy::exec({"drop trigger refuse_group_2"}));
    // The same dialog confirms a second time once the trigger is gone.
    confirm(dialog);
    QVERIFY(refresh.wait(kEventWaitMs));
    QCOMPARE(stateOf112(), (QList<int>{0, 1, 1}));
}

void TestClearQuestionsRecord::dragMovesTheDialog()
{
    ClearQuestionsRecord *dialog = openDialog(112, {true, false, false});
    dialog->move(100, 100);
    QVERIFY(QTest::qWaitForWindowExposed(dialog, kEventWaitMs));
    // A point inside the 506 by 274 dialog where the press starts.
    const QPoint start(20, 250);
    QTest::mousePress(dialog, Qt::LeftButton, Qt::NoModifier, start);
    // The move event is built by hand so that its buttons state holds LeftButton, as during a real
    // drag. The expected position is 100 + 30 by 100 + 15, that is 130, 115.
    QMouseEvent move(QEvent::MouseMove, start + QPoint(30, 15), dialog->mapToGlobal(start) + QPoint(30, 15),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dialog, &move);
    QTest::mouseRelease(dialog, Qt::LeftButton, Qt::NoModifier, start + QPoint(30, 15));
    QCOMPARE(dialog->pos(), QPoint(130, 115));
    // Another button does not drag.
    QTest::mousePress(dialog, Qt::RightButton, Qt::NoModifier, start);
    // A right-button drag of 50 by 50 must leave the position at 130, 115.
    QMouseEvent other(QEvent::MouseMove, start + QPoint(50, 50), dialog->mapToGlobal(start) + QPoint(50, 50),
                      Qt::NoButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(dialog, &other);
    QCOMPARE(dialog->pos(), QPoint(130, 115));
    delete dialog;
}

QTEST_MAIN(TestClearQuestionsRecord)
#include "TestClearQuestionsRecord.moc"
