#include "app/MainWidget.h"
#include "exam/MiJuanUi.h"
#include "exam/YaTiCell.h"
#include "exam/YaTiWidget.h"
#include "support/EventWait.h"
#include "support/SmallBankCopy.h"
#include "support/StandInWindowFixture.h"
#include "widgets/PushButton.h"

#include <QHash>
#include <QLayout>
#include <QtTest>

namespace
{
// The main window with its real predicted-paper and secret-paper pages and stand-ins for
// every other screen; counts how often it made each real page.
class WindowWithPaperPages : public StandInWindowFixture
{
public:
    QHash<int, int> madeReal;

protected:
    Page createPage(int id) override
    {
        if (id != YaTiPage && id != MiJuanPage)
            return StandInWindowFixture::createPage(id);
        ++madeReal[id];
        return MainWidget::createPage(id);
    }
};

int rowsOf(QWidget *page)
{
    QLayout *cells = page->findChild<QLayout *>(QStringLiteral("verticalLayout_cell"));
    int count = 0;
    for (int i = 0; i < cells->count(); ++i)
        count += qobject_cast<YaTiCell *>(cells->itemAt(i)->widget()) ? 1 : 0;
    return count;
}

QString buttonStates(QWidget *page)
{
    QString states;
    for (int id = 1; id <= 3; ++id)
        states += QString::number(page->findChild<PushButton *>(QStringLiteral("pushButton_%1").arg(id))->getState());
    return states;
}
} // namespace

// The paper pages in the main window: pages 1 and 3 are made once, set up with their
// navigation in the window's skin, kept, and recoloured with it; the secret-paper page
// reads its papers after every showing while it has none, the predicted one only when
// its papers are asked for.
class TestPaperPagesInMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pagesMadeOnceAndKept_data();
    void pagesMadeOnceAndKept();
    void secretPapersReadAfterEveryShowing();
    void skinChangeReachesBothPages();

private:
    SmallBankCopy *m_bank = nullptr;
    WindowWithPaperPages *m_window = nullptr;
};

void TestPaperPagesInMainWindow::init()
{
    m_bank = new SmallBankCopy;
    QVERIFY(m_bank->isOpen());
    m_window = new WindowWithPaperPages;
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window, kEventWaitMs));
}

void TestPaperPagesInMainWindow::cleanup()
{
    delete m_window;
    delete m_bank;
}

void TestPaperPagesInMainWindow::pagesMadeOnceAndKept_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    QTest::newRow("predicted papers") << int(MainWidget::YaTiPage) << "YaTiWidget";
    QTest::newRow("secret papers") << int(MainWidget::MiJuanPage) << "MiJuanUi";
}

void TestPaperPagesInMainWindow::pagesMadeOnceAndKept()
{
    QFETCH(int, id);
    QFETCH(QString, name);

    m_window->receiveButtonSlot(id);
    QWidget *page = m_window->pageInArea();
    QVERIFY(page);
    QCOMPARE(page->objectName(), name);
    QVERIFY(page->isVisible());
    // Navigation built once, in the window's skin, home selected.
    QCOMPARE(buttonStates(page), QStringLiteral("200"));

    m_window->receiveButtonSlot(MainWidget::QuestionsPage);
    QVERIFY(!page->isVisible());
    m_window->receiveButtonSlot(id);
    QCOMPARE(m_window->pageInArea(), page);
    QCOMPARE(m_window->madeReal.value(id), 1);
    QCOMPARE(buttonStates(page), QStringLiteral("200"));
}

void TestPaperPagesInMainWindow::secretPapersReadAfterEveryShowing()
{
    QVERIFY(SmallBankCopy::exec(
        {QStringLiteral("create table spare as select * from mjCate"), QStringLiteral("delete from mjCate")}));
    m_window->receiveButtonSlot(MainWidget::MiJuanPage);
    QWidget *secret = m_window->pageInArea();
    QCOMPARE(rowsOf(secret), 0);

    QVERIFY(SmallBankCopy::exec({QStringLiteral("insert into mjCate select * from spare")}));
    m_window->receiveButtonSlot(MainWidget::YaTiPage);
    // The predicted page waits for its papers button.
    QCOMPARE(rowsOf(m_window->pageInArea()), 0);
    m_window->receiveButtonSlot(MainWidget::MiJuanPage);
    QCOMPARE(rowsOf(secret), 2);

    // Read once, never again.
    m_window->receiveButtonSlot(MainWidget::QuestionsPage);
    m_window->receiveButtonSlot(MainWidget::MiJuanPage);
    QCOMPARE(rowsOf(secret), 2);
}

void TestPaperPagesInMainWindow::skinChangeReachesBothPages()
{
    m_window->receiveButtonSlot(MainWidget::YaTiPage);
    QWidget *predicted = m_window->pageInArea();
    m_window->receiveButtonSlot(MainWidget::MiJuanPage);
    QWidget *secret = m_window->pageInArea();

    m_window->receiveSkinDialogColor(QStringLiteral("red"), QStringLiteral("200,30,40,255"),
                                     QStringLiteral("250,215,220,255"));

    for (QWidget *page : {predicted, secret}) {
        QCOMPARE(page->findChild<QWidget *>(QStringLiteral("widget_5"))->styleSheet(),
                 QStringLiteral("background-color: rgb(250,215,220,255);"));
        QCOMPARE(buttonStates(page), QStringLiteral("200"));
    }
}

QTEST_MAIN(TestPaperPagesInMainWindow)
#include "TestPaperPagesInMainWindow.moc"
