/*
 * Qt Test cases that drive the search page against a fixture copy of the question bank. Each test
 * builds the page with makePage, enters a keyword through search (or by typing and clicking
 * directly), and then waits on finished. The tests then read the results table's model, the text
 * of header column 1, the page's keywordHistory and the FindTextTagList system setting.
 * literalMatches counts hits with its own SQL rather than the page's query, so expected row counts
 * do not come from the code under test. cleanup destroys the page first, then closes any message
 * box it left open, and only then drops the fixture.
 */
#include "LearnerRecordsFixture.h"

#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

#include <memory>

#include "dialogs/MyMessageBox.h"
#include "records/FindQuestionWidget.h"
#include "support/BankLockHolder.h"
#include "support/EventWait.h"
#include "support/InputMethodTyping.h"
#include "widgets/Search_QLineEdit.h"

// The search page: the keyword searched and shown, literal matching of special
// characters, the result rows, a second start while searching, the keyword history and
// its storage, answering a hit without storing, and clearing or bad hits mid-way.
class TestFindQuestion : public QObject
{
    Q_OBJECT
private slots:
    // Each test starts from a fresh fixture with the learner's answers cleared. Question 104's
    // text is rewritten so that one question holds every keyword the cases need: the special
    // characters, k1 to k11, Abc and a@b.
    void init();
    void cleanup();
    void spacesAreCollapsedAndTheHeaderShowsTheTypedText();
    void specialCharactersMatchLiterally_data();
    void specialCharactersMatchLiterally();
    void everyHitGetsARow();
    void returnKeyStartsTheSearch();
    void longKeywordFindsNothing();
    void blankKeywordShowsTheMessage();
    void secondStartWhileSearchingChangesNothing();
    void history_data();
    void history();
    void historySurvivesRecreation();
    void boxOffersTheKeywordJustSearched();
    void answeringAHitStoresNothing();
    void clearDataMidSearchIsHarmless();
    void hitOfAnUnknownTypeShowsNoCell();
    void searchKeptOutByAnotherProgramSaysSo();

private:
    void makePage();
    // Types the keyword into the box as the learner would and presses the button.
    void search(const QString &keyword) const;
    // Returns false rather than blocking when isSearching stays true past kEventWaitMs, so
    // wrapping it in QVERIFY turns a hung search into a failure.
    bool finished() const
    {
        // A search kept out by another program's lock ends after the wait a worker allows.
        return QTest::qWaitFor([this] { return !m_page->isSearching(); }, kEventWaitMs);
    }
    // The children are looked up by object name, so these accessors return null if the page's form
    // names them differently.
    Search_QLineEdit *box() const { return m_page->findChild<Search_QLineEdit *>(QStringLiteral("lineEdit")); }
    QTableView *results() const { return m_page->findChild<QTableView *>(QStringLiteral("tableView")); }
    QAbstractItemModel *model() const { return results()->model(); }
    ScrollAreaCellForm *view() const { return m_page->findChild<ScrollAreaCellForm *>(QStringLiteral("widget_cell")); }
    // Column 1's header is where the page writes the keyword and either the hit count or the lock
    // message.
    QString header() const { return model()->headerData(1, Qt::Horizontal).toString(); }
    // Clicks the centre of the hit's text cell in column 1, in viewport coordinates.
    void clickHit(int row) const;
    // Questions whose own text holds the keyword exactly, counted apart from the page's query.
    static int literalMatches(const QString &keyword);
    static QString storedHistory();

    std::unique_ptr<LearnerRecordsFixture> m_bank;
    std::unique_ptr<FindQuestionWidget> m_page;
};

void TestFindQuestion::init()
{
    m_bank = std::make_unique<LearnerRecordsFixture>();
    QVERIFY(m_bank->isOpen());
    QVERIFY(LearnerRecordsFixture::forgetLearner());
    QVERIFY(LearnerRecordsFixture::set(104, QStringLiteral("queText"),
                                       QStringLiteral("乳牙中最早萌出的一般是 a b 100%_'(.*) k1 k2 k3 k4 k5 k6 k7 k8 "
                                                      "k9 k10 k11 Abc a@b")));
}

void TestFindQuestion::cleanup()
{
    // The page goes before the message boxes and the fixture, so nothing it owns outlives the bank
    // copy.
    m_page.reset();
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<MyMessageBox *>(widget))
            widget->close();
    }
    m_bank.reset();
}

void TestFindQuestion::makePage()
{
    m_page = std::make_unique<FindQuestionWidget>();
    // The skin is passed as an "r,g,b,a" string.
    m_page->setSkinColor(QStringLiteral("41,157,216,255"));
    m_page->resize(1000, 600);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get(), kEventWaitMs));
}

void TestFindQuestion::search(const QString &keyword) const
{
    box()->clear();
    InputMethodTyping::type(box(), keyword);
    QTest::mouseClick(m_page->findChild<QPushButton *>(QStringLiteral("btnSearch")), Qt::LeftButton);
}

void TestFindQuestion::clickHit(int row) const
{
    QTest::mouseClick(results()->viewport(), Qt::LeftButton, {},
                      LearnerRecordsFixture::rowCentre(results(), model()->index(row, 1)));
}

// instr is used instead of LIKE, so % and _ in the keyword stay literal characters. Deleted
// questions are skipped, and a failed query returns -1, which makes any count comparison fail.
int TestFindQuestion::literalMatches(const QString &keyword)
{
    QSqlQuery query(SmallBankCopy::connection());
    query.prepare(QStringLiteral("select count(*) from tQue where IsDel != '1' and instr(queText, ?) > 0"));
    query.addBindValue(keyword);
    return query.exec() && query.next() ? query.value(0).toInt() : -1;
}

QString TestFindQuestion::storedHistory()
{
    QString value;
    QString memo;
    // Only the value is used; memo is read and dropped.
    SqliteClass::instance()->getSysConfig(QStringLiteral("FindTextTagList"), value, memo);
    return value;
}

void TestFindQuestion::spacesAreCollapsedAndTheHeaderShowsTheTypedText()
{
    makePage();
    // Typed with plain key clicks, so the spaces reach the box unchanged.
    QTest::keyClicks(box(), QStringLiteral("  a  b "));
    QTest::mouseClick(m_page->findChild<QPushButton *>(QStringLiteral("btnSearch")), Qt::LeftButton);
    QVERIFY(finished());

    QCOMPARE(model()->rowCount(), 1);
    // The header repeats the typed text verbatim, "  a  b " with its doubled and trailing spaces.
    // The match marked in red in the cell is "a b", with the runs of spaces collapsed to one and
    // the ends trimmed.
    QCOMPARE(header(), QStringLiteral("关键字【  a  b 】:搜索到[1]个相关项"));
    QVERIFY(model()->index(0, 1).data().toString().contains(QStringLiteral("<font color=\"#FF0000\">a b</font>")));
}

void TestFindQuestion::specialCharactersMatchLiterally_data()
{
    QTest::addColumn<QString>("keyword");
    // Each data row is named by its own keyword.
    for (const char *keyword : {"%", "_", "'", "(", ".*", "100%_'(.*)"})
        QTest::newRow(keyword) << QString::fromLatin1(keyword);
}

void TestFindQuestion::specialCharactersMatchLiterally()
{
    QFETCH(QString, keyword);
    const int expected = literalMatches(keyword);
    QVERIFY(expected >= 1);
    // The keyword must match fewer questions than an empty needle does, so every case narrows the
    // bank rather than matching all of it.
    QVERIFY(expected < literalMatches(QStringLiteral("")));
    makePage();

    search(keyword);
    QVERIFY(finished());

    QCOMPARE(model()->rowCount(), expected);
    QCOMPARE(header(), QStringLiteral("关键字【%1】:搜索到[%2]个相关项").arg(keyword).arg(expected));
    bool marked = false;
    for (int row = 0; row < model()->rowCount(); ++row)
        marked |= model()->index(row, 1).data().toString().contains(
            QStringLiteral("<font color=\"#FF0000\">%1</font>").arg(keyword.toHtmlEscaped()));
    QVERIFY(marked);
}

void TestFindQuestion::everyHitGetsARow()
{
    // The bank has 22 live questions: three more, copies of others in their groups.
    QVERIFY(SmallBankCopy::exec({QStringLiteral(
        "insert into tQue (queId, cateListId, queText, answer, IsDel, userStatus, userFav, userNote, userAnswer) "
        "select queId + 1000, cateListId, queText, answer, IsDel, userStatus, userFav, userNote, userAnswer "
        "from tQue where queId in (101, 102, 104)")}));
    // Appends 甲乙丙 to the first 25 live questions, taken in queId order through the same chapter,
    // list and type join, so each hit has a chapter to show.
    QVERIFY(SmallBankCopy::exec({QStringLiteral(
        "update tQue set queText = queText || '甲乙丙' where queId in (select c.queId from tCate a, tCateList b, tQue "
        "c, "
        "tQueType d where a.cateId = b.cateId and b.cateListId = c.cateListId and b.queTypeId = d.queTypeId and "
        "c.IsDel != '1' order by c.queId limit 25)")}));
    QCOMPARE(literalMatches(QStringLiteral("甲乙丙")), 25);
    makePage();

    search(QStringLiteral("甲乙丙"));
    QVERIFY(finished());

    QCOMPARE(model()->rowCount(), 25);
    QCOMPARE(header(), QStringLiteral("关键字【甲乙丙】:搜索到[25]个相关项"));
    for (int row = 0; row < 25; ++row) {
        // Every row is 40 px high, and column 0 holds a chapter that begins with 【.
        QCOMPARE(results()->rowHeight(row), 40);
        QVERIFY(model()->index(row, 0).data().toString().startsWith(QStringLiteral("【")));
    }
    // As wide as the longest chapter, at most 200 px.
    int longest = 0;
    for (int row = 0; row < 25; ++row)
        longest = qMax(longest, results()->fontMetrics().horizontalAdvance(model()->index(row, 0).data().toString()));
    // Column 0 either fits its longest chapter or stops at the 200 px cap; the message prints both
    // widths.
    QVERIFY2(results()->columnWidth(0) > longest || results()->columnWidth(0) == 200,
             qPrintable(QStringLiteral("%1 px for %2").arg(results()->columnWidth(0)).arg(longest)));
    QVERIFY(results()->columnWidth(0) <= 200);
}

void TestFindQuestion::returnKeyStartsTheSearch()
{
    makePage();
    QTest::keyClicks(box(), QStringLiteral("k1"));
    // Return in the box starts the search without the button.
    QTest::keyClick(box(), Qt::Key_Return);
    QVERIFY(finished());

    QCOMPARE(model()->rowCount(), 1);
    QCOMPARE(header(), QStringLiteral("关键字【k1】:搜索到[1]个相关项"));
}

void TestFindQuestion::longKeywordFindsNothing()
{
    // setSysConfig returns 0 on success. This seeds the history with k1 so any change to it would
    // show.
    QCOMPARE(SqliteClass::instance()->setSysConfig(QStringLiteral("FindTextTagList"), QStringLiteral("k1")), 0);
    makePage();
    // A 2000-character keyword is set directly rather than typed. It matches nothing, the header
    // still repeats it in full, and the history stays as seeded because a search without hits is
    // not recorded.
    const QString keyword(2000, QLatin1Char('k'));
    box()->setText(keyword);
    QTest::mouseClick(m_page->findChild<QPushButton *>(QStringLiteral("btnSearch")), Qt::LeftButton);
    QVERIFY(finished());

    QCOMPARE(model()->rowCount(), 0);
    QCOMPARE(header(), QStringLiteral("关键字【%1】:搜索到[0]个相关项").arg(keyword));
    QCOMPARE(m_page->keywordHistory(), QStringList{QStringLiteral("k1")});
}

void TestFindQuestion::blankKeywordShowsTheMessage()
{
    makePage();
    QTest::keyClicks(box(), QStringLiteral("   "));
    QTest::mouseClick(m_page->findChild<QPushButton *>(QStringLiteral("btnSearch")), Qt::LeftButton);

    MyMessageBox *shown = nullptr;
    // The warning is found among the top-level widgets; the last visible MyMessageBox is the one
    // checked.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<MyMessageBox *>(widget) && widget->isVisible())
            shown = qobject_cast<MyMessageBox *>(widget);
    }
    QVERIFY(shown);
    QCOMPARE(shown->findChild<QLabel *>(QStringLiteral("label_message"))->text(),
             QStringLiteral("查找的关健字不能为空."));
    // No search starts, and the model keeps its two columns with no rows.
    QVERIFY(!m_page->isSearching());
    QCOMPARE(model()->columnCount(), 2);
    QCOMPARE(model()->rowCount(), 0);
}

void TestFindQuestion::secondStartWhileSearchingChangesNothing()
{
    makePage();
    search(QStringLiteral("k1"));
    // Asked again before the first search reported back, with another keyword.
    search(QStringLiteral("乳牙"));
    QVERIFY(finished());
    // Gives any late report from the ignored start time to arrive before the checks.
    QTest::qWait(50);

    // Rows, header and history all come from k1 alone.
    QCOMPARE(model()->rowCount(), literalMatches(QStringLiteral("k1")));
    QCOMPARE(header(), QStringLiteral("关键字【k1】:搜索到[1]个相关项"));
    QCOMPARE(m_page->keywordHistory(), QStringList{QStringLiteral("k1")});
}

void TestFindQuestion::history_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("searches");
    QTest::addColumn<QStringList>("expected");
    // Searching k1 to k11 in order leaves the ten newest first, k11 down to k2.
    QStringList eleven;
    for (int i = 1; i <= 11; ++i)
        eleven << QStringLiteral("k%1").arg(i);
    QStringList tenNewest;
    for (int i = 11; i >= 2; --i)
        tenNewest << QStringLiteral("k%1").arg(i);
    QTest::newRow("eleven keep the ten newest") << QString() << eleven << tenNewest;
    // A keyword already stored stays where it is rather than moving to the front. A keyword
    // containing @ is not added because @ separates entries in the stored string.
    QTest::newRow("a repeat keeps the order") << "k2@k1" << QStringList{"k1"} << QStringList{"k2", "k1"};
    QTest::newRow("a case variant is new") << "abc" << QStringList{"Abc"} << QStringList{"Abc", "abc"};
    QTest::newRow("no hits change nothing") << "k1" << QStringList{"zzz"} << QStringList{"k1"};
    QTest::newRow("a keyword with @ is not added") << "k1" << QStringList{"a@b"} << QStringList{"k1"};
    QTest::newRow("two separators give an empty entry") << "a@@b" << QStringList() << QStringList{"a", "", "b"};
}

void TestFindQuestion::history()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, searches);
    QFETCH(QStringList, expected);
    // QString() is null and skips seeding, so the first row starts from whatever history the
    // fixture holds.
    if (!stored.isNull())
        QCOMPARE(SqliteClass::instance()->setSysConfig(QStringLiteral("FindTextTagList"), stored), 0);
    makePage();

    for (const QString &keyword : searches) {
        search(keyword);
        QVERIFY(finished());
    }

    QCOMPARE(m_page->keywordHistory(), expected);
    // Stored as soon as it changed, not only when the page goes.
    QCOMPARE(storedHistory(), expected.join(QLatin1Char('@')));
}

// Two searches are stored, then a new page reads them back newest first.
void TestFindQuestion::historySurvivesRecreation()
{
    makePage();
    search(QStringLiteral("k1"));
    QVERIFY(finished());
    search(QStringLiteral("k2"));
    QVERIFY(finished());

    m_page.reset();
    makePage();

    QCOMPARE(m_page->keywordHistory(), (QStringList{"k2", "k1"}));
    QCOMPARE(storedHistory(), QStringLiteral("k2@k1"));
}

// The first keyword ever searched is offered as soon as the learner types into the box
// again, without another search or a new page first.
void TestFindQuestion::boxOffersTheKeywordJustSearched()
{
    makePage();
    search(QStringLiteral("k1"));
    QVERIFY(finished());
    box()->clear();
    // One key press is enough for the popup; it is found as the visible QListView among the page's
    // children.
    QTest::keyClick(box(), Qt::Key_K);

    QListView *offer = nullptr;
    for (QListView *view : m_page->findChildren<QListView *>()) {
        if (view->isVisible())
            offer = view;
    }
    QVERIFY(offer);
    QCOMPARE(offer->model()->rowCount(), 1);
    QCOMPARE(offer->model()->index(0, 0).data().toString(), QStringLiteral("k1"));
}

void TestFindQuestion::answeringAHitStoresNothing()
{
    makePage();
    // The keyword picks question 104 alone.
    search(QStringLiteral("乳牙中最早萌出"));
    QVERIFY(finished());
    QCOMPARE(model()->rowCount(), 1);

    clickHit(0);
    QuestionCellForm *cell = LearnerRecordsFixture::choiceCell(view());
    QVERIFY(cell);
    QVERIFY(view()->isVisible());
    LearnerRecordsFixture::clickOption(cell, 1);
    // Gives any write triggered by the answer time to reach the bank.
    QTest::qWait(50);

    const QVariant answered = SmallBankCopy::scalar(
        QStringLiteral("select userAnswer || '|' || userStatus || '|' || ifnull(userTime, 'none') "
                       "from tQue where queId = 104"));
    // Question 104 keeps an empty answer, status 0 and no time, so answering from the search page
    // leaves the learner's records untouched.
    QCOMPARE(answered.toString(), QStringLiteral("|0|none"));
}

void TestFindQuestion::clearDataMidSearchIsHarmless()
{
    makePage();
    search(QStringLiteral("k1"));
    // Called at once, while the first search is still running.
    m_page->clearData();
    QTest::qWait(100);

    QVERIFY(!m_page->isSearching());
    QCOMPARE(model()->rowCount(), 0);
    // clearData leaves zero columns, unlike a blank keyword, which keeps two.
    QCOMPARE(model()->columnCount(), 0);
    QVERIFY(!view()->isVisible());

    // And the next search works as ever.
    search(QStringLiteral("k1"));
    QVERIFY(finished());
    QCOMPARE(model()->rowCount(), 1);
}

void TestFindQuestion::hitOfAnUnknownTypeShowsNoCell()
{
    // A type the bank gained after the type table was read at start-up.
    QVERIFY(SmallBankCopy::exec({QStringLiteral("insert into tQueType (queTypeId, queTypeName) values (99, '新题型')"),
                                 QStringLiteral("update tCateList set queTypeId = 99 where cateListId = 4")}));
    makePage();
    search(QStringLiteral("乳牙"));
    QVERIFY(finished());
    int unknownRow = -1;
    int knownRow = -1;
    for (int row = 0; row < model()->rowCount(); ++row) {
        if (model()->index(row, 1).data().toString().contains(QStringLiteral("最早萌出")))
            unknownRow = row;
        else if (model()->index(row, 1).data().toString().contains(QStringLiteral("颗牙")))
            knownRow = row;
    }
    QVERIFY(unknownRow >= 0 && knownRow >= 0);

    clickHit(unknownRow);
    QTest::qWait(20);
    // After a short wait, no cell is shown for the unknown type. The known hit is then waited for
    // until it shows exactly one cell.
    QCOMPARE(LearnerRecordsFixture::shownCells(view()), 0);

    clickHit(knownRow);
    QVERIFY(QTest::qWaitFor([this] { return LearnerRecordsFixture::shownCells(view()) == 1; }, kEventWaitMs));
}

// A search that another program's lock keeps out says so in place of the count, which would read
// as nothing found, and is not kept as a keyword searched; once the lock goes the same search finds.
void TestFindQuestion::searchKeptOutByAnotherProgramSaysSo()
{
    makePage();
    {
        // The lock is held only inside this block; leaving the block releases it before the second
        // search.
        BankLockHolder otherProgram(SmallBankCopy::connection().databaseName(), 60000);
        QVERIFY(otherProgram.held());
        search(QStringLiteral("乳牙"));
        QVERIFY(finished());
        QCOMPARE(header(), QStringLiteral("关键字【乳牙】:题库正被其他程序占用,没有查找完.请等它放开后再查找."));
        QCOMPARE(model()->rowCount(), 0);
    }
    // The kept-out search added nothing to the stored history.
    QCOMPARE(storedHistory(), QString());
    search(QStringLiteral("乳牙"));
    QVERIFY(finished());
    // The expected count comes from literalMatches, so the retried search must find every literal
    // match.
    QCOMPARE(header(), QStringLiteral("关键字【乳牙】:搜索到[%1]个相关项").arg(literalMatches(QStringLiteral("乳牙"))));
}

QTEST_MAIN(TestFindQuestion)
#include "TestFindQuestion.moc"
