/*
 * Checks the table dialog: it opens with an empty table and an editable, empty text box; its edit
 * button leaves the text alone; its close button hides it and schedules its deletion; the skin
 * colour paints the edit button. Each test builds its own dialog and waits until it is exposed
 * before clicking or grabbing pixels.
 */
#include "home/MyTxtBook.h"
#include "support/EventWait.h"

#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTextEdit>
#include <QtTest>

// The unused table dialog: it opens empty, its edit button changes nothing but takes the skin
// colour, and its close button closes and deletes it.
class TestMyTxtBook : public QObject
{
    Q_OBJECT
private slots:
    void opensEmpty();
    void editButtonChangesNothing();
    void closeButtonDeletesIt();
    void skinColoursTheEditButton();
};

void TestMyTxtBook::opensEmpty()
{
    MyTxtBook book;
    book.show();
    QVERIFY(QTest::qWaitForWindowExposed(&book, kEventWaitMs));
    auto *table = book.findChild<QTableView *>(QStringLiteral("tableView"));
    // A table with no model counts as empty, just like a model with zero rows.
    QVERIFY(!table->model() || table->model()->rowCount() == 0);
    auto *editor = book.findChild<QTextEdit *>(QStringLiteral("textEdit"));
    QVERIFY(editor->toPlainText().isEmpty());
    QVERIFY(!editor->isReadOnly());
}

void TestMyTxtBook::editButtonChangesNothing()
{
    MyTxtBook book;
    book.show();
    QVERIFY(QTest::qWaitForWindowExposed(&book, kEventWaitMs));
    auto *editor = book.findChild<QTextEdit *>(QStringLiteral("textEdit"));
    editor->setPlainText(QStringLiteral("note"));
    QTest::mouseClick(book.findChild<QPushButton *>(QStringLiteral("pushButton_2")), Qt::LeftButton);
    QVERIFY(book.isVisible());
    QCOMPARE(editor->toPlainText(), QStringLiteral("note"));
}

void TestMyTxtBook::closeButtonDeletesIt()
{
    QPointer<MyTxtBook> book = new MyTxtBook;
    book->show();
    QVERIFY(QTest::qWaitForWindowExposed(book, kEventWaitMs));
    // A guarded pointer, because the close click deletes the dialog.
    QTest::mouseClick(book->findChild<QPushButton *>(QStringLiteral("pushButton")), Qt::LeftButton);
    QVERIFY(!book->isVisible());
    // Runs the pending deferred deletions now so the guarded pointer clears without waiting on the
    // event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(book.isNull());
}

void TestMyTxtBook::skinColoursTheEditButton()
{
    MyTxtBook book;
    book.setSkinColor(QStringLiteral("251,65,65,255"));
    // An empty colour is ignored: the earlier colour must still be the one painted.
    book.setSkinColor(QString());
    book.show();
    QVERIFY(QTest::qWaitForWindowExposed(&book, kEventWaitMs));
    auto *edit = book.findChild<QPushButton *>(QStringLiteral("pushButton_2"));
    // A corner of the button, inside its rounding and away from its text.
    QCOMPARE(edit->grab().toImage().pixelColor(8, 8), QColor(251, 65, 65));
}

QTEST_MAIN(TestMyTxtBook)
#include "TestMyTxtBook.moc"
