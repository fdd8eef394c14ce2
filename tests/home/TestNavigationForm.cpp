/*
 * Checks the navigation bar apart from the main window: the id each button emits, how the
 * selection survives a change of skin, the skills button's edition rule, the three-frame slides,
 * and the rules that pin and arm the tab. The Bar fixture places the bar off-screen in a host
 * widget; skin() is what connects the buttons, selects home and styles everything. The slides are
 * stepped by calling the frame slots directly with frame numbers 1 to 3, so no timer runs, and the
 * positions each frame reaches are fixed. The shared edition is saved in init and restored in
 * cleanup, because several tests change it.
 */
#include "home/NavigationForm.h"

#include "core/PublicData.h"
#include "support/EventWait.h"
#include "widgets/PushButton.h"

#include <QSignalSpy>
#include <QtTest>

#include <iterator>

// The navigation bar on its own: ids, selection, the three-frame slides driven by
// calling the frame slots, and the tab's pinned and armed rules.
class TestNavigationForm : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void buttonsCarryTheirIds_data();
    void buttonsCarryTheirIds();
    void reclickEmitsTheSameId();
    void laterSkinKeepsTheSelection();
    void skillsButtonOnlyInThePartnerEdition_data();
    void skillsButtonOnlyInThePartnerEdition();
    void slideFrames_data();
    void slideFrames();
    void requestsDuringASlideAreIgnored();
    void tabImageFollowsTheSkin_data();
    void tabImageFollowsTheSkin();
    void pinnedTabStaysWhenThePointerLeaves();
    void tabBringsTheBarBackOnlyWhenArmed();

private:
    // A bar 172 wide at the left edge of a host, hidden as the page places it.
    struct Bar
    {
        // Host is 600 square; the bar starts at x = -width (-172) and is 598 high, 2 less than the
        // host.
        Bar()
        {
            host.resize(600, 600);
            bar = new NavigationForm(&host);
            host.show();
            bar->setGeometry(-bar->width(), 0, bar->width(), host.height() - 2);
            // Called once the bar is placed, at x = -172, the start that slideFrames checks.
            bar->updateSlideWidth();
        }
        void skin(const QString &name = QStringLiteral("blue"), const QString &colour = QStringLiteral("95,182,2,255"))
        {
            bar->setSkin(QStringLiteral(":/Skin/images/Skin/"), name, colour);
        }
        PushButton *button(const char *name) const { return bar->findChild<PushButton *>(QLatin1String(name)); }
        QPushButton *tab() const { return bar->findChild<QPushButton *>(QStringLiteral("pushButton_hover")); }
        // Slides in and runs its three frames at once.
        void slideIn()
        {
            // Request first, then frames 1, 2 and 3, ending fully in at x = 1.
            bar->startHoverIn();
            for (int frame = 1; frame <= 3; ++frame)
                bar->SLOTTimerHoverIn(frame);
        }

        QWidget host;
        NavigationForm *bar = nullptr;
    };

    // The shared edition as it was before the test, put back by cleanup.
    int m_logoType = 0;
};

void TestNavigationForm::init()
{
    PublicData *shared = PublicData::getPublicData();
    m_logoType = shared->LogoType;
    // The light colour that laterSkinKeepsTheSelection expects on the left column.
    shared->skinLightColor = QStringLiteral("239,245,233,255");
}

void TestNavigationForm::cleanup()
{
    PublicData::getPublicData()->LogoType = m_logoType;
}

void TestNavigationForm::buttonsCarryTheirIds_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("id");
    const char *const names[] = {
        "pushButton_HomePage",    "pushButton_ExamQuestions", "pushButton_ErrorQuestion",
        "pushButton_Collection",  "pushButton_UserText",      "pushButton_SimulatedExamination",
        "pushButton_Talk",        "pushButton_FindQuestion",  "pushButton_wenguzhixin",
        "pushButton_kuaisubeiti", "pushButton_xuexibaogao",   "pushButton_ReadHtml"};
    // The array index is the button id, so the names must match the id order and count exactly.
    static_assert(std::size(names) == NavigationForm::kButtonCount, "a button's object name for every id");
    for (int id = 0; id < NavigationForm::kButtonCount; ++id)
        QTest::newRow(names[id]) << QString::fromLatin1(names[id]) << id;
}

void TestNavigationForm::buttonsCarryTheirIds()
{
    QFETCH(QString, button);
    QFETCH(int, id);
    // Edition 1125 shows the skills button, so the mouse click on it can land.
    PublicData::getPublicData()->LogoType = 1125;
    Bar bar;
    QSignalSpy clicked(bar.bar, &NavigationForm::sendClickedButtonId);
    // Before the skin the buttons are not connected.
    bar.bar->findChild<PushButton *>(button)->click();
    QCOMPARE(clicked.count(), 0);

    bar.skin();
    // Setting up selects the home button, and only it.
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.takeFirst().at(0).toInt(), 0);
    auto *target = bar.bar->findChild<PushButton *>(button);
    QTest::mouseClick(target, Qt::LeftButton);
    // The skin's own emission was taken off the spy first, so this count holds only the click.
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.first().at(0).toInt(), id);
    QCOMPARE(bar.bar->currentId(), id);
    // Every other button goes back to normal, including home, which the skin selected.
    for (PushButton *other : bar.bar->findChildren<PushButton *>())
        QCOMPARE(other->getState(), other == target ? int(PushButton::Selected) : int(PushButton::Normal));
}

void TestNavigationForm::reclickEmitsTheSameId()
{
    Bar bar;
    bar.skin();
    QSignalSpy clicked(bar.bar, &NavigationForm::sendClickedButtonId);
    QTest::mouseClick(bar.button("pushButton_Talk"), Qt::LeftButton);
    QTest::mouseClick(bar.button("pushButton_Talk"), Qt::LeftButton);
    // A click on the selected button emits its id again rather than being swallowed.
    QCOMPARE(clicked.count(), 2);
    QCOMPARE(clicked.at(1).at(0).toInt(), int(NavigationForm::TalkId));
    QCOMPARE(bar.button("pushButton_Talk")->getState(), int(PushButton::Selected));
}

void TestNavigationForm::laterSkinKeepsTheSelection()
{
    Bar bar;
    bar.skin();
    QTest::mouseClick(bar.button("pushButton_Collection"), Qt::LeftButton);
    // A second skin keeps the selection and restyles the selected button with the new colour.
    bar.skin(QStringLiteral("pink"), QStringLiteral("255,127,167,255"));
    QCOMPARE(bar.bar->currentId(), int(NavigationForm::CollectionId));
    QCOMPARE(bar.button("pushButton_Collection")->getState(), int(PushButton::Selected));
    QVERIFY(bar.button("pushButton_Collection")->styleSheet().contains(QStringLiteral("255,127,167,255")));
    QCOMPARE(bar.button("pushButton_HomePage")->getState(), int(PushButton::Normal));
    // The column takes the skin's light colour, not the main one.
    QVERIFY(bar.bar->findChild<QWidget *>(QStringLiteral("widget_left"))
                ->styleSheet()
                .contains(QStringLiteral("rgb(239,245,233,255)")));
}

void TestNavigationForm::skillsButtonOnlyInThePartnerEdition_data()
{
    QTest::addColumn<int>("logoType");
    QTest::addColumn<bool>("shown");
    QTest::newRow("0") << 0 << false;
    QTest::newRow("1") << 1 << false;
    // Only 1125 shows it; other editions tried, 1146 among them, hide it.
    QTest::newRow("1146") << 1146 << false;
    QTest::newRow("1125 partner") << 1125 << true;
}

void TestNavigationForm::skillsButtonOnlyInThePartnerEdition()
{
    QFETCH(int, logoType);
    QFETCH(bool, shown);
    PublicData::getPublicData()->LogoType = logoType;
    Bar bar;
    bar.skin();
    PushButton *skills = bar.button("pushButton_ReadHtml");
    QCOMPARE(skills->isVisible(), shown);
    // The caption starts with two spaces.
    QCOMPARE(skills->text(), QStringLiteral("  技能实践"));
    // Hidden or not, it is set up like the others.
    QSignalSpy clicked(bar.bar, &NavigationForm::sendClickedButtonId);
    // click() fires even on a hidden button, so the hidden case emits its id as well.
    skills->click();
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.first().at(0).toInt(), int(NavigationForm::ReadHtmlId));
}

void TestNavigationForm::slideFrames_data()
{
    QTest::addColumn<bool>("in");
    QTest::addColumn<QList<int>>("frames");
    QTest::addColumn<QList<int>>("positions");
    // In: -172 + 57 = -115 and -115 + 57 = -58, then frame 3 lands on 1. Out from 1: 1 - 57 = -56
    // and -56 - 57 = -113, then frame 3 lands on -160, not -172.
    QTest::newRow("in") << true << QList<int>{1, 2, 3} << QList<int>{-115, -58, 1};
    QTest::newRow("out") << false << QList<int>{1, 2, 3} << QList<int>{-56, -113, -160};
    // The position depends on the frame number, not on how many frames ran: frame 3 alone still
    // reaches the end.
    QTest::newRow("in, frame 2 skipped") << true << QList<int>{1, 3} << QList<int>{-115, 1};
    QTest::newRow("out, only the last frame") << false << QList<int>{3} << QList<int>{-160};
}

void TestNavigationForm::slideFrames()
{
    QFETCH(bool, in);
    QFETCH(QList<int>, frames);
    QFETCH(QList<int>, positions);
    Bar bar;
    bar.skin();
    QCOMPARE(bar.bar->x(), -172);
    if (!in)
        bar.slideIn();
    QSignalSpy hoverIn(bar.bar, &NavigationForm::sendHoverIn);
    QSignalSpy hoverOut(bar.bar, &NavigationForm::sendHoverOut);
    QSignalSpy &reported = in ? hoverIn : hoverOut;
    if (in)
        bar.bar->startHoverIn();
    else
        bar.bar->startHoverOut();
    // The request sets the direction at once; the bar is not moved until a frame runs.
    QVERIFY(bar.bar->isAnimating());
    QCOMPARE(bar.bar->isExpanded(), in);
    for (int i = 0; i < frames.size(); ++i) {
        const QString line = QStringLiteral("%1 %2 %3")
                                 .arg(in ? QStringLiteral("hoverIn:") : QStringLiteral("hoverOut:"))
                                 .arg(positions.at(i))
                                 .arg(frames.at(i));
        // Each frame logs "hoverIn:" or "hoverOut:" with its position and frame number;
        // ignoreMessage fails the test if that line is not logged.
        QTest::ignoreMessage(QtDebugMsg, qPrintable(line));
        if (in)
            bar.bar->SLOTTimerHoverIn(frames.at(i));
        else
            bar.bar->SLOTTimerHoverOut(frames.at(i));
        QCOMPARE(bar.bar->x(), positions.at(i));
        QCOMPARE(reported.count(), i + 1);
        // The signal carries the same position and frame number as the log line.
        QCOMPARE(reported.at(i), (QList<QVariant>{positions.at(i), frames.at(i)}));
    }
    // After the last frame the slide is over, whichever frames ran before it.
    QVERIFY(!bar.bar->isAnimating());
    QCOMPARE((in ? hoverOut : hoverIn).count(), 0);
}

void TestNavigationForm::requestsDuringASlideAreIgnored()
{
    Bar bar;
    bar.skin();
    bar.bar->startHoverIn();
    // Out while sliding in, and the tab clicked: the slide goes on.
    bar.bar->startHoverOut();
    QTest::mouseClick(bar.tab(), Qt::LeftButton);
    QVERIFY(bar.bar->isExpanded());
    QVERIFY(bar.bar->isAnimating());
    for (int frame = 1; frame <= 3; ++frame)
        bar.bar->SLOTTimerHoverIn(frame);
    // The in slide ends at x = 1, as in slideFrames.
    QCOMPARE(bar.bar->x(), 1);
    // In while in, and out while out, do nothing.
    QSignalSpy hoverIn(bar.bar, &NavigationForm::sendHoverIn);
    bar.bar->startHoverIn();
    QVERIFY(!bar.bar->isAnimating());
    bar.bar->startHoverOut();
    for (int frame = 1; frame <= 3; ++frame)
        bar.bar->SLOTTimerHoverOut(frame);
    bar.bar->startHoverOut();
    QVERIFY(!bar.bar->isAnimating());
    // Out ends at -160; the second out request started no slide, so the bar stays there.
    QTRY_COMPARE_WITH_TIMEOUT(bar.bar->x(), -160, kEventWaitMs);
    QCOMPARE(hoverIn.count(), 0);
}

void TestNavigationForm::tabImageFollowsTheSkin_data()
{
    QTest::addColumn<QString>("skin");
    QTest::addColumn<QString>("inImage");
    QTest::addColumn<QString>("outImage");
    QTest::newRow("pink") << "pink"
                          << ":/Skin/images/Skin/pink_in.png"
                          << ":/Skin/images/Skin/pink_out.png";
    QTest::newRow("skin_5") << "skin_5"
                            << ":/Skin/images/Skin/skin_5_in.png"
                            << ":/Skin/images/Skin/skin_5_out.png";
    // A skin with no tab images of its own uses the blue ones.
    QTest::newRow("unknown falls back to blue") << "purple"
                                                << ":/Skin/images/Skin/blue_in.png"
                                                << ":/Skin/images/Skin/blue_out.png";
}

void TestNavigationForm::tabImageFollowsTheSkin()
{
    QFETCH(QString, skin);
    QFETCH(QString, inImage);
    QFETCH(QString, outImage);
    Bar bar;
    bar.skin(skin);
    const QString style = QStringLiteral("QPushButton{border-image: url(%1); }");
    // Out image while the bar is hidden, in image once it has slid in; the whole style sheet is
    // compared exactly.
    QCOMPARE(bar.tab()->styleSheet(), style.arg(outImage));
    QVERIFY(QFile::exists(outImage));
    bar.slideIn();
    QCOMPARE(bar.tab()->styleSheet(), style.arg(inImage));
    QVERIFY(QFile::exists(inImage));
}

void TestNavigationForm::pinnedTabStaysWhenThePointerLeaves()
{
    Bar bar;
    bar.skin();
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(bar.bar, &leave);
    QVERIFY(bar.tab()->isHidden());
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(bar.bar, &enter);
    QVERIFY(!bar.tab()->isHidden());

    // Pinned: leaving the bar no longer hides the tab, and unpinning hides it at once.
    bar.bar->setHoverButtonVisible(true);
    QCoreApplication::sendEvent(bar.bar, &leave);
    QVERIFY(!bar.tab()->isHidden());
    bar.bar->setHoverButtonVisible(false);
    QVERIFY(bar.tab()->isHidden());
}

void TestNavigationForm::tabBringsTheBarBackOnlyWhenArmed()
{
    Bar bar;
    bar.skin();
    bar.slideIn();
    QEvent enter(QEvent::Enter);
    QEvent leave(QEvent::Leave);

    // The slide-out arms the tab, but the pointer on it while the bar moves does nothing;
    // an in request meanwhile is ignored and disarms it.
    bar.bar->startHoverOut();
    QCoreApplication::sendEvent(bar.tab(), &enter);
    bar.bar->startHoverIn();
    QVERIFY(!bar.bar->isExpanded());
    for (int frame = 1; frame <= 3; ++frame)
        bar.bar->SLOTTimerHoverOut(frame);
    // The out slide still completes despite the pointer entering the tab and the in request.
    QCOMPARE(bar.bar->x(), -160);

    QCoreApplication::sendEvent(bar.tab(), &enter);
    // Disarmed by that in request, the tab ignores the pointer even now that the bar is still.
    QVERIFY(!bar.bar->isExpanded());
    QVERIFY(!bar.bar->isAnimating());

    // Leaving the bar arms it again: now the tab brings the bar back.
    QCoreApplication::sendEvent(bar.bar, &leave);
    QCoreApplication::sendEvent(bar.tab(), &enter);
    QVERIFY(bar.bar->isExpanded());
    QVERIFY(bar.bar->isAnimating());
}

QTEST_MAIN(TestNavigationForm)
#include "TestNavigationForm.moc"
