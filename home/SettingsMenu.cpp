/*
 * Builds the settings menu from the entry table in table order, tagging each action with its
 * Action number, and paints it from two skin colours through a style sheet.
 */
#include "SettingsMenu.h"

#include <QAction>

namespace
{
struct SettingsEntry
{
    SettingsMenu::Action action;
    const char *text;
};

// Top to bottom.
const SettingsEntry kSettingsEntries[] = {
    {SettingsMenu::ChooseSubjectAction, "选择科目"},
    {SettingsMenu::BackupAction, "数据备份"},
    {SettingsMenu::FeedbackAction, "意见反馈"},
    {SettingsMenu::AboutAction, "关于软件"},
};

// %1 fills the menu background and %2 the selected item. Both sit inside rgb(), so each colour is
// an "r,g,b" text.
const char kSettingsMenuStyle[] = "QMenu{ background-color: rgb(%1);border-bottom:1px solid white;}"
                                  "QMenu::item{font: 75 11pt \"微软雅黑\";border-bottom:1px solid #DBDBDB;"
                                  "background-color: transparent;padding:4px 20px;margin:4px 4px;}"
                                  "QMenu::item:selected{background-color: rgb(%2);color:rgb(255,255,255);}";
} // namespace

SettingsMenu::SettingsMenu(QWidget *parent)
    : QMenu(parent)
{
    setObjectName(QStringLiteral("configMenu"));
    for (const SettingsEntry &entry : kSettingsEntries) {
        QAction *action = addAction(QString::fromUtf8(entry.text));
        action->setData(int(entry.action));
    }
}

void SettingsMenu::setSkinColors(const QString &lightColor, const QString &mainColor)
{
    // Both colours are filled in one pass, so a colour text that contains %2 is not substituted a
    // second time.
    setStyleSheet(QString::fromUtf8(kSettingsMenuStyle).arg(lightColor, mainColor));
}
