#include "practice/ClearQuestionsRecord.h"
#include "practice/ExamQuestionsWidget.h"
#include "practice/QuestionConfig.h"

#include "ChapterListClicks.h"
#include "PracticeFormFixture.h"
#include "online/ui/FeedBaceDialog.h"
#include "support/EventWait.h"
#include "support/WindowCentre.h"

#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace
{
// Where the learner left the main window: away from the middle of the screen, so a
// dialog the window manager puts on the screen's middle is told apart from one placed
// on the main window.
const QRect kMainWindow(120, 90, 1024, 700);

// The one shown top-level widget of that class name, if any.
QWidget *shownWindow(const char *className)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->inherits(className))
            return widget;
    }
    return nullptr;
}

// A stand-in for the main window with the page in it.
std::unique_ptr<QWidget> windowWith(QWidget *page)
{
    auto window = std::make_unique<QWidget>();
    (new QVBoxLayout(window.get()))->addWidget(page);
    window->setGeometry(kMainWindow);
    window->show();
    return window;
}
} // namespace

// The dialogs the practice screens open show on the middle of the main window the
// screen is in: the practice form's settings, its messages, its section report and the
// question-error report, and the chapter list's clearing of a section's answers.
class TestPracticeDialogPlacement : public QObject
{
    Q_OBJECT
public:
    static void initMain() { WindowCentre::useLargeScreen(); }

private slots:
    void initTestCase() { QVERIFY(!DemoBankFixture::smallBankFolder().isEmpty()); }
    void cleanup();
    void fromThePracticeForm_data();
    void fromThePracticeForm();
    void clearingFromTheChapterList();
};

void TestPracticeDialogPlacement::cleanup()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<FeedBaceDialog *>(widget) || qobject_cast<QuestionConfig *>(widget) ||
            qobject_cast<ClearQuestionsRecord *>(widget))
            widget->close();
    }
    PracticeFormFixture::closeStrayWindows();
}

void TestPracticeDialogPlacement::fromThePracticeForm_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("dialog");
    QTest::newRow("基本设置") << QString("pushButton_config") << QByteArray("QuestionConfig");
    QTest::newRow("first page message") << QString("pushButton_up") << QByteArray("MyMessageBox");
    QTest::newRow("章节学习报告") << QString("pushButton_down") << QByteArray("ReturnQuestionsDialog");
    QTest::newRow("题目纠错") << QString("pushButton_error") << QByteArray("FeedBaceDialog");
}

void TestPracticeDialogPlacement::fromThePracticeForm()
{
    QFETCH(QString, button);
    QFETCH(QByteArray, dialog);
    // The whole section on one page: the next one is its report.
    PracticeFormFixture fixture({{QStringLiteral("questionCellCount"), QStringLiteral("50")}});
    QVERIFY(fixture.isOpen());
    auto *form = new SingleQuestionModelFrom;
    const std::unique_ptr<QWidget> window = windowWith(form);
    QVERIFY(QTest::qWaitForWindowExposed(window.get(), kEventWaitMs));
    form->initData(fixture.section(111), 0, QString());
    QTRY_VERIFY_WITH_TIMEOUT(!PracticeFormFixture::numbers(*form).isEmpty(), kEventWaitMs);

    QPushButton *pressed = form->findChild<QPushButton *>(button);
    QVERIFY2(pressed, qPrintable(button));
    QTest::mouseClick(pressed, Qt::LeftButton);
    QWidget *shown = shownWindow(dialog.constData());
    QVERIFY(shown);
    const QString off = WindowCentre::offCentre(shown, form);
    QVERIFY2(off.isEmpty(), qPrintable(off));
}

void TestPracticeDialogPlacement::clearingFromTheChapterList()
{
    TempWorkDir folder;
    SmallBankCopy bank;
    QVERIFY(bank.isOpen());
    auto *page = new ExamQuestionsWidget;
    const std::unique_ptr<QWidget> window = windowWith(page);
    QVERIFY(QTest::qWaitForWindowExposed(window.get(), kEventWaitMs));
    ChapterListClicks list;
    list.findIn(page);
    page->initData();
    list.clickTreeRow(5);
    list.clickSectionButton(0, 1);
    QWidget *shown = shownWindow("ClearQuestionsRecord");
    QVERIFY(shown);
    const QString off = WindowCentre::offCentre(shown, page);
    QVERIFY2(off.isEmpty(), qPrintable(off));
}

QTEST_MAIN(TestPracticeDialogPlacement)
#include "TestPracticeDialogPlacement.moc"
