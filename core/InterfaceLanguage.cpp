#include "InterfaceLanguage.h"

#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QTranslator>

void applyChineseInterface()
{
    const QString family = QStringLiteral("微软雅黑");
    QFont::insertSubstitutions(family, {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                                        QStringLiteral("Source Han Sans SC"), QStringLiteral("Droid Sans Fallback")});
    QGuiApplication::setFont(QFont(family, 10, QFont::Normal, false));

    // Owned by the application object; a failed load leaves Qt's texts in English.
    auto *translator = new QTranslator(QCoreApplication::instance());
    translator->load(QStringLiteral(":/qm/images/qm/qt_zh_CN.qm"));
    QCoreApplication::installTranslator(translator);
}
