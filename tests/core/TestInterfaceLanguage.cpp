#include "core/InterfaceLanguage.h"

#include <QApplication>
#include <QFont>
#include <QtTest>

// What the program applies at start: the "微软雅黑" font, a Chinese stand-in of
// the system for it and for "宋体", and Qt's own texts in Chinese.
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
    for (const QString &family : {QStringLiteral("微软雅黑"), QStringLiteral("宋体")})
        QVERIFY2(QFont::substitutes(family).contains(QStringLiteral("WenQuanYi Micro Hei"), Qt::CaseInsensitive),
                 qPrintable(family));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
}

QTEST_MAIN(TestInterfaceLanguage)
#include "TestInterfaceLanguage.moc"
