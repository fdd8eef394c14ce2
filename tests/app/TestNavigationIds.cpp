#include "app/MainWidget.h"
#include "core/Platform.h"
#include "support/EventWait.h"
#include "support/StandInWindowFixture.h"
#include "support/WindowCentre.h"
#include "widgets/Inherit_QLabel.h"

#include <QUrl>
#include <QtTest>

// The page switch of the main window: what each id of receiveButtonSlot shows,
// which pages are made and kept, and which dialogs are made again or kept.
class TestNavigationIds : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void ids_data();
    void ids();
    void pageMadeOnceAndKept();
    void dialogsNewEachTimeAboutKept();
    void openDialogIsShownAgain();
    void requestDuringSwitchIsIgnored();
    void restartClosesTheDialogItKept_data();
    void restartClosesTheDialogItKept();

private:
    StandInWindowFixture *m_window = nullptr;
};

void TestNavigationIds::init()
{
    m_window = new StandInWindowFixture;
    m_window->move(30, 20);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window, kEventWaitMs));
}

void TestNavigationIds::cleanup()
{
    delete m_window;
}

void TestNavigationIds::ids_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("pageInArea"); // id of the page in the page area afterwards
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("dialog"); // id of the dialog showing afterwards, -1 for none
    QTest::addColumn<QString>("url");

    // Every row starts on the more-functions page (5), as after a click on its label.
    QTest::newRow("0 question bank") << 0 << 0 << 0 << -1 << "";
    QTest::newRow("1 predicted papers") << 1 << 1 << 1 << -1 << "";
    QTest::newRow("2 video") << 2 << 2 << 2 << -1 << "";
    QTest::newRow("3 secret papers") << 3 << 3 << 3 << -1 << "";
    // Home makes 4 current but leaves page 5 in the area, because the home halves slide over it.
    QTest::newRow("4 home slides over the page") << 4 << 5 << 4 << -1 << "";
    QTest::newRow("5 more functions again") << 5 << 5 << 5 << -1 << "";
    // Unknown ids, 6, 7, 15 and -1 alike, change nothing: page 5 stays current and selected.
    QTest::newRow("6 unknown") << 6 << 5 << 5 << -1 << "";
    QTest::newRow("7 unknown") << 7 << 5 << 5 << -1 << "";
    // Ids 8 to 12 and 14 each open their own dialog and keep page 5 current.
    QTest::newRow("8 feedback") << 8 << 5 << 5 << 8 << "";
    QTest::newRow("9 subject catalogue") << 9 << 5 << 5 << 9 << "";
    QTest::newRow("10 exam date") << 10 << 5 << 5 << 10 << "";
    QTest::newRow("11 about") << 11 << 5 << 5 << 11 << "";
    QTest::newRow("12 backup") << 12 << 5 << 5 << 12 << "";
    // Id 13 opens no dialog; the fixture records the URL it asked to open instead.
    QTest::newRow("13 web site") << 13 << 5 << 5 << -1 << "http://www.questionbank.example/";
    QTest::newRow("14 data repair") << 14 << 5 << 5 << 14 << "";
    QTest::newRow("15 unknown") << 15 << 5 << 5 << -1 << "";
    QTest::newRow("negative") << -1 << 5 << 5 << -1 << "";
}

void TestNavigationIds::ids()
{
    QFETCH(int, id);
    QFETCH(int, pageInArea);
    QFETCH(int, current);
    QFETCH(int, dialog);
    QFETCH(QString, url);

    // Starting every row from page 5 isolates the effect of the id under test.
    m_window->receiveButtonSlot(MainWidget::MorePage);
    QCOMPARE(m_window->pageInArea(), m_window->page(MainWidget::MorePage));
    // A snapshot of the per-id creation counts, compared afterwards for ids that should make
    // nothing.
    const QHash<int, int> madeBefore = m_window->made;

    m_window->receiveButtonSlot(id);

    QCOMPARE(m_window->currentPage(), current);
    QVERIFY(m_window->pageInArea());
    QCOMPARE(m_window->pageInArea(), m_window->page(pageInArea));
    QVERIFY(m_window->pageInArea()->isVisible());
    const auto labels = m_window->findChildren<Inherit_QLabel *>();
    // Exactly one tab is selected, the one whose id equals current. For ignored ids that is still
    // the tab of page 5.
    for (Inherit_QLabel *label : labels)
        QCOMPARE(label->isSelected(), label->getId() == current);
    if (id == MainWidget::HomePage)
        QVERIFY(m_window->upper && m_window->upper->isVisible());

    QCOMPARE(MainWidgetWithStandIns::visibleDialogs(), dialog < 0 ? QList<int>() : QList<int>{dialog});
    if (dialog >= 0) {
        // Centred over the window, frames and all.
        const QString off = WindowCentre::offCentre(m_window->dialog(dialog), m_window);
        QVERIFY2(off.isEmpty(), qPrintable(off));
        // A dialog opened for the first time is prepared exactly once.
        QCOMPARE(m_window->dialog(dialog)->prepared, 1);
    }
    QCOMPARE(m_window->opened, url.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(url)});

    // Ids without a screen of their own ask for none.
    if (current == MainWidget::MorePage && dialog < 0) {
        QCOMPARE(m_window->made, madeBefore);
    }
}

void TestNavigationIds::pageMadeOnceAndKept()
{
    m_window->receiveButtonSlot(MainWidget::QuestionsPage);
    StandInPage *questions = m_window->page(MainWidget::QuestionsPage);
    QVERIFY(questions);
    m_window->receiveButtonSlot(MainWidget::MorePage);
    StandInPage *more = m_window->page(MainWidget::MorePage);
    QVERIFY(!questions->isVisible());
    m_window->receiveButtonSlot(MainWidget::QuestionsPage);
    m_window->receiveButtonSlot(MainWidget::MorePage);

    // Each page was asked for twice but made once: switching back reuses the kept page, and shown
    // rises to 2.
    QCOMPARE(m_window->made.value(MainWidget::QuestionsPage), 1);
    QCOMPARE(m_window->made.value(MainWidget::MorePage), 1);
    QCOMPARE(m_window->page(MainWidget::QuestionsPage), questions);
    QCOMPARE(questions->shown, 2);
    QCOMPARE(more->shown, 2);
    // Skinned once, when made.
    QCOMPARE(questions->skins, QStringList{"blue 95,182,2,255"});

    // Once the home page exists, the page on show is shown again on request.
    m_window->receiveButtonSlot(MainWidget::HomePage);
    m_window->receiveButtonSlot(MainWidget::MorePage);
    m_window->receiveButtonSlot(MainWidget::MorePage);
    // With home made, the two further requests for the page already on show each show it again,
    // taking shown from 2 to 4 without making a new page.
    QCOMPARE(more->shown, 4);
    QCOMPARE(m_window->made.value(MainWidget::MorePage), 1);
}

void TestNavigationIds::dialogsNewEachTimeAboutKept()
{
    // Feedback is made anew on every request, while About is kept and prepared again.
    for (int id : {int(MainWidget::FeedbackDialog), int(MainWidget::AboutDialog)}) {
        m_window->receiveButtonSlot(id);
        QPointer<StandInDialog> first = m_window->dialog(id);
        QVERIFY(first);
        first->close();
        m_window->receiveButtonSlot(id);
        QVERIFY(m_window->dialog(id)->isVisible());
        if (id == MainWidget::AboutDialog) {
            QCOMPARE(m_window->dialog(id), first.data());
            QCOMPARE(m_window->made.value(id), 1);
            QCOMPARE(first->prepared, 2);
        } else {
            QCOMPARE(m_window->made.value(id), 2);
            // The first feedback dialog is deleted later, not at once, so the guarded pointer is
            // polled until it turns null.
            QTRY_VERIFY_WITH_TIMEOUT(!first, kEventWaitMs);
        }
    }
    // Only dialog ids were requested here, so currentPage still reads HomePage.
    QCOMPARE(m_window->currentPage(), int(MainWidget::HomePage));
}

void TestNavigationIds::openDialogIsShownAgain()
{
    // The subject catalogue is not modal: asking again while it is open must not
    // start a second catalogue beside it.
    m_window->receiveButtonSlot(MainWidget::SubjectDialog);
    StandInDialog *catalogue = m_window->dialog(MainWidget::SubjectDialog);
    // A second request through receiveCellPress reaches the open catalogue, which is prepared
    // again rather than made again.
    m_window->receiveCellPress(4);
    QCOMPARE(m_window->made.value(MainWidget::SubjectDialog), 1);
    QCOMPARE(catalogue->prepared, 2);
    QCOMPARE(MainWidgetWithStandIns::visibleDialogs(), QList<int>{MainWidget::SubjectDialog});
}

void TestNavigationIds::requestDuringSwitchIsIgnored()
{
    int asked = 0;
    // The hook runs while the questions page is being shown; its nested request for page 5 must be
    // ignored.
    m_window->duringShow = [this, &asked](int) {
        ++asked;
        m_window->receiveButtonSlot(MainWidget::MorePage);
    };
    m_window->receiveButtonSlot(MainWidget::QuestionsPage);
    // Cleared so that later requests do not call back into the hook.
    m_window->duringShow = {};
    QCOMPARE(asked, 1);
    QCOMPARE(m_window->currentPage(), int(MainWidget::QuestionsPage));
    QCOMPARE(m_window->pageInArea(), m_window->page(MainWidget::QuestionsPage));
    QVERIFY(!m_window->made.contains(MainWidget::MorePage));

    // Once the switch is over, requests are carried out again.
    m_window->receiveButtonSlot(MainWidget::MorePage);
    QCOMPARE(m_window->currentPage(), int(MainWidget::MorePage));
}

void TestNavigationIds::restartClosesTheDialogItKept_data()
{
    QTest::addColumn<int>("id");
    QTest::newRow("a subject was installed") << int(MainWidget::SubjectDialog);
    QTest::newRow("the data was repaired") << int(MainWidget::DataRepairDialog);
}

void TestNavigationIds::restartClosesTheDialogItKept()
{
    QFETCH(int, id);
    Platform::setDetachedStarter([](const QString &, const QStringList &, const QString &) { return true; });
    m_window->receiveButtonSlot(id);
    QPointer<StandInDialog> dialog = m_window->dialog(id);
    QVERIFY(dialog && dialog->isVisible());
    // A new database path for the subject catalogue, or a finished data repair, triggers the
    // restart.
    if (id == MainWidget::SubjectDialog)
        m_window->receiveCurrentDBPath("./subject2");
    else
        m_window->receiveDataRecovery();
    Platform::setDetachedStarter({});
    // The kept dialog is hidden at once and deleted later, so its guarded pointer is polled until
    // it becomes null.
    QVERIFY(!dialog || !dialog->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!dialog, kEventWaitMs);
}

QTEST_MAIN(TestNavigationIds)
#include "TestNavigationIds.moc"
