/*
 * Drives Inherit_QLabel with mouse, Enter and Leave events sent straight to it rather than through
 * the window system. initTestCase writes into a temporary directory the animation under the gif
 * base name and two one-colour pictures under the png base name: red for _Normal and blue for
 * _Hover. shownColour can then tell which picture is on the label by reading a single pixel. init
 * builds a shown label with id 3 for each test, cleanup deletes it, and send builds the press,
 * release and double-click events.
 */
#include "support/EventWait.h"
#include "widgets/Inherit_QLabel.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QMovie>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace
{
// Two 1x1 frames of 20 ms and no loop extension: the animation plays once and ends.
const unsigned char kTwoFrameGif[] = {
    'G',  'I',  'F',  '8',  '9',  'a',  0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF,
    0xFF, 0xFF, 0x21, 0xF9, 0x04, 0x00, 0x02, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00,
    0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x21, 0xF9, 0x04, 0x00, 0x02, 0x00, 0x00, 0x00, 0x2C,
    0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
} // namespace

// The navigation label: what counts as a click, which picture it shows, and its
// one-shot enter animation.
class TestHoverImageLabel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void clicks_data();
    void clicks();
    void doubleClickIsTwoClicks();
    void hoverPictureFollowsTheCalls();
    void enterPlaysTheAnimationOnceAtATime();
    void clickDuringTheAnimationKeepsTheHoverPicture();
    void withoutAnimationNameEnteringChangesNothing();

private:
    void send(QEvent::Type type, Qt::MouseButton button, const QPoint &at);
    QColor shownColour() const;

    QTemporaryDir m_dir;
    QString m_gifBase;
    QString m_pngBase;
    Inherit_QLabel *m_label = nullptr;
};

void TestHoverImageLabel::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Only these bases go to setImageNames; the files carry a state suffix after them:
    // _Normal.gif, _Normal.png and _Hover.png.
    m_gifBase = m_dir.filePath("OneNavigationLabel_blue_0");
    m_pngBase = m_dir.filePath("OneNavigationLabel_0");
    QFile gif(m_gifBase + "_Normal.gif");
    QVERIFY(gif.open(QIODevice::WriteOnly));
    // sizeof gives the whole table's length because it is an array, not a pointer.
    gif.write(reinterpret_cast<const char *>(kTwoFrameGif), sizeof kTwoFrameGif);
    gif.close();
    const QList<QPair<QString, QColor>> pictures = {{m_pngBase + "_Normal.png", Qt::red},
                                                    {m_pngBase + "_Hover.png", Qt::blue}};
    for (const auto &picture : pictures) {
        // Every pixel of a filled image has the same colour, so pixel (0, 0) is enough to identify
        // it.
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(picture.second);
        QVERIFY(image.save(picture.first));
    }
}

void TestHoverImageLabel::init()
{
    m_label = new Inherit_QLabel;
    // At 106 wide, a press at x 104 lies inside the label and a release at x 107 just outside.
    m_label->resize(106, 100);
    // This id is what sendClicked is expected to carry.
    m_label->setId(3);
    m_label->setImageNames(m_gifBase, m_pngBase);
    m_label->show();
}

void TestHoverImageLabel::cleanup()
{
    delete m_label;
}

void TestHoverImageLabel::send(QEvent::Type type, Qt::MouseButton button, const QPoint &at)
{
    // A release reports no buttons still held, while a press or double-click reports the acting
    // button as held.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, at, m_label->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(m_label, &event);
}

QColor TestHoverImageLabel::shownColour() const
{
    // With no pixmap the result is an invalid QColor, which matches neither red nor blue.
    const QPixmap pixmap = m_label->pixmap(Qt::ReturnByValue);
    return pixmap.isNull() ? QColor() : pixmap.toImage().pixelColor(0, 0);
}

void TestHoverImageLabel::clicks_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<bool>("click");
    QTest::newRow("still") << int(Qt::LeftButton) << QPoint(50, 50) << QPoint(50, 50) << true;
    // Moving 4 on each axis still clicks while 5 on either axis does not, so each axis is limited
    // on its own; straight-line distance cannot be the rule, since (4, 4) is about 5.7 pixels
    // away.
    QTest::newRow("moved 4 in both directions") << int(Qt::LeftButton) << QPoint(50, 50) << QPoint(54, 46) << true;
    QTest::newRow("moved 5 across") << int(Qt::LeftButton) << QPoint(50, 50) << QPoint(55, 50) << false;
    QTest::newRow("moved 5 down") << int(Qt::LeftButton) << QPoint(50, 50) << QPoint(50, 55) << false;
    QTest::newRow("released just outside") << int(Qt::LeftButton) << QPoint(104, 50) << QPoint(107, 50) << false;
    // The right button clicks as well.
    QTest::newRow("right button") << int(Qt::RightButton) << QPoint(50, 50) << QPoint(51, 51) << true;
}

void TestHoverImageLabel::clicks()
{
    QFETCH(int, button);
    QFETCH(QPoint, press);
    QFETCH(QPoint, release);
    QFETCH(bool, click);

    QSignalSpy clicked(m_label, &Inherit_QLabel::sendClicked);
    send(QEvent::MouseButtonPress, Qt::MouseButton(button), press);
    send(QEvent::MouseButtonRelease, Qt::MouseButton(button), release);

    QCOMPARE(clicked.count(), click ? 1 : 0);
    if (click)
        QCOMPARE(clicked.first().first().toInt(), 3);
    // A click also selects the label and shows the blue hover picture; a rejected one leaves it
    // red and unselected.
    QCOMPARE(m_label->isSelected(), click);
    QCOMPARE(shownColour(), click ? QColor(Qt::blue) : QColor(Qt::red));
}

void TestHoverImageLabel::doubleClickIsTwoClicks()
{
    QSignalSpy clicked(m_label, &Inherit_QLabel::sendClicked);
    send(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(50, 50));
    send(QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(50, 50));
    // A double-click event arrives in place of the second press and must count as one, so the pair
    // gives two clicks.
    send(QEvent::MouseButtonDblClick, Qt::LeftButton, QPoint(50, 50));
    send(QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(50, 50));
    QCOMPARE(clicked.count(), 2);
}

void TestHoverImageLabel::hoverPictureFollowsTheCalls()
{
    // Selection alone does not switch the picture; only showHoverImage does, and clearing the
    // selection while hovering keeps blue.
    m_label->setSelected(true);
    QCOMPARE(shownColour(), QColor(Qt::red));
    m_label->showHoverImage(true);
    QCOMPARE(shownColour(), QColor(Qt::blue));
    m_label->setSelected(false);
    QCOMPARE(shownColour(), QColor(Qt::blue));
    m_label->showHoverImage(false);
    QCOMPARE(shownColour(), QColor(Qt::red));
}

void TestHoverImageLabel::enterPlaysTheAnimationOnceAtATime()
{
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(m_label, &enter);
    QMovie *movie = m_label->movie();
    QVERIFY(movie);
    // The spies attach once the movie is already running, so `started` counts only later restarts.
    QSignalSpy started(movie, &QMovie::started);
    QSignalSpy finished(movie, &QMovie::finished);
    QCOMPARE(movie->state(), QMovie::Running);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(m_label, &leave);
    // Leaving and entering again mid-play must not restart the movie.
    QApplication::sendEvent(m_label, &enter);
    QCOMPARE(movie->state(), QMovie::Running);
    QCOMPARE(started.count(), 0);

    // Once the single play ends, the label drops the movie and shows the red normal picture again.
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kEventWaitMs);
    QVERIFY(!m_label->movie());
    QCOMPARE(shownColour(), QColor(Qt::red));

    QApplication::sendEvent(m_label, &enter);
    QCOMPARE(started.count(), 1);
    // Entering after the end restarts the same QMovie object rather than building a new one.
    QCOMPARE(m_label->movie(), movie);
}

void TestHoverImageLabel::clickDuringTheAnimationKeepsTheHoverPicture()
{
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(m_label, &enter);
    QMovie *movie = m_label->movie();
    QVERIFY(movie);
    QSignalSpy finished(movie, &QMovie::finished);

    send(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(50, 50));
    send(QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(50, 50));
    // The click shows blue at once, and the movie ending must not put the normal picture back over
    // it.
    QCOMPARE(shownColour(), QColor(Qt::blue));
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kEventWaitMs);
    QCOMPARE(shownColour(), QColor(Qt::blue));
}

void TestHoverImageLabel::withoutAnimationNameEnteringChangesNothing()
{
    // With an empty animation base, Enter sets no movie and the red picture stays.
    m_label->setImageNames(QString(), m_pngBase);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(m_label, &enter);
    QVERIFY(!m_label->movie());
    QCOMPARE(shownColour(), QColor(Qt::red));
}

QTEST_MAIN(TestHoverImageLabel)
#include "TestHoverImageLabel.moc"
