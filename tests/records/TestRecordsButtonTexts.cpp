/*
 * Checks, once for each usual screen resolution row, that the button texts of the records screens
 * fit their buttons. Each page gets the same skin colour and page size, is shown and brought to a
 * state with content, then goes to ButtonTextFit::misfits. The findings of all pages are gathered
 * into one list. Every entry is reported through ScreenResolutionRun before one final check fails
 * the row. So a single run lists every misfit instead of stopping at the first page that has one.
 */
#include "HomePageFixture.h"
#include "LearnerRecordsFixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <functional>

#include "records/CollectionWidget.h"
#include "records/FindQuestionWidget.h"
#include "records/NewKnowWidget.h"
#include "records/SetExamTime.h"
#include "support/ButtonTextFit.h"
#include "support/EventWait.h"
#include "support/InputMethodTyping.h"
#include "support/ScreenResolutionRun.h"

namespace
{
// The pages' size in the main window at its default size.
const QSize kPage(856, 560);
// The skin colour string handed to every page, so each page's buttons are styled the same way
// before they are measured.
const QString kSkin = QStringLiteral("95,182,2,255");
} // namespace

// The texts of the records screens' buttons fit their buttons at the usual screen
// resolutions: the study home page with its rows and with its start page, the search
// page and the favourites with a question shown, the period statistics and the
// exam-date dialog.
class TestRecordsButtonTexts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(!DemoBankFixture::smallBankFolder().isEmpty()); }
    void textsFitTheirButtons_data();
    void textsFitTheirButtons();
};

void TestRecordsButtonTexts::textsFitTheirButtons_data()
{
    // The rows come from ScreenResolutionRun, and the test reads their "dpi" column.
    ScreenResolutionRun::addUsualResolutions();
}

void TestRecordsButtonTexts::textsFitTheirButtons()
{
    QFETCH(int, dpi);
    if (ScreenResolutionRun::doneElsewhere(dpi))
        return;
    QStringList misfits;
    // The home page is measured twice: first with the bank's answers as they are, labelled the
    // study home page, then with every question's status and time cleared, labelled the start
    // page.
    for (bool studied : {true, false}) {
        HomePageFixture fixture;
        QVERIFY(fixture.isOpen());
        // The reset runs only in the second pass, after that pass's fixture is open.
        if (!studied)
            QVERIFY(SmallBankCopy::exec({"update tQue set userStatus = '0', userTime = NULL"}));
        HomePageWidget home;
        home.setSkinColor(kSkin);
        home.resize(kPage);
        home.show();
        QVERIFY(HomePageFixture::load(home));
        misfits +=
            ButtonTextFit::misfits(studied ? QStringLiteral("study home page") : QStringLiteral("start page"), &home);
    }

    LearnerRecordsFixture bank;
    QVERIFY(bank.isOpen());
    FindQuestionWidget search;
    search.setSkinColor(kSkin);
    search.resize(kPage);
    search.show();
    // Types "25" through the input-method helper and then searches. The wait below lets the search
    // finish, so the table holds hits before one is clicked.
    InputMethodTyping::type(search.findChild<QLineEdit *>(QStringLiteral("lineEdit")), QStringLiteral("25"));
    QTest::mouseClick(search.findChild<QPushButton *>(QStringLiteral("btnSearch")), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&search] { return !search.isSearching(); }, kEventWaitMs));
    auto *hits = search.findChild<QTableView *>(QStringLiteral("tableView"));
    // Clicks the centre of the first hit's second column, so the page is measured with a question
    // shown and not just its empty search form.
    QTest::mouseClick(hits->viewport(), Qt::LeftButton, {},
                      LearnerRecordsFixture::rowCentre(hits, hits->model()->index(0, 1)));
    misfits += ButtonTextFit::misfits(QStringLiteral("search page"), &search);

    CollectionWidget favourites;
    favourites.setSkinColor(kSkin);
    favourites.resize(kPage);
    favourites.show();
    favourites.initData();
    // The favourites are measured only once a QuestionCellForm exists under the page, that is,
    // once a question is on screen.
    QVERIFY(
        QTest::qWaitFor([&favourites] { return favourites.findChild<QuestionCellForm *>() != nullptr; }, kEventWaitMs));
    misfits += ButtonTextFit::misfits(QStringLiteral("favourites"), &favourites);

    NewKnowWidget periods;
    periods.setSkinColor(kSkin);
    periods.resize(kPage);
    periods.show();
    periods.initData();
    // Unlike the pages above, the period statistics are measured straight after initData, with no
    // wait for a load to end.
    misfits += ButtonTextFit::misfits(QStringLiteral("period statistics"), &periods);

    SetExamTime examDate;
    examDate.setSkinColor(kSkin);
    // The dialog is not resized, so it is measured at its own size, not at kPage.
    examDate.show();
    misfits += ButtonTextFit::misfits(QStringLiteral("exam-date dialog"), &examDate);

    for (const QString &misfit : qAsConst(misfits))
        ScreenResolutionRun::report(misfit);
    // The failure message counts the entries; for example, three misfits give "3 buttons do not
    // hold their texts".
    QVERIFY2(misfits.isEmpty(), qPrintable(QStringLiteral("%1 buttons do not hold their texts").arg(misfits.size())));
}

QTEST_MAIN(TestRecordsButtonTexts)
#include "TestRecordsButtonTexts.moc"
