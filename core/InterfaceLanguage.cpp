#include "InterfaceLanguage.h"

#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QStringList>
#include <QTranslator>

void applyChineseInterface()
{
    const QStringList standIns{QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                               QStringLiteral("Source Han Sans SC"), QStringLiteral("Droid Sans Fallback")};
    // The Windows families that the forms and the report view name.
    for (const QString &family : {QStringLiteral("微软雅黑"), QStringLiteral("宋体")})
        QFont::insertSubstitutions(family, standIns);
    QGuiApplication::setFont(QFont(QStringLiteral("微软雅黑"), 10, QFont::Normal, false));

    // Owned by the application object; a failed load leaves Qt's texts in English.
    auto *translator = new QTranslator(QCoreApplication::instance());
    translator->load(QStringLiteral(":/qm/images/qm/qt_zh_CN.qm"));
    QCoreApplication::installTranslator(translator);
}
