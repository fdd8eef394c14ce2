#include "QuickReviewFixture.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

#include "dialogs/MyMessageBox.h"
#include "records/FindQuestionWidget.h"
#include "support/EventWait.h"
#include "support/WindowCentre.h"

namespace
{
// Where the learner left the main window: away from the middle of the screen, so a
// window placed on the screen's middle is told apart from one placed on the main window.
const QRect kMainWindow(120, 90, 1024, 700);
} // namespace

// The windows the records pages open show on the middle of the window the page is in:
// the quick-review window "题目详情" (again after it was closed, but not while it is
// open where the learner moved it) and the search page's message.
class TestRecordsDialogPlacement : public QObject
{
    Q_OBJECT
public:
    static void initMain() { WindowCentre::useLargeScreen(); }

private slots:
    void initTestCase() { QVERIFY(!DemoBankFixture::smallBankFolder().isEmpty()); }
    void quickReviewOnTheMainWindow();
    void searchMessageOnThePage();

private:
    // A stand-in for the main window with the page in it.
    static std::unique_ptr<QWidget> windowWith(QWidget *page)
    {
        auto window = std::make_unique<QWidget>();
        (new QVBoxLayout(window.get()))->addWidget(page);
        window->setGeometry(kMainWindow);
        window->show();
        return window;
    }
};

void TestRecordsDialogPlacement::quickReviewOnTheMainWindow()
{
    QuickReviewFixture bank;
    QVERIFY(bank.isOpen());
    auto *page = new QuickBackQuestions;
    const std::unique_ptr<QWidget> window = windowWith(page);
    QVERIFY(QTest::qWaitForWindowExposed(window.get(), kEventWaitMs));
    QCOMPARE(page->initData(), 1);
    page->setSkinColor("95,182,2,255");
    const auto open = [page] {
        QWidget *viewport = QuickReviewFixture::table(*page)->viewport();
        const QPoint button = QuickReviewFixture::openButton(*page, 0);
        QTest::mouseMove(viewport, button);
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, button);
        return QuickReviewFixture::reportWindow();
    };

    ViewReport *review = open();
    QVERIFY(review && review->isVisible());
    QString off = WindowCentre::offCentre(review, page);
    QVERIFY2(off.isEmpty(), qPrintable(off));

    // Moved by the learner and opened again while open: it stays where it was put.
    review->move(40, 30);
    QCOMPARE(open(), review);
    QCOMPARE(review->pos(), QPoint(40, 30));

    // Closed and opened again: on the main window once more.
    review->close();
    QCOMPARE(open(), review);
    off = WindowCentre::offCentre(review, page);
    QVERIFY2(off.isEmpty(), qPrintable(off));
}

void TestRecordsDialogPlacement::searchMessageOnThePage()
{
    QuickReviewFixture bank;
    QVERIFY(bank.isOpen());
    auto *page = new FindQuestionWidget;
    const std::unique_ptr<QWidget> window = windowWith(page);
    QVERIFY(QTest::qWaitForWindowExposed(window.get(), kEventWaitMs));
    // An empty keyword: the page says it may not be empty.
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("btnSearch")), Qt::LeftButton);
    MyMessageBox *message = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<MyMessageBox *>(widget); box && box->isVisible())
            message = box;
    }
    QVERIFY(message);
    const QString off = WindowCentre::offCentre(message, page);
    QVERIFY2(off.isEmpty(), qPrintable(off));
    message->close();
}

QTEST_MAIN(TestRecordsDialogPlacement)
#include "TestRecordsDialogPlacement.moc"
