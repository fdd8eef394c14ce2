#include "PaperPagesFixture.h"
#include "support/PixelCount.h"

#include <QPushButton>
#include <QtTest>

namespace
{
const QString kNewSkin = QStringLiteral("200,30,40,255");
const QString kNewLight = QStringLiteral("250,215,220,255");
} // namespace

using PixelCount::pixelsOf;

// The skin of a paper page: a change recolours the navigation buttons (the selected one
// stays selected), the navigation panel, the report list and every paper row; a row
// under the mouse takes the skin's light colour and gives it back when the mouse leaves.
class TestPaperPagesSkin : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void skinChangeRecoloursEverything_data();
    void skinChangeRecoloursEverything();
    void rowUnderTheMouse_data();
    void rowUnderTheMouse();

private:
    static void kinds();
    // The mouse entering and leaving, as the window system reports it.
    static void enter(QWidget *widget);
    static void leave(QWidget *widget);
};

void TestPaperPagesSkin::cleanup()
{
    ExamWindowFixture::closeDialogs();
}

void TestPaperPagesSkin::kinds()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("predicted") << "predicted";
    QTest::newRow("secret") << "secret";
}

void TestPaperPagesSkin::skinChangeRecoloursEverything_data()
{
    kinds();
}

void TestPaperPagesSkin::skinChangeRecoloursEverything()
{
    QFETCH(QString, kind);
    PaperPagesFixture fixture(kind);
    QVERIFY(fixture.isOpen());
    fixture.openPapers();
    QWidget *panel = fixture.page()->findChild<QWidget *>(QStringLiteral("widget_5"));
    QPushButton *start = fixture.rows().at(1)->findChild<QPushButton *>(QStringLiteral("pushButton_startquestion"));
    const QString oldSkin = QLatin1String(PaperPagesFixture::kSkin);
    const QString oldLight = QLatin1String(PaperPagesFixture::kLight);
    QVERIFY(pixelsOf(fixture.button(1), oldSkin) > 0);
    QVERIFY(pixelsOf(panel, oldLight) > 0);

    PublicData::getPublicData()->skinLightColor = kNewLight;
    fixture.page()->setSkinColor(kNewSkin);

    // The selected button stays selected, in the new colour; the others have none.
    QCOMPARE(fixture.buttonStates(), QStringLiteral("020"));
    QVERIFY(pixelsOf(fixture.button(1), kNewSkin) > 0);
    QCOMPARE(pixelsOf(fixture.button(1), oldSkin), 0);
    QCOMPARE(pixelsOf(fixture.button(0), kNewSkin), 0);
    QCOMPARE(pixelsOf(fixture.button(2), kNewSkin), 0);
    // The panel takes the skin's light colour, not the skin colour.
    QVERIFY(pixelsOf(panel, kNewLight) > 0);
    QCOMPARE(pixelsOf(panel, oldLight), 0);
    QVERIFY(pixelsOf(start, kNewSkin) > 0);
    QCOMPARE(pixelsOf(start, oldSkin), 0);

    fixture.clickButton(2);
    QPushButton *back = fixture.page()->findChild<QPushButton *>(
        fixture.predicted() ? QStringLiteral("pushButton_YaTi") : QStringLiteral("pushButton_MiJuan"));
    QVERIFY(pixelsOf(back, kNewSkin) > 0);
    QCOMPARE(pixelsOf(back, oldSkin), 0);
}

void TestPaperPagesSkin::rowUnderTheMouse_data()
{
    kinds();
}

void TestPaperPagesSkin::rowUnderTheMouse()
{
    QFETCH(QString, kind);
    PaperPagesFixture fixture(kind);
    QVERIFY(fixture.isOpen());
    fixture.openPapers();
    YaTiCell *row = fixture.rows().at(0);
    YaTiCell *other = fixture.rows().at(1);
    const QString light = QLatin1String(PaperPagesFixture::kLight);
    QCOMPARE(pixelsOf(row, light), 0);

    enter(row);
    QVERIFY(pixelsOf(row, light) > row->width() * row->height() / 2);
    QCOMPARE(pixelsOf(other, light), 0);
    leave(row);
    QCOMPARE(pixelsOf(row, light), 0);

    // A row under the mouse keeps its hover look through a skin change, in the new light colour.
    enter(row);
    PublicData::getPublicData()->skinLightColor = kNewLight;
    fixture.page()->setSkinColor(kNewSkin);
    QVERIFY(pixelsOf(row, kNewLight) > row->width() * row->height() / 2);
    QCOMPARE(pixelsOf(row, light), 0);
    QCOMPARE(pixelsOf(other, kNewLight), 0);
    leave(row);
    QCOMPARE(pixelsOf(row, kNewLight), 0);
}

void TestPaperPagesSkin::enter(QWidget *widget)
{
    const QPointF inside(widget->width() / 2, widget->height() / 2);
    QEnterEvent event(inside, inside, widget->mapToGlobal(inside.toPoint()));
    QApplication::sendEvent(widget, &event);
}

void TestPaperPagesSkin::leave(QWidget *widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

QTEST_MAIN(TestPaperPagesSkin)
#include "TestPaperPagesSkin.moc"
