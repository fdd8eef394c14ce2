#include "core/InterfaceLanguage.h"

#include <QApplication>
#include <QFont>
#include <QtTest>

// What the program applies at start: the "微软雅黑" font with a Chinese
// stand-in of the system, and Qt's own texts in Chinese.
class TestInterfaceLanguage : public QObject
{
    Q_OBJECT
private slots:
    void fontAndTranslation();
};

void TestInterfaceLanguage::fontAndTranslation()
{
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    applyChineseInterface();

    QCOMPARE(QApplication::font().family(), QStringLiteral("微软雅黑"));
    QCOMPARE(QApplication::font().pointSize(), 10);
    QVERIFY(QFont::substitutes(QStringLiteral("微软雅黑")).contains(QStringLiteral("WenQuanYi Micro Hei"), Qt::CaseInsensitive));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
}

QTEST_MAIN(TestInterfaceLanguage)
#include "TestInterfaceLanguage.moc"
