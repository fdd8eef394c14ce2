/*
 * Checks what MainWidget does when a skin is chosen, on a fresh StandInWindowFixture for each
 * test. receiveSkinDialogColor takes an image name, a skin colour and a light colour. The colour
 * and name go into Config.ini in the window's folder, the light colour goes into PublicData, and
 * the title bar's style sheet takes the colour. Pages opened through receiveButtonSlot record
 * every skin they are given, so the tests can tell pages made before a change from pages made
 * after it.
 */
#include "app/MainWidget.h"
#include "core/PublicData.h"
#include "support/StandInWindowFixture.h"

#include <QPushButton>
#include <QSettings>
#include <QtTest>

// Applying a skin: the two Config.ini keys, the navigation strip, the pages that
// exist at that moment and the home page's upper half, and the skin chooser.
class TestSkinChange : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void writesTheTwoKeys();
    void restylesExistingPagesOnly();
    void restylesTheUpperHalf();
    void chooserUnderTheSkinButton();

private:
    // Made and shown in init and deleted in cleanup, so no skin, page or chooser carries over from
    // one test to the next.
    StandInWindowFixture *m_window = nullptr;
};

void TestSkinChange::init()
{
    m_window = new StandInWindowFixture;
    m_window->show();
}

void TestSkinChange::cleanup()
{
    delete m_window;
}

void TestSkinChange::writesTheTwoKeys()
{
    m_window->receiveSkinDialogColor("pink", "255,127,167,255", "254,242,245,255");
    QSettings config(m_window->folder().filePath("Config.ini"), QSettings::IniFormat);
    QCOMPARE(config.value("QuestionCell/SkinColor").toString(), QString("255,127,167,255"));
    QCOMPARE(config.value("QuestionCell/SkinImage").toString(), QString("pink"));
    QCOMPARE(PublicData::getPublicData()->skinLightColor, QString("254,242,245,255"));
    QVERIFY(m_window->findChild<QWidget *>("widget_title")
                ->styleSheet()
                .contains("#widget_title{background-color: rgb(255,127,167,255);"));
}

void TestSkinChange::restylesExistingPagesOnly()
{
    m_window->receiveButtonSlot(MainWidget::QuestionsPage);
    m_window->receiveButtonSlot(MainWidget::MorePage);
    m_window->receiveSkinDialogColor("green", "39,153,250,255", "239,246,252,255");

    // A page's first entry is the skin it was made with, here the one in force before any change;
    // the second is the change.
    const QStringList madeThenChanged{"blue 95,182,2,255", "green 39,153,250,255"};
    QCOMPARE(m_window->page(MainWidget::QuestionsPage)->skins, madeThenChanged);
    QCOMPARE(m_window->page(MainWidget::MorePage)->skins, madeThenChanged);
    QVERIFY(!m_window->made.contains(MainWidget::VideoPage));

    // A page made later starts in the skin of that moment.
    m_window->receiveButtonSlot(MainWidget::VideoPage);
    QCOMPARE(m_window->page(MainWidget::VideoPage)->skins, QStringList{"green 39,153,250,255"});
}

void TestSkinChange::restylesTheUpperHalf()
{
    m_window->receiveSkinDialogColor("back", "53,53,53,255", "244,244,244,255");
    // No home page exists yet, so the upper half has nothing to restyle.
    QVERIFY(m_window->upperSkins.isEmpty());
    m_window->receiveButtonSlot(MainWidget::HomePage);
    QCOMPARE(m_window->upperSkins, QStringList{"53,53,53,255"});
    m_window->receiveSkinDialogColor("skin_6", "251,65,65,255", "250,245,245,255");
    QCOMPARE(m_window->upperSkins, (QStringList{"53,53,53,255", "251,65,65,255"}));
}

void TestSkinChange::chooserUnderTheSkinButton()
{
    QPushButton *skin = m_window->findChild<QPushButton *>("pushButton_skin");
    QTest::mouseClick(skin, Qt::LeftButton);
    QPointer<QWidget> first = m_window->skinChooser;
    QVERIFY(first && first->isVisible());
    QCOMPARE(first->parent(), m_window);
    const QRect button = skin->geometry();
    // The right edges line up and the chooser sits just below the button. For example, a button
    // with right 99 and bottom 29 puts a 60-wide chooser at 40,30.
    QCOMPARE(first->pos(), QPoint(button.right() + 1 - first->width(), button.bottom() + 1));

    // Each request replaces the chooser made before.
    QTest::mouseClick(skin, Qt::LeftButton);
    QCOMPARE(m_window->skinChoosersMade, 2);
    // The QPointer turns null once the earlier chooser is deleted.
    QVERIFY(!first);
    QVERIFY(m_window->skinChooser->isVisible());
}

QTEST_MAIN(TestSkinChange)
#include "TestSkinChange.moc"
