// Starts the main window on the subject in the given program folder, as the
// program does, and walks the chapter practice the way a learner would: the
// chapter list, a sub-chapter, a section started, its first question answered,
// back to the list, the section's records cleared. Every step is done with
// mouse events on the widgets themselves; each step's window is saved as a
// picture in the output folder, and on a real X display the whole screen is
// saved twice more with ImageMagick's import. The section row's figures are
// printed before and after; the walk fails when they do not change as they must.

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QListView>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTextStream>
#include <QtTest>

#include <functional>

#include "core/InterfaceLanguage.h"
#include "core/LogHandler.h"
#include "app/MainWidget.h"
#include "core/QuestionRecords.h"
#include "practice/ChapterPracticePage.h"
#include "practice/ClearQuestionsRecord.h"
#include "practice/ExamQuestionsWidget.h"
#include "practice/QuestionAnswerCellForm.h"
#include "practice/QuestionCellForm.h"
#include "practice/SingleQuestionModelFrom.h"
#include "widgets/AnswerCell_QLabel.h"
#include "widgets/DelegateCellModel.h"
#include "widgets/NavView.h"

namespace
{
// The walk practises section 111 牙的分类与萌出 of sub-chapter 牙体解剖; its first question is a single choice.
const QString kSubChapter = QStringLiteral("牙体解剖");
const QString kSection = QStringLiteral("111");

class Walk
{
public:
    explicit Walk(const QString &outputFolder)
        : m_output(outputFolder)
    {
    }

    int run();

private:
    bool fail(const QString &why)
    {
        QTextStream(stderr) << "chapterwalk: " << why << "\n";
        return false;
    }
    void say(const QString &text) { QTextStream(stdout) << text << "\n"; }
    void save(QWidget *widget, const QString &name)
    {
        QApplication::processEvents();
        const QString path = QDir(m_output).filePath(name);
        widget->grab().save(path);
        say(QStringLiteral("saved %1").arg(path));
    }
    // The whole screen as the X server shows it, windows and dialogs together.
    void saveScreen(const QString &name)
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return;
        QTest::qWait(300);
        const QString path = QDir(m_output).filePath(name);
        if (QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path}) == 0)
            say(QStringLiteral("saved %1 (screen)").arg(path));
        else
            say(QStringLiteral("import could not save %1").arg(path));
    }
    static bool waitFor(const std::function<bool()> &condition) { return QTest::qWaitFor(condition, 10000); }

    bool openChapterList();
    bool pickSubChapter();
    bool startSection();
    bool answerFirstQuestion();
    bool returnToList();
    bool clearSection();

    int sectionRow() const;
    QString figures() const;
    void clickSectionButton(int button);

    QString m_output;
    MainWidget m_window;
    ChapterPracticePage *m_page = nullptr;
    NavView *m_tree = nullptr;
    QListView *m_sections = nullptr;
    DelegateCellModel *m_sectionModel = nullptr;
    QString m_before;
};

int Walk::sectionRow() const
{
    for (int row = 0; row < m_sectionModel->count(); ++row) {
        if (m_sectionModel->getData(row)->value1 == kSection)
            return row;
    }
    return -1;
}

// Questions, answered right, answered and the last answer time of the section row.
QString Walk::figures() const
{
    const SqliteData *record = m_sectionModel->getData(sectionRow());
    if (!record)
        return QString();
    return QStringLiteral("questions %1, right %2, answered %3, last answer \"%4\"")
        .arg(record->value3, record->value4, record->value5,
             record->time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
}

// Button 0 starts the section, button 1 clears it: painted into the row, 248 and 182 pixels from its right end.
void Walk::clickSectionButton(int button)
{
    const QRect row = m_sections->visualRect(m_sectionModel->index(sectionRow(), 0));
    const QPoint point(row.x() + row.width() - 248 + 30 + button * 66, row.y() + 46);
    QTest::mouseMove(m_sections->viewport(), point);
    QTest::mouseClick(m_sections->viewport(), Qt::LeftButton, Qt::NoModifier, point);
}

bool Walk::openChapterList()
{
    if (!waitFor([&] { return m_window.isVisible(); }))
        return fail(QStringLiteral("the main window did not come up"));
    QTest::qWait(1500);
    save(&m_window, QStringLiteral("01-start.png"));
    m_window.receiveButtonSlot(MainWidget::QuestionsPage);
    QTest::qWait(500);
    m_page = m_window.findChild<ChapterPracticePage *>();
    if (!m_page || !m_page->isVisible())
        return fail(QStringLiteral("page 0 of the main window is not the chapter practice"));
    m_tree = m_page->findChild<NavView *>(QStringLiteral("listView"));
    m_sections = m_page->findChild<QListView *>(QStringLiteral("listView_cell"));
    m_sectionModel = qobject_cast<DelegateCellModel *>(m_sections->model());
    save(&m_window, QStringLiteral("02-chapter-list.png"));
    return true;
}

bool Walk::pickSubChapter()
{
    for (int row = 0; row < m_tree->model()->rowCount(); ++row) {
        const QModelIndex index = m_tree->model()->index(row, 0);
        if (index.data().toString() != kSubChapter)
            continue;
        QTest::mouseClick(m_tree->viewport(), Qt::LeftButton, Qt::NoModifier, m_tree->visualRect(index).center());
        if (sectionRow() < 0)
            return fail(QStringLiteral("section %1 is not listed under %2").arg(kSection, kSubChapter));
        m_before = figures();
        say(QStringLiteral("before practice: ") + m_before);
        // The pointer over the start button highlights it.
        const QRect rowRect = m_sections->visualRect(m_sectionModel->index(sectionRow(), 0));
        QTest::mouseMove(m_sections->viewport(), QPoint(rowRect.right() - 218, rowRect.y() + 46));
        save(&m_window, QStringLiteral("03-sub-chapter.png"));
        return true;
    }
    return fail(QStringLiteral("no sub-chapter %1 in the tree").arg(kSubChapter));
}

bool Walk::startSection()
{
    clickSectionButton(0);
    SingleQuestionModelFrom *form = m_page->practiceForm();
    if (!form || !form->isVisible())
        return fail(QStringLiteral("the start button did not open the practice form"));
    if (!waitFor([&] { return !form->findChildren<QuestionCellForm *>().isEmpty(); }))
        return fail(QStringLiteral("the practice form showed no question"));
    QTest::qWait(300);
    save(&m_window, QStringLiteral("04-practice.png"));
    return true;
}

bool Walk::answerFirstQuestion()
{
    auto *cell = m_page->practiceForm()->findChild<QuestionCellForm *>();
    auto *option = cell->findChild<QuestionAnswerCellForm *>();
    auto *text = option ? option->findChild<AnswerCell_QLabel *>() : nullptr;
    if (!text)
        return fail(QStringLiteral("the first question has no option to choose"));
    QTest::mouseClick(text, Qt::LeftButton);
    if (!waitFor([&] { return cell->getAnswerState() != 0; }))
        return fail(QStringLiteral("choosing an option did not answer the question"));
    say(QStringLiteral("answered question %1 with %2 (state %3)")
            .arg(cell->getQueId())
            .arg(cell->getUserAnswer())
            .arg(cell->getAnswerState()));
    save(&m_window, QStringLiteral("05-answered.png"));
    saveScreen(QStringLiteral("05-answered-screen.png"));
    return true;
}

bool Walk::returnToList()
{
    QTest::mouseClick(m_page->practiceForm()->findChild<QPushButton *>(QStringLiteral("pushButton_return")),
                      Qt::LeftButton);
    if (!waitFor([&] { return m_page->chapterList()->isVisible(); }))
        return fail(QStringLiteral("the return button did not bring the chapter list back"));
    const QString after = figures();
    say(QStringLiteral("after practice:  ") + after);
    QTest::mouseMove(m_sections->viewport(), QPoint(10, 10));
    save(&m_window, QStringLiteral("06-back-to-list.png"));
    const SqliteData *record = m_sectionModel->getData(sectionRow());
    if (after == m_before || record->value5 != QLatin1String("1") || record->time.isNull())
        return fail(QStringLiteral("the section row did not show the answer"));
    return true;
}

bool Walk::clearSection()
{
    clickSectionButton(1);
    ClearQuestionsRecord *dialog = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<ClearQuestionsRecord *>(widget))
            dialog = found->isVisible() ? found : dialog;
    }
    if (!dialog)
        return fail(QStringLiteral("the clear button opened no dialog"));
    QTest::qWait(300);
    save(dialog, QStringLiteral("07-clear-dialog.png"));
    saveScreen(QStringLiteral("07-clear-dialog-screen.png"));
    QPointer<ClearQuestionsRecord> guard(dialog);
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("pushButton_save")), Qt::LeftButton);
    if (!waitFor([&] { return guard.isNull(); }))
        return fail(QStringLiteral("the clearing dialog did not close"));
    const QString cleared = figures();
    say(QStringLiteral("after clearing:  ") + cleared);
    save(&m_window, QStringLiteral("08-cleared.png"));
    const SqliteData *record = m_sectionModel->getData(sectionRow());
    if (record->value5 != QLatin1String("0") || !record->time.isNull())
        return fail(QStringLiteral("the section row still shows answers after clearing"));
    return true;
}

int Walk::run()
{
    if (m_window.start() == -1) {
        fail(QStringLiteral("the program ended at start-up; see logs.txt"));
        return 1;
    }
    const bool walked = openChapterList() && pickSubChapter() && startSection() && answerFirstQuestion() &&
                        returnToList() && clearSection();
    return walked ? 0 : 1;
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 3) {
        QTextStream(stderr) << "usage: chapterwalk <program folder> <output folder>\n";
        return 2;
    }
    const QString outputFolder = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    QDir().mkpath(outputFolder);

    // As main does, with the given folder in place of the program's own.
    applyChineseInterface();
    // Anywhere else the walk would write Config.ini and logs.txt into whatever folder it was started in.
    if (!QDir::setCurrent(QString::fromLocal8Bit(argv[1]))) {
        QTextStream(stderr) << "chapterwalk: cannot enter the program folder " << argv[1] << "\n";
        return 2;
    }
    qInstallMessageHandler(logMessageHandler);

    Walk walk(outputFolder);
    return walk.run();
}
