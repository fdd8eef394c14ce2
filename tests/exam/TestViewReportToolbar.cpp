/*
 * Drives a shown ViewReport window through its toolbar with QtTest and checks the editor's
 * document, the cursor, the stored settings and the rendered pixels after each action. Each test
 * gets its own TempWorkDir, made in init and dropped in cleanup, so settings written through
 * PublicData in one test do not reach the next. showReport sizes, shows and fills the window
 * before any action. answerColourDialog must be armed before the click that opens a colour dialog,
 * because that click only returns once the dialog is closed. inkNear and backgroundPixel read a
 * grab of the editor viewport and take the pixel three in from the bottom-right corner as the
 * paper colour.
 */
#include "core/PublicData.h"
#include "exam/ToHtmlDialog.h"
#include "exam/ViewReport.h"
#include "support/EventWait.h"
#include "support/TempWorkDir.h"

#include "ViewReportFixture.h"

#include <QColorDialog>
#include <QFontComboBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

// The report window's toolbar: every action formats the whole text and leaves no
// selection; the two colours come from and go to Config.ini; the skin colours the title
// row and the boxes; print preview and HTML source show the document on view.
class TestViewReportToolbar : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void sizeReachesEveryCharacter();
    void styleButtonsToggleTheWholeText_data();
    void styleButtonsToggleTheWholeText();
    void fontFamilyKeepsTheStyles();
    void alignmentButtons_data();
    void alignmentButtons();
    void restoringTheDefaults();
    void storedColours_data();
    void storedColours();
    void colourDialogs_data();
    void colourDialogs();
    void skinColoursTitleRowAndBoxes();
    void printPreviewShowsTheDocument();
    void htmlSourceDialog();

private:
    // A shown window with a report of several paragraphs in it.
    void showReport(ViewReport &window, const QString &html = QString());
    // The button is found by object name anywhere among the window's descendants and is clicked at
    // its centre with the left button.
    static void click(const ViewReport &window, const char *button)
    {
        QTest::mouseClick(window.findChild<QAbstractButton *>(button), Qt::LeftButton);
    }
    // Answers the colour dialog that the next click opens: picks `colour`, or cancels when invalid.
    static void answerColourDialog(const QColor &colour);
    // Share of the text's ink in the editor's picture that is near `colour` (0 to 1).
    static double inkNear(const ViewReport &window, const QColor &colour);
    static QColor backgroundPixel(const ViewReport &window);

    // One folder per test: init makes a new one and cleanup destroys it.
    std::unique_ptr<TempWorkDir> m_folder;
};

void TestViewReportToolbar::init()
{
    m_folder = std::make_unique<TempWorkDir>();
}

void TestViewReportToolbar::cleanup()
{
    m_folder.reset();
}

void TestViewReportToolbar::showReport(ViewReport &window, const QString &html)
{
    // A fixed size, so every test grabs a viewport of the same dimensions.
    window.resize(900, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, kEventWaitMs));
    // An empty html argument selects the default three-paragraph report, so this helper cannot
    // show an empty report.
    window.setReportHtml(html.isEmpty() ? QString("<p>■■■■ 龋病的病因</p><p>■■■■ 牙髓炎的分类</p><p>■■■■ 根尖周病</p>")
                                        : html);
    QVERIFY(ViewReportFixture::waitUntilShown(window));
}

void TestViewReportToolbar::answerColourDialog(const QColor &colour)
{
    // A zero-delay timer fires inside the event loop that the open dialog runs, so the dialog is
    // already visible when the lambda looks for it. Arming it after the click would be too late,
    // because the click does not return until the dialog is answered.
    QTimer::singleShot(0, [colour] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QColorDialog *>(widget);
            if (!dialog || !dialog->isVisible())
                continue;
            // An invalid QColor, as in the cancelled rows of colourDialogs_data, means reject
            // instead of accept.
            if (colour.isValid()) {
                dialog->setCurrentColor(colour);
                dialog->accept();
            } else {
                dialog->reject();
            }
        }
    });
}

double TestViewReportToolbar::inkNear(const ViewReport &window, const QColor &colour)
{
    QWidget *viewport = ViewReportFixture::editor(window)->viewport();
    const QImage picture = viewport->grab().toImage();
    // The corner pixel stands for the paper. Every pixel of another colour counts as ink,
    // including anti-aliased glyph edges.
    const QColor paper = picture.pixelColor(picture.width() - 3, picture.height() - 3);
    int ink = 0;
    int near = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            if (pixel == paper)
                continue;
            ++ink;
            // A pixel is near when each channel differs by less than 40. For example, (20, 20, 20)
            // is near black, but (60, 0, 0) is not, because its red is 60 away.
            if (qAbs(pixel.red() - colour.red()) < 40 && qAbs(pixel.green() - colour.green()) < 40 &&
                qAbs(pixel.blue() - colour.blue()) < 40)
                ++near;
        }
    }
    // With no ink at all the share is 0 rather than a division by zero, so a blank view fails
    // every > 0.5 check.
    return ink ? double(near) / ink : 0;
}

QColor TestViewReportToolbar::backgroundPixel(const ViewReport &window)
{
    QWidget *viewport = ViewReportFixture::editor(window)->viewport();
    const QImage picture = viewport->grab().toImage();
    // The same corner pixel that inkNear treats as paper.
    return picture.pixelColor(picture.width() - 3, picture.height() - 3);
}

void TestViewReportToolbar::sizeReachesEveryCharacter()
{
    ViewReport window;
    showReport(window);
    QComboBox *sizes = ViewReportFixture::sizeBox(window);
    // The learner types the size into the closed box.
    QTest::keyClick(sizes, Qt::Key_3);
    QTest::keyClick(sizes, Qt::Key_0);
    QCOMPARE(sizes->currentText(), QString("30"));

    QTextEdit *editor = ViewReportFixture::editor(window);
    // A single distinct size across the document means every character got 30, not just the text
    // at the cursor.
    QCOMPARE(ViewReportFixture::sizes(editor->document()), QStringList{"30"});
    QVERIFY(!editor->textCursor().hasSelection());
    // The cursor ends at 0 with no selection, so applying the size to the whole text leaves
    // nothing selected.
    QCOMPARE(editor->textCursor().position(), 0);
}

void TestViewReportToolbar::styleButtonsToggleTheWholeText_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QStringList>("on");
    QTest::addColumn<QStringList>("off");
    // Each row pairs a button's object name with a format property and the single value expected
    // after one click (on) and after a second click (off). The weights 75 and 50 are the values of
    // QFont::Bold and QFont::Normal that this test expects.
    QTest::newRow("加粗") << "textbold"
                          << "weight" << QStringList{"75"} << QStringList{"50"};
    QTest::newRow("倾斜") << "textitalic"
                          << "italic" << QStringList{"1"} << QStringList{"0"};
    QTest::newRow("下划线") << "textUnderline"
                            << "underline" << QStringList{"1"} << QStringList{"0"};
}

void TestViewReportToolbar::styleButtonsToggleTheWholeText()
{
    QFETCH(QString, button);
    QFETCH(QString, property);
    QFETCH(QStringList, on);
    QFETCH(QStringList, off);

    // Turns a character format into the text that distinct compares: the weight as a number, or 1
    // or 0 for italic and underline, since the bool is passed to QString::number.
    const auto read = [property](const QTextCharFormat &format) {
        if (property == "weight")
            return QString::number(format.fontWeight());
        return QString::number(property == "italic" ? format.fontItalic() : format.fontUnderline());
    };
    ViewReport window;
    showReport(window);
    QTextEdit *editor = ViewReportFixture::editor(window);
    click(window, qPrintable(button));
    // distinct must yield exactly one value, so the first click has to reach every character.
    QCOMPARE(ViewReportFixture::distinct(editor->document(), read), on);
    QVERIFY(!editor->textCursor().hasSelection());
    // The second click toggles back from the state the first click set.
    click(window, qPrintable(button));
    QCOMPARE(ViewReportFixture::distinct(editor->document(), read), off);
}

void TestViewReportToolbar::fontFamilyKeepsTheStyles()
{
    ViewReport window;
    showReport(window);
    click(window, "textbold");
    click(window, "textitalic");
    // Bold and italic are set first, so the checks below show that a family change keeps them.
    auto *fonts = qobject_cast<QFontComboBox *>(ViewReportFixture::fontBox(window));
    QVERIFY(fonts->count() > 1);
    // Picks an index different from the current one, so the change really happens: index 0 gives
    // 1, and any other index gives 0.
    const int other = fonts->currentIndex() == 0 ? 1 : 0;
    fonts->setCurrentIndex(other);

    QTextEdit *editor = ViewReportFixture::editor(window);
    QCOMPARE(ViewReportFixture::families(editor->document()), QStringList(fonts->itemText(other)));
    // 12 is the default size, as restoringTheDefaults also expects, so the family change must
    // leave the size alone.
    QCOMPARE(ViewReportFixture::sizes(editor->document()), QStringList{"12"});
    QCOMPARE(ViewReportFixture::distinct(editor->document(),
                                         [](const QTextCharFormat &f) { return QString::number(f.fontWeight()); }),
             QStringList{"75"});
    QCOMPARE(ViewReportFixture::distinct(editor->document(),
                                         [](const QTextCharFormat &f) { return QString::number(f.fontItalic()); }),
             QStringList{"1"});
}

void TestViewReportToolbar::alignmentButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("alignment");
    // Left and right come with Qt::AlignAbsolute, so they do not flip in right-to-left layouts;
    // centre carries no such flag.
    QTest::newRow("左对齐") << "toolButton_LeftAlignment" << int(Qt::AlignLeft | Qt::AlignAbsolute);
    QTest::newRow("右对齐") << "toolButton_RightAlignment" << int(Qt::AlignRight | Qt::AlignAbsolute);
    QTest::newRow("中对齐") << "toolButton_CenterAlignment" << int(Qt::AlignHCenter);
}

void TestViewReportToolbar::alignmentButtons()
{
    QFETCH(QString, button);
    QFETCH(int, alignment);

    ViewReport window;
    showReport(window);
    click(window, qPrintable(button));
    QTextEdit *editor = ViewReportFixture::editor(window);
    // A set holding one alignment means every paragraph took the same one.
    QCOMPARE(ViewReportFixture::alignments(editor->document()), QSet<int>{alignment});
    QVERIFY(!editor->textCursor().hasSelection());
}

void TestViewReportToolbar::restoringTheDefaults()
{
    // Blue text on yellow is stored before the window exists, so the window starts with these
    // colours and the reset has something to undo.
    PublicData::writeConfig("QuestionCell/ViewReportFontColor", "0,0,255,255");
    PublicData::writeConfig("QuestionCell/ViewReportBkColor", "255,255,0,255");
    ViewReport window;
    window.setSkinColor("41,157,216,255");
    showReport(window);
    QTest::keyClick(ViewReportFixture::sizeBox(window), Qt::Key_3);
    QTest::keyClick(ViewReportFixture::sizeBox(window), Qt::Key_0);
    click(window, "toolButton_CenterAlignment");
    // Proves the stored blue was really applied before the reset; without this, the black checks
    // below would prove nothing.
    QVERIFY(inkNear(window, Qt::blue) > 0.5);

    click(window, "pushButton_reductionDefault");
    QTextEdit *editor = ViewReportFixture::editor(window);
    QCOMPARE(ViewReportFixture::sizes(editor->document()), QStringList{"12"});
    QCOMPARE(ViewReportFixture::families(editor->document()), QStringList{"微软雅黑"});
    // The centre alignment set above is expected to survive the reset.
    QCOMPARE(ViewReportFixture::alignments(editor->document()), QSet<int>{int(Qt::AlignHCenter)});
    QCOMPARE(ViewReportFixture::sizeBox(window)->currentText(), QString("12"));
    QVERIFY(!editor->textCursor().hasSelection());
    // The reset writes the default colours back into the settings, not only onto the screen.
    QCOMPARE(PublicData::readConfig("QuestionCell/ViewReportFontColor"), QString("0,0,0,255"));
    QCOMPARE(PublicData::readConfig("QuestionCell/ViewReportBkColor"), QString("255,255,255,255"));
    // Black text on white.
    QCOMPARE(backgroundPixel(window), QColor(Qt::white));
    QVERIFY(inkNear(window, Qt::black) > 0.5);
    // Exactly zero: black ink and its grey edges all differ from blue by far more than 40 in the
    // blue channel.
    QCOMPARE(inkNear(window, Qt::blue), 0.0);
}

void TestViewReportToolbar::storedColours_data()
{
    QTest::addColumn<QString>("textSetting");
    QTest::addColumn<QString>("backgroundSetting");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("background");

    // A setting is four comma-separated numbers: red, green, blue and alpha. Every malformed row
    // is expected to fall back to black on white.
    QTest::newRow("red on light yellow") << "255,0,0,255"
                                         << "255,255,200,255" << QColor(Qt::red) << QColor(255, 255, 200);
    // A null QString means the key is not written at all, unlike the empty strings of the next
    // row.
    QTest::newRow("no settings") << QString() << QString() << QColor(Qt::black) << QColor(Qt::white);
    QTest::newRow("empty settings") << ""
                                    << "" << QColor(Qt::black) << QColor(Qt::white);
    QTest::newRow("two numbers") << "1,2"
                                 << "1,2" << QColor(Qt::black) << QColor(Qt::white);
    QTest::newRow("not numbers") << "a,b,c,d"
                                 << "a,b,c,d" << QColor(Qt::black) << QColor(Qt::white);
    // One channel outside 0 to 255 makes the whole value fall back, not just that channel.
    QTest::newRow("out of range") << "300,0,0,255"
                                  << "0,0,-5,255" << QColor(Qt::black) << QColor(Qt::white);
}

void TestViewReportToolbar::storedColours()
{
    QFETCH(QString, textSetting);
    QFETCH(QString, backgroundSetting);
    QFETCH(QColor, text);
    QFETCH(QColor, background);

    // The check is isNull, not isEmpty, so the empty-settings row still writes its empty values.
    if (!textSetting.isNull())
        PublicData::writeConfig("QuestionCell/ViewReportFontColor", textSetting);
    if (!backgroundSetting.isNull())
        PublicData::writeConfig("QuestionCell/ViewReportBkColor", backgroundSetting);
    // A snapshot of the settings taken before the window reads them, for the comparison at the
    // end.
    const QByteArray settings = ViewReportFixture::configFile();

    ViewReport window;
    window.setSkinColor("41,157,216,255");
    showReport(window);
    // The colour's name becomes the failure message, so a failing row shows which colour was
    // sought.
    QVERIFY2(inkNear(window, text) > 0.5, qPrintable(text.name()));
    QCOMPARE(backgroundPixel(window), background);
    // Each colour button's 16 by 16 icon is expected to be filled with its colour; the centre
    // pixel (8, 8) is sampled.
    QCOMPARE(window.findChild<QPushButton *>("textcolor")->icon().pixmap(16, 16).toImage().pixelColor(8, 8), text);
    QCOMPARE(window.findChild<QPushButton *>("pushButton_background")->icon().pixmap(16, 16).toImage().pixelColor(8, 8),
             background);
    // Reading the settings writes nothing back.
    QCOMPARE(ViewReportFixture::configFile(), settings);
}

void TestViewReportToolbar::colourDialogs_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QColor>("chosen");

    QTest::newRow("text colour chosen") << "textcolor"
                                        << "QuestionCell/ViewReportFontColor" << QColor(0, 128, 0);
    QTest::newRow("text colour cancelled") << "textcolor"
                                           << "QuestionCell/ViewReportFontColor" << QColor();
    QTest::newRow("background chosen") << "pushButton_background"
                                       << "QuestionCell/ViewReportBkColor" << QColor(200, 220, 255);
    QTest::newRow("background cancelled") << "pushButton_background"
                                          << "QuestionCell/ViewReportBkColor" << QColor();
}

void TestViewReportToolbar::colourDialogs()
{
    QFETCH(QString, button);
    QFETCH(QString, key);
    QFETCH(QColor, chosen);

    ViewReport window;
    window.setSkinColor("41,157,216,255");
    showReport(window);
    const QString textBefore = ViewReportFixture::editor(window)->toHtml();
    // Armed before the click, since the click only returns once the dialog is answered.
    answerColourDialog(chosen);
    click(window, qPrintable(button));

    const bool text = button == "textcolor";
    if (!chosen.isValid()) {
        // Cancelled: nothing changes, nothing is written.
        QCOMPARE(ViewReportFixture::editor(window)->toHtml(), textBefore);
        // The fresh folder holds no settings file, and a cancel must not create one.
        QCOMPARE(ViewReportFixture::configFile(), QByteArray("(no Config.ini)"));
        // White is the default background when nothing is stored.
        QCOMPARE(backgroundPixel(window), QColor(Qt::white));
        return;
    }
    // The stored form is r,g,b with alpha 255; for (0, 128, 0) that is 0,128,0,255.
    QCOMPARE(PublicData::readConfig(key),
             QString("%1,%2,%3,255").arg(chosen.red()).arg(chosen.green()).arg(chosen.blue()));
    QCOMPARE(window.findChild<QPushButton *>(button)->icon().pixmap(16, 16).toImage().pixelColor(8, 8), chosen);
    if (text) {
        QVERIFY(inkNear(window, chosen) > 0.5);
        QVERIFY(!ViewReportFixture::editor(window)->textCursor().hasSelection());
    } else {
        QCOMPARE(backgroundPixel(window), chosen);
    }
}

void TestViewReportToolbar::skinColoursTitleRowAndBoxes()
{
    ViewReport window;
    // The skin is an r,g,b,a string; the title row and both boxes are expected to take it.
    window.setSkinColor("10,120,30,255");
    showReport(window);
    QWidget *titleRow = window.findChild<QWidget *>("widget");
    const QImage picture = titleRow->grab().toImage();
    // Samples the top middle of the title row, two pixels down.
    QCOMPARE(picture.pixelColor(picture.width() / 2, 2), QColor(10, 120, 30));
    for (QComboBox *box : {ViewReportFixture::fontBox(window), ViewReportFixture::sizeBox(window)})
        QVERIFY2(box->styleSheet().contains("background-color: rgb(10,120,30,255);}"), qPrintable(box->objectName()));
    // Another skin later: the boxes alone.
    window.setComboBoxColor("200,0,0,255");
    QVERIFY(ViewReportFixture::sizeBox(window)->styleSheet().contains("rgb(200,0,0,255)"));
    // The title row keeps the first skin at the same sample point.
    QCOMPARE(titleRow->grab().toImage().pixelColor(picture.width() / 2, 2), QColor(10, 120, 30));
}

void TestViewReportToolbar::printPreviewShowsTheDocument()
{
    QString html;
    // 120 paragraphs make a document longer than one printed page.
    for (int i = 1; i <= 120; ++i)
        html += QString("<p>第%1题 龋病的病因</p>").arg(i);
    ViewReport window;
    showReport(window, html);
    // The print button is hidden, so QAbstractButton::click is used below, which works on a hidden
    // button where a mouse click would not.
    QVERIFY(!window.findChild<QPushButton *>("pushButton_print")->isVisible());

    // The value stays -1 if no preview appears, and that fails the pages > 1 check.
    int pages = -1;
    // The same zero-delay timer as in answerColourDialog: the preview runs its own event loop, in
    // which the timer reads the page count and closes the preview.
    QTimer::singleShot(0, [&pages] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *preview = qobject_cast<QPrintPreviewDialog *>(widget);
            if (preview && preview->isVisible()) {
                pages = preview->findChild<QPrintPreviewWidget *>()->pageCount();
                preview->reject();
            }
        }
    });
    // The button is hidden from the learner; the action stays.
    window.findChild<QPushButton *>("pushButton_print")->click();
    // 120 paragraphs of 12 points do not fit on one page.
    QVERIFY2(pages > 1, qPrintable(QString::number(pages)));
}

void TestViewReportToolbar::htmlSourceDialog()
{
    ViewReport window;
    showReport(window);
    // Hidden like the print button, so it is clicked programmatically.
    QVERIFY(!window.findChild<QPushButton *>("pushButton_toHtml")->isVisible());
    window.findChild<QPushButton *>("pushButton_toHtml")->click();

    QPointer<ToHtmlDialog> dialog;
    // The dialog is found among the top-level widgets; if there are several, the last one found is
    // kept.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<ToHtmlDialog *>(widget))
            dialog = found;
    }
    QVERIFY(dialog && dialog->isVisible());
    // Not modal, which is why click returned while the dialog was still open.
    QVERIFY(!dialog->isModal());
    // The dialog shows the editor's HTML as plain text, character for character.
    QCOMPARE(dialog->findChild<QPlainTextEdit *>("plainTextEdit")->toPlainText(),
             ViewReportFixture::editor(window)->toHtml());
    dialog->close();
    // Runs the pending deferred deletes. The QPointer must then be null, so closing is expected to
    // delete the dialog.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!dialog);
}

QTEST_MAIN(TestViewReportToolbar)
#include "TestViewReportToolbar.moc"
