#include "practice/SingleQuestionModelFrom.h"

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QVBoxLayout>
#include <QtTest>

#include "PracticeFormFixture.h"
#include "support/EventWait.h"

// What the learner sees of the practice page right after it is shown, before
// the display settings were ever opened. The form sits in a window that has a
// style sheet of its own, as it does in the main window. Section 111 lists a
// single choice (q104), a blank (q106) and a yes/no question (q105).
class TestPracticeFormLook : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void questionAreaTakesItsColour_data();
    void questionAreaTakesItsColour();
    void blankCellAloneHasNoEmptyBlocks();

private:
    // The form in a styled window of its own, shown, with the section's first page built.
    static SingleQuestionModelFrom *showForm(QWidget &window, PracticeFormFixture &fixture, int pageCells);
    static QColor pixel(const QImage &image, QWidget *form, QWidget *widget, const QPoint &at);
};

void TestPracticeFormLook::initTestCase()
{
    QVERIFY(!DemoBankFixture::smallBankFolder().isEmpty());
}

void TestPracticeFormLook::cleanup()
{
    PracticeFormFixture::closeStrayWindows();
}

SingleQuestionModelFrom *TestPracticeFormLook::showForm(QWidget &window, PracticeFormFixture &fixture, int pageCells)
{
    window.setObjectName(QStringLiteral("hostWindow"));
    window.setStyleSheet(QStringLiteral("#hostWindow{background-color: rgb(255, 255, 255);}"));
    window.resize(900, 700);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window, kEventWaitMs))
        return nullptr;
    // Made on first use, like the question-bank page does.
    auto *form = new SingleQuestionModelFrom(&window);
    layout->addWidget(form);
    form->initData(fixture.section(111), 0, QString());
    if (!QTest::qWaitFor([form, pageCells] { return PracticeFormFixture::page(*form)->count() == pageCells; },
                         kEventWaitMs))
        return nullptr;
    return form;
}

QColor TestPracticeFormLook::pixel(const QImage &image, QWidget *form, QWidget *widget, const QPoint &at)
{
    return image.pixelColor(widget->mapTo(form, at));
}

void TestPracticeFormLook::questionAreaTakesItsColour_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QColor>("colour");
    // stored "-" leaves the key out.
    QTest::newRow("default white") << "-" << QColor(255, 255, 255);
    QTest::newRow("beige") << "243,236,214,255" << QColor(243, 236, 214);
}

void TestPracticeFormLook::questionAreaTakesItsColour()
{
    QFETCH(QString, stored);
    QFETCH(QColor, colour);
    QMap<QString, QString> settings;
    if (stored != QLatin1String("-"))
        settings.insert(QStringLiteral("questioncolor"), stored);
    PracticeFormFixture fixture(settings);
    QVERIFY(fixture.isOpen());
    QWidget window;
    SingleQuestionModelFrom *form = showForm(window, fixture, 1);
    QVERIFY(form);
    const QImage image = form->grab().toImage();

    // Between the stem and the question text, and to the right of the type name.
    auto *stem = form->findChild<QLabel *>(QStringLiteral("textEdit_questiontypename"));
    auto *title = form->findChild<QLabel *>(QStringLiteral("textEdit_title"));
    auto *typeName = form->findChild<QLabel *>(QStringLiteral("label_typename"));
    const int stemBottom = stem->mapTo(form, stem->rect().bottomLeft()).y();
    const QPoint titleTop = title->mapTo(form, QPoint(10, 0));
    QVERIFY2(titleTop.y() - stemBottom >= 3, "the two labels have no gap between them");
    const QPoint between(titleTop.x(), (stemBottom + titleTop.y()) / 2);
    const QPoint beside = typeName->mapTo(form, QPoint(typeName->width() + 40, typeName->height() / 2));
    for (const QPoint &at : {between, beside}) {
        QVERIFY2(!qobject_cast<QLabel *>(form->childAt(at)), "the sampled point lies on a label");
        QCOMPARE(image.pixelColor(at), colour);
    }
    // The labels themselves stand on the same colour.
    QCOMPARE(pixel(image, form, title, QPoint(title->width() - 2, 1)), colour);
}

void TestPracticeFormLook::blankCellAloneHasNoEmptyBlocks()
{
    // One question per page, reopened at the blank (question 2).
    PracticeFormFixture fixture({{QStringLiteral("questionCellCount"), QStringLiteral("1")}});
    QVERIFY(fixture.isOpen());
    QVERIFY(PracticeFormFixture::answerFirst(111, 2));
    QWidget window;
    SingleQuestionModelFrom *form = showForm(window, fixture, 1);
    QVERIFY(form);
    QCOMPARE(PracticeFormFixture::numbers(*form), QStringList{"2"});
    QWidget *cell = PracticeFormFixture::page(*form)->itemAt(0)->widget();
    QApplication::processEvents();

    for (const char *name : {"label_5", "label_7"}) {
        auto *spacer = cell->findChild<QLabel *>(QLatin1String(name));
        QVERIFY2(spacer->height() <= spacer->sizeHint().height(),
                 qPrintable(QStringLiteral("%1 is %2 px high").arg(QLatin1String(name)).arg(spacer->height())));
    }
}

QTEST_MAIN(TestPracticeFormLook)
#include "TestPracticeFormLook.moc"
