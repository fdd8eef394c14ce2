/*
 * Checks the skin chooser. Each of six swatch buttons shows its colour in its style sheet and
 * emits sendSkinDialogColor on every click, with a name and two RGBA strings. A Leave event hides
 * the dialog without deleting it. A press, move and release drag moves it only with the left
 * button. The Chooser fixture shows a parent and places the dialog at (100, 100) inside it, so
 * positions are checked in the parent's coordinates.
 */
#include "home/SkinDialog.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// The skin chooser: what each swatch sends and shows, closing on leave, and
// dragging with the left button only.
class TestSkinDialog : public QObject
{
    Q_OBJECT
private slots:
    void swatchSendsItsSkin_data();
    void swatchSendsItsSkin();
    void leavingClosesIt();
    void dragsWithTheLeftButtonOnly_data();
    void dragsWithTheLeftButtonOnly();

private:
    // The parent is shown before the dialog is created and shown. The dialog is a child of parent,
    // so it goes when the fixture goes.
    struct Chooser
    {
        Chooser()
        {
            parent.resize(800, 600);
            parent.show();
            dialog = new SkinDialog(&parent);
            dialog->move(100, 100);
            dialog->show();
        }
        QWidget parent;
        SkinDialog *dialog = nullptr;
    };
};

void TestSkinDialog::swatchSendsItsSkin_data()
{
    QTest::addColumn<QString>("swatch");
    QTest::addColumn<QStringList>("sent");
    // Each row gives the swatch's object name and the three arguments it sends: a name, the swatch
    // colour as comma-separated RGBA, and a second colour. The second argument is also the
    // button's background colour.
    QTest::newRow("1") << "pushButton_1" << QStringList{"blue", "95,182,2,255", "239,245,233,255"};
    QTest::newRow("2") << "pushButton_2" << QStringList{"green", "39,153,250,255", "239,246,252,255"};
    QTest::newRow("3") << "pushButton_3" << QStringList{"pink", "255,127,167,255", "254,242,245,255"};
    QTest::newRow("4") << "pushButton_4" << QStringList{"back", "53,53,53,255", "244,244,244,255"};
    // The spaces in "0, 159, 168,255" are kept, because both the signal and the style sheet must
    // carry the text exactly.
    QTest::newRow("5") << "pushButton_5" << QStringList{"skin_5", "0, 159, 168,255", "236,245,246,255"};
    QTest::newRow("6") << "pushButton_6" << QStringList{"skin_6", "251,65,65,255", "250,245,245,255"};
}

void TestSkinDialog::swatchSendsItsSkin()
{
    QFETCH(QString, swatch);
    QFETCH(QStringList, sent);
    Chooser chooser;
    // A frameless child laid over its parent, not a window of its own.
    QVERIFY(!chooser.dialog->isWindow());
    auto *button = chooser.dialog->findChild<QPushButton *>(swatch);
    // The whole sheet is compared, including the double space before the hover colour, so any
    // change to the sheet fails this test.
    QCOMPARE(button->styleSheet(), QStringLiteral("QPushButton{border:0px;border-image: none;background-color: "
                                                  "rgb(%1);}QPushButton:hover{border:1px solid  rgb(255, 85, 127);}")
                                       .arg(sent.at(1)));
    QSignalSpy chosen(chooser.dialog, &SkinDialog::sendSkinDialogColor);
    // Two clicks check that every click emits, and that the dialog stays open after a choice.
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(chosen.count(), 2);
    for (const QList<QVariant> &arguments : qAsConst(chosen)) {
        QStringList texts;
        for (const QVariant &argument : arguments)
            texts << argument.toString();
        QCOMPARE(texts, sent);
    }
    QVERIFY(chooser.dialog->isVisible());
}

void TestSkinDialog::leavingClosesIt()
{
    Chooser chooser;
    // The QPointer turns null if the dialog is deleted, which is how the test tells hidden from
    // deleted.
    QPointer<SkinDialog> dialog = chooser.dialog;
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(chooser.dialog, &leave);
    QVERIFY(!chooser.dialog->isVisible());
    // Hidden, not deleted: its opener deletes it.
    QVERIFY(dialog);
}

void TestSkinDialog::dragsWithTheLeftButtonOnly_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QPoint>("end");
    // A left drag of (30, 20) starting from (100, 100) ends at (130, 120). The other buttons leave
    // the dialog where Chooser put it.
    QTest::newRow("left") << int(Qt::LeftButton) << QPoint(130, 120);
    QTest::newRow("right") << int(Qt::RightButton) << QPoint(100, 100);
    QTest::newRow("middle") << int(Qt::MiddleButton) << QPoint(100, 100);
}

void TestSkinDialog::dragsWithTheLeftButtonOnly()
{
    QFETCH(int, button);
    QFETCH(QPoint, end);
    Chooser chooser;
    const auto mouse = Qt::MouseButton(button);
    const QPoint start(10, 10);
    // The events are sent directly with both local and global positions. The move event has no
    // button of its own but lists the held button in its buttons state, as a real move during a
    // drag does.
    QMouseEvent press(QEvent::MouseButtonPress, start, chooser.dialog->mapToGlobal(start), mouse, mouse,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(chooser.dialog, &press);
    const QPoint to = start + QPoint(30, 20);
    QMouseEvent move(QEvent::MouseMove, to, chooser.dialog->mapToGlobal(to), Qt::NoButton, mouse, Qt::NoModifier);
    QCoreApplication::sendEvent(chooser.dialog, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, chooser.dialog->mapToGlobal(to), mouse, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(chooser.dialog, &release);
    QCOMPARE(chooser.dialog->pos(), end);
}

QTEST_MAIN(TestSkinDialog)
#include "TestSkinDialog.moc"
