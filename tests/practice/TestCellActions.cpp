/*
 * Exercises the favourite and note buttons of each cell type, on cells built by
 * CellTestBank::makeCell from demo-bank groups. A favourite click toggles the button's text, its
 * checked state, the row's fav value and a filled or outline style. The note button opens a
 * NoteDialog, and saving there writes the note and updates the button. After breakWrites the bank
 * refuses writes: the buttons keep their look and the editor stays open. The choice cell also
 * reports both actions through sendMark and sendNote, but only for writes that succeed.
 */
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>

#include <memory>

#include "CellTestBank.h"
#include "practice/QuestionCellForm.h"
#include "support/InputMethodTyping.h"

// The favourite and note actions, the same for every cell type: what the
// buttons show and what reaches tQue, also when the write fails.
class TestCellActions : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void favourite_data();
    void favourite();
    void failedFavouriteWriteChangesNothing_data();
    void failedFavouriteWriteChangesNothing();
    void note_data();
    void note();
    void failedNoteWriteKeepsTheButton();
    void choiceCellReportsFavouriteAndNote();

private:
    // A filled cell of the group's type, as the question cell container makes it.
    struct Cell
    {
        // Owns the cell. The two button pointers point into it and are valid only while it lives.
        std::unique_ptr<QWidget> widget;
        QPushButton *mark = nullptr;
        QPushButton *note = nullptr;
        // Id of the group's first question, whose fav and note values are checked.
        int queId = 0;
    };
    static Cell makeCell(CellTestBank &bank, int group);
    // Adds only the group column. Each _data function then adds its own extra columns and rows.
    static void addCellTypes();
    // The filled look has a background outside the hover part; the outline look has none.
    static bool isFilled(const QString &style) { return style.section('}', 0, 0).contains("background-color"); }
    // Clicks the note button and returns the editor that CellTestBank::openNoteEditor finds, or
    // null if none is open.
    static NoteDialog *openEditor(Cell &cell);
    static void saveInEditor(NoteDialog *editor, const QString &text);
};

void TestCellActions::initTestCase()
{
    QVERIFY(!DemoBankFixture::smallBankFolder().isEmpty());
}

TestCellActions::Cell TestCellActions::makeCell(CellTestBank &bank, int group)
{
    MainQuestion *question = bank.group(group);
    Cell cell;
    cell.queId = question->queList.first()->queId;
    cell.widget = CellTestBank::makeCell(question);

    // In a matching group the buttons of its first row belong to the first question.
    cell.mark = cell.widget->findChild<QPushButton *>(QStringLiteral("pushButton_mark"));
    cell.note = cell.widget->findChild<QPushButton *>(QStringLiteral("pushButton_note"));
    cell.widget->show();
    return cell;
}

void TestCellActions::addCellTypes()
{
    QTest::addColumn<int>("group");
}

NoteDialog *TestCellActions::openEditor(Cell &cell)
{
    QTest::mouseClick(cell.note, Qt::LeftButton);
    return CellTestBank::openNoteEditor();
}

void TestCellActions::saveInEditor(NoteDialog *editor, const QString &text)
{
    auto *edit = editor->findChild<QTextEdit *>(QStringLiteral("textEdit"));
    // The editor opens on the stored note, so it is cleared first and the saved text is exactly
    // the given text.
    edit->clear();
    InputMethodTyping::type(edit, text);
    QTest::mouseClick(editor->findChild<QPushButton *>(QStringLiteral("pushButton_save")), Qt::LeftButton);
    // Runs pending deferred deletions, so an editor closed by the save is gone before
    // openNoteEditor looks again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestCellActions::favourite_data()
{
    addCellTypes();
    QTest::addColumn<bool>("startsAsFavourite");
    QTest::newRow("single choice") << 4 << false;
    // Group 1's first question starts as a favourite, so this row checks the toggle from the other
    // side.
    QTest::newRow("single choice kept as favourite") << 1 << true;
    QTest::newRow("multiple choice") << 11 << false;
    QTest::newRow("matching") << 8 << false;
    QTest::newRow("fill in the blank") << 6 << false;
    QTest::newRow("yes or no") << 5 << false;
    QTest::newRow("free text") << 10 << false;
}

void TestCellActions::favourite()
{
    QFETCH(int, group);
    QFETCH(bool, startsAsFavourite);
    CellTestBank bank;
    QVERIFY(bank.isOpen());
    Cell cell = makeCell(bank, group);

    const QString favouriteText = QStringLiteral("已收藏");
    const QString plainText = QStringLiteral("未收藏");
    QCOMPARE(cell.mark->text(), startsAsFavourite ? favouriteText : plainText);
    // The first click turns the state over, and text, checked flag, fav value and filled style all
    // follow.
    QTest::mouseClick(cell.mark, Qt::LeftButton);
    QCOMPARE(cell.mark->text(), startsAsFavourite ? plainText : favouriteText);
    QCOMPARE(cell.mark->isChecked(), !startsAsFavourite);
    QCOMPARE(bank.row(cell.queId).fav, startsAsFavourite ? 0 : 1);
    QCOMPARE(isFilled(cell.mark->styleSheet()), !startsAsFavourite);

    // A second click restores the starting text and fav value.
    QTest::mouseClick(cell.mark, Qt::LeftButton);
    QCOMPARE(cell.mark->text(), startsAsFavourite ? favouriteText : plainText);
    QCOMPARE(bank.row(cell.queId).fav, startsAsFavourite ? 1 : 0);
}

void TestCellActions::failedFavouriteWriteChangesNothing_data()
{
    addCellTypes();
    QTest::newRow("single choice") << 4;
    QTest::newRow("matching") << 8;
    QTest::newRow("fill in the blank") << 6;
    QTest::newRow("yes or no") << 5;
    QTest::newRow("free text") << 13;
}

void TestCellActions::failedFavouriteWriteChangesNothing()
{
    QFETCH(int, group);
    CellTestBank bank;
    QVERIFY(bank.isOpen());
    Cell cell = makeCell(bank, group);
    const QString style = cell.mark->styleSheet();
    // From here every write to the bank fails.
    bank.breakWrites();

    QTest::mouseClick(cell.mark, Qt::LeftButton);
    // After a refused write the button still shows the plain text, stays unchecked and keeps its
    // exact stylesheet.
    QCOMPARE(cell.mark->text(), QStringLiteral("未收藏"));
    QVERIFY(!cell.mark->isChecked());
    QCOMPARE(cell.mark->styleSheet(), style);
}

void TestCellActions::note_data()
{
    addCellTypes();
    QTest::addColumn<QString>("note");
    // Markup, an apostrophe and an empty line must all come back as the same plain text.
    const QString markup = QStringLiteral("<b>重点</b>：it's 两个根\n第二行\n\n末行");
    QTest::newRow("single choice") << 4 << markup;
    QTest::newRow("multiple choice") << 11 << markup;
    QTest::newRow("matching") << 8 << markup;
    QTest::newRow("fill in the blank") << 6 << markup;
    QTest::newRow("yes or no") << 5 << markup;
    QTest::newRow("free text") << 18 << markup;
    // Entity-like text must be stored literally, not decoded.
    QTest::newRow("entity-like text") << 4 << QStringLiteral("a &lt; b &amp; <p>c</p>");
    // Group 2's first question already has a note. Saving an empty one clears it, and the button
    // returns to its add text.
    QTest::newRow("stored note cleared") << 2 << QString();
}

void TestCellActions::note()
{
    QFETCH(int, group);
    QFETCH(QString, note);
    CellTestBank bank;
    QVERIFY(bank.isOpen());
    Cell cell = makeCell(bank, group);
    const QString storedBefore = bank.row(cell.queId).note;
    QCOMPARE(cell.note->text(), storedBefore.isEmpty() ? QStringLiteral("添加笔记") : QStringLiteral("已有笔记"));

    NoteDialog *editor = openEditor(cell);
    QVERIFY(editor);
    // The editor opens on the stored note as plain text.
    QCOMPARE(editor->findChild<QTextEdit *>(QStringLiteral("textEdit"))->toPlainText(), storedBefore);
    saveInEditor(editor, note);
    // A successful save closes the editor.
    QVERIFY(!CellTestBank::openNoteEditor());
    QCOMPARE(bank.row(cell.queId).note, note);
    QCOMPARE(cell.note->text(), note.isEmpty() ? QStringLiteral("添加笔记") : QStringLiteral("已有笔记"));
    QCOMPARE(isFilled(cell.note->styleSheet()), !note.isEmpty());

    // Opened again and saved without a change, the note stays exactly as it was.
    editor = openEditor(cell);
    QVERIFY(editor);
    const QString shown = editor->findChild<QTextEdit *>(QStringLiteral("textEdit"))->toPlainText();
    QCOMPARE(shown, note);
    QTest::mouseClick(editor->findChild<QPushButton *>(QStringLiteral("pushButton_save")), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(bank.row(cell.queId).note, note);
}

void TestCellActions::failedNoteWriteKeepsTheButton()
{
    CellTestBank bank;
    QVERIFY(bank.isOpen());
    Cell cell = makeCell(bank, 4);
    NoteDialog *editor = openEditor(cell);
    QVERIFY(editor);
    bank.breakWrites();
    saveInEditor(editor, QStringLiteral("新笔记"));
    // The failed save leaves the button at its no-note text.
    QCOMPARE(cell.note->text(), QStringLiteral("添加笔记"));
    // The editor stays open with the learner's text, to be copied or saved again.
    QCOMPARE(CellTestBank::openNoteEditor(), editor);
    QCOMPARE(editor->findChild<QTextEdit *>(QStringLiteral("textEdit"))->toPlainText(), QStringLiteral("新笔记"));
    editor->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A failed read still opens the editor, empty.
    editor = openEditor(cell);
    QVERIFY(editor);
    QVERIFY(editor->findChild<QTextEdit *>(QStringLiteral("textEdit"))->toPlainText().isEmpty());
    editor->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestCellActions::choiceCellReportsFavouriteAndNote()
{
    CellTestBank bank;
    QVERIFY(bank.isOpen());
    Cell cell = makeCell(bank, 4);
    // Group 4 is a single choice group, so the cell is a QuestionCellForm; the cast reaches its
    // signals.
    auto *choice = static_cast<QuestionCellForm *>(cell.widget.get());
    QSignalSpy markSpy(choice, &QuestionCellForm::sendMark);
    QSignalSpy noteSpy(choice, &QuestionCellForm::sendNote);

    QTest::mouseClick(cell.mark, Qt::LeftButton);
    QCOMPARE(markSpy.count(), 1);
    // The first favourite click emits sendMark with 0 and true.
    QCOMPARE(markSpy.first().at(0).toInt(), 0);
    QCOMPARE(markSpy.first().at(1).toBool(), true);

    saveInEditor(openEditor(cell), QStringLiteral("笔记"));
    QCOMPARE(noteSpy.count(), 1);
    QCOMPARE(noteSpy.first().at(1).toBool(), true);

    // With writes broken, neither a favourite click nor an empty save adds a signal, so both
    // counts stay at 1.
    bank.breakWrites();
    QTest::mouseClick(cell.mark, Qt::LeftButton);
    NoteDialog *unsaved = openEditor(cell);
    saveInEditor(unsaved, QString());
    // The failed save keeps the editor open, so it is closed here by hand.
    unsaved->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(markSpy.count(), 1);
    QCOMPARE(noteSpy.count(), 1);
}

QTEST_MAIN(TestCellActions)
#include "TestCellActions.moc"
