/*
 * Builds the two shared dialogs, drives them with simulated clicks, key presses and raw mouse
 * events, and checks what they show and do afterwards. The make helper turns a data row's kind
 * text into a fresh dialog, so the data-driven tests run the same checks on both ChoiceDialog and
 * MyMessageBox. Each test makes its own dialog and destroys it when the test returns, so no
 * position, colour or focus carries over between rows. The button tests expect every button to
 * leave the dialog hidden, and the drag and default-button tests need the dialog shown first.
 */
#include "dialogs/ChoiceDialog.h"
#include "dialogs/MyMessageBox.h"
#include "support/EventWait.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// The shared notice and confirmation dialogs: their buttons, their drag, their skin colour,
// and the confirmation's default button drawn as such.
class TestMessageDialogs : public QObject
{
    Q_OBJECT
private slots:
    void form_data();
    void form();
    void choiceButtons_data();
    void choiceButtons();
    void messageBoxButtonsClose_data();
    void messageBoxButtonsClose();
    void drag_data();
    void drag();
    void skinColour_data();
    void skinColour();
    void defaultIsDrawn_data();
    void defaultIsDrawn();

private:
    static std::unique_ptr<QDialog> make(const QString &kind);
};

// Any kind other than "ChoiceDialog" yields a MyMessageBox, so a misspelt kind in a data row
// quietly tests the message box.
std::unique_ptr<QDialog> TestMessageDialogs::make(const QString &kind)
{
    if (kind == "ChoiceDialog")
        return std::make_unique<ChoiceDialog>();
    return std::make_unique<MyMessageBox>();
}

void TestMessageDialogs::form_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("children");
    // Only the choice dialog has the second action button, pushButton_save_2.
    QTest::newRow("ChoiceDialog") << "ChoiceDialog"
                                  << QStringList{"widget",           "label_10",        "label_title",
                                                 "label_message",    "pushButton_exit", "pushButton_save",
                                                 "pushButton_save_2"};
    QTest::newRow("MyMessageBox") << "MyMessageBox"
                                  << QStringList{"widget",        "label_10",        "label_title",
                                                 "label_message", "pushButton_exit", "pushButton_save"};
}

void TestMessageDialogs::form()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, children);
    const auto dialog = make(kind);
    QCOMPARE(dialog->objectName(), kind);
    QCOMPARE(dialog->size(), QSize(501, 235));
    QCOMPARE(dialog->windowTitle(), QString("提示"));
    QVERIFY(dialog->isModal());
    QVERIFY(dialog->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    for (const QString &name : qAsConst(children))
        QVERIFY2(dialog->findChild<QWidget *>(name), qPrintable(name));
    // If label_message were missing, the loop above would already have returned from the test, so
    // this lookup is not null here.
    QVERIFY(dialog->findChild<QLabel *>("label_message")->wordWrap());
}

void TestMessageDialogs::choiceButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("confirms");
    QTest::newRow("confirm") << "pushButton_save" << true;
    QTest::newRow("cancel") << "pushButton_save_2" << false;
    QTest::newRow("close") << "pushButton_exit" << false;
}

void TestMessageDialogs::choiceButtons()
{
    QFETCH(QString, button);
    QFETCH(bool, confirms);

    ChoiceDialog dialog;
    dialog.setMessage("确定要退出程序吗？");
    dialog.show();
    QList<bool> visibleWhenConfirmed;
    // Records the dialog's visibility at each sendOk emission. The list shows both how often the
    // signal fired and that it fired before the dialog hid. Confirm expects exactly {true}; cancel
    // and close expect an empty list.
    connect(&dialog, &ChoiceDialog::sendOk, this, [&] { visibleWhenConfirmed << dialog.isVisible(); });

    QTest::mouseClick(dialog.findChild<QPushButton *>(button), Qt::LeftButton);

    QCOMPARE(visibleWhenConfirmed, confirms ? QList<bool>{true} : QList<bool>{});
    QVERIFY(!dialog.isVisible());
}

void TestMessageDialogs::messageBoxButtonsClose_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("confirm") << "pushButton_save";
    QTest::newRow("close") << "pushButton_exit";
}

void TestMessageDialogs::messageBoxButtonsClose()
{
    QFETCH(QString, button);
    MyMessageBox box;
    box.setMessage("考试时间已过期,请重新设置.");
    box.show();
    // Both of the message box's buttons only close it; neither is told apart by a signal here.
    QTest::mouseClick(box.findChild<QPushButton *>(button), Qt::LeftButton);
    QVERIFY(!box.isVisible());
}

void TestMessageDialogs::drag_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("moves");
    for (const char *kind : {"ChoiceDialog", "MyMessageBox"}) {
        QTest::addRow("%s left", kind) << kind << int(Qt::LeftButton) << true;
        QTest::addRow("%s right", kind) << kind << int(Qt::RightButton) << false;
        QTest::addRow("%s middle", kind) << kind << int(Qt::MiddleButton) << false;
    }
}

void TestMessageDialogs::drag()
{
    QFETCH(QString, kind);
    QFETCH(int, button);
    QFETCH(bool, moves);

    const auto dialog = make(kind);
    dialog->move(100, 100);
    dialog->show();
    // Over the message label: the label passes the mouse on to the dialog.
    QLabel *label = dialog->findChild<QLabel *>("label_message");
    // A point inside the label, so the press lands on the label and not on the dialog's own
    // background.
    const QPoint at(5, 5);
    const QPoint start = label->mapToGlobal(at);
    // Events go straight to the label with no real cursor. Points are kept in screen coordinates
    // and mapped into the label for each event. A move carries NoButton as its button and the held
    // buttons in its buttons mask, as a real drag does.
    const auto mouse = [&](QEvent::Type type, const QPoint &global, Qt::MouseButtons held) {
        QMouseEvent event(type, label->mapFromGlobal(global), global,
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::MouseButton(button), held, Qt::NoModifier);
        QApplication::sendEvent(label, &event);
    };
    mouse(QEvent::MouseButtonPress, start, Qt::MouseButton(button));
    mouse(QEvent::MouseMove, start + QPoint(30, 20), Qt::MouseButton(button));
    // With the left button the dialog follows the pointer's offset: from (100,100), a move of
    // (30,20) puts it at (130,120). Right and middle drags leave it at (100,100).
    QCOMPARE(dialog->pos(), moves ? QPoint(130, 120) : QPoint(100, 100));

    mouse(QEvent::MouseButtonRelease, start + QPoint(30, 20), Qt::NoButton);
    // With no button held after the release, a further move of (60,60) must leave the dialog where
    // the drag ended.
    mouse(QEvent::MouseMove, start + QPoint(60, 60), Qt::NoButton);
    QCOMPARE(dialog->pos(), moves ? QPoint(130, 120) : QPoint(100, 100));
}

void TestMessageDialogs::skinColour_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<bool>("restyled");
    QTest::newRow("ChoiceDialog, both buttons")
        << "ChoiceDialog"
        << "10,20,30,255" << QStringList{"pushButton_save", "pushButton_save_2"} << true;
    // An empty colour must leave the buttons' default green, rgb(85, 170, 0), in their style
    // sheets.
    QTest::newRow("ChoiceDialog, empty colour keeps the look")
        << "ChoiceDialog"
        << "" << QStringList{"pushButton_save", "pushButton_save_2"} << false;
    QTest::newRow("MyMessageBox") << "MyMessageBox"
                                  << "10,20,30,255" << QStringList{"pushButton_save"} << true;
}

void TestMessageDialogs::skinColour()
{
    QFETCH(QString, kind);
    QFETCH(QString, colour);
    QFETCH(QStringList, buttons);
    QFETCH(bool, restyled);

    const auto dialog = make(kind);
    // The cast relies on make having built the kind named in the row, since setSkinColor is not
    // reached through QDialog.
    if (kind == "ChoiceDialog")
        static_cast<ChoiceDialog *>(dialog.get())->setSkinColor(colour);
    else
        static_cast<MyMessageBox *>(dialog.get())->setSkinColor(colour);
    for (const QString &name : qAsConst(buttons)) {
        const QString style = dialog->findChild<QPushButton *>(name)->styleSheet();
        QCOMPARE(style.contains("background-color: rgb(10,20,30,255);}"), restyled);
        QCOMPARE(style.contains("QPushButton:hover{background-color: rgb(30,40,30,255);}"), restyled);
        QCOMPARE(style.contains("rgb(85, 170, 0)"), !restyled);
    }
}

void TestMessageDialogs::defaultIsDrawn_data()
{
    QTest::addColumn<int>("tabs");
    QTest::addColumn<QString>("outlined");
    // With cancel as the default, focus starts on pushButton_save_2; one Tab moves both the focus
    // and the default to pushButton_save.
    QTest::newRow("a question that starts on 取消") << 0 << "pushButton_save_2";
    QTest::newRow("the keyboard moved on to 确定") << 1 << "pushButton_save";
}

void TestMessageDialogs::defaultIsDrawn()
{
    QFETCH(int, tabs);
    QFETCH(QString, outlined);
    const QColor skin(10, 120, 200);
    const QColor outline(34, 34, 34);

    ChoiceDialog dialog;
    dialog.setSkinColor(QStringLiteral("10,120,200,255"));
    dialog.setCancelAsDefault();
    dialog.show();
    // Waits until the window is active, so that focusWidget is set and the Tab presses reach the
    // dialog.
    QVERIFY(QTest::qWaitForWindowActive(&dialog, kEventWaitMs));
    for (int i = 0; i < tabs; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), outlined);
    // The left edge of each button at half its height: the default's outline or its fill.
    for (const QString &name : {QStringLiteral("pushButton_save"), QStringLiteral("pushButton_save_2")}) {
        auto *button = dialog.findChild<QPushButton *>(name);
        QCOMPARE(button->isDefault(), name == outlined);
        const QImage picture = button->grab().toImage();
        QCOMPARE(picture.pixelColor(0, picture.height() / 2), name == outlined ? outline : skin);
    }
}

QTEST_MAIN(TestMessageDialogs)
#include "TestMessageDialogs.moc"
