/*
 * Exercises NoteDialog, a frameless, modal note editor that deletes itself when closed. The tests
 * cover how text goes in through setNoteText and back out through sendSaveNote, how buttons and
 * keys end the editor, its skin colour, where showNear puts it, and dragging. Editors made on the
 * heap are watched with a QPointer, and flushing posted DeferredDelete events shows whether a
 * close really deleted them. Editors made on the stack turn off WA_DeleteOnClose first so they are
 * never deleted a second time. The key tests use activeEditor, so keys reach a widget that really
 * has focus.
 */
#include "practice/NoteDialog.h"
#include "support/EventWait.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QtTest>

// The note editor: what it sends back, how it closes, where it appears.
namespace
{
// An editor of the note "旧笔记", shown and active; it deletes itself when closed.
NoteDialog *activeEditor()
{
    // With no parent, the editor is a top-level window of its own.
    auto *editor = new NoteDialog(nullptr);
    editor->setNoteText(QStringLiteral("旧笔记"));
    editor->show();
    editor->activateWindow();
    // This returns null when activation times out, and each caller checks the pointer with QVERIFY
    // before using it.
    return QTest::qWaitForWindowActive(editor, kEventWaitMs) ? editor : nullptr;
}
} // namespace

class TestNoteDialog : public QObject
{
    Q_OBJECT
private slots:
    void windowKind();
    void textRoundTrip_data();
    void textRoundTrip();
    void closingSendsNothing_data();
    void closingSendsNothing();
    void keyboardStartsOnTheText();
    void keysSaveOrCancel_data();
    void keysSaveOrCancel();
    void saveButtonTakesTheSkin();
    void placement_data();
    void placement();
    void drag_data();
    void drag();
};

void TestNoteDialog::windowKind()
{
    auto *editor = new NoteDialog(nullptr);
    const Qt::WindowFlags hints = Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint;
    // The mask keeps only the three hints, so any other flags the dialog sets do not affect the
    // check.
    QCOMPARE(editor->windowFlags() & hints, hints);
    QVERIFY(!(editor->windowFlags() & Qt::WindowTitleHint));
    QVERIFY(editor->isModal());
    QVERIFY(editor->testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(editor->testAttribute(Qt::WA_TranslucentBackground));
    // The size is read before show, so it comes from construction alone.
    QCOMPARE(editor->size(), QSize(493, 306));
    QPointer<NoteDialog> guard(editor);
    editor->show();
    editor->close();
    // deleteLater only posts a DeferredDelete event; sending posted events now runs the deletion
    // so the guard can be checked at once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(guard.isNull());
}

void TestNoteDialog::textRoundTrip_data()
{
    QTest::addColumn<QString>("note");
    // These rows show the note goes in and comes back as plain text: markup, entities, a quote and
    // blank lines return character for character, and an empty note is still sent.
    QTest::newRow("empty") << QString();
    QTest::newRow("markup") << QStringLiteral("<b>重点</b> <i>x</i>");
    QTest::newRow("quote and line breaks") << QStringLiteral("it's\n第二行\n\n");
    QTest::newRow("entities") << QStringLiteral("&lt;b&gt; &amp;");
}

void TestNoteDialog::textRoundTrip()
{
    QFETCH(QString, note);
    auto *editor = new NoteDialog(nullptr);
    editor->setNoteText(note);
    editor->show();
    QCOMPARE(editor->findChild<QTextEdit *>(QStringLiteral("textEdit"))->toPlainText(), note);
    QSignalSpy spy(editor, &NoteDialog::sendSaveNote);
    QPointer<NoteDialog> guard(editor);
    // Save emits the text once and closes the editor, which then deletes itself.
    QTest::mouseClick(editor->findChild<QPushButton *>(QStringLiteral("pushButton_save")), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().at(0).toString(), note);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(guard.isNull());
}

void TestNoteDialog::closingSendsNothing_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("close button") << false;
    QTest::newRow("Esc") << true;
}

void TestNoteDialog::closingSendsNothing()
{
    QFETCH(bool, escape);
    auto *editor = new NoteDialog(nullptr);
    editor->setNoteText(QStringLiteral("旧笔记"));
    editor->show();
    QSignalSpy spy(editor, &NoteDialog::sendSaveNote);
    QPointer<NoteDialog> guard(editor);
    // Both ways close the editor without emitting anything, and it is still deleted.
    if (escape)
        QTest::keyClick(editor, Qt::Key_Escape);
    else
        QTest::mouseClick(editor->findChild<QPushButton *>(QStringLiteral("pushButton_exit")), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(spy.count(), 0);
    QVERIFY(guard.isNull());
}

void TestNoteDialog::keyboardStartsOnTheText()
{
    NoteDialog *editor = activeEditor();
    QVERIFY(editor);
    QPointer<NoteDialog> guard(editor);
    auto *text = editor->findChild<QTextEdit *>(QStringLiteral("textEdit"));
    // The text box has focus as soon as the window is active, with no click needed.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(text));
    // Space goes into the note; it closes nothing.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    // Posted deletions are flushed first, so a close caused by Space would show up as a null
    // guard.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(guard);
    QVERIFY(editor->isVisible());
    QVERIFY(text->toPlainText().contains(QLatin1Char(' ')));
    editor->close();
}

void TestNoteDialog::keysSaveOrCancel_data()
{
    // Keys after "x" was typed into the note "旧笔记"; then what was sent and whether the editor stayed.
    QTest::addColumn<QList<QKeySequence>>("keys");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<bool>("staysOpen");
    // Each sequence is sent one key at a time to whatever widget has focus at that moment, so a
    // Tab moves focus before the next key lands.
    QTest::newRow("Ctrl+Enter saves") << QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Return)}
                                      << QStringList{"旧笔记x"} << false;
    QTest::newRow("Ctrl+Enter on the keypad saves")
        << QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::KeypadModifier | Qt::Key_Enter)} << QStringList{"旧笔记x"}
        << false;
    // One Tab from the text reaches the save button and two reach the close button; Shift+Tab from
    // the text also reaches the close button.
    QTest::newRow("Tab reaches 保存, Space presses it")
        << QList<QKeySequence>{QKeySequence(Qt::Key_Tab), QKeySequence(Qt::Key_Space)} << QStringList{"旧笔记x"}
        << false;
    QTest::newRow("Enter stays a new line")
        << QList<QKeySequence>{QKeySequence(Qt::Key_Return)} << QStringList() << true;
    // Here Esc goes to the focused text box and the editor stays open, unlike closingSendsNothing,
    // where the key is sent to the dialog itself.
    QTest::newRow("Esc keeps the typed text")
        << QList<QKeySequence>{QKeySequence(Qt::Key_Escape)} << QStringList() << true;
    QTest::newRow("Tab on to the close button, Space drops the text")
        << QList<QKeySequence>{QKeySequence(Qt::Key_Tab), QKeySequence(Qt::Key_Tab), QKeySequence(Qt::Key_Space)}
        << QStringList() << false;
    // Shift is given together with Key_Backtab, the pair Qt sends for Shift+Tab.
    QTest::newRow("Shift+Tab back to the close button, Enter drops the text")
        << QList<QKeySequence>{QKeySequence(Qt::SHIFT | Qt::Key_Backtab), QKeySequence(Qt::Key_Return)} << QStringList()
        << false;
}

void TestNoteDialog::keysSaveOrCancel()
{
    QFETCH(QList<QKeySequence>, keys);
    QFETCH(QStringList, sent);
    QFETCH(bool, staysOpen);
    NoteDialog *editor = activeEditor();
    QVERIFY(editor);
    QPointer<NoteDialog> guard(editor);
    auto *text = editor->findChild<QTextEdit *>(QStringLiteral("textEdit"));
    // Moving the cursor to the end makes x follow the old note, giving 旧笔记x.
    text->moveCursor(QTextCursor::End);
    QTest::keyClick(text, Qt::Key_X);
    QSignalSpy spy(editor, &NoteDialog::sendSaveNote);
    for (const QKeySequence &key : qAsConst(keys)) {
        // The first entry of the sequence holds key and modifiers as one int, and the masks split
        // it into the two arguments keyClick takes.
        const int combined = key[0];
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(combined & ~Qt::KeyboardModifierMask),
                        Qt::KeyboardModifiers(combined & Qt::KeyboardModifierMask));
    }
    // Posted deletions are flushed before the guard is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList notes;
    for (const QList<QVariant> &arguments : qAsConst(spy))
        notes << arguments.at(0).toString();
    QCOMPARE(notes, sent);
    QCOMPARE(!guard.isNull(), staysOpen);
    if (staysOpen) {
        QVERIFY(editor->isVisible());
        // The text is checked only by prefix, because Enter has added a new line after it.
        QVERIFY(text->toPlainText().startsWith(QStringLiteral("旧笔记x")));
        editor->close();
    }
}

void TestNoteDialog::saveButtonTakesTheSkin()
{
    NoteDialog editor(nullptr);
    editor.setAttribute(Qt::WA_DeleteOnClose, false);
    auto *save = editor.findChild<QPushButton *>(QStringLiteral("pushButton_save"));
    // The default save colour is checked before any skin is set.
    QVERIFY(save->styleSheet().contains(QStringLiteral("rgb(85, 170, 0)")));
    // The skin string goes into the style as given, and the hover colour adds 20 to red and green:
    // 10,100 becomes 30,120 while blue stays 200.
    editor.setSkinColor(QStringLiteral("10,100,200,255"));
    QVERIFY(save->styleSheet().contains(QStringLiteral("background-color: rgb(10,100,200,255);}")));
    QVERIFY(save->styleSheet().contains(QStringLiteral("QPushButton:hover{background-color: rgb(30,120,200,255);}")));
}

void TestNoteDialog::placement_data()
{
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<bool>("besidePointer");
    // Offsets from the screen's top-left corner, and from its bottom-right corner when negative.
    QTest::newRow("room above and left") << QPoint(600, 400) << true;
    QTest::newRow("top-left corner") << QPoint(5, 5) << false;
    QTest::newRow("bottom-right corner") << QPoint(-1, -1) << false;
    QTest::newRow("left edge") << QPoint(10, 400) << false;
}

void TestNoteDialog::placement()
{
    QFETCH(QPoint, offset);
    QFETCH(bool, besidePointer);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // For (-1, -1), the added (1, 1) cancels the offset, so the point is bottomRight(), the last
    // pixel inside the area.
    const QPoint point = offset.x() < 0 ? area.bottomRight() + offset + QPoint(1, 1) : area.topLeft() + offset;
    // The beside-pointer row puts the point 600 by 400 into the area, so a smaller area could not
    // hold that point.
    if (besidePointer && (area.width() < 600 || area.height() < 400))
        QSKIP("The screen is too small for the editor beside the pointer");

    NoteDialog editor(nullptr);
    editor.setAttribute(Qt::WA_DeleteOnClose, false);
    editor.showNear(point);
    const QRect placed = editor.frameGeometry();
    // Containment is checked only when the whole frame can fit on the screen at all.
    if (area.width() >= placed.width() && area.height() >= placed.height())
        QVERIFY2(area.contains(placed), qPrintable(QStringLiteral("%1,%2").arg(placed.x()).arg(placed.y())));
    if (besidePointer)
        QCOMPARE(editor.pos(), QPoint(point.x() - editor.width(), point.y() - editor.height() - 10));
}

void TestNoteDialog::drag_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QPoint>("travel");
    // A press at (10, 10) and a move to (40, 30) travel (30, 20); only the left button is expected
    // to move the window by that much.
    QTest::newRow("left button drags") << int(Qt::LeftButton) << QPoint(30, 20);
    QTest::newRow("right button does not") << int(Qt::RightButton) << QPoint(0, 0);
}

void TestNoteDialog::drag()
{
    QFETCH(int, button);
    QFETCH(QPoint, travel);
    NoteDialog editor(nullptr);
    editor.setAttribute(Qt::WA_DeleteOnClose, false);
    editor.show();
    editor.move(100, 100);
    const QPoint start = editor.pos();
    const auto send = [&editor](QEvent::Type type, const QPoint &local, Qt::MouseButton which, Qt::MouseButtons held) {
        // Events go straight to the dialog through sendEvent, with the global position taken from
        // mapToGlobal of the local point.
        QMouseEvent event(type, local, editor.mapToGlobal(local), which, held, Qt::NoModifier);
        QApplication::sendEvent(&editor, &event);
    };
    const auto pressed = Qt::MouseButton(button);
    send(QEvent::MouseButtonPress, QPoint(10, 10), pressed, pressed);
    send(QEvent::MouseMove, QPoint(40, 30), Qt::NoButton, pressed);
    send(QEvent::MouseButtonRelease, QPoint(10, 10), pressed, Qt::NoButton);
    QCOMPARE(editor.pos(), start + travel);
}

QTEST_MAIN(TestNoteDialog)
#include "TestNoteDialog.moc"
