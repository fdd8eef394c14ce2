#include "LearnerRecordsFixture.h"

#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyleOptionButton>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>
#include <memory>

#include "core/PublicData.h"
#include "practice/QuestionCellForm.h"
#include "practice/YNCellForm.h"
#include "records/CollectionWidget.h"
#include "records/ErrorQuestionWidget.h"
#include "records/FindQuestionWidget.h"
#include "records/NewKnowWidget.h"
#include "support/EventWait.h"
#include "support/InputMethodTyping.h"
#include "support/PixelCount.h"
#include "widgets/Search_QLineEdit.h"

namespace
{
// The search page's width and height inside the main window, with the navigation
// bar in, at the default window size and maximised on a 1920 x 1080 screen.
const QSize kPageInDefaultWindow(850, 560);
const QSize kPageInMaximisedWindow(1746, 940);
// The hit the keyword "25" finds in the small bank.
const QString kChapter = QStringLiteral("【龋病病因】");
const QString kHitStart = QStringLiteral("患者，男，25岁。喝冷水时");

// The rows of `image` inside `area` that hold a pixel other than `ground`, as a top and a bottom.
QPair<int, int> inkRows(const QImage &image, const QRect &area, const QColor &ground)
{
    int top = -1;
    int bottom = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixelColor(x, y) != ground) {
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
        }
    }
    return {top, bottom};
}

// The first yes/no choice of `cell` whose circle shows (nearly) no dark pixel in `window`'s
// picture, with its count; empty when every circle is drawn.
QString blankYesNoCircle(QWidget *window, YNCellForm *cell)
{
    // What a see-through page leaves uncovered shows the white ground beneath it, not the
    // transparent black of the grab.
    QImage picture(window->size(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter(&picture).drawPixmap(0, 0, window->grab());
    for (QRadioButton *choice : cell->findChildren<QRadioButton *>()) {
        QStyleOptionButton option;
        option.initFrom(choice);
        // As the window shows it, over whatever lies beneath.
        const QRect indicator = choice->style()
                                    ->subElementRect(QStyle::SE_RadioButtonIndicator, &option, choice)
                                    .translated(choice->mapTo(window, QPoint(0, 0)));
        int outline = 0;
        for (int y = indicator.top(); y <= indicator.bottom(); ++y) {
            for (int x = indicator.left(); x <= indicator.right(); ++x) {
                if (picture.pixelColor(x, y).lightness() < 200)
                    ++outline;
            }
        }
        if (outline <= indicator.width())
            return QStringLiteral("%1: %2 dark pixels in its circle of %3 px")
                .arg(choice->text())
                .arg(outline)
                .arg(indicator.width());
    }
    return QString();
}
} // namespace

// The search page as the learner sees it once a hit is clicked, at the default window
// size and maximised: a result pane that keeps the chapter, the start of the hit and the
// header readable, headers that select nothing, selections in the skin's colours, both
// columns in the middle of their rows, and the keyboard in the search box; and yes/no
// choices that keep their circles there as on the review and record-list pages.
class TestFindQuestionLayout : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void resultPaneStaysReadable_data();
    void resultPaneStaysReadable();
    void headerClicksSelectNothing();
    void selectionTakesTheSkinColour_data();
    void selectionTakesTheSkinColour();
    void bothColumnsSitInTheMiddleOfTheRow();
    void searchBoxHasTheKeyboard();
    void letterAfterClickingAHitAnswersIt();
    void tableHeadsOnlyWhatItShows();
    void yesNoChoicesShowTheirCircles();
    void yesNoChoicesShowTheirCirclesOnTheRecordPages_data();
    void yesNoChoicesShowTheirCirclesOnTheRecordPages();

private:
    void makePage(const QSize &size);
    void searchAndClickTheHit();
    Search_QLineEdit *box() const { return m_page->findChild<Search_QLineEdit *>(QStringLiteral("lineEdit")); }
    QTableView *results() const { return m_page->findChild<QTableView *>(QStringLiteral("tableView")); }

    std::unique_ptr<LearnerRecordsFixture> m_bank;
    std::unique_ptr<FindQuestionWidget> m_page;
    // The window a page is shown in, when it is not a window itself; it goes after the page.
    std::unique_ptr<QWidget> m_window;
    QString m_skin;
};

void TestFindQuestionLayout::init()
{
    m_skin = PublicData::getPublicData()->skinName;
    m_bank = std::make_unique<LearnerRecordsFixture>();
    QVERIFY(m_bank->isOpen());
}

void TestFindQuestionLayout::cleanup()
{
    m_page.reset();
    m_window.reset();
    m_bank.reset();
    PublicData::getPublicData()->applySkin(m_skin);
}

void TestFindQuestionLayout::makePage(const QSize &size)
{
    m_page = std::make_unique<FindQuestionWidget>();
    m_page->setSkinColor(PublicData::getPublicData()->skinColor);
    m_page->resize(size);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get(), kEventWaitMs));
}

void TestFindQuestionLayout::searchAndClickTheHit()
{
    InputMethodTyping::type(box(), QStringLiteral("25"));
    QTest::mouseClick(m_page->findChild<QPushButton *>(QStringLiteral("btnSearch")), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([this] { return !m_page->isSearching(); }, kEventWaitMs));
    QCOMPARE(results()->model()->rowCount(), 1);
    QCOMPARE(results()->model()->index(0, 0).data().toString(), kChapter);
    QTest::mouseClick(results()->viewport(), Qt::LeftButton, {},
                      LearnerRecordsFixture::rowCentre(results(), results()->model()->index(0, 1)));
    auto *view = m_page->findChild<ScrollAreaCellForm *>(QStringLiteral("widget_cell"));
    QVERIFY(QTest::qWaitFor([view] { return view->isVisible(); }, kEventWaitMs));
    QApplication::processEvents();
}

void TestFindQuestionLayout::resultPaneStaysReadable_data()
{
    QTest::addColumn<QSize>("pageSize");
    QTest::newRow("default window") << kPageInDefaultWindow;
    QTest::newRow("maximised") << kPageInMaximisedWindow;
}

void TestFindQuestionLayout::resultPaneStaysReadable()
{
    QFETCH(QSize, pageSize);
    makePage(pageSize);
    searchAndClickTheHit();

    // The page fits where the main window puts it: it does not make the window wider.
    QVERIFY2(m_page->minimumSizeHint().width() <= pageSize.width(),
             qPrintable(QString::number(m_page->minimumSizeHint().width())));
    QWidget *pane = m_page->findChild<QWidget *>(QStringLiteral("widget"));
    auto *view = m_page->findChild<ScrollAreaCellForm *>(QStringLiteral("widget_cell"));
    QCOMPARE(view->findChild<QScrollArea *>()->horizontalScrollBar()->maximum(), 0);
    // Neither pane takes the other's room: the question view is at least a third of the page.
    QVERIFY2(pane->width() >= pageSize.width() / 3 && view->width() >= pageSize.width() / 3,
             qPrintable(QStringLiteral("result pane %1, question view %2").arg(pane->width()).arg(view->width())));

    QTableView *table = results();
    QCOMPARE(table->horizontalScrollBar()->maximum(), 0);
    QHeaderView *header = table->horizontalHeader();
    const int chapter = table->fontMetrics().horizontalAdvance(kChapter);
    QVERIFY2(header->sectionSize(0) > chapter, qPrintable(QString::number(header->sectionSize(0))));
    const QString headerText = table->model()->headerData(1, Qt::Horizontal).toString();
    QVERIFY2(header->sectionSize(1) > header->fontMetrics().horizontalAdvance(headerText),
             qPrintable(QStringLiteral("\"%1\" in %2 px").arg(headerText).arg(header->sectionSize(1))));
    const int hitStart = QFontMetrics(QFont(QStringLiteral("Microsoft Yahei"), 12)).horizontalAdvance(kHitStart);
    QVERIFY2(header->sectionSize(1) > hitStart, qPrintable(QString::number(header->sectionSize(1))));
    // The chapter's cell begins in view: no row number covers it.
    QCOMPARE(table->visualRect(table->model()->index(0, 0)).left(), 0);
}

void TestFindQuestionLayout::headerClicksSelectNothing()
{
    makePage(kPageInDefaultWindow);
    searchAndClickTheHit();
    QTableView *table = results();
    table->clearSelection();
    for (QHeaderView *header : {table->horizontalHeader(), table->verticalHeader()}) {
        for (int section = 0; section < header->count(); ++section) {
            const int middle = header->sectionViewportPosition(section) + header->sectionSize(section) / 2;
            const QPoint at = header->orientation() == Qt::Horizontal ? QPoint(middle, header->height() / 2)
                                                                      : QPoint(header->width() / 2, middle);
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
            QVERIFY2(table->selectionModel()->selectedIndexes().isEmpty(),
                     qPrintable(QStringLiteral("section %1 of the %2 header")
                                    .arg(section)
                                    .arg(header->orientation() == Qt::Horizontal ? "column" : "row")));
        }
    }
}

void TestFindQuestionLayout::selectionTakesTheSkinColour_data()
{
    QTest::addColumn<QString>("skin");
    QTest::newRow("blue") << QStringLiteral("blue");
    QTest::newRow("pink") << QStringLiteral("pink");
}

void TestFindQuestionLayout::selectionTakesTheSkinColour()
{
    QFETCH(QString, skin);
    PublicData *shared = PublicData::getPublicData();
    shared->applySkin(skin);
    makePage(kPageInDefaultWindow);
    searchAndClickTheHit();
    QTableView *table = results();
    // The pointer elsewhere, so the row shows its selection, not its hover.
    QTest::mouseMove(m_page.get(), QPoint(m_page->width() - 5, m_page->height() - 5));
    const QImage picture = table->viewport()->grab().toImage();
    const QColor light = PixelCount::colourOf(shared->skinLightColor);
    // The clicked hit's text, then its chapter: the whole row is the selection.
    for (int column : {1, 0}) {
        // Beside the text, at the cell's corners.
        const QRect cell = table->visualRect(table->model()->index(0, column));
        QCOMPARE(picture.pixelColor(cell.left() + 1, cell.top() + 2), light);
        QCOMPARE(picture.pixelColor(cell.right() - 1, cell.bottom() - 2), light);
    }
}

void TestFindQuestionLayout::bothColumnsSitInTheMiddleOfTheRow()
{
    makePage(kPageInDefaultWindow);
    searchAndClickTheHit();
    QTableView *table = results();
    table->clearSelection();
    QTest::mouseMove(m_page.get(), QPoint(m_page->width() - 5, m_page->height() - 5));
    const QImage picture = table->viewport()->grab().toImage();
    for (int column = 0; column < 2; ++column) {
        const QRect cell = table->visualRect(table->model()->index(0, column));
        const QPair<int, int> ink = inkRows(picture, cell.adjusted(0, 0, 0, -2), Qt::white);
        QVERIFY2(ink.first >= 0, qPrintable(QStringLiteral("column %1 shows nothing").arg(column)));
        const int above = ink.first - cell.top();
        const int below = cell.bottom() - 2 - ink.second;
        QVERIFY2(
            qAbs(above - below) <= 4,
            qPrintable(QStringLiteral("column %1: %2 px above its text, %3 below").arg(column).arg(above).arg(below)));
    }
}

void TestFindQuestionLayout::searchBoxHasTheKeyboard()
{
    // Inside a window, as the host shows it inside the main window.
    m_window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(m_window.get());
    m_page = std::make_unique<FindQuestionWidget>(m_window.get());
    m_page->setSkinColor(PublicData::getPublicData()->skinColor);
    layout->addWidget(m_page.get());
    m_window->resize(kPageInDefaultWindow);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get(), kEventWaitMs));
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), box(), kEventWaitMs);

    // Searching from the button, whatever had the keyboard before.
    results()->setFocus(Qt::OtherFocusReason);
    box()->setText(QStringLiteral("25"));
    QTest::mouseClick(m_page->findChild<QPushButton *>(QStringLiteral("btnSearch")), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([this] { return !m_page->isSearching(); }, kEventWaitMs));
    QCOMPARE(QApplication::focusWidget(), box());

    // Left for another page and opened again, as the host switches its pages.
    results()->setFocus(Qt::OtherFocusReason);
    m_page->hide();
    m_page->show();
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), box(), kEventWaitMs);
}

void TestFindQuestionLayout::letterAfterClickingAHitAnswersIt()
{
    makePage(kPageInDefaultWindow);
    QVERIFY(QTest::qWaitForWindowActive(m_page.get(), kEventWaitMs));
    searchAndClickTheHit();
    auto *cell = m_page->findChild<QuestionCellForm *>();
    QVERIFY(cell);
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClick(focus, Qt::Key_C);
    QCOMPARE(box()->text(), QStringLiteral("25"));
    QCOMPARE(cell->getUserAnswer(), QStringLiteral("C"));
}

void TestFindQuestionLayout::tableHeadsOnlyWhatItShows()
{
    makePage(kPageInDefaultWindow);
    QTableView *table = results();
    // Before any search: no header of column numbers over an empty table, and never row numbers.
    QVERIFY(!table->horizontalHeader()->isVisible());
    QVERIFY(!table->verticalHeader()->isVisible());
    searchAndClickTheHit();
    QVERIFY(table->horizontalHeader()->isVisible());
    QVERIFY(!table->verticalHeader()->isVisible());
    // Left for another page: the emptied table is bare again.
    m_page->clearData();
    QVERIFY(!table->horizontalHeader()->isVisible());
}

void TestFindQuestionLayout::yesNoChoicesShowTheirCircles()
{
    // Inside the main window's page stack, as the learner sees the page.
    makePage(kPageInDefaultWindow);
    InputMethodTyping::type(box(), QStringLiteral("32颗"));
    QTest::mouseClick(m_page->findChild<QPushButton *>(QStringLiteral("btnSearch")), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([this] { return !m_page->isSearching(); }, kEventWaitMs));
    QCOMPARE(results()->model()->rowCount(), 1);
    QTest::mouseClick(results()->viewport(), Qt::LeftButton, {},
                      LearnerRecordsFixture::rowCentre(results(), results()->model()->index(0, 1)));
    auto *cell = m_page->findChild<YNCellForm *>();
    QVERIFY(cell);
    QVERIFY(QTest::qWaitFor([cell] { return cell->isVisible(); }, kEventWaitMs));
    const QString blank = blankYesNoCircle(m_page.get(), cell);
    QVERIFY2(blank.isEmpty(), qPrintable(blank));
}

void TestFindQuestionLayout::yesNoChoicesShowTheirCirclesOnTheRecordPages_data()
{
    QTest::addColumn<QString>("page");
    QTest::newRow("review") << "review";
    QTest::newRow("favourites") << "favourites";
    QTest::newRow("wrong answers") << "wrong answers";
}

void TestFindQuestionLayout::yesNoChoicesShowTheirCirclesOnTheRecordPages()
{
    QFETCH(QString, page);
    QVERIFY(LearnerRecordsFixture::forgetLearner());
    const int yesNo =
        SmallBankCopy::scalar(QStringLiteral("select queId from tQue where queText like '%32颗%'")).toInt();
    QVERIFY(yesNo > 0);
    std::function<bool()> loaded;
    if (page == QLatin1String("review")) {
        QVERIFY(LearnerRecordsFixture::set(yesNo, QStringLiteral("userStatus"), QStringLiteral("1")));
        QVERIFY(LearnerRecordsFixture::set(yesNo, QStringLiteral("userTime"), LearnerRecordsFixture::noonDaysAgo(0)));
        auto *review = new NewKnowWidget;
        m_window.reset(review);
        review->setSkinColor(PublicData::getPublicData()->skinColor);
        review->initData();
        loaded = [review] { return !review->isLoading(); };
    } else {
        RecordListPage *list = nullptr;
        if (page == QLatin1String("favourites")) {
            QVERIFY(LearnerRecordsFixture::set(yesNo, QStringLiteral("userFav"), QStringLiteral("1")));
            list = new CollectionWidget;
        } else {
            QVERIFY(LearnerRecordsFixture::set(yesNo, QStringLiteral("userStatus"), QStringLiteral("2")));
            list = new ErrorQuestionWidget;
        }
        m_window.reset(list);
        list->setSkinColor(PublicData::getPublicData()->skinColor);
        list->initData();
        loaded = [list] { return !list->isLoading(); };
    }
    m_window->resize(kPageInDefaultWindow);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get(), kEventWaitMs));
    QVERIFY(QTest::qWaitFor(loaded, kEventWaitMs));
    auto *cell = m_window->findChild<YNCellForm *>();
    QVERIFY(cell);
    QVERIFY(QTest::qWaitFor([cell] { return cell->isVisible(); }, kEventWaitMs));
    const QString blank = blankYesNoCircle(m_window.get(), cell);
    QVERIFY2(blank.isEmpty(), qPrintable(blank));
}

QTEST_MAIN(TestFindQuestionLayout)
#include "TestFindQuestionLayout.moc"
