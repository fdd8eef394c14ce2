/*
 * Tests for AboutApp's version line, its choice of logo stylesheet, and its window behaviour. The
 * version tests pass a version string and a type to setVersion and read label_V back. The logo
 * tests can create an empty Logo/biglogo.png first, then compare label_logo's style sheet after
 * setWebsiteButtonImage. The last test checks the modal and frameless flags, dragging the box from
 * a child label, and hiding it with the exit button.
 */
#include "home/AboutApp.h"

#include "support/TempWorkDir.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

// The about box: the version line and the choice of the logo image.
class TestAboutApp : public QObject
{
    Q_OBJECT
private slots:
    void versionLine_data();
    void versionLine();
    void logoImage_data();
    void logoImage();
    void closesAndDrags();
};

void TestAboutApp::versionLine_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("shown");
    QTest::newRow("V2.1, type 0") << "V2.1"
                                  << "0"
                                  << "版本号: V2.1-0";
    QTest::newRow("partner") << "V2.1"
                             << "1125"
                             << "版本号: V2.1-1125";
    // With an empty version, only the dash and the type follow the prefix.
    QTest::newRow("no version") << ""
                                << "1"
                                << "版本号: -1";
    // The tags must show literally, because the label is expected to be in plain-text format.
    QTest::newRow("markup stays text") << "<b>V3</b>"
                                       << "0"
                                       << "版本号: <b>V3</b>-0";
}

void TestAboutApp::versionLine()
{
    QFETCH(QString, version);
    QFETCH(QString, type);
    QFETCH(QString, shown);
    AboutApp about;
    about.setVersion(version, type);
    auto *line = about.findChild<QLabel *>(QStringLiteral("label_V"));
    QCOMPARE(line->text(), shown);
    QCOMPARE(line->textFormat(), Qt::PlainText);
}

void TestAboutApp::logoImage_data()
{
    QTest::addColumn<int>("logoType");
    QTest::addColumn<bool>("bigLogoExists");
    QTest::addColumn<QString>("style");
    const QString productLogo = "border-image: url(:/MenuIcon/images/MenuIcon/velmarstar_normal.png);\nfont: 12pt "
                                "\"微软雅黑\";";
    QTest::newRow("1, built-in site logo")
        << 1 << false << "border-image: url(:/MenuIcon/images/MenuIcon/websitelogo_normal.png)";
    // Type 1 always gets the built-in site logo, whether or not the file exists.
    QTest::newRow("1, even with a big logo")
        << 1 << true << "border-image: url(:/MenuIcon/images/MenuIcon/websitelogo_normal.png)";
    QTest::newRow("0 with the big logo") << 0 << true << "border-image: url(Logo/biglogo.png)";
    QTest::newRow("0 without it") << 0 << false << productLogo;
    // For types other than 1, the file's existence decides. Here 1125 behaves like 0.
    QTest::newRow("1125 with the big logo") << 1125 << true << "border-image: url(Logo/biglogo.png)";
}

void TestAboutApp::logoImage()
{
    QFETCH(int, logoType);
    QFETCH(bool, bigLogoExists);
    QFETCH(QString, style);
    TempWorkDir folder;
    if (bigLogoExists) {
        QVERIFY(QDir().mkpath(QStringLiteral("Logo")));
        QFile logo(QStringLiteral("Logo/biglogo.png"));
        // Opening the file for writing creates it empty. Existence alone is what the rows depend
        // on, and the file closes when the QFile goes out of scope.
        QVERIFY(logo.open(QIODevice::WriteOnly));
    }
    AboutApp about;
    about.setWebsiteButtonImage(logoType, QStringLiteral("Logo/biglogo.png"));
    QCOMPARE(about.findChild<QLabel *>(QStringLiteral("label_logo"))->styleSheet(), style);
}

void TestAboutApp::closesAndDrags()
{
    AboutApp about;
    QVERIFY(about.isModal());
    QCOMPARE(about.windowFlags() & (Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
             Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    about.move(50, 60);
    about.show();
    // Dragged from the text as from anywhere on the box.
    QWidget *text = about.findChild<QLabel *>(QStringLiteral("label_message"));
    const QPoint start = text->mapToGlobal(text->rect().center());
    // Sends the mouse events straight to the label, with the local position mapped from the global
    // one. The drag therefore does not depend on where the real cursor is.
    const auto mouse = [text](QEvent::Type type, const QPoint &global, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, text->mapFromGlobal(global), global, button, held, Qt::NoModifier);
        QApplication::sendEvent(text, &event);
    };
    mouse(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, start + QPoint(25, 15), Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, start + QPoint(25, 15), Qt::LeftButton, Qt::NoButton);
    // The box moves by the mouse's offset: (50 + 25, 60 + 15) = (75, 75).
    QCOMPARE(about.pos(), QPoint(75, 75));
    QTest::mouseClick(about.findChild<QPushButton *>(QStringLiteral("pushButton_exit")), Qt::LeftButton);
    QVERIFY(!about.isVisible());
}

QTEST_MAIN(TestAboutApp)
#include "TestAboutApp.moc"
