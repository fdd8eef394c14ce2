#include "db/SqliteClass.h"
#include "exam/ViewReport.h"
#include "exam/ViewReportWriter.h"
#include "support/EventWait.h"
#include "support/SmallBankCopy.h"
#include "support/TempWorkDir.h"

#include "ViewReportFixture.h"

#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include <memory>

// The quick review of a category in the report window, loaded in the background from the
// small demo bank: each question with the texts of its right options, a heading per type
// change, the veil over the whole window while the groups arrive, one load at a time per
// window, and every window served only its own groups.
class TestViewReportQuickReview : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void categoryInOrder();
    void rightOptionsInTheAnswersOrder_data();
    void rightOptionsInTheAnswersOrder();
    void nextCategoryStartsEmptyWithItsHeading();
    void newLoadCancelsTheRunningOne();
    void twoWindowsLoadingAtOnce();
    void veilCoversTheWholeWindowWhileLoading();
    void windowClosedWhileLoading();
    void emptyCategory();
    void failedQuerySaysWhy();
    void picturesShowAsTheirGroupArrives_data();
    void picturesShowAsTheirGroupArrives();

private:
    // Opens the review of the category in the window and waits until it has loaded.
    static bool load(ViewReport &window, int cateId)
    {
        window.initData(cateId);
        return ViewReportFixture::waitUntilShown(window);
    }
    static QString text(const ViewReport &window) { return ViewReportFixture::editor(window)->toPlainText(); }
    // The review of the category alone, in a window of its own.
    static QString reviewOf(int cateId)
    {
        ViewReport window;
        return load(window, cateId) ? text(window) : QString("(not loaded)");
    }
    static QString memo(int typeId)
    {
        QuestionTypeData *type = nullptr;
        SqliteClass::instance()->getQuestionType(type, typeId);
        return type ? type->memo : QString();
    }
    static QString optionText(int queId, const QString &letter)
    {
        return SmallBankCopy::scalar(
                   QString("select optText from tQueOpt where queId = %1 and optName = '%2'").arg(queId).arg(letter))
            .toString();
    }
    static QString questionText(int queId)
    {
        return SmallBankCopy::scalar(QString("select queText from tQue where queId = %1").arg(queId)).toString();
    }
    // The lines of the text that start with `prefix`.
    static QStringList linesStartingWith(const QString &text, const QString &prefix)
    {
        QStringList lines;
        for (const QString &line : text.split('\n')) {
            if (line.startsWith(prefix))
                lines.append(line);
        }
        return lines;
    }

    std::unique_ptr<TempWorkDir> m_folder;
    std::unique_ptr<SmallBankCopy> m_bank;
};

void TestViewReportQuickReview::init()
{
    m_folder = std::make_unique<TempWorkDir>();
    m_bank = std::make_unique<SmallBankCopy>();
    QVERIFY(m_bank->isOpen());
    QVERIFY2(SqliteClass::instance()->loadQuestionTypes() == 0, qPrintable(SqliteClass::instance()->lastError()));
}

void TestViewReportQuickReview::cleanup()
{
    m_bank.reset();
    m_folder.reset();
}

void TestViewReportQuickReview::categoryInOrder()
{
    // Category 211 holds, by ord, group 9 (A1: question 111), group 11 (X: 113, answer
    // ABC) and group 10 (名词解释: 112, no options).
    ViewReport window;
    window.setTitle("釉质与牙本质");
    QVERIFY(load(window, 211));

    const QString expected = "  " + memo(1) + "\n\n" + "\t(1) " + questionText(111) + "\n\t\t●" + optionText(111, "C") +
                             "\n\n\n" + "  " + memo(6) + "\n\n" + "\t(1) " + questionText(113) + "\n\t\t●" +
                             optionText(113, "A") + "\n\t\t●" + optionText(113, "B") + "\n\t\t●" +
                             optionText(113, "C") + "\n\n\n" + "  " + memo(12) + "\n\n" + "\t(1) " + questionText(112) +
                             "\n\n";
    QCOMPARE(text(window), expected);
    QCOMPARE(ViewReportFixture::summary(window)->text(), QString("\t总题：3题  "));
    QTextEdit *editor = ViewReportFixture::editor(window);
    QCOMPARE(ViewReportFixture::families(editor->document()), QStringList{"微软雅黑"});
    QCOMPARE(ViewReportFixture::sizes(editor->document()), QStringList{"12"});
    QCOMPARE(editor->textCursor().position(), 0);
    QVERIFY(ViewReportFixture::panel(window) && ViewReportFixture::panel(window)->isVisibleTo(&window));
}

void TestViewReportQuickReview::rightOptionsInTheAnswersOrder_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("letters");
    QTest::newRow("BD") << "BD" << QStringList{"B", "D"};
    QTest::newRow("DB") << "DB" << QStringList{"D", "B"};
    QTest::newRow("a letter without an option") << "Z" << QStringList{};
    QTest::newRow("no answer") << "" << QStringList{};
}

void TestViewReportQuickReview::rightOptionsInTheAnswersOrder()
{
    QFETCH(QString, answer);
    QFETCH(QStringList, letters);

    QVERIFY(SmallBankCopy::exec({QString("update tQue set answer = '%1' where queId = 111").arg(answer)}));
    ViewReport window;
    QVERIFY(load(window, 211));

    const QStringList lines = text(window).split('\n');
    const int question = lines.indexOf("\t(1) " + questionText(111));
    QVERIFY(question >= 0);
    QStringList expected;
    for (const QString &letter : letters)
        expected.append("\t\t●" + optionText(111, letter));
    // Then the line break that ends the question.
    expected << ""
             << "";
    QCOMPARE(lines.mid(question + 1, expected.size()), expected);
}

void TestViewReportQuickReview::nextCategoryStartsEmptyWithItsHeading()
{
    // Category 121 ends with an A1 group; 111 starts with one.
    ViewReport window;
    window.resize(800, 600);
    window.show();
    QVERIFY(load(window, 121));
    QVERIFY(text(window).startsWith("  " + memo(7) + "\n"));
    QCOMPARE(ViewReportFixture::summary(window)->text(), QString("\t总题：4题  "));

    QVERIFY(load(window, 111));
    QCOMPARE(text(window), reviewOf(111));
    QVERIFY2(text(window).startsWith("  " + memo(1) + "\n"), qPrintable(text(window)));
    QCOMPARE(ViewReportFixture::summary(window)->text(), QString("\t总题：3题  "));
}

void TestViewReportQuickReview::newLoadCancelsTheRunningOne()
{
    ViewReport window;
    window.initData(121);
    // The second category is asked for before any group of the first has arrived; the
    // thread has read them meanwhile (the event loop does not turn), so they wait to be
    // delivered.
    QThread::msleep(300);
    QVERIFY(load(window, 111));
    QCOMPARE(text(window), reviewOf(111));
    QCOMPARE(ViewReportFixture::summary(window)->text(), QString("\t总题：3题  "));
}

void TestViewReportQuickReview::twoWindowsLoadingAtOnce()
{
    ViewReport first;
    ViewReport second;
    first.initData(121);
    second.initData(111);
    QVERIFY(ViewReportFixture::waitUntilShown(first));
    QVERIFY(ViewReportFixture::waitUntilShown(second));
    // Each window writes the groups of its own load only.
    QCOMPARE(text(first), reviewOf(121));
    QCOMPARE(text(second), reviewOf(111));
    QCOMPARE(ViewReportFixture::summary(first)->text(), QString("\t总题：4题  "));
    QCOMPARE(ViewReportFixture::summary(second)->text(), QString("\t总题：3题  "));
}

void TestViewReportQuickReview::veilCoversTheWholeWindowWhileLoading()
{
    ViewReport window;
    window.setSkinColor("41,157,216,255");
    window.resize(800, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, kEventWaitMs));
    window.initData(211);

    WaitingForm *veil = ViewReportFixture::veil(window);
    QVERIFY(veil && veil->isVisible());
    QCOMPARE(veil->geometry(), window.rect());
    // The window's buttons and the toolbar lie under the veil: clicks meet the veil.
    for (const char *name : {"pushButton_exit", "pushButton_reductionDefault", "fontsizecomboBox"}) {
        auto *widget = window.findChild<QWidget *>(name);
        QWidget *met = window.childAt(widget->mapTo(&window, widget->rect().center()));
        QVERIFY2(met == veil || veil->isAncestorOf(met), name);
    }

    QVERIFY(ViewReportFixture::waitUntilShown(window));
    QCOMPARE(ViewReportFixture::veil(window), veil);
    auto *exit = window.findChild<QWidget *>("pushButton_exit");
    QCOMPARE(window.childAt(exit->mapTo(&window, exit->rect().center())), exit);
    QTest::mouseClick(exit, Qt::LeftButton);
    QVERIFY(!window.isVisible());
}

void TestViewReportQuickReview::windowClosedWhileLoading()
{
    auto *window = new ViewReport;
    window->initData(121);
    window->initData(211);
    // The loads are cancelled and their groups deleted: nothing arrives at the deleted
    // window later, nothing is left over (the sanitizer run tells).
    delete window;
    QTest::qWait(100);
}

void TestViewReportQuickReview::emptyCategory()
{
    ViewReport window;
    QVERIFY(load(window, 211));
    // The top level holds no groups of its own.
    QVERIFY(load(window, 1));
    QCOMPARE(text(window), QString());
    QCOMPARE(ViewReportFixture::summary(window)->text(), QString("\t总题：0题  "));
}

void TestViewReportQuickReview::failedQuerySaysWhy()
{
    QVERIFY(SmallBankCopy::exec({"alter table tQueOpt rename to tQueOptAway"}));
    ViewReport window;
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^\\[Error:\\]"));
    QVERIFY(load(window, 211));
    // Not "总题：0题": the questions were not read.
    QCOMPARE(ViewReportFixture::summary(window)->text(), QString());
    QCOMPARE(window.findChild<QLabel *>("listReadFailureLabel")->text(),
             QString("读取题库时出错,列表没有读出.出错的原因已写入日志."));
    QVERIFY(!ViewReportFixture::veil(window)->isVisible());

    QVERIFY(SmallBankCopy::exec({"alter table tQueOptAway rename to tQueOpt"}));
    QVERIFY(load(window, 211));
    QVERIFY(!text(window).isEmpty());
    QVERIFY(!window.findChild<QLabel *>("listReadFailureLabel"));
}

void TestViewReportQuickReview::picturesShowAsTheirGroupArrives_data()
{
    QTest::addColumn<int>("cateId");
    QTest::addColumn<QString>("picture");
    QTest::newRow("a picture in a question (80 pixels high)") << 121 << "tu1.png";
    QTest::newRow("a picture in a stem (150 pixels high)") << 312 << "tu2.png";
    // Question 101 shows the picture in its option E, which only a right option lists.
    QTest::newRow("a picture in a right option") << 112 << "tu3.png";
}

void TestViewReportQuickReview::picturesShowAsTheirGroupArrives()
{
    QFETCH(int, cateId);
    QFETCH(QString, picture);

    QVERIFY(SmallBankCopy::exec({"update tQue set answer = 'AE' where queId = 101"}));
    // The groups handed to the window one by one, as its query thread hands them over.
    QList<MainQuestion *> groups;
    QCOMPARE(SqliteClass::instance()->getQuestionGroupsByCategory(groups, cateId), 0);
    QList<MainQuestion *> sameGroups;
    QCOMPARE(SqliteClass::instance()->getQuestionGroupsByCategory(sameGroups, cateId), 0);

    ViewReport window;
    QTextEdit *editor = ViewReportFixture::editor(window);
    bool pictureShown = false;
    for (MainQuestion *group : groups) {
        window.receiveQuickQuestion(group);
        const QString html = editor->toHtml();
        pictureShown = pictureShown || html.contains(QString("/images/%1\"").arg(picture));
        QVERIFY2(!editor->toPlainText().contains("[" + picture + "]"), qPrintable(editor->toPlainText()));
    }
    QVERIFY(pictureShown);

    // The same document as converting the whole text to HTML and back after every group.
    ViewReport reference;
    QTextEdit *whole = ViewReportFixture::editor(reference);
    ViewReportWriter writer(whole);
    for (const MainQuestion *group : qAsConst(sameGroups)) {
        writer.writeQuickReviewGroup(*group);
        whole->setHtml(SqliteClass::instance()->toReportHtml(whole->toHtml()));
    }
    qDeleteAll(sameGroups);
    QCOMPARE(editor->toHtml(), whole->toHtml());
}

QTEST_MAIN(TestViewReportQuickReview)
#include "TestViewReportQuickReview.moc"
