/*
 * Tests which style sheet and icon PushButton shows for each state. Only the icon pictures are
 * written, red for _on and blue for _off, so the icon in use can be told by its centre pixel,
 * while the border images are checked only as paths inside the style-sheet text. setImages takes
 * the border-image base, the icon base and an "r,g,b,a" colour, and setState picks the look from
 * them.
 */
#include "widgets/PushButton.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

// The tab-button looks: which border image, background and icon each state shows.
class TestPushButton : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void untouchedButtonKeepsItsFormLook();
    void looks_data();
    void looks();
    void colourWaitsForTheNextState();
    void setImagesReappliesTheStoredState();

private:
    QColor iconColour(const PushButton &button) const;

    QTemporaryDir m_dir;
    QString m_imageBase;
    QString m_iconBase;
};

void TestPushButton::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The style sheets refer to _hover.png and _normal.png under this base.
    m_imageBase = m_dir.filePath("ButtonMask");
    m_iconBase = m_dir.filePath("homepage");
    const QList<QPair<QString, QColor>> pictures = {{m_iconBase + "_on.png", Qt::red},
                                                    {m_iconBase + "_off.png", Qt::blue}};
    for (const auto &picture : pictures) {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(picture.second);
        QVERIFY(image.save(picture.first));
    }
}

QColor TestPushButton::iconColour(const PushButton &button) const
{
    // An absent icon gives an invalid QColor, which matches the QColor() expected in the looks
    // table.
    if (button.icon().isNull())
        return QColor();
    // The centre pixel of a 16 x 16 rendering is enough because the pictures are a single colour.
    return button.icon().pixmap(16, 16).toImage().pixelColor(8, 8);
}

void TestPushButton::untouchedButtonKeepsItsFormLook()
{
    PushButton button(nullptr);
    button.setStyleSheet("QPushButton{color: red;}");
    // A button that is never given images or a state keeps state 0, the style sheet from the form
    // and no icon.
    QCOMPARE(button.getState(), 0);
    QCOMPARE(button.styleSheet(), QString("QPushButton{color: red;}"));
    QVERIFY(button.icon().isNull());
}

void TestPushButton::looks_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QStringList>("styleParts");
    QTest::addColumn<QColor>("icon");
    // %1 stands for m_imageBase and is filled in by looks.
    QTest::newRow("normal: hover border image, off icon")
        << 0 << QStringList{"background-color: transparent", "border-image:url(%1_hover.png)"} << QColor(Qt::blue);
    QTest::newRow("selected: colour under the normal border image, on icon")
        << 2
        << QStringList{"background-color:rgb(10,20,30,255)", "border-image: url(%1_normal.png)",
                       "color:rgb(255,255,255)"}
        << QColor(Qt::red);
    // State 1 clears both the style sheet and the icon.
    QTest::newRow("any other state: no look of its own") << 1 << QStringList() << QColor();
}

void TestPushButton::looks()
{
    QFETCH(int, state);
    QFETCH(QStringList, styleParts);
    QFETCH(QColor, icon);

    PushButton button(nullptr);
    button.setStyleSheet("QPushButton{color: red;}");
    button.setImages(m_imageBase, m_iconBase, "10,20,30,255");
    button.setState(state);

    QCOMPARE(button.getState(), state);
    QCOMPARE(iconColour(button), icon);
    // An empty list of parts requires the whole sheet to be empty, so the form's sheet does not
    // survive either.
    if (styleParts.isEmpty())
        QVERIFY(button.styleSheet().isEmpty());
    // On failure, QVERIFY2 prints the actual sheet.
    for (const QString &part : qAsConst(styleParts))
        QVERIFY2(button.styleSheet().contains(part.arg(m_imageBase)), qPrintable(button.styleSheet()));
}

void TestPushButton::colourWaitsForTheNextState()
{
    PushButton button(nullptr);
    button.setImages(m_imageBase, m_iconBase, "1,1,1,255");
    button.setState(2);
    // setColor only stores the colour, so the sheet keeps the old colour until the next
    // setState(2) applies the new one.
    button.setColor("9,9,9,255");
    QVERIFY(button.styleSheet().contains("rgb(1,1,1,255)"));
    button.setState(2);
    QVERIFY(button.styleSheet().contains("rgb(9,9,9,255)"));
}

void TestPushButton::setImagesReappliesTheStoredState()
{
    PushButton button(nullptr);
    button.setImages(m_imageBase, m_iconBase, "1,1,1,255");
    // setImages alone already applies the look of the stored state 0.
    QVERIFY(!button.styleSheet().isEmpty());
    button.setState(1);
    // setImages reapplies the stored state 1, which leaves an empty sheet and no icon whatever
    // colour is passed.
    button.setImages(m_imageBase, m_iconBase, "2,2,2,255");
    QCOMPARE(button.getState(), 1);
    QVERIFY(button.styleSheet().isEmpty());
    QVERIFY(button.icon().isNull());
}

QTEST_MAIN(TestPushButton)
#include "TestPushButton.moc"
