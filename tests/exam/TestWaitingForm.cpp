/*
 * Tests for WaitingForm, the overlay that dims its owner and shows a spinner with text. Each test
 * gets a fresh owner widget from init, with the overlay as its child, and cleanup deletes the
 * owner. showOver lays the overlay over the owner's whole rectangle the way a real owner would.
 * The tests then find the overlay's labels and movie by object name and check four things:
 * centring to within a pixel, dimming by pixel colour, that close only hides, and that the movie
 * dies with its owner.
 */
#include "exam/WaitingForm.h"
#include "support/EventWait.h"

#include <QLabel>
#include <QMovie>
#include <QPointer>
#include <QtTest>

// The loading veil: spinner and text centred in the rectangle its owner
// gives it, what lies beneath dimmed, the spinner running until the veil goes.
class TestWaitingForm : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void centredInTheGivenRectangle_data();
    void centredInTheGivenRectangle();
    void refittingFollowsTheOwner();
    void veilDimsWhatLiesBeneath();
    void closingOnlyHides();
    void movieGoesWithTheOverlay();

private:
    // The owner lays the veil over its whole area, as the screens do.
    void showOver(const QSize &size);
    // The spinner and the text together, in the veil's coordinates.
    QRect spinnerAndText() const;
    // Searches all of the overlay's descendants for the object named "movie". It returns null if
    // there is none, so the tests check it with QVERIFY before using it.
    QMovie *movie() const { return m_overlay->findChild<QMovie *>(QStringLiteral("movie")); }

    QWidget *m_owner = nullptr;
    // The owner is this widget's parent and deletes it, so cleanup never deletes it on its own.
    WaitingForm *m_overlay = nullptr;
};

void TestWaitingForm::init()
{
    m_owner = new QWidget;
    m_overlay = new WaitingForm(m_owner);
}

void TestWaitingForm::cleanup()
{
    // Deleting the owner also deletes the overlay and the overlay's children. If a test has
    // already deleted the owner and nulled the pointer, this line deletes null, which does
    // nothing.
    delete m_owner;
    m_owner = nullptr;
    m_overlay = nullptr;
}

void TestWaitingForm::showOver(const QSize &size)
{
    m_owner->resize(size);
    // The overlay is sized to the owner's rectangle explicitly here, because these tests do not
    // rely on it resizing itself.
    m_overlay->setGeometry(m_owner->rect());
    m_overlay->show();
    m_owner->show();
    // Waits for the owner's window to be exposed, so the layouts have run before any positions are
    // read.
    QVERIFY(QTest::qWaitForWindowExposed(m_owner, kEventWaitMs));
}

QRect TestWaitingForm::spinnerAndText() const
{
    const auto *spinner = m_overlay->findChild<QLabel *>(QStringLiteral("label_gif"));
    const auto *text = m_overlay->findChild<QLabel *>(QStringLiteral("label_text"));
    // mapTo gives each label's top-left corner in the overlay's coordinates, however deeply the
    // layouts nest it. The union of the two rectangles then covers the spinner and the text
    // together.
    const QRect spinnerRect(spinner->mapTo(m_overlay, QPoint()), spinner->size());
    const QRect textRect(text->mapTo(m_overlay, QPoint()), text->size());
    return spinnerRect.united(textRect);
}

void TestWaitingForm::centredInTheGivenRectangle_data()
{
    QTest::addColumn<QSize>("size");

    QTest::newRow("800 x 600") << QSize(800, 600);
    // QRect's centre is rounded down. For 517 x 245 the centre is (258, 122), so a spare odd pixel
    // can fall on either side.
    QTest::newRow("the design size") << QSize(517, 245);
    QTest::newRow("wide and low") << QSize(1200, 300);
}

void TestWaitingForm::centredInTheGivenRectangle()
{
    QFETCH(QSize, size);

    showOver(size);
    QCOMPARE(m_overlay->geometry(), QRect(QPoint(0, 0), size));
    const auto *spinner = m_overlay->findChild<QLabel *>(QStringLiteral("label_gif"));
    QCOMPARE(spinner->size(), QSize(40, 40));
    QCOMPARE(m_overlay->findChild<QLabel *>(QStringLiteral("label_text"))->text(), QStringLiteral("正在加载请稍候..."));

    // Centred to the pixel (an odd spare pixel may fall on either side).
    const QPoint off = spinnerAndText().center() - QRect(QPoint(0, 0), size).center();
    QVERIFY2(qAbs(off.x()) <= 1 && qAbs(off.y()) <= 1,
             qPrintable(QStringLiteral("off the centre by %1, %2").arg(off.x()).arg(off.y())));
}

void TestWaitingForm::refittingFollowsTheOwner()
{
    showOver(QSize(800, 600));
    m_owner->resize(1000, 400);
    m_overlay->setGeometry(m_owner->rect());
    // Lets the resize events reach the overlay and re-run its layout before the label positions
    // are read.
    QCoreApplication::processEvents();

    QCOMPARE(m_overlay->geometry(), QRect(0, 0, 1000, 400));
    const QPoint off = spinnerAndText().center() - QRect(0, 0, 1000, 400).center();
    QVERIFY2(qAbs(off.x()) <= 1 && qAbs(off.y()) <= 1,
             qPrintable(QStringLiteral("off the centre by %1, %2").arg(off.x()).arg(off.y())));
}

void TestWaitingForm::veilDimsWhatLiesBeneath()
{
    m_owner->setAutoFillBackground(true);
    QPalette white = m_owner->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_owner->setPalette(white);
    showOver(QSize(400, 300));
    // The veil covers only the area the owner gives it.
    m_overlay->setGeometry(0, 0, 200, 300);

    // grab paints the owner together with its children, so the overlay is drawn over the white
    // background.
    const QImage picture = m_owner->grab().toImage();
    // Black at alpha 80 over white: 255 * (255 - 80) / 255 = 175.
    const QColor veiled = picture.pixelColor(5, 5);
    QVERIFY2(qAbs(veiled.red() - 175) <= 1 && veiled.red() == veiled.green() && veiled.green() == veiled.blue(),
             qPrintable(veiled.name()));
    QCOMPARE(picture.pixelColor(300, 5), QColor(Qt::white));
}

void TestWaitingForm::closingOnlyHides()
{
    showOver(QSize(800, 600));
    QVERIFY(movie());
    QVERIFY(movie()->isValid());
    QCOMPARE(m_overlay->findChild<QLabel *>(QStringLiteral("label_gif"))->movie(), movie());
    QCOMPARE(movie()->state(), QMovie::Running);

    QPointer<WaitingForm> overlay(m_overlay);
    m_overlay->close();
    // Flushes any pending deferred delete. If close had scheduled a deleteLater, the QPointer
    // would be null by the check that follows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(overlay);
    QVERIFY(!m_overlay->isVisible());
    // Hiding the overlay does not stop the spinner.
    QCOMPARE(movie()->state(), QMovie::Running);

    m_overlay->show();
    // The geometry set in showOver is kept across the hide and the show.
    QCOMPARE(m_overlay->geometry(), QRect(0, 0, 800, 600));
    QVERIFY(m_overlay->isVisible());
}

void TestWaitingForm::movieGoesWithTheOverlay()
{
    // The QPointer becomes null when the movie is destroyed, so it can detect the deletion without
    // touching freed memory.
    QPointer<QMovie> spinner(movie());
    QVERIFY(spinner);
    delete m_owner;
    // Cleared so that cleanup does not delete the owner a second time.
    m_owner = nullptr;
    QVERIFY(!spinner);
}

QTEST_MAIN(TestWaitingForm)
#include "TestWaitingForm.moc"
