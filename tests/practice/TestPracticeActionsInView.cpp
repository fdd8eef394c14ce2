#include "practice/SingleQuestionModelFrom.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtTest>

#include "PracticeFormFixture.h"
#include "practice/QuestionCellForm.h"
#include "support/EventWait.h"

namespace
{
// The practice form's width and height inside the main window, with the navigation
// bar in, at the default window size (1024 x 700) and maximised on a 1920 x 1080 screen.
const QSize kFormInDefaultWindow(850, 560);
const QSize kFormInMaximisedWindow(1746, 940);
} // namespace

// One question a page, as the learner first meets the practice form: the buttons under a
// question of five options are whole in view, and a click where each is drawn reaches it,
// without scrolling first.
class TestPracticeActionsInView : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(!DemoBankFixture::smallBankFolder().isEmpty()); }
    void cleanup() { PracticeFormFixture::closeStrayWindows(); }
    void everyActionTakesAClickAtItsCentre_data();
    void everyActionTakesAClickAtItsCentre();
};

void TestPracticeActionsInView::everyActionTakesAClickAtItsCentre_data()
{
    QTest::addColumn<QSize>("formSize");
    QTest::addColumn<int>("cateId");
    QTest::addColumn<int>("answeredBefore");
    QTest::addColumn<int>("queId");
    const QList<QPair<QByteArray, QSize>> sizes = {{"default window", kFormInDefaultWindow},
                                                   {"maximised", kFormInMaximisedWindow}};
    for (const auto &size : sizes) {
        // Short options; a two-line case; a multiple choice, reached by the answers before it.
        QTest::newRow(size.first + ", A1") << size.second << 111 << 0 << 104;
        QTest::newRow(size.first + ", A2") << size.second << 311 << 0 << 114;
        QTest::newRow(size.first + ", X") << size.second << 112 << 3 << 103;
    }
}

void TestPracticeActionsInView::everyActionTakesAClickAtItsCentre()
{
    QFETCH(QSize, formSize);
    QFETCH(int, cateId);
    QFETCH(int, answeredBefore);
    QFETCH(int, queId);
    PracticeFormFixture fixture({{QStringLiteral("questionCellCount"), QStringLiteral("1")}});
    QVERIFY(fixture.isOpen());
    if (answeredBefore > 0)
        QVERIFY(PracticeFormFixture::answerFirst(cateId, answeredBefore));

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *form = new SingleQuestionModelFrom(&window);
    layout->addWidget(form);
    window.resize(formSize);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, kEventWaitMs));
    form->setSkinColor(QStringLiteral("95,182,2,255"));
    form->initData(fixture.section(cateId), 0, QString());
    QVERIFY(QTest::qWaitFor([form] { return PracticeFormFixture::page(*form)->count() == 1; }, kEventWaitMs));
    auto *cell = form->findChild<QuestionCellForm *>();
    QVERIFY(cell);
    QCOMPARE(cell->getQueId(), queId);
    QApplication::processEvents();
    // Every option whole: the option table is not squeezed into a scroll bar of its own.
    QCOMPARE(cell->findChild<QTableWidget *>(QStringLiteral("tableWidget_questions"))->verticalScrollBar()->maximum(),
             0);

    for (const char *name : {"pushButton_showanswer", "pushButton_mark", "pushButton_note", "pushButton_error"}) {
        auto *button = cell->findChild<QPushButton *>(QString::fromLatin1(name));
        QVERIFY(button->isVisible());
        const QPoint centre = button->mapTo(&window, button->rect().center());
        QWidget *hit = window.childAt(centre);
        QVERIFY2(hit == button, qPrintable(QStringLiteral("%1 at %2,%3 of the window: a click there reaches %4")
                                               .arg(QLatin1String(name))
                                               .arg(centre.x())
                                               .arg(centre.y())
                                               .arg(hit ? hit->objectName() + " " + hit->metaObject()->className()
                                                        : QStringLiteral("nothing"))));
    }
    // And a real click there shows the answer.
    auto *show = cell->findChild<QPushButton *>(QStringLiteral("pushButton_showanswer"));
    QTest::mouseClick(window.childAt(show->mapTo(&window, show->rect().center())), Qt::LeftButton);
    QVERIFY(cell->findChild<QWidget *>(QStringLiteral("widget_answer"))->isVisible());
}

QTEST_MAIN(TestPracticeActionsInView)
#include "TestPracticeActionsInView.moc"
