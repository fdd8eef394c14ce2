/*
 * Tests the colours of the kind buttons by grabbing each button into an image and counting pixels
 * of exactly one colour. init sets a red skin on a new page. A test then lists a kind and checks
 * that the listed kind's button is mostly red and that the other button has no red pixel.
 * setSkinColor takes "r,g,b,a" text. The last test shows that a new skin leaves the buttons as
 * painted until setReportType lists again.
 */
#include "ReportListFixture.h"

#include <QImage>
#include <QtTest>

#include <memory>

// How the kind buttons look: the listed kind's button filled with the skin colour,
// the other grey on white; a skin change reaches the buttons at the next listing.
class TestReportListSkin : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listedKindFilledWithSkin_data();
    void listedKindFilledWithSkin();
    void skinChangeReachesButtonsAtNextListing();

private:
    // The share of the button's pixels painted in the colour.
    double shareOf(const char *button, const QColor &colour) const;

    std::unique_ptr<ReportListFixture> m_list;
};

namespace
{
// The exact colours passed to setSkinColor; pixels are compared for equality, so these must match
// those strings.
const QColor kRed(200, 30, 30);
const QColor kGreen(30, 160, 60);
} // namespace

void TestReportListSkin::init()
{
    m_list = std::make_unique<ReportListFixture>();
    QVERIFY(m_list->isOpen());
    m_list->page()->setSkinColor(QStringLiteral("200,30,30,255"));
}

void TestReportListSkin::cleanup()
{
    m_list.reset();
}

double TestReportListSkin::shareOf(const char *button, const QColor &colour) const
{
    // grab renders the button's current look into a pixmap, which is turned into an image to read
    // its pixels.
    const QImage image = m_list->page()->findChild<QPushButton *>(QLatin1String(button))->grab().toImage();
    int matching = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            matching += QColor(image.pixel(x, y)) == colour;
    }
    // A share from 0 to 1: e.g. 600 matching pixels out of 1000 give 0.6.
    return double(matching) / (image.width() * image.height());
}

void TestReportListSkin::listedKindFilledWithSkin_data()
{
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<QString>("filled");
    QTest::addColumn<QString>("plain");

    QTest::newRow("人机对话") << QStringLiteral("pushButton_talk") << QStringLiteral("pushButton_talk")
                              << QStringLiteral("pushButton_noni");
    QTest::newRow("模拟考场") << QStringLiteral("pushButton_noni") << QStringLiteral("pushButton_noni")
                              << QStringLiteral("pushButton_talk");
}

void TestReportListSkin::listedKindFilledWithSkin()
{
    QFETCH(QString, clicked);
    QFETCH(QString, filled);
    QFETCH(QString, plain);
    m_list->page()->setReportType(0);

    m_list->clickButton(qPrintable(clicked));

    QVERIFY2(shareOf(qPrintable(filled), kRed) > 0.5, qPrintable(filled));
    // The other button must hold no skin pixel at all; the button's name is the failure message.
    QVERIFY2(shareOf(qPrintable(plain), kRed) == 0.0, qPrintable(plain));
}

void TestReportListSkin::skinChangeReachesButtonsAtNextListing()
{
    m_list->page()->setReportType(3);
    QVERIFY(shareOf("pushButton_MiJuan", kRed) > 0.5);

    m_list->page()->setSkinColor(QStringLiteral("30,160,60,255"));
    // Setting the skin alone leaves the button red.
    QVERIFY(shareOf("pushButton_MiJuan", kRed) > 0.5);

    m_list->page()->setReportType(3);
    // Listing the same kind again repaints it in the new skin.
    QVERIFY(shareOf("pushButton_MiJuan", kGreen) > 0.5);
}

QTEST_MAIN(TestReportListSkin)
#include "TestReportListSkin.moc"
