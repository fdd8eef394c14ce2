/*
 * Tests the swatch picker CellBk, the font-size picker FontBk and the QuestionConfig dialog that
 * uses them. It checks what each pick emits, what is written to Config.ini and when the settings
 * are sent. Tests that look at the file run inside a TempWorkDir, so the relative Config.ini
 * starts empty; config and keys read it back. openWith hands fixed settings to the dialog and
 * shows it. The pickers open as separate top-level windows, so tests find them through
 * QApplication::topLevelWidgets.
 */
#include "practice/CellBk.h"
#include "practice/FontBk.h"
#include "practice/QuestionConfig.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QToolButton>
#include <QtTest>

#include "support/EventWait.h"
#include "support/TempWorkDir.h"

// The question display settings and their two pickers: what a pick sends and
// stores in Config.ini, when the settings are sent, and how the window shows them.
class TestDisplaySettings : public QObject
{
    Q_OBJECT
private slots:
    void swatchPick_data();
    void swatchPick();
    void fontPick_data();
    void fontPick();
    void leavingPickersSendsNothing();
    void countShown_data();
    void countShown();
    void confirmSendsAndStores_data();
    void confirmSendsAndStores();
    void answerHintSwitch();
    void fontButton_data();
    void fontButton();
    void swatchStoredBeforeConfirm();
    void swatchRewritesCount_data();
    void swatchRewritesCount();
    void pickerPlacedBelowButton();

private:
    static QString config(const QString &key);
    static QStringList keys();
    static void openWith(QuestionConfig &dialog, int count, bool hint = true);
};

QString TestDisplaySettings::config(const QString &key)
{
    // A relative path, so it reads the file in the current working folder; a missing key gives an
    // empty string.
    return QSettings(QStringLiteral("Config.ini"), QSettings::IniFormat).value(key).toString();
}

QStringList TestDisplaySettings::keys()
{
    return QSettings(QStringLiteral("Config.ini"), QSettings::IniFormat).allKeys();
}

void TestDisplaySettings::openWith(QuestionConfig &dialog, int count, bool hint)
{
    // The picture, colour and font size "12" are always the same here; only the count and the hint
    // flag vary.
    dialog.setConfig(QStringLiteral("bg2.png"), QStringLiteral("229,233,243,255"), QStringLiteral("12"), count, hint);
    dialog.show();
}

void TestDisplaySettings::swatchPick_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("colour");
    // Each row pairs a swatch button with the picture and colour its click must emit.
    QTest::newRow("first") << "pushButton"
                           << "bg1.png"
                           << "243,243,243,255";
    QTest::newRow("third") << "pushButton_3"
                           << "bg3.png"
                           << "227,225,218,255";
    QTest::newRow("fourth") << "pushButton_4"
                            << "bg4.png"
                            << "243,247,243,255";
    QTest::newRow("sixth") << "pushButton_6"
                           << "bg6.png"
                           << "255,255,255,255";
    QTest::newRow("eighth") << "pushButton_8"
                            << "bg8.png"
                            << "48,48,48,255";
}

void TestDisplaySettings::swatchPick()
{
    QFETCH(QString, button);
    QFETCH(QString, picture);
    QFETCH(QString, colour);
    // A fresh folder lets keys() show that the picker writes nothing itself.
    TempWorkDir folder;
    CellBk picker;
    QSignalSpy spy(&picker, &CellBk::sendBkData);
    picker.show();
    QTest::mouseClick(picker.findChild<QPushButton *>(button), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().at(0).toString(), picture);
    QCOMPARE(spy.first().at(1).toString(), colour);
    QVERIFY(picker.isHidden());
    // The picker only emits; storing the pick is left to QuestionConfig, as
    // swatchStoredBeforeConfirm shows.
    QVERIFY(keys().isEmpty());
}

void TestDisplaySettings::fontPick_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("size");
    // Row names are the texts that pushButton_font shows for each size, as in fontButton.
    QTest::newRow("大") << "pushButton_1"
                        << "14";
    QTest::newRow("中") << "pushButton_2"
                        << "12";
    QTest::newRow("小") << "pushButton_3"
                        << "10";
}

void TestDisplaySettings::fontPick()
{
    QFETCH(QString, button);
    QFETCH(QString, size);
    FontBk picker;
    QSignalSpy spy(&picker, &FontBk::sendFontData);
    picker.show();
    QTest::mouseClick(picker.findChild<QPushButton *>(button), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().at(0).toString(), size);
    QVERIFY(picker.isHidden());
}

void TestDisplaySettings::leavingPickersSendsNothing()
{
    CellBk swatches;
    FontBk sizes;
    QSignalSpy swatchSpy(&swatches, &CellBk::sendBkData);
    QSignalSpy sizeSpy(&sizes, &FontBk::sendFontData);
    // Runs the same checks on both pickers; the casts let the braced list hold both as QWidget
    // pointers.
    for (QWidget *picker : {static_cast<QWidget *>(&swatches), static_cast<QWidget *>(&sizes)}) {
        picker->show();
        QVERIFY(QTest::qWaitForWindowExposed(picker, kEventWaitMs));
        QVERIFY(picker->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(picker->windowFlags() & Qt::FramelessWindowHint);
        // A synthetic Leave event must hide the picker without a pick, so neither signal is
        // emitted.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(picker, &leave);
        QVERIFY(picker->isHidden());
    }
    QCOMPARE(swatchSpy.count(), 0);
    QCOMPARE(sizeSpy.count(), 0);
}

void TestDisplaySettings::countShown_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("shown");
    // A count of 0 handed in is shown as 1.
    QTest::newRow("0 shows as 1") << 0 << "1";
    QTest::newRow("1") << 1 << "1";
    QTest::newRow("5") << 5 << "5";
}

void TestDisplaySettings::countShown()
{
    QFETCH(int, count);
    QFETCH(QString, shown);
    TempWorkDir folder;
    QuestionConfig dialog;
    openWith(dialog, count);
    QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("lineEdit"))->text(), shown);
    // Showing the settings writes the font size again, and nothing else.
    QCOMPARE(keys(), QStringList{QStringLiteral("QuestionCell/questionfont")});
    QCOMPARE(config(QStringLiteral("QuestionCell/questionfont")), QStringLiteral("12"));
}

void TestDisplaySettings::confirmSendsAndStores_data()
{
    QTest::addColumn<int>("handedIn");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("sent");
    // Rows: the count handed in, the text typed (empty means left alone), the value stored and the
    // number sent. Stored is the raw text, while sent is that text read as a number, so "ab" sends
    // 0 and "-2" sends -2.
    QTest::newRow("0 handed in, unedited") << 0 << ""
                                           << "1" << 1;
    QTest::newRow("typed 3") << 1 << "3"
                             << "3" << 3;
    QTest::newRow("typed letters") << 1 << "ab"
                                   << "ab" << 0;
    QTest::newRow("typed negative") << 1 << "-2"
                                    << "-2" << -2;
}

void TestDisplaySettings::confirmSendsAndStores()
{
    QFETCH(int, handedIn);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(int, sent);
    TempWorkDir folder;
    QuestionConfig dialog;
    QSignalSpy spy(&dialog, &QuestionConfig::sendQuestionConfig);
    // The hint is false here, so the fifth value sent must be false.
    openWith(dialog, handedIn, false);
    if (!typed.isEmpty())
        dialog.findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(typed);
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("pushButton_saveConfig")), Qt::LeftButton);

    QCOMPARE(config(QStringLiteral("QuestionCell/questionCellCount")), stored);
    QCOMPARE(spy.count(), 1);
    const QList<QVariant> settings = spy.first();
    QCOMPARE(settings.at(0).toString(), QStringLiteral("bg2.png"));
    QCOMPARE(settings.at(1).toString(), QStringLiteral("229,233,243,255"));
    QCOMPARE(settings.at(2).toString(), QStringLiteral("12"));
    QCOMPARE(settings.at(3).toInt(), sent);
    QCOMPARE(settings.at(4).toBool(), false);
    // Confirming also hides the dialog.
    QVERIFY(dialog.isHidden());
}

void TestDisplaySettings::answerHintSwitch()
{
    TempWorkDir folder;
    QuestionConfig dialog;
    openWith(dialog, 1, false);
    auto *hint = dialog.findChild<QToolButton *>(QStringLiteral("toolButton"));
    QVERIFY(!hint->isChecked());
    QVERIFY(hint->styleSheet().contains(QStringLiteral("btncheckoff.png")));
    // IsChecked is not written on opening; the first click writes it.
    QVERIFY(config(QStringLiteral("QuestionCell/IsChecked")).isEmpty());

    QTest::mouseClick(hint, Qt::LeftButton);
    QVERIFY(hint->isChecked());
    QVERIFY(hint->styleSheet().contains(QStringLiteral("btncheckon.png")));
    // Turning the hint on stores "2", and turning it off stores "1".
    QCOMPARE(config(QStringLiteral("QuestionCell/IsChecked")), QStringLiteral("2"));

    QTest::mouseClick(hint, Qt::LeftButton);
    QVERIFY(hint->styleSheet().contains(QStringLiteral("btncheckoff.png")));
    QCOMPARE(config(QStringLiteral("QuestionCell/IsChecked")), QStringLiteral("1"));
}

void TestDisplaySettings::fontButton_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("text");
    // Rows: the size set before, the new size and the expected text. 8 and 10 give 小, 12 gives 中,
    // 14 and 16 give 大, while 11 and 13 leave the text that the earlier size set.
    QTest::newRow("10") << "14"
                        << "10"
                        << "小";
    QTest::newRow("8") << "14"
                       << "8"
                       << "小";
    QTest::newRow("12") << "10"
                        << "12"
                        << "中";
    QTest::newRow("14") << "10"
                        << "14"
                        << "大";
    QTest::newRow("16") << "10"
                        << "16"
                        << "大";
    QTest::newRow("11 keeps the text") << "14"
                                       << "11"
                                       << "大";
    QTest::newRow("13 keeps the text") << "10"
                                       << "13"
                                       << "小";
}

void TestDisplaySettings::fontButton()
{
    QFETCH(QString, before);
    QFETCH(QString, size);
    QFETCH(QString, text);
    TempWorkDir folder;
    QuestionConfig dialog;
    // Sets the button text from the earlier size first, so the rows for 11 and 13 can show that
    // the text stays.
    dialog.receiveCellFontData(before);
    dialog.setConfig(QStringLiteral("bg1.png"), QStringLiteral("243,243,243,255"), size, 1, true);
    auto *font = dialog.findChild<QPushButton *>(QStringLiteral("pushButton_font"));
    QCOMPARE(font->text(), text);
    // The style sheet carries the new size even when the text does not change.
    QCOMPARE(font->styleSheet(),
             QStringLiteral("border-image:none;border:0px;font: %1pt \"微软雅黑\";color: rgb(90, 90, 90);").arg(size));
    // setConfig writes the size it receives to questionfont.
    QCOMPARE(config(QStringLiteral("QuestionCell/questionfont")), size);
}

void TestDisplaySettings::swatchStoredBeforeConfirm()
{
    TempWorkDir folder;
    QuestionConfig dialog;
    QSignalSpy spy(&dialog, &QuestionConfig::sendQuestionConfig);
    openWith(dialog, 2);
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("pushButton_bk")), Qt::LeftButton);
    auto *picker = dialog.findChild<CellBk *>();
    // The picker is not a child of the dialog, so the loop below searches the top-level windows.
    QVERIFY(!picker); // a window of its own, not a child
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if ((picker = qobject_cast<CellBk *>(widget)))
            break;
    }
    QVERIFY(picker && picker->isVisible());
    QTest::mouseClick(picker->findChild<QPushButton *>(QStringLiteral("pushButton_4")), Qt::LeftButton);

    // The picked swatch is stored at once, before any confirmation.
    QCOMPARE(config(QStringLiteral("QuestionCell/questioncolor")), QStringLiteral("243,247,243,255"));
    QCOMPARE(config(QStringLiteral("QuestionCell/questionbutton")), QStringLiteral("bg4.png"));
    QVERIFY(dialog.findChild<QPushButton *>(QStringLiteral("pushButton_bk"))
                ->styleSheet()
                .contains(QStringLiteral("bg4.png")));
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("pushButton_exit")), Qt::LeftButton);
    QVERIFY(dialog.isHidden());
    // Leaving through exit sends no settings, keeps the stored swatch and never writes a count.
    QCOMPARE(spy.count(), 0);
    QCOMPARE(config(QStringLiteral("QuestionCell/questionbutton")), QStringLiteral("bg4.png"));
    QVERIFY(config(QStringLiteral("QuestionCell/questionCellCount")).isEmpty());
}

void TestDisplaySettings::swatchRewritesCount_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    // Rows: text typed into the count, then its text after a swatch pick. The rows fit the text
    // being read as a number and shown again, with a non-number ending as 1, as 0 does in
    // countShown.
    QTest::newRow("letters") << "abc"
                             << "1";
    QTest::newRow("leading zero") << "05"
                                  << "5";
    QTest::newRow("number") << "7"
                            << "7";
}

void TestDisplaySettings::swatchRewritesCount()
{
    QFETCH(QString, typed);
    QFETCH(QString, after);
    TempWorkDir folder;
    QuestionConfig dialog;
    openWith(dialog, 1);
    auto *count = dialog.findChild<QLineEdit *>(QStringLiteral("lineEdit"));
    count->setText(typed);
    dialog.receiveCellData(QStringLiteral("bg7.png"), QStringLiteral("241,233,217,255"));
    QCOMPARE(count->text(), after);
}

void TestDisplaySettings::pickerPlacedBelowButton()
{
    TempWorkDir folder;
    QuestionConfig dialog;
    openWith(dialog, 1);
    dialog.move(300, 200);
    QVERIFY(QTest::qWaitForWindowExposed(&dialog, kEventWaitMs));
    auto *button = dialog.findChild<QPushButton *>(QStringLiteral("pushButton_font"));
    QTest::mouseClick(button, Qt::LeftButton);
    FontBk *picker = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if ((picker = qobject_cast<FontBk *>(widget)))
            break;
    }
    QVERIFY(picker && picker->isVisible());
    const QPoint corner = button->mapToGlobal(QPoint(0, 0));
    // The picker's left edge is centred 165 pixels left of the button's middle, and its top
    // overlaps the button's bottom by 5 pixels. For a button 80 by 30 at global 400, 300 this
    // gives 275, 325.
    QCOMPARE(picker->pos(), QPoint(corner.x() + button->width() / 2 - 165, corner.y() + button->height() - 5));
    QTest::mouseClick(picker->findChild<QPushButton *>(QStringLiteral("pushButton_2")), Qt::LeftButton);
    // The picker placed there still works: a pick of size 12 sets the button text to 中.
    QCOMPARE(button->text(), QStringLiteral("中"));
}

QTEST_MAIN(TestDisplaySettings)
#include "TestDisplaySettings.moc"
