// Opens one section of the small demo subject in the page-by-page practice form,
// two questions per page, and walks it with mouse events as a learner would:
// answers the first page, pages on, answers there, asks for the page after the
// last one (the end-of-section report), opens the display settings, picks a
// background, confirms three questions per page, and rests on the question-type
// hint. Every step is saved as a picture in the output folder.

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>
#include <memory>

#include "core/InterfaceLanguage.h"
#include "core/PublicData.h"
#include "core/SecretSettings.h"
#include "db/SqliteClass.h"
#include "practice/CellBk.h"
#include "practice/QuestionAnswerCellForm.h"
#include "practice/QuestionCellForm.h"
#include "practice/QuestionConfig.h"
#include "practice/ReturnQuestionsDialog.h"
#include "practice/SingleQuestionModelFrom.h"
#include "practice/YNCellForm.h"
#include "tools/demobank/DemoBankGenerator.h"
#include "tools/walkcommon/WalkLog.h"
#include "widgets/AnswerCell_QLabel.h"
#include "widgets/CRoundProcessBar.h"

namespace
{
// Section 111 牙的分类与萌出, the last section of 牙体解剖: a single choice, a blank and a yes/no question.
const int kDefaultSection = 111;

// Walks one section through the form in a fixed order: setUp must run before open, since open
// needs the opened bank and the section's record, and each later step relies on the page the one
// before it left shown.
class Harness
{
public:
    Harness(const QString &output, int section)
        : m_output(output)
        , m_section(section)
    {
    }

    int run();

private:
    // Returns false so a step can end with return fail(...), or chain it after || as endOfSection
    // does.
    bool fail(const QString &why)
    {
        QTextStream(stderr) << "practiceharness: " << why << "\n";
        return false;
    }
    void say(const QString &text) { QTextStream(stdout) << text << "\n" << Qt::flush; }
    // Polls the condition while processing events, and gives up after 10 seconds.
    static bool waitFor(const std::function<bool()> &condition) { return QTest::qWaitFor(condition, 10000); }
    QStringList numbers() const;
    // Reads the text of the first progress ring found in the form.
    QString ring() const { return m_form->findChild<CRoundProcessBar *>()->getValueText(); }
    void save(const QString &name);

    bool setUp();
    bool open();
    bool answerPage();
    bool pageOn();
    bool endOfSection();
    bool settings();
    bool typeHint();

    QString m_output;
    int m_section;
    QTemporaryDir m_folder;
    std::unique_ptr<SqliteData> m_record;
    std::unique_ptr<QWidget> m_host;
    SingleQuestionModelFrom *m_form = nullptr;
};

// Lists the question numbers on the shown page, in layout order, from the label_id of each cell in
// the scroll area's layout. An empty list means the page has not been filled yet.
QStringList Harness::numbers() const
{
    QStringList shown;
    QLayout *page = m_form->findChild<QWidget *>(QStringLiteral("scrollAreaWidgetContents"))->layout();
    for (int i = 0; i < page->count(); ++i)
        shown.append(page->itemAt(i)->widget()->findChild<QLabel *>(QStringLiteral("label_id"))->text());
    return shown;
}

// Waits 400 ms so the last click has been drawn before the picture is taken.
void Harness::save(const QString &name)
{
    QTest::qWait(400);
    const QString path = QDir(m_output).filePath(name);
    // On X the import command saves the whole root window, so dialogs outside the host show too.
    // Elsewhere only the host widget is grabbed.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        if (QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path}) != 0)
            say(QStringLiteral("import could not save %1").arg(path));
        else
            say(QStringLiteral("saved %1 (screen)").arg(path));
        return;
    }
    m_host->grab().save(path);
    say(QStringLiteral("saved %1").arg(path));
}

// Makes the temporary folder the current directory, so the relative Config.ini and data paths used
// here and by the program resolve inside it.
bool Harness::setUp()
{
    // A program folder of its own: Config.ini and the subject live there, as beside the program.
    if (!m_folder.isValid() || !QDir::setCurrent(m_folder.path()))
        return fail(QStringLiteral("no temporary program folder"));
    // Two questions per page are stored before the form is built, so the first page holds two.
    QSettings(QStringLiteral("Config.ini"), QSettings::IniFormat)
        .setValue(QStringLiteral("QuestionCell/questionCellCount"), QStringLiteral("2"));
    DemoBankGenerator generator;
    if (!generator.writeSmallBank(QStringLiteral("data")))
        return fail(QStringLiteral("the demo bank could not be written: ") + generator.errorText());
    SqliteClass *db = SqliteClass::instance();
    if (db->openDatabase(QStringLiteral("data"), SecretSettings::databasePassphrase(), 0) != SqliteClass::Opened ||
        db->loadQuestionTypes() != 0)
        return fail(QStringLiteral("the demo bank could not be opened: ") + db->lastError());
    SqliteData *record = nullptr;
    if (db->getCategorySummary(record, m_section) != 0 || !record)
        return fail(QStringLiteral("no section %1").arg(m_section));
    // m_record owns the record the query handed back, and keeps it alive for initData and the log
    // lines.
    m_record.reset(record);
    return true;
}

// Applies the green skin, builds the white host with the form in it, and loads the section.
bool Harness::open()
{
    PublicData *shared = PublicData::getPublicData();
    shared->applySkin(QStringLiteral("green"));
    QString subChapter;
    SqliteClass::instance()->getCategoryName(subChapter, 11);

    // The form is a page with a transparent background; the question-bank page behind it is white.
    m_host.reset(new QWidget);
    m_host->setWindowTitle(QStringLiteral("practiceharness"));
    m_host->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));
    auto *layout = new QVBoxLayout(m_host.get());
    layout->setContentsMargins(0, 0, 0, 0);
    // The form has no parent until the layout takes it into the host, so it is deleted with the
    // host.
    m_form = new SingleQuestionModelFrom(nullptr);
    layout->addWidget(m_form);
    m_host->resize(900, 640);
    m_host->move(40, 40);
    m_host->show();
    m_form->setSkinColor(shared->skinColor);
    m_form->initData(m_record.get(), 0, subChapter);
    // initData fills the page asynchronously, so the walk waits until question numbers appear.
    if (!waitFor([&] { return !numbers().isEmpty(); }))
        return fail(QStringLiteral("the section's first page did not come"));
    say(QStringLiteral("opened section %1 (%2): questions %3, ring %4")
            .arg(m_record->value1, m_record->value2, numbers().join(','), ring()));
    save(QStringLiteral("01-opened.png"));
    return true;
}

// On each visible choice question, clicks the second answer row. On each visible yes/no question,
// clicks the radioButton. Questions with one row or fewer are left alone, and the step always
// succeeds.
bool Harness::answerPage()
{
    const QString before = ring();
    for (auto *cell : m_form->findChildren<QuestionCellForm *>()) {
        if (!cell->isVisible())
            continue;
        const QList<QuestionAnswerCellForm *> rows = cell->findChildren<QuestionAnswerCellForm *>();
        if (rows.size() > 1)
            QTest::mouseClick(rows.at(1)->findChild<AnswerCell_QLabel *>(), Qt::LeftButton);
    }
    for (auto *cell : m_form->findChildren<YNCellForm *>()) {
        if (cell->isVisible())
            QTest::mouseClick(cell->findChild<QRadioButton *>(QStringLiteral("radioButton")), Qt::LeftButton);
    }
    // Lets the clicks reach the ring before its new value is logged.
    QApplication::processEvents();
    say(QStringLiteral("answered questions %1: ring %2 -> %3").arg(numbers().join(','), before, ring()));
    return true;
}

// Remembers the shown numbers and waits for a different, non-empty list, so an unchanged page
// counts as failure.
bool Harness::pageOn()
{
    const QStringList before = numbers();
    QTest::mouseClick(m_form->findChild<QPushButton *>(QStringLiteral("pushButton_down")), Qt::LeftButton);
    if (!waitFor([&] { return numbers() != before && !numbers().isEmpty(); }))
        return fail(QStringLiteral("the next page did not come"));
    say(QStringLiteral("paged on: questions %1").arg(numbers().join(',')));
    return true;
}

// Pressing down on the last page must bring up the end-of-section report instead of a new page.
// Its pushButton_next must then close it within the wait limit.
bool Harness::endOfSection()
{
    QTest::mouseClick(m_form->findChild<QPushButton *>(QStringLiteral("pushButton_down")), Qt::LeftButton);
    auto *dialog = WalkLog::shown<ReturnQuestionsDialog>();
    if (!dialog)
        return fail(QStringLiteral("no end-of-section report after the last page"));
    say(QStringLiteral("end of section: ") +
        dialog->findChild<QLabel *>(QStringLiteral("label_text"))->text().replace('\n', ' '));
    save(QStringLiteral("05-end-of-section.png"));
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("pushButton_next")), Qt::LeftButton);
    return waitFor([] { return !WalkLog::shown<ReturnQuestionsDialog>(); }) ||
           fail(QStringLiteral("the report stayed open"));
}

// Opens the settings, picks the third background swatch, and sets three questions per page.
bool Harness::settings()
{
    QTest::mouseClick(m_form->findChild<QPushButton *>(QStringLiteral("pushButton_config")), Qt::LeftButton);
    auto *dialog = WalkLog::shown<QuestionConfig>();
    if (!dialog)
        return fail(QStringLiteral("the settings button opened no dialog"));
    // Centres the dialog over the form so the saved picture shows both.
    dialog->move(m_form->geometry().center() - dialog->rect().center());
    save(QStringLiteral("06-settings.png"));

    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("pushButton_bk")), Qt::LeftButton);
    auto *swatches = WalkLog::shown<CellBk>();
    if (!swatches)
        return fail(QStringLiteral("the background button opened no picker"));
    save(QStringLiteral("07-background-picker.png"));
    QTest::mouseClick(swatches->findChild<QPushButton *>(QStringLiteral("pushButton_3")), Qt::LeftButton);

    auto *count = dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit"));
    // Selecting all first makes the typed 3 replace the old count instead of adding to it.
    count->selectAll();
    QTest::keyClicks(count, QStringLiteral("3"));
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("pushButton_saveConfig")), Qt::LeftButton);
    // The shown page (the last, one question) is loaded again from its first question; the
    // previous page then holds three.
    QTest::qWait(500);
    QTest::mouseClick(m_form->findChild<QPushButton *>(QStringLiteral("pushButton_up")), Qt::LeftButton);
    if (!waitFor([&] { return numbers().size() == 3; }))
        return fail(QStringLiteral("three questions per page did not come"));
    // Reads the count and colour back from Config.ini to show what the save stored.
    say(QStringLiteral("settings applied: questions %1, Config.ini count %2, colour %3")
            .arg(numbers().join(','),
                 QSettings(QStringLiteral("Config.ini"), QSettings::IniFormat)
                     .value(QStringLiteral("QuestionCell/questionCellCount"))
                     .toString(),
                 QSettings(QStringLiteral("Config.ini"), QSettings::IniFormat)
                     .value(QStringLiteral("QuestionCell/questioncolor"))
                     .toString()));
    save(QStringLiteral("08-three-per-page.png"));
    return true;
}

// Sends Enter and Leave directly instead of moving the pointer. The Leave afterwards takes the
// hint away again.
bool Harness::typeHint()
{
    // The pointer entering the label, as the window system reports it.
    QWidget *label = m_form->findChild<QLabel *>(QStringLiteral("label_typetext"));
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(label, &enter);
    save(QStringLiteral("09-type-hint.png"));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(label, &leave);
    return true;
}

// The later steps are chained, so the first failure stops the walk. Cleanup still runs either way.
int Harness::run()
{
    if (!setUp() || !open() || !answerPage())
        return 1;
    save(QStringLiteral("02-answered.png"));
    if (!pageOn())
        return 1;
    save(QStringLiteral("03-next-page.png"));
    if (!answerPage())
        return 1;
    save(QStringLiteral("04-answered-next-page.png"));
    const bool walked = endOfSection() && settings() && typeHint();
    // Deleting the host destroys the form before the database is closed under it.
    m_host.reset();
    SqliteClass::instance()->closeDatabase();
    return walked ? 0 : 1;
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Takes an output folder and, optionally, a section id.
    if (argc < 2 || argc > 3) {
        QTextStream(stderr) << "usage: practiceharness <output folder> [section id]\n";
        return 2;
    }
    // Sets the Chinese interface before any form is built.
    applyChineseInterface();

    // Made absolute here because setUp later changes the current directory; a relative path would
    // otherwise land in the temporary folder.
    const QString output = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(output);
    // A section argument that is not a number becomes 0 through toInt.
    Harness harness(output, argc == 3 ? QString::fromLocal8Bit(argv[2]).toInt() : kDefaultSection);
    return harness.run();
}
