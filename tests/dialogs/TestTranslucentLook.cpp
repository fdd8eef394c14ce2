#include "core/Platform.h"
#include "dialogs/ChoiceDialog.h"
#include "dialogs/MyMessageBox.h"
#include "support/EventWait.h"

#include <QtTest>

#include <functional>
#include <memory>

Q_DECLARE_METATYPE(std::function<QWidget *()>)

// The frameless dialogs with see-through, shadowed edges: see-through where a
// compositing manager blends them, drawn opaque where none runs (there the see-through
// parts would show black).
class TestTranslucentLook : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { Platform::setCompositingProbe({}); }
    void seeThroughOnlyWithACompositor_data();
    void seeThroughOnlyWithACompositor();
};

void TestTranslucentLook::seeThroughOnlyWithACompositor_data()
{
    using Make = std::function<QWidget *()>;
    QTest::addColumn<Make>("make");
    QTest::addColumn<bool>("compositor");
    const Make messageBox = [] { return new MyMessageBox; };
    const Make choice = [] { return new ChoiceDialog; };
    QTest::newRow("message box, compositor") << messageBox << true;
    QTest::newRow("message box, no compositor") << messageBox << false;
    QTest::newRow("confirmation, compositor") << choice << true;
    QTest::newRow("confirmation, no compositor") << choice << false;
}

void TestTranslucentLook::seeThroughOnlyWithACompositor()
{
    using Make = std::function<QWidget *()>;
    QFETCH(Make, make);
    QFETCH(bool, compositor);
    Platform::setCompositingProbe([compositor] { return compositor; });
    const std::unique_ptr<QWidget> dialog(make());
    QCOMPARE(dialog->testAttribute(Qt::WA_TranslucentBackground), compositor);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get(), kEventWaitMs));
    // The corner lies in the picture's faded shadow: clear with a compositor, else filled.
    const QImage drawn = dialog->grab().toImage();
    const int cornerAlpha = qAlpha(drawn.pixel(0, 0));
    if (compositor)
        QVERIFY2(cornerAlpha < 255, qPrintable(QString::number(cornerAlpha)));
    else
        QCOMPARE(cornerAlpha, 255);
}

QTEST_MAIN(TestTranslucentLook)
#include "TestTranslucentLook.moc"
