#include "dialogs/MyMessageBox.h"
#include "dialogs/OutsideLink.h"
#include "support/EventWait.h"
#include "support/ProgramLog.h"
#include "support/TempWorkDir.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QtTest>

#include <memory>

// A link opened through the system's opener (xdg-open, found in PATH): the opener gets the
// address; when no program opens it, also when the opener starts and only then gives up,
// the learner is told and the log keeps the opener's reason.
class TestOutsideLink : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void openerAnswer_data();
    void openerAnswer();

private:
    // The texts of the link notices on show; closes them.
    static QStringList takeNotices();
    // Puts an opener with this shell body first in PATH ("" for none at all).
    void placeOpener(const QByteArray &body);

    std::unique_ptr<TempWorkDir> m_folder;
    QByteArray m_path;
};

void TestOutsideLink::init()
{
    m_folder = std::make_unique<TempWorkDir>();
    m_path = qgetenv("PATH");
}

void TestOutsideLink::cleanup()
{
    qputenv("PATH", m_path);
    takeNotices();
    m_folder.reset();
}

QStringList TestOutsideLink::takeNotices()
{
    QStringList texts;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<MyMessageBox *>(widget);
        if (box && box->isVisible() && box->objectName() == QLatin1String("linkFailureMessageBox")) {
            texts << box->findChild<QLabel *>(QStringLiteral("label_message"))->text();
            box->close();
        }
    }
    return texts;
}

void TestOutsideLink::placeOpener(const QByteArray &body)
{
    const QString bin = m_folder->filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(bin));
    // Without an opener the search finds nothing: PATH holds only the empty folder.
    if (body.isEmpty()) {
        qputenv("PATH", QFile::encodeName(bin));
        return;
    }
    QFile opener(bin + QStringLiteral("/xdg-open"));
    QVERIFY(opener.open(QIODevice::WriteOnly));
    opener.write("#!/bin/sh\nprintf '%s' \"$1\" > \"" + QFile::encodeName(m_folder->filePath("asked.txt")) + "\"\n" +
                 body + "\n");
    opener.close();
    QVERIFY(opener.setPermissions(opener.permissions() | QFileDevice::ExeOwner));
    qputenv("PATH", QFile::encodeName(bin) + ':' + m_path);
}

void TestOutsideLink::openerAnswer_data()
{
    QTest::addColumn<QByteArray>("opener");
    QTest::addColumn<QString>("reason");

    QTest::newRow("opens the page") << QByteArray("exit 0") << QString();
    QTest::newRow("starts, then finds no browser")
        << QByteArray("echo 'xdg-open: no method available' >&2; exit 3") << "xdg-open: no method available";
    QTest::newRow("starts, then fails without a word") << QByteArray("exit 4") << "xdg-open exit status 4";
    QTest::newRow("killed on its way") << QByteArray("kill -9 $$") << "";
    QTest::newRow("no opener installed") << QByteArray() << "xdg-open not found";
}

void TestOutsideLink::openerAnswer()
{
    QFETCH(QByteArray, opener);
    QFETCH(QString, reason);
    placeOpener(opener);
    ProgramLog log;
    QWidget window;
    window.show();

    OutsideLink::open(QUrl(QStringLiteral("http://site.example/页面?a=1&b=2")), &window);
    // Done once the opener has ended and gone.
    QTRY_VERIFY_WITH_TIMEOUT(qApp->findChildren<QProcess *>().isEmpty(), kEventWaitMs);

    const QString told = QStringLiteral("无法打开链接:http://site.example/页面?a=1&b=2");
    const bool opened = opener == "exit 0";
    QCOMPARE(takeNotices(), opened ? QStringList() : QStringList{told});
    const QStringList logged = ProgramLog::linesWith(told);
    QCOMPARE(logged.size(), opened ? 0 : 1);
    if (!opened)
        QVERIFY2(logged.first().contains(reason), qPrintable(logged.first()));
    if (!opener.isEmpty()) {
        // The address reaches the opener whole, as one argument.
        QFile asked(m_folder->filePath(QStringLiteral("asked.txt")));
        QVERIFY(asked.open(QIODevice::ReadOnly));
        QCOMPARE(asked.readAll(), QByteArray("http://site.example/%E9%A1%B5%E9%9D%A2?a=1&b=2"));
    }
}

QTEST_MAIN(TestOutsideLink)
#include "TestOutsideLink.moc"
