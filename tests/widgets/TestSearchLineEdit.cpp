/*
 * Drives Search_QLineEdit through a SearchOwner that forwards its key presses the way the real
 * screens do. It checks what the pop-up list offers for committed text, and how Up, Down, Return,
 * Enter, Escape and other keys move through it or close it. It also checks where the pop-up sits,
 * how tall it grows, and the pinyinInitials helper. Text arrives as input-method commits rather
 * than key clicks. Each test gets a fresh shown, focused owner with the default word list from
 * init. The owner counts a search only when Return or Enter lands while the edit reports itself
 * completed.
 */
#include "support/EventWait.h"
#include "widgets/Search_QLineEdit.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QListView>
#include <QSignalSpy>
#include <QtTest>

namespace
{
// Default word list: five Chinese words, four of which contain 科, and two Latin words in different
// cases, so both substring matching and case sensitivity can be checked.
const QStringList Subjects{QStringLiteral("内科学"),   QStringLiteral("外科学"), QStringLiteral("儿科学"),
                           QStringLiteral("妇产科学"), QStringLiteral("护理学"), QStringLiteral("Anatomy"),
                           QStringLiteral("BIOLOGY")};

// A screen as the search and subject pages are: it forwards its key presses to
// the edit and searches on Return or Enter once the edit is completed.
class SearchOwner : public QWidget
{
public:
    // The edit is a child of the owner, so deleting the owner in cleanup also deletes the edit and
    // anything parented under it.
    SearchOwner()
        : edit(new Search_QLineEdit(this))
    {
        resize(400, 300);
        // Fixed geometry lets the pop-up's width and position be compared exactly with the edit's.
        edit->setGeometry(20, 30, 240, 26);
    }

    // Finds the pop-up as a QListView among the owner's descendants; tests call this only after a
    // commit has produced one.
    QListView *popup() const { return findChild<QListView *>(); }

    Search_QLineEdit *edit;
    // How many times the owner would have searched; the confirming tests expect exactly 0 or 1.
    int searches = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Every key goes to the edit first, so a key sent straight to the owner still types into
        // the edit (see ownerKeyReachesTheEdit).
        edit->handleKeyPress(event);
        // Checked after the edit has handled the key, so a Return that takes a word and completes
        // the edit counts as one search.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && edit->isCompleted())
            ++searches;
    }
};
} // namespace

// The search box: which words pop up for the typed text, how the keys walk
// the pop-up, how a word is taken, and when the owner may search.
class TestSearchLineEdit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void offer_data();
    void offer();
    void typingOnKeepsTheOffer();
    void clearingHidesThePopup();
    void popupLiesUnderTheEdit();
    void popupIsAsTallAsItsWords_data();
    void popupIsAsTallAsItsWords();
    void arrowKeysWalkThePopup_data();
    void arrowKeysWalkThePopup();
    void confirmingTakesTheCurrentWord_data();
    void confirmingTakesTheCurrentWord();
    void escapeHidesWithoutCompleting();
    void unhandledKeyClosesThePopup();
    void clickOnAWordSearchesOnce();
    void popupFollowsOnlyAnOpenOffer();
    void ownKeyIsNotFedBackToTheEdit();
    void ownerKeyReachesTheEdit();
    void pinyinInitials_data();
    void pinyinInitials();

private:
    void commit(const QString &text);
    QStringList offered() const;

    SearchOwner *m_owner = nullptr;
};

void TestSearchLineEdit::init()
{
    m_owner = new SearchOwner;
    m_owner->edit->setWordList(Subjects);
    m_owner->show();
    // Focus only sticks on an active window, so activation is awaited before setFocus is called.
    QVERIFY(QTest::qWaitForWindowActive(m_owner, kEventWaitMs));
    m_owner->edit->setFocus();
    QVERIFY(m_owner->edit->hasFocus());
}

void TestSearchLineEdit::cleanup()
{
    delete m_owner;
}

// Typed text as an input method hands it over, which is how Chinese arrives.
void TestSearchLineEdit::commit(const QString &text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    // sendEvent delivers synchronously, so the edit's text and pop-up are already updated when
    // commit returns.
    QApplication::sendEvent(m_owner->edit, &event);
}

QStringList TestSearchLineEdit::offered() const
{
    QStringList words;
    const QAbstractItemModel *model = m_owner->popup()->model();
    // The model test in the loop condition gives an empty list for a pop-up with no model.
    for (int row = 0; model && row < model->rowCount(); ++row)
        words.append(model->index(row, 0).data().toString());
    return words;
}

void TestSearchLineEdit::offer_data()
{
    // From the rows below, mode 0 offers the words containing the text, mode 1 offers the whole
    // list whatever is typed, and any other mode offers nothing.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("offer");

    const QStringList surgery{QStringLiteral("内科学"), QStringLiteral("外科学"), QStringLiteral("儿科学"),
                              QStringLiteral("妇产科学")};
    // With 科, the four words containing it come back in the order of the word list, not sorted.
    QTest::newRow("words containing the text, in list order") << 0 << Subjects << QStringLiteral("科") << surgery;
    QTest::newRow("inside a word") << 0 << Subjects << QStringLiteral("产科")
                                   << QStringList{QStringLiteral("妇产科学")};
    QTest::newRow("case-sensitive") << 0 << Subjects << QStringLiteral("IO") << QStringList{QStringLiteral("BIOLOGY")};
    // Lower-case io does not match BIOLOGY, so matching is case-sensitive.
    QTest::newRow("other case matches nothing") << 0 << Subjects << QStringLiteral("io") << QStringList();
    QTest::newRow("no word contains it") << 0 << Subjects << QStringLiteral("心") << QStringList();
    // Mode 1 ignores the text: 心, which no word contains, still offers all seven words.
    QTest::newRow("whole list") << 1 << Subjects << QStringLiteral("心") << Subjects;
    QTest::newRow("unknown mode offers nothing") << 2 << Subjects << QStringLiteral("科") << QStringList();
    QTest::newRow("empty word list") << 1 << QStringList() << QStringLiteral("科") << QStringList();
}

void TestSearchLineEdit::offer()
{
    QFETCH(int, mode);
    QFETCH(QStringList, words);
    QFETCH(QString, typed);
    QFETCH(QStringList, offer);

    m_owner->edit->setWordList(words);
    // Both are set before the commit, so the offer made for that commit uses them.
    m_owner->edit->setFilterMode(mode);
    commit(typed);

    // The commit puts the text into the edit unchanged, whatever is offered.
    QCOMPARE(m_owner->edit->text(), typed);
    QCOMPARE(offered(), offer);
    // The pop-up shows exactly when something is offered, and the edit is completed exactly when
    // nothing is, so with an empty offer the owner may search at once.
    QCOMPARE(m_owner->popup()->isVisible(), !offer.isEmpty());
    QCOMPARE(m_owner->edit->isCompleted(), offer.isEmpty());
}

void TestSearchLineEdit::typingOnKeepsTheOffer()
{
    commit(QStringLiteral("学"));
    // 学 is contained in all five Chinese words.
    QCOMPARE(offered().size(), 5);
    commit(QStringLiteral("科"));
    // The second commit makes the text 学科, which none of the words contains; even so, the
    // five-word offer and the open pop-up are expected to stay.
    QCOMPARE(m_owner->edit->text(), QStringLiteral("学科"));
    QCOMPARE(offered().size(), 5);
    QVERIFY(m_owner->popup()->isVisible());
}

void TestSearchLineEdit::clearingHidesThePopup()
{
    commit(QStringLiteral("科"));
    QVERIFY(m_owner->popup()->isVisible());
    m_owner->edit->clear();
    // Clearing the text closes the pop-up without any key being pressed.
    QVERIFY(!m_owner->popup()->isVisible());
}

void TestSearchLineEdit::popupLiesUnderTheEdit()
{
    commit(QStringLiteral("科"));
    QListView *popup = m_owner->popup();
    // The pop-up is its own top-level window, so its pos() is in global coordinates.
    QVERIFY(popup->isWindow());
    QCOMPARE(popup->width(), m_owner->edit->width());
    // One pixel below the edit's bottom-left corner: with the edit 26 high, 27 pixels below the
    // edit's top, mapped to the screen.
    QCOMPARE(popup->pos(), m_owner->edit->mapToGlobal(QPoint(0, m_owner->edit->height() + 1)));
}

void TestSearchLineEdit::popupIsAsTallAsItsWords_data()
{
    QTest::addColumn<int>("words");
    QTest::addColumn<int>("rowsShown");
    QTest::newRow("one word") << 1 << 1;
    QTest::newRow("four words") << 4 << 4;
    QTest::newRow("ten words") << 10 << 10;
    // A long offer stops at ten rows and scrolls.
    QTest::newRow("thirty words") << 30 << 10;
}

void TestSearchLineEdit::popupIsAsTallAsItsWords()
{
    QFETCH(int, words);
    QFETCH(int, rowsShown);
    QStringList list;
    // Every word contains 科, so committing 科 offers the whole list.
    for (int i = 0; i < words; ++i)
        list.append(QStringLiteral("科目%1").arg(i));
    m_owner->edit->setWordList(list);
    commit(QStringLiteral("科"));
    QListView *popup = m_owner->popup();
    QVERIFY(popup->isVisible());
    // The first row's height is taken as the height of every row.
    const int row = popup->sizeHintForRow(0);
    QVERIFY(row > 0);
    // Every shown word whole, and no empty band under the last one.
    const QRect last = popup->visualRect(popup->model()->index(rowsShown - 1, 0));
    QVERIFY2(last.bottom() < popup->viewport()->height(), qPrintable(QString::number(popup->height())));
    // Bounds the viewport from both sides. For example, with 20-pixel rows and four shown, the
    // last row's bottom is 79, so the viewport must be 80 to 99 high. That shows the last row
    // whole and leaves less than one row of blank space.
    QVERIFY2(popup->viewport()->height() < last.bottom() + 1 + row, qPrintable(QString::number(popup->height())));
}

void TestSearchLineEdit::arrowKeysWalkThePopup_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("row");

    const int down = Qt::Key_Down;
    const int up = Qt::Key_Up;
    QTest::newRow("down from none takes the first") << QList<int>{down} << 0;
    QTest::newRow("down twice") << QList<int>{down, down} << 1;
    // Five downs over the four 科 words: rows 0, 1, 2 and 3, then wrapping back to 0.
    QTest::newRow("down on the last wraps to the first") << QList<int>{down, down, down, down, down} << 0;
    // Row 3 is the last of the four words containing 科.
    QTest::newRow("up from none takes the last") << QList<int>{up} << 3;
    QTest::newRow("up on the first wraps to the last") << QList<int>{down, up} << 3;
    // Up, up goes to row 3 and then row 2; the final down returns to row 3.
    QTest::newRow("up and down") << QList<int>{up, up, down} << 3;
}

void TestSearchLineEdit::arrowKeysWalkThePopup()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, row);

    commit(QStringLiteral("科"));
    for (int key : keys)
        QTest::keyClick(m_owner->edit, Qt::Key(key));

    QCOMPARE(m_owner->popup()->currentIndex().row(), row);
    QVERIFY(m_owner->popup()->isVisible());
    // Walking the rows only moves the current row: the text stays as typed and the edit stays
    // uncompleted, so the owner would not search yet.
    QCOMPARE(m_owner->edit->text(), QStringLiteral("科"));
    QVERIFY(!m_owner->edit->isCompleted());
}

void TestSearchLineEdit::confirmingTakesTheCurrentWord_data()
{
    QTest::addColumn<int>("downs");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");

    // Two downs make row 1 current, the second word containing 科.
    QTest::newRow("return on the second word") << 2 << int(Qt::Key_Return) << QStringLiteral("外科学");
    QTest::newRow("enter on the first word") << 1 << int(Qt::Key_Enter) << QStringLiteral("内科学");
    // With no current row, Return keeps the typed text but still closes the pop-up and completes
    // the edit.
    QTest::newRow("return without a current word") << 0 << int(Qt::Key_Return) << QStringLiteral("科");
}

void TestSearchLineEdit::confirmingTakesTheCurrentWord()
{
    QFETCH(int, downs);
    QFETCH(int, key);
    QFETCH(QString, text);

    commit(QStringLiteral("科"));
    for (int i = 0; i < downs; ++i)
        QTest::keyClick(m_owner->edit, Qt::Key_Down);
    QTest::keyClick(m_owner->edit, Qt::Key(key));

    QCOMPARE(m_owner->edit->text(), text);
    QVERIFY(!m_owner->popup()->isVisible());
    QVERIFY(m_owner->edit->isCompleted());
    // The confirming key reaches the owner once, after the edit is completed, which makes one
    // search.
    QCOMPARE(m_owner->searches, 1);
}

void TestSearchLineEdit::escapeHidesWithoutCompleting()
{
    commit(QStringLiteral("科"));
    QTest::keyClick(m_owner->edit, Qt::Key_Down);
    QTest::keyClick(m_owner->edit, Qt::Key_Escape);
    QVERIFY(!m_owner->popup()->isVisible());
    // Escape closes the pop-up but leaves the edit uncompleted, unlike a confirming key.
    QVERIFY(!m_owner->edit->isCompleted());

    // With the offer gone the owner does not search on Return.
    QTest::keyClick(m_owner->edit, Qt::Key_Return);
    QCOMPARE(m_owner->searches, 0);
    QCOMPARE(m_owner->edit->text(), QStringLiteral("科"));
}

void TestSearchLineEdit::unhandledKeyClosesThePopup()
{
    commit(QStringLiteral("科"));
    // PageDown is none of the keys the pop-up uses; it closes the pop-up, leaves the text as typed
    // and leaves the edit uncompleted.
    QTest::keyClick(m_owner->edit, Qt::Key_PageDown);
    QVERIFY(!m_owner->popup()->isVisible());
    QVERIFY(!m_owner->edit->isCompleted());
    QCOMPARE(m_owner->edit->text(), QStringLiteral("科"));
}

void TestSearchLineEdit::clickOnAWordSearchesOnce()
{
    QSignalSpy search(m_owner->edit, &Search_QLineEdit::sendSearch);
    commit(QStringLiteral("科"));
    QListView *popup = m_owner->popup();
    const QModelIndex third = popup->model()->index(2, 0);
    // Scrolled into view first, so the rect computed for the third row lies inside the viewport.
    popup->scrollTo(third);
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, Qt::NoModifier, popup->visualRect(third).center());

    // A single click emits sendSearch exactly once and puts the clicked word into the edit.
    QCOMPARE(search.count(), 1);
    QCOMPARE(m_owner->edit->text(), QStringLiteral("儿科学"));
    QVERIFY(!popup->isVisible());
    QVERIFY(m_owner->edit->isCompleted());
}

void TestSearchLineEdit::popupFollowsOnlyAnOpenOffer()
{
    commit(QStringLiteral("科"));
    QListView *popup = m_owner->popup();
    // Recomputed at each call, because moving the owner changes where the edit maps to on screen.
    const auto underTheEdit = [this] { return m_owner->edit->mapToGlobal(QPoint(0, m_owner->edit->height() + 1)); };

    // The pop-up is a separate window, so it stays put when the owner moves until movePopup is
    // called.
    m_owner->move(m_owner->pos() + QPoint(40, 25));
    QVERIFY(popup->pos() != underTheEdit());
    m_owner->edit->movePopup();
    QCOMPARE(popup->pos(), underTheEdit());

    QTest::keyClick(m_owner->edit, Qt::Key_Down);
    QTest::keyClick(m_owner->edit, Qt::Key_Return);
    const QPoint taken = popup->pos();
    m_owner->move(m_owner->pos() + QPoint(40, 25));
    m_owner->edit->movePopup();
    // Once a word is taken the offer is closed, and movePopup leaves the pop-up where it was.
    QCOMPARE(popup->pos(), taken);
}

void TestSearchLineEdit::ownKeyIsNotFedBackToTheEdit()
{
    // The edit leaves Return to its owner, which forwards every key back:
    // the edit must see it once, not once more from the owner.
    QSignalSpy returned(m_owner->edit, &QLineEdit::returnPressed);
    // x matches no word, so the edit is completed at once and Return goes straight through to the
    // owner.
    commit(QStringLiteral("x"));
    QTest::keyClick(m_owner->edit, Qt::Key_Return);
    QCOMPARE(returned.count(), 1);
    // One returnPressed and one search: the owner's forwarding does not make the edit handle the
    // same Return a second time.
    QCOMPARE(m_owner->searches, 1);
}

void TestSearchLineEdit::ownerKeyReachesTheEdit()
{
    // A key that reached the owner without passing the edit is typed into it.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"));
    // Sent to the owner rather than the edit, so it reaches the edit only through the owner's
    // keyPressEvent.
    QApplication::sendEvent(m_owner, &press);
    QCOMPARE(m_owner->edit->text(), QStringLiteral("q"));
}

void TestSearchLineEdit::pinyinInitials_data()
{
    QTest::addColumn<QByteArray>("gb2312");
    QTest::addColumn<QString>("initials");

    QTest::newRow("two characters") << QByteArray("\xD6\xD0\xB9\xFA") << QStringLiteral("zg");
    QTest::newRow("ASCII kept") << QByteArray("ab1 \xCE\xC4") << QStringLiteral("ab1 w");
    QTest::newRow("first and last first-level characters") << QByteArray("\xB0\xA1\xD7\xF9") << QStringLiteral("az");
    QTest::newRow("second level dropped") << QByteArray("\xD8\xA1x") << QStringLiteral("x");
    QTest::newRow("symbols dropped") << QByteArray("\xA1\xA3.") << QStringLiteral(".");
    // A lead byte followed by an ASCII byte is dropped by itself, and the ASCII character after it
    // is kept.
    QTest::newRow("stray lead byte dropped alone") << QByteArray("\xD6y") << QStringLiteral("y");
    QTest::newRow("empty") << QByteArray() << QString();
}

void TestSearchLineEdit::pinyinInitials()
{
    QFETCH(QByteArray, gb2312);
    QFETCH(QString, initials);
    // fromLatin1 maps each byte to the character with the same value, so pinyinInitials receives
    // the raw GB2312 bytes one per character, not decoded text.
    QCOMPARE(Search_QLineEdit::pinyinInitials(QString::fromLatin1(gb2312)), initials);
}

// QTEST_MAIN creates the QApplication that the widgets need.
QTEST_MAIN(TestSearchLineEdit)
#include "TestSearchLineEdit.moc"
