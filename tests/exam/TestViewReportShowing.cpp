/*
 * Drives ViewReport's display path on windows with no bank open. setReportHtml first puts a
 * WaitingForm veil over the editor, and only after a short delay is the HTML put in place, recast
 * in one reading font and size. The ViewReportFixture helpers reach the window's editor, veil,
 * ViewReport2 panel and font boxes, and waitUntilShown waits until the text is in place. The tests
 * check the font a new window starts with and that a second call within the delay is shown once.
 * They also check that clicks over the text meet the panel while wheel turns still scroll, and
 * that veil and panel follow the editor's geometry on resize and when the title row is hidden.
 */
#include "exam/ViewReport.h"
#include "support/EventWait.h"
#include "support/TempWorkDir.h"

#include "ViewReportFixture.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>
#include <QtTest>

#include <memory>

// Showing a text in the report window: the look a new window starts with, the HTML put in
// place after the loading veil, the panel that keeps the text from the mouse but lets the
// wheel scroll it, and the overlays that follow the text's place.
class TestViewReportShowing : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void newWindowStartsInSongTi();
    void shownTextTakesTheReadingFont();
    void secondTextWithinTheDelayIsShownOnce();
    void emptyTextEmptiesTheView();
    void veilCoversTheTextWhileWaiting();
    void panelTakesTheClicksOverTheText();
    void wheelScrollsThroughThePanel_data();
    void wheelScrollsThroughThePanel();
    void overlaysFollowTheWindow();
    void embeddedViewWithoutTitleRow();

private:
    // A window with a long text shown in it.
    void showLongText(ViewReport &window);
    // The panel is expected to cover the editor less a 15-pixel strip on the right and at the
    // bottom, where the scroll bars lie; an editor at (10, 40) sized 780×500 gives a panel sized
    // 765×485.
    static QRect panelPlace(const ViewReport &window)
    {
        return ViewReportFixture::editor(window)->geometry().adjusted(0, 0, -15, -15);
    }

    // Each test runs in a temporary work folder of its own.
    std::unique_ptr<TempWorkDir> m_folder;
};

void TestViewReportShowing::init()
{
    m_folder = std::make_unique<TempWorkDir>();
}

void TestViewReportShowing::cleanup()
{
    m_folder.reset();
}

void TestViewReportShowing::showLongText(ViewReport &window)
{
    QString html;
    // Two hundred paragraphs make the text far taller than a 600-pixel window, so the vertical
    // scroll bar gets a real range.
    for (int i = 1; i <= 200; ++i)
        html += QString("<p>第%1行 龋病的病因</p>").arg(i);
    window.resize(800, 600);
    window.show();
    // The window must be exposed first so that veil and panel geometry are laid out when the text
    // arrives.
    QVERIFY(QTest::qWaitForWindowExposed(&window, kEventWaitMs));
    window.setReportHtml(html);
    QVERIFY(ViewReportFixture::waitUntilShown(window));
}

void TestViewReportShowing::newWindowStartsInSongTi()
{
    ViewReport window;
    QTextEdit *editor = ViewReportFixture::editor(window);
    // What is written into a new window comes in 宋体 at 11 points.
    QCOMPARE(editor->currentCharFormat().fontFamily(), QString("宋体"));
    QCOMPARE(editor->currentCharFormat().fontPointSize(), 11.0);
    QCOMPARE(ViewReportFixture::fontBox(window)->currentText(), QString("宋体"));
    QCOMPARE(ViewReportFixture::sizeBox(window)->currentText(), QString("11"));
    // The size box runs from 9 in its first entry to 100 in its last, 92 entries in all.
    QCOMPARE(ViewReportFixture::sizeBox(window)->count(), 92);
    QCOMPARE(ViewReportFixture::sizeBox(window)->itemText(0), QString("9"));
    QCOMPARE(ViewReportFixture::sizeBox(window)->itemText(91), QString("100"));

    // append() writes with the editor's current format, so the new line is expected to carry the
    // starting font and size.
    editor->append("新写的一行");
    QCOMPARE(ViewReportFixture::families(editor->document()), QStringList{"宋体"});
    QCOMPARE(ViewReportFixture::sizes(editor->document()), QStringList{"11"});
}

void TestViewReportShowing::shownTextTakesTheReadingFont()
{
    ViewReport window;
    // The HTML brings its own fonts, Arial at 30 points and 宋体 at 8 points, plus a centred
    // paragraph and a resource image, to check what is replaced and what is kept.
    window.setReportHtml("<p align=\"center\" style=\"font-family:'Arial'; font-size:30pt;\">居中的标题</p>"
                         "<p><span style=\"font-family:'宋体'; font-size:8pt;\">正文</span>"
                         "<img src=\":/icon/images/icon/textbold.png\" /></p>");
    QVERIFY(ViewReportFixture::waitUntilShown(window));

    QTextEdit *editor = ViewReportFixture::editor(window);
    // U+FFFC is the character a QTextDocument uses for an embedded image in plain text.
    QCOMPARE(editor->toPlainText(), QString("居中的标题\n正文\uFFFC"));
    // Every fragment's font family and size is replaced, and the boxes show the same values.
    QCOMPARE(ViewReportFixture::families(editor->document()), QStringList{"微软雅黑"});
    QCOMPARE(ViewReportFixture::sizes(editor->document()), QStringList{"12"});
    QCOMPARE(ViewReportFixture::fontBox(window)->currentText(), QString("微软雅黑"));
    QCOMPARE(ViewReportFixture::sizeBox(window)->currentText(), QString("12"));
    // Alignment and pictures of the HTML remain.
    QCOMPARE(editor->document()->begin().blockFormat().alignment(), Qt::AlignHCenter);
    const QList<QTextCharFormat> formats = ViewReportFixture::characterFormats(editor->document());
    QVERIFY(std::any_of(formats.begin(), formats.end(),
                        [](const QTextCharFormat &format) { return format.isImageFormat(); }));
    // The cursor is left at the start with nothing selected.
    QVERIFY(!editor->textCursor().hasSelection());
    QCOMPARE(editor->textCursor().position(), 0);
}

void TestViewReportShowing::secondTextWithinTheDelayIsShownOnce()
{
    // What showing one text changes in the editor.
    ViewReport single;
    single.setReportHtml("第二份报告");
    // The spy counts the changes one text makes while being put in place, as the baseline for the
    // double call below.
    QSignalSpy singleChanges(ViewReportFixture::editor(single), &QTextEdit::textChanged);
    QVERIFY(ViewReportFixture::waitUntilShown(single));

    ViewReport window;
    window.setReportHtml("第一份报告");
    window.setReportHtml("第二份报告");
    // No turn of the event loop came between the two: one veil waits, nothing is shown yet.
    QCOMPARE(window.findChildren<WaitingForm *>().size(), 1);
    QVERIFY(ViewReportFixture::veil(window)->isVisibleTo(&window));
    QCOMPARE(ViewReportFixture::editor(window)->toPlainText(), QString());
    QSignalSpy changes(ViewReportFixture::editor(window), &QTextEdit::textChanged);

    QVERIFY(ViewReportFixture::waitUntilShown(window));
    QCOMPARE(ViewReportFixture::editor(window)->toPlainText(), QString("第二份报告"));
    // Past the first call's delay as well: the text was put in place once, as a single call does.
    QTest::qWait(120);
    // As many changes as for a single text: the first call's text never reached the editor.
    QCOMPARE(changes.count(), singleChanges.count());
    QCOMPARE(ViewReportFixture::editor(window)->toPlainText(), QString("第二份报告"));
    QCOMPARE(window.findChildren<WaitingForm *>().size(), 1);
}

void TestViewReportShowing::emptyTextEmptiesTheView()
{
    ViewReport window;
    window.setReportHtml("旧的报告");
    QVERIFY(ViewReportFixture::waitUntilShown(window));
    window.setReportHtml(QString());
    // An empty text leaves the editor empty both right away and after the delay.
    QCOMPARE(ViewReportFixture::editor(window)->toPlainText(), QString());
    QVERIFY(ViewReportFixture::waitUntilShown(window));
    QCOMPARE(ViewReportFixture::editor(window)->toPlainText(), QString());
}

void TestViewReportShowing::veilCoversTheTextWhileWaiting()
{
    ViewReport window;
    window.resize(800, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, kEventWaitMs));
    window.setReportHtml("报告");

    WaitingForm *veil = ViewReportFixture::veil(window);
    QVERIFY(veil && veil->isVisible());
    // Here the veil covers only the editor, not the whole window as in the quick review load.
    QCOMPARE(veil->geometry(), ViewReportFixture::editor(window)->geometry());
    const QPoint textCentre = ViewReportFixture::editor(window)->geometry().center();
    QVERIFY(veil->isAncestorOf(window.childAt(textCentre)) || window.childAt(textCentre) == veil);

    QVERIFY(ViewReportFixture::waitUntilShown(window));
    QVERIFY(!veil->isVisible());
}

void TestViewReportShowing::panelTakesTheClicksOverTheText()
{
    ViewReport window;
    showLongText(window);
    ViewReport2 *panel = ViewReportFixture::panel(window);
    QVERIFY(panel && panel->isVisible());
    QCOMPARE(panel->geometry(), panelPlace(window));

    // Over the text the panel is what the mouse meets; the scroll bar strip stays free.
    QTextEdit *editor = ViewReportFixture::editor(window);
    QWidget *overText = window.childAt(editor->geometry().center());
    QVERIFY(overText == panel || panel->isAncestorOf(overText));
    QScrollBar *bar = editor->verticalScrollBar();
    const QPoint onBar = bar->mapTo(&window, bar->rect().center());
    // The scroll bar is outside the panel, so the mouse reaches it directly.
    QCOMPARE(window.childAt(onBar), bar);

    QTest::mouseClick(overText, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseDClick(overText, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // Neither a click nor a double click over the text moves the cursor or selects a word.
    QVERIFY(!editor->textCursor().hasSelection());
    QCOMPARE(editor->textCursor().position(), 0);
}

void TestViewReportShowing::wheelScrollsThroughThePanel_data()
{
    QTest::addColumn<QPoint>("turn");
    QTest::addColumn<int>("travel");
    // A negative vertical delta scrolls down; 120 units of delta are expected to move the bar by
    // 120 here, and a sideways turn by nothing.
    QTest::newRow("one notch towards the learner") << QPoint(0, -120) << 120;
    QTest::newRow("two notches towards the learner") << QPoint(0, -240) << 240;
    QTest::newRow("sideways") << QPoint(-120, 0) << 0;
}

void TestViewReportShowing::wheelScrollsThroughThePanel()
{
    QFETCH(QPoint, turn);
    QFETCH(int, travel);

    ViewReport window;
    showLongText(window);
    QScrollBar *bar = ViewReportFixture::editor(window)->verticalScrollBar();
    QVERIFY(bar->maximum() > 300);
    // Starting at 50 rather than 0 lets a move in either direction show up.
    bar->setValue(50);

    const QPoint at = ViewReportFixture::editor(window)->geometry().center();
    QWidget *target = window.childAt(at);
    QVERIFY(ViewReportFixture::panel(window)->isAncestorOf(target) || target == ViewReportFixture::panel(window));
    const QPoint local = target->mapFrom(&window, at);
    QWheelEvent wheel(local, target->mapToGlobal(local), QPoint(), turn, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // As from the system: only then does Qt pass an ignored turn on to the parents.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    // The event goes straight to the widget under the point; the panel has to pass it on for the
    // editor's bar to move.
    qApp->notify(target, &wheel);
    QCOMPARE(bar->value(), 50 + travel);
}

void TestViewReportShowing::overlaysFollowTheWindow()
{
    ViewReport window;
    showLongText(window);
    window.setReportHtml("下一份报告");
    window.resize(900, 700);
    // Lets the resize events reach the overlays before their geometry is compared.
    QCoreApplication::processEvents();
    // The veil still covers the text alone, the panel keeps the scroll bars free.
    QCOMPARE(ViewReportFixture::veil(window)->geometry(), ViewReportFixture::editor(window)->geometry());
    QCOMPARE(ViewReportFixture::panel(window)->geometry(), panelPlace(window));
    QVERIFY(ViewReportFixture::waitUntilShown(window));
    window.resize(700, 500);
    QCoreApplication::processEvents();
    QCOMPARE(ViewReportFixture::panel(window)->geometry(), panelPlace(window));
}

void TestViewReportShowing::embeddedViewWithoutTitleRow()
{
    QWidget page;
    auto *layout = new QVBoxLayout(&page);
    layout->setContentsMargins(0, 0, 0, 0);
    // Given a parent, the view is a child widget inside the page, not a window of its own.
    auto *view = new ViewReport(&page);
    layout->addWidget(view);
    page.resize(800, 600);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page, kEventWaitMs));
    QVERIFY(!view->isWindow());

    view->setReportHtml("保存的报告");
    QVERIFY(ViewReportFixture::waitUntilShown(*view));
    const QRect before = ViewReportFixture::editor(*view)->geometry();
    view->hideTitleBar();

    // The title row, named "widget", and the summary are hidden, while the font size box stays
    // visible.
    QVERIFY(!view->findChild<QWidget *>("widget")->isVisible());
    QVERIFY(!ViewReportFixture::summary(*view)->isVisible());
    QVERIFY(view->findChild<QWidget *>("fontsizecomboBox")->isVisible());
    // The text moved up into the title row's place, and the panel with it.
    QTRY_VERIFY_WITH_TIMEOUT(ViewReportFixture::editor(*view)->geometry().top() < before.top(), kEventWaitMs);
    QCOMPARE(ViewReportFixture::panel(*view)->geometry(), panelPlace(*view));
    QCOMPARE(ViewReportFixture::editor(*view)->toPlainText(), QString("保存的报告"));
}

QTEST_MAIN(TestViewReportShowing)
#include "TestViewReportShowing.moc"
