#include "practice/InterpretationForm.h"
#include "practice/SingleQuestionModelFrom.h"
#include "support/EventWait.h"
#include "support/TempWorkDir.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QPointer>
#include <QtTest>

// Counts the question-type hints that the practice form shows and those that
// appeared under the pointer: a window system hands the pointer to such a
// window at once, and the label loses it.
class HintShowCounter : public QObject
{
public:
    int shown = 0;
    int shownUnderPointer = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *hint = qobject_cast<InterpretationForm *>(watched);
        if (event->type() == QEvent::Show && hint) {
            ++shown;
            if (hint->frameGeometry().contains(QCursor::pos()))
                ++shownUnderPointer;
        }
        return false;
    }
};

// The top bar of the practice form: its rows keep clear of the form's sides,
// and the "题型解释" hint, driven by the pointer as a learner moves it, appears
// once, below the label and clear of the pointer, stays while the pointer
// rests on the label and goes when the pointer leaves.
class TestPracticeTopBar : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void restingOnTheLabelShowsOneSteadyHint_data();
    void restingOnTheLabelShowsOneSteadyHint();
    void leavingTheLabelRemovesTheHint();
    void barKeepsClearOfTheSides_data();
    void barKeepsClearOfTheSides();

private:
    static InterpretationForm *visibleHint();
    void pointAtLabel(const QPoint &where);

    TempWorkDir *m_folder = nullptr;
    SingleQuestionModelFrom *m_form = nullptr;
    QLabel *m_label = nullptr;
    HintShowCounter m_counter;
};

void TestPracticeTopBar::init()
{
    m_folder = new TempWorkDir;
    m_form = new SingleQuestionModelFrom;
    m_form->setSkinColor(QStringLiteral("95,182,2,255"));
    m_form->resize(800, 437);
    // Top left of the screen: a hint shown before it is placed would cover the label.
    m_form->move(0, 0);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form, kEventWaitMs));
    m_label = m_form->findChild<QLabel *>(QStringLiteral("label_typetext"));
    QVERIFY(m_label);
    // The pointer starts away from the label and from where a hint could appear.
    QTest::mouseMove(m_form, QPoint(m_form->width() - 10, m_form->height() - 10));
    QCoreApplication::processEvents();
    qApp->installEventFilter(&m_counter);
    m_counter.shown = 0;
    m_counter.shownUnderPointer = 0;
}

void TestPracticeTopBar::cleanup()
{
    qApp->removeEventFilter(&m_counter);
    delete m_form;
    delete m_folder;
}

InterpretationForm *TestPracticeTopBar::visibleHint()
{
    InterpretationForm *found = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *hint = qobject_cast<InterpretationForm *>(widget);
        if (hint && hint->isVisible())
            found = hint;
    }
    return found;
}

void TestPracticeTopBar::pointAtLabel(const QPoint &where)
{
    QTest::mouseMove(m_label, where);
    QCoreApplication::processEvents();
}

void TestPracticeTopBar::restingOnTheLabelShowsOneSteadyHint_data()
{
    QTest::addColumn<QPoint>("where");
    QTest::newRow("centre") << QPoint(-1, -1);
    QTest::newRow("left end") << QPoint(2, -1);
    QTest::newRow("right end, bottom edge") << QPoint(-3, -2);
}

void TestPracticeTopBar::restingOnTheLabelShowsOneSteadyHint()
{
    QFETCH(QPoint, where);
    // Negative coordinates count from the label's right and bottom edges, -1 is the centre.
    const QPoint point(where.x() == -1 ? m_label->width() / 2
                       : where.x() < 0 ? m_label->width() + where.x()
                                       : where.x(),
                       where.y() == -1 ? m_label->height() / 2 : m_label->height() + where.y());
    pointAtLabel(point);

    QPointer<InterpretationForm> hint = visibleHint();
    QVERIFY2(hint, "no hint is showing while the pointer rests on the label");
    const QPoint pointer = m_label->mapToGlobal(point);
    QCOMPARE(QCursor::pos(), pointer);
    QVERIFY2(!hint->frameGeometry().contains(pointer), "the hint covers the pointer");
    // Below the label, its right part under the label's right end.
    const QPoint corner = m_label->mapToGlobal(QPoint(0, 0));
    QCOMPARE(hint->pos(), QPoint(corner.x() + m_label->width() - 80, corner.y() + m_label->height() + 5));

    QTest::qWait(1000);
    QVERIFY2(hint, "the hint was replaced while the pointer rested on the label");
    QVERIFY(hint->isVisible());
    QCOMPARE(visibleHint(), hint.data());
    QCOMPARE(m_counter.shown, 1);
    QCOMPARE(m_counter.shownUnderPointer, 0);
}

void TestPracticeTopBar::leavingTheLabelRemovesTheHint()
{
    pointAtLabel(m_label->rect().center());
    QPointer<InterpretationForm> hint = visibleHint();
    QVERIFY(hint);

    // To the left of the label, on the form: outside both the label and the hint.
    QTest::mouseMove(m_form, m_label->mapTo(m_form, QPoint(-20, m_label->height() / 2)));
    QTRY_VERIFY_WITH_TIMEOUT(!hint, kEventWaitMs);
    QVERIFY(!visibleHint());
    QCOMPARE(m_counter.shown, 1);
}

void TestPracticeTopBar::barKeepsClearOfTheSides_data()
{
    QTest::addColumn<bool>("left");
    QTest::newRow("left side: title bar and section name") << true;
    QTest::newRow("right side: return button and ring") << false;
}

void TestPracticeTopBar::barKeepsClearOfTheSides()
{
    QFETCH(bool, left);
    const QWidget *bar = m_form->findChild<QWidget *>(QStringLiteral("widget_3"));
    // Above the bar's bottom border; a strip of 5 pixels along the side.
    const QImage image = m_form->grab(QRect(bar->pos(), QSize(bar->width(), bar->height() - 2))).toImage();
    const int first = left ? 0 : image.width() - 5;
    const QRgb background = image.pixel(first, 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = first; x < first + 5; ++x) {
            if (image.pixel(x, y) != background)
                QFAIL(qPrintable(QStringLiteral("something is drawn at %1,%2 of the top bar").arg(x).arg(y)));
        }
    }
}

QTEST_MAIN(TestPracticeTopBar)
#include "TestPracticeTopBar.moc"
