/*
 * Checks how SingleQuestionModelFrom takes its questions per page and its answer hint from stored
 * settings, and how it reacts when a settings change is confirmed. Each test builds a
 * PracticeFormFixture from a map of setting keys and opens the form on section 111 with initData.
 * It waits for the page layout to fill, then checks the cells, the shown numbers, the button
 * captions or the settings dialog. The dialog is reached only through the form's config button.
 * cleanup closes any windows left open, so no dialog leaks into the next test.
 */
#include "practice/QuestionCellForm.h"
#include "practice/QuestionConfig.h"
#include "practice/SingleQuestionModelFrom.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QtTest>

#include <climits>

#include "PracticeFormFixture.h"
#include "support/EventWait.h"

// How the display settings reach the practice form: the questions per page and
// the answer hint from Config.ini, the settings dialog it opens, and what a
// confirmed change does to the shown page. Section 111 has three questions, the
// first a single choice (q104, right answer B).
class TestPracticeFormSettings : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void pageSizeFor_data();
    void pageSizeFor();
    void countPerPageFromSettings_data();
    void countPerPageFromSettings();
    void answerHintFromSettings_data();
    void answerHintFromSettings();
    void settingsDialogApplies();
    void sameCountKeepsThePage();

private:
    static QuestionConfig *openSettings(SingleQuestionModelFrom &form);
};

void TestPracticeFormSettings::initTestCase()
{
    // Every test loads section 111 from the small demo bank, so the whole run stops here if its
    // folder cannot be found.
    QVERIFY(!DemoBankFixture::smallBankFolder().isEmpty());
}

void TestPracticeFormSettings::cleanup()
{
    PracticeFormFixture::closeStrayWindows();
}

// Opens the dialog the way a user does and returns whatever window of that class the fixture finds
// shown; this is null if none opened, which is why callers QVERIFY the result.
QuestionConfig *TestPracticeFormSettings::openSettings(SingleQuestionModelFrom &form)
{
    QTest::mouseClick(PracticeFormFixture::button(form, "pushButton_config"), Qt::LeftButton);
    return PracticeFormFixture::shownWindow<QuestionConfig>();
}

// pageSizeFor clamps into the range 1 to kMaxPageSize. The INT_MIN and INT_MAX rows check that the
// clamp still holds at the int limits, and kMaxPageSize + 1 must come back as kMaxPageSize.
void TestPracticeFormSettings::pageSizeFor_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("pageSize");
    QTest::newRow("0") << 0 << 1;
    QTest::newRow("negative") << -4 << 1;
    QTest::newRow("lowest") << INT_MIN << 1;
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("7") << 7 << 7;
    QTest::newRow("maximum") << SingleQuestionModelFrom::kMaxPageSize << SingleQuestionModelFrom::kMaxPageSize;
    QTest::newRow("above maximum") << SingleQuestionModelFrom::kMaxPageSize + 1
                                   << SingleQuestionModelFrom::kMaxPageSize;
    QTest::newRow("highest") << INT_MAX << SingleQuestionModelFrom::kMaxPageSize;
}

void TestPracticeFormSettings::pageSizeFor()
{
    QFETCH(int, count);
    QFETCH(int, pageSize);
    QCOMPARE(SingleQuestionModelFrom::pageSizeFor(count), pageSize);
}

// Columns: the stored questionCellCount, the cells on the first page, the lineEdit text in the
// dialog, and the down and up captions. The missing, empty, 0, non-numeric and negative rows all
// fall back to 1. Row "5" fills only 3 cells because section 111 has three questions, yet the
// dialog still shows 5. Row "huge" shows 50 in the dialog.
void TestPracticeFormSettings::countPerPageFromSettings_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("cells");
    QTest::addColumn<QString>("shownInSettings");
    QTest::addColumn<QString>("down");
    QTest::addColumn<QString>("up");
    // stored "-" leaves the key out.
    QTest::newRow("missing") << "-" << 1 << "1"
                             << "下一题"
                             << "上一题";
    QTest::newRow("empty") << "" << 1 << "1"
                           << "下一题"
                           << "上一题";
    QTest::newRow("0") << "0" << 1 << "1"
                       << "下一题"
                       << "上一题";
    QTest::newRow("not a number") << "abc" << 1 << "1"
                                  << "下一题"
                                  << "上一题";
    QTest::newRow("negative") << "-3" << 1 << "1"
                              << "下一题"
                              << "上一题";
    QTest::newRow("1") << "1" << 1 << "1"
                       << "下一题"
                       << "上一题";
    QTest::newRow("2") << "2" << 2 << "2"
                       << "下一页"
                       << "上一页";
    QTest::newRow("5") << "5" << 3 << "5"
                       << "下一页"
                       << "上一页";
    QTest::newRow("huge") << "100000" << 3 << "50"
                          << "下一页"
                          << "上一页";
}

void TestPracticeFormSettings::countPerPageFromSettings()
{
    QFETCH(QString, stored);
    QFETCH(int, cells);
    QFETCH(QString, shownInSettings);
    QFETCH(QString, down);
    QFETCH(QString, up);
    QMap<QString, QString> settings;
    // The key is written only when the value is not "-", so "missing" tests an absent key and
    // "empty" tests a key with an empty value.
    if (stored != QLatin1String("-"))
        settings.insert(QStringLiteral("questionCellCount"), stored);
    PracticeFormFixture fixture(settings);
    QVERIFY(fixture.isOpen());

    SingleQuestionModelFrom form;
    // The captions are checked before initData, so they come from the setting read when the form
    // is built. Any count of 2 or more switches both buttons to the page captions.
    QCOMPARE(PracticeFormFixture::button(form, "pushButton_down")->text(), down);
    QCOMPARE(PracticeFormFixture::button(form, "pushButton_up")->text(), up);
    form.initData(fixture.section(111), 0, QString());
    // The page fills through queued events, so the layout count is polled until it matches or
    // kEventWaitMs runs out.
    QTRY_COMPARE_WITH_TIMEOUT(PracticeFormFixture::page(form)->count(), cells, kEventWaitMs);
    // initData started at index 0, so the first number shown is 1 whatever the page size.
    QCOMPARE(PracticeFormFixture::numbers(form).first(), QStringLiteral("1"));

    QuestionConfig *dialog = openSettings(form);
    QVERIFY(dialog);
    QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->text(), shownInSettings);
}

// IsChecked "2" shows the answer as soon as an option is chosen, "1" keeps it hidden, and an
// absent key behaves like "2".
void TestPracticeFormSettings::answerHintFromSettings_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("answerAtOnce");
    QTest::newRow("missing") << "-" << true;
    QTest::newRow("on") << "2" << true;
    QTest::newRow("off") << "1" << false;
}

void TestPracticeFormSettings::answerHintFromSettings()
{
    QFETCH(QString, stored);
    QFETCH(bool, answerAtOnce);
    QMap<QString, QString> settings;
    if (stored != QLatin1String("-"))
        settings.insert(QStringLiteral("IsChecked"), stored);
    PracticeFormFixture fixture(settings);
    QVERIFY(fixture.isOpen());
    SingleQuestionModelFrom form;
    form.initData(fixture.section(111), 0, QString());
    QTRY_COMPARE_WITH_TIMEOUT(PracticeFormFixture::numbers(form), QStringList{"1"}, kEventWaitMs);

    // The first cell casts to QuestionCellForm because q104 is a single-choice question. The
    // QVERIFY catches a different cell kind.
    auto *cell = qobject_cast<QuestionCellForm *>(PracticeFormFixture::page(form)->itemAt(0)->widget());
    QVERIFY(cell);
    cell->chooseOption(0);
    // The answer widget's visibility, negated from isHidden, must match the expected setting.
    QCOMPARE(!cell->findChild<QWidget *>(QStringLiteral("widget_answer"))->isHidden(), answerAtOnce);
}

// Starts with default settings (one question per page), steps to question 2, then sets 2 per page
// plus a new look through the dialog. It checks the reloaded page, the captions, the scroll area's
// style sheet, the saved value and what the dialog shows when opened again.
void TestPracticeFormSettings::settingsDialogApplies()
{
    PracticeFormFixture fixture;
    QVERIFY(fixture.isOpen());
    SingleQuestionModelFrom form;
    form.setSkinColor(QStringLiteral("95,182,2,255"));
    form.initData(fixture.section(111), 0, QString());
    QTRY_COMPARE_WITH_TIMEOUT(PracticeFormFixture::numbers(form), QStringList{"1"}, kEventWaitMs);
    QTest::mouseClick(PracticeFormFixture::button(form, "pushButton_down"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(PracticeFormFixture::numbers(form), QStringList{"2"}, kEventWaitMs);

    QuestionConfig *dialog = openSettings(form);
    QVERIFY(dialog);
    // These two calls feed the background image, colour and font size straight into the dialog, as
    // its pickers would, before the count is typed in.
    dialog->receiveCellData(QStringLiteral("bg4.png"), QStringLiteral("243,247,243,255"));
    dialog->receiveCellFontData(QStringLiteral("14"));
    dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(QStringLiteral("2"));
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("pushButton_saveConfig")), Qt::LeftButton);

    // The shown page is loaded again from its first question with the new size.
    QTRY_COMPARE_WITH_TIMEOUT(PracticeFormFixture::numbers(form), (QStringList{"2", "3"}), kEventWaitMs);
    QCOMPARE(PracticeFormFixture::button(form, "pushButton_down")->text(), QStringLiteral("下一页"));
    // The colour from receiveCellData and the size 14 from receiveCellFontData both appear in the
    // scroll area's sheet.
    QCOMPARE(form.findChild<QScrollArea *>(QStringLiteral("scrollArea"))->styleSheet(),
             QStringLiteral("border:0px;background-color: rgb(243,247,243,255);font: 75 14pt \"微软雅黑\";"));
    // Reads Config.ini back through a separate QSettings, so the check covers what was saved and
    // not only the form's state in memory.
    QCOMPARE(QSettings(QStringLiteral("Config.ini"), QSettings::IniFormat)
                 .value(QStringLiteral("QuestionCell/questionCellCount"))
                 .toString(),
             QStringLiteral("2"));

    // The next opening of the dialog shows what the form now uses.
    dialog = openSettings(form);
    QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->text(), QStringLiteral("2"));
    // The reopened dialog's background button keeps the image chosen earlier.
    QVERIFY(dialog->findChild<QPushButton *>(QStringLiteral("pushButton_bk"))->styleSheet().contains("bg4.png"));
}

void TestPracticeFormSettings::sameCountKeepsThePage()
{
    // A last page of one question, changed from 2 to 1 per page, is not loaded again.
    PracticeFormFixture fixture({{QStringLiteral("questionCellCount"), QStringLiteral("2")}});
    QVERIFY(fixture.isOpen());
    SingleQuestionModelFrom form;
    form.initData(fixture.section(111), 0, QString());
    QTRY_COMPARE_WITH_TIMEOUT(PracticeFormFixture::numbers(form), (QStringList{"1", "2"}), kEventWaitMs);
    QTest::mouseClick(PracticeFormFixture::button(form, "pushButton_down"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(PracticeFormFixture::numbers(form), QStringList{"3"}, kEventWaitMs);
    QWidget *shown = PracticeFormFixture::page(form)->itemAt(0)->widget();

    form.receiveQuestionConfigSlot(QStringLiteral("bg2.png"), QStringLiteral("255,255,255,255"), QStringLiteral("12"),
                                   1, true);
    // Comparing the widget pointer, not just the shown number, proves that the cell was not
    // rebuilt.
    QCOMPARE(PracticeFormFixture::page(form)->itemAt(0)->widget(), shown);
    // Because the page was not loaded again, the captions keep the page form even though the count
    // is now 1.
    QCOMPARE(PracticeFormFixture::button(form, "pushButton_down")->text(), QStringLiteral("下一页"));
    // The next page request uses the new size.
    QTest::mouseClick(PracticeFormFixture::button(form, "pushButton_up"), Qt::LeftButton);
    // Going up from question 3 with one question per page shows only question 2.
    QTRY_COMPARE_WITH_TIMEOUT(PracticeFormFixture::numbers(form), QStringList{"2"}, kEventWaitMs);
}

// QTEST_MAIN supplies main. The moc include is needed because this Q_OBJECT class is declared in a
// .cpp file.
QTEST_MAIN(TestPracticeFormSettings)
#include "TestPracticeFormSettings.moc"
