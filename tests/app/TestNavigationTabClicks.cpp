#include "app/MainWidget.h"
#include "support/EventWait.h"
#include "support/StandInWindowFixture.h"
#include "widgets/Inherit_QLabel.h"

#include <QtTest>

#include <iterator>

namespace
{
const char *const kTabs[] = {"label_Questions", "label_YaTi",     "label_Video",
                             "label_MiJuan",    "label_HomePage", "label_movefuntions"};
} // namespace

// Which navigation tab looks selected after a learner's clicks on the tabs:
// always the tab of the page on show, also when a click shows no page of its own.
class TestNavigationTabClicks : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void onlyTheCurrentPagesTabIsSelected_data();
    void onlyTheCurrentPagesTabIsSelected();
    void clickDuringASwitchLeavesTheNewTabSelected();

private:
    Inherit_QLabel *tab(int index) const;
    void clickTab(int index);
    // The tab's picture on the window shows the selection backdrop: a light
    // rounded rectangle behind the icon, over the skin colour of the strip.
    bool showsSelectedPicture(int index) const;
    void verifyOnlySelected(int current);

    StandInWindowFixture *m_window = nullptr;
};

void TestNavigationTabClicks::init()
{
    m_window = new StandInWindowFixture;
    m_window->move(0, 0);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window, kEventWaitMs));
}

void TestNavigationTabClicks::cleanup()
{
    delete m_window;
}

Inherit_QLabel *TestNavigationTabClicks::tab(int index) const
{
    return m_window->findChild<Inherit_QLabel *>(QString::fromLatin1(kTabs[index]));
}

void TestNavigationTabClicks::clickTab(int index)
{
    Inherit_QLabel *label = tab(index);
    QTest::mouseMove(label);
    QTest::mouseClick(label, Qt::LeftButton);
}

bool TestNavigationTabClicks::showsSelectedPicture(int index) const
{
    const Inherit_QLabel *label = tab(index);
    const QImage picture = m_window->grab(QRect(label->mapTo(m_window, QPoint(0, 0)), label->size())).toImage();
    // (2, 50) lies outside the backdrop in both pictures, (10, 10) inside it and away from the icon.
    return qGray(picture.pixel(10, 10)) > qGray(picture.pixel(2, 50));
}

void TestNavigationTabClicks::verifyOnlySelected(int current)
{
    QCOMPARE(m_window->currentPage(), current);
    // The enter animation ends on the picture that the selection calls for.
    for (int index = 0; index < int(std::size(kTabs)); ++index)
        QTRY_VERIFY_WITH_TIMEOUT(!tab(index)->movie(), kEventWaitMs);
    for (int index = 0; index < int(std::size(kTabs)); ++index) {
        const QByteArray name = kTabs[index];
        QVERIFY2(tab(index)->isSelected() == (index == current), name + " has the wrong selected state");
        QVERIFY2(showsSelectedPicture(index) == (index == current), name + " shows the wrong picture");
    }
}

void TestNavigationTabClicks::onlyTheCurrentPagesTabIsSelected_data()
{
    QTest::addColumn<QList<int>>("missing"); // ids without a screen in this build
    QTest::addColumn<int>("dialogTab");      // a tab that asks for the feedback dialog, -1 none
    QTest::addColumn<QList<int>>("clicks");  // tabs clicked in turn, after the question bank's
    QTest::addColumn<int>("current");

    QTest::newRow("a tab with a page") << QList<int>{} << -1 << QList<int>{2} << 2;
    QTest::newRow("the current tab again") << QList<int>{} << -1 << QList<int>{0} << 0;
    QTest::newRow("a tab without a page") << QList<int>{1} << -1 << QList<int>{1} << 0;
    QTest::newRow("the home tab without a home page") << QList<int>{4} << -1 << QList<int>{4} << 0;
    QTest::newRow("a tab that opens a dialog") << QList<int>{} << 3 << QList<int>{3} << 0;
    QTest::newRow("every other tab, none with a page")
        << QList<int>{1, 2, 3, 4, 5} << -1 << QList<int>{1, 2, 3, 4, 5} << 0;
    QTest::newRow("a page, then a tab without one") << QList<int>{3} << -1 << QList<int>{5, 3} << 5;
}

void TestNavigationTabClicks::onlyTheCurrentPagesTabIsSelected()
{
    QFETCH(QList<int>, missing);
    QFETCH(int, dialogTab);
    QFETCH(QList<int>, clicks);
    QFETCH(int, current);

    for (int id : missing)
        m_window->missing.insert(id);
    clickTab(MainWidget::QuestionsPage);
    verifyOnlySelected(MainWidget::QuestionsPage);
    if (dialogTab >= 0)
        tab(dialogTab)->setId(MainWidget::FeedbackDialog);

    for (int index : clicks)
        clickTab(index);
    if (dialogTab >= 0)
        QCOMPARE(MainWidgetWithStandIns::visibleDialogs(), QList<int>{MainWidget::FeedbackDialog});
    verifyOnlySelected(current);
}

void TestNavigationTabClicks::clickDuringASwitchLeavesTheNewTabSelected()
{
    clickTab(MainWidget::QuestionsPage);
    // The click on "更多" comes while the video page is being shown, and is dropped.
    m_window->duringShow = [this](int id) {
        if (id == MainWidget::VideoPage)
            clickTab(MainWidget::MorePage);
    };
    clickTab(MainWidget::VideoPage);
    m_window->duringShow = {};
    QCOMPARE(m_window->made.value(MainWidget::MorePage), 0);
    verifyOnlySelected(MainWidget::VideoPage);
}

QTEST_MAIN(TestNavigationTabClicks)
#include "TestNavigationTabClicks.moc"
