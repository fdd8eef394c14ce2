/*
 * Checks one answer-card number button on its own, with a fresh LabelForm created and shown for
 * each test row. The number rows give a number, then expect the same normalised text from
 * getText(), on the push button, and in the single click signal that follows, after the id. The
 * colour rows set two states one after the other, then read the pixel at the button's centre from
 * a grab of the whole widget.
 */
#include "exam/LabelForm.h"
#include "support/EventWait.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// One number button of the answer card: the number it shows and sends, and
// the background colour of each state.
class TestAnswerCardButton : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void numberShownAndSent_data();
    void numberShownAndSent();
    void stateColour_data();
    void stateColour();

private:
    // Looked up by object name on every call, so it always finds the button of the current row's
    // widget; findChild returns null when no child has that name.
    QPushButton *button() const { return m_label->findChild<QPushButton *>(QStringLiteral("pushButton")); }

    LabelForm *m_label = nullptr;
};

void TestAnswerCardButton::init()
{
    // A new widget for each row, so a state or number set by one row cannot leak into the next.
    m_label = new LabelForm;
    m_label->show();
    // Clicks and grabs need a widget that is exposed and laid out, or the geometry used below is
    // not yet final.
    QVERIFY(QTest::qWaitForWindowExposed(m_label, kEventWaitMs));
}

void TestAnswerCardButton::cleanup()
{
    delete m_label;
    m_label = nullptr;
}

void TestAnswerCardButton::numberShownAndSent_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("shown");

    // Leading zeros after the point are dropped: 7.03 becomes 7.3, 61.09 becomes 61.9, while 7.10
    // keeps its trailing zero.
    QTest::newRow("a case's third sub-question") << QStringLiteral("7.03") << QStringLiteral("7.3");
    QTest::newRow("the ninth keeps one digit") << QStringLiteral("61.09") << QStringLiteral("61.9");
    QTest::newRow("the tenth keeps its form") << QStringLiteral("7.10") << QStringLiteral("7.10");
    QTest::newRow("a plain number") << QStringLiteral("12") << QStringLiteral("12");
    // An empty part after the point is expected to read as 0, giving 7.0.
    QTest::newRow("nothing after the point") << QStringLiteral("7.") << QStringLiteral("7.0");
}

void TestAnswerCardButton::numberShownAndSent()
{
    QFETCH(QString, given);
    QFETCH(QString, shown);

    // The spy must exist before the click, or the emission is not recorded.
    QSignalSpy clicked(m_label, &LabelForm::sendClecked);
    // The id is sent back as the first argument of the click signal, so 4 is checked there.
    m_label->setId(4);
    m_label->setNumber(given);
    QCOMPARE(m_label->getText(), shown);
    QCOMPARE(button()->text(), shown);

    QTest::mouseClick(button(), Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toInt(), 4);
    QCOMPARE(clicked.at(0).at(1).toString(), shown);
}

void TestAnswerCardButton::stateColour_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("state");
    // Invalid: no background of its own, what lies beneath shows through.
    QTest::addColumn<QColor>("colour");

    QTest::newRow("0 unanswered: light grey") << 1 << 0 << QColor(224, 224, 224);
    QTest::newRow("1 current or wrong: orange") << 0 << 1 << QColor(255, 96, 0);
    QTest::newRow("2 answered or right: blue") << 1 << 2 << QColor(41, 157, 216);
    // State 5 matches none of the three colours, so the expected colour falls back to the widget's
    // Window palette colour.
    QTest::newRow("another value: no colour") << 2 << 5 << QColor();
}

void TestAnswerCardButton::stateColour()
{
    QFETCH(int, before);
    QFETCH(int, state);
    QFETCH(QColor, colour);

    // No number, so the centre pixel is background, not a glyph.
    m_label->setNumber(QString());
    // Each row's earlier state differs from its final one, so a colour left over from the first
    // call would be caught.
    m_label->setState(before);
    m_label->setState(state);
    QCOMPARE(m_label->getState(), state);

    // The whole card button, so a missing background shows what lies beneath.
    const QImage picture = m_label->grab().toImage();
    const QColor centre = picture.pixelColor(button()->geometry().center());
    const QColor expected = colour.isValid() ? colour : m_label->palette().color(QPalette::Window);
    // Only the RGB values are compared, so alpha differences are ignored.
    QCOMPARE(centre.rgb(), expected.rgb());
}

QTEST_MAIN(TestAnswerCardButton)
#include "TestAnswerCardButton.moc"
