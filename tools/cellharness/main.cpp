// Shows question cells filled from the small demo bank in one scrolling window,
// as the pages show them, so that their layout can be looked at on a screen.
// Arguments: the tCateList ids of the groups to show (default: one group of
// each cell type, several with stored answers); --note also opens the note
// editor of the first cell.

#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include "core/InterfaceLanguage.h"
#include "core/SecretSettings.h"
#include "db/SqliteClass.h"
#include "practice/B1CellForm.h"
#include "practice/BLANKCellForm.h"
#include "practice/QuestionCellForm.h"
#include "practice/SIMPLE_CASE_EXPLAINECellForm.h"
#include "practice/YNCellForm.h"
#include "tools/demobank/DemoBankGenerator.h"

namespace
{
const QString kSkinColour = QStringLiteral("0,170,127,255");

MainQuestion *loadGroup(int cateListId, QList<MainQuestion *> &owned)
{
    QSqlQuery query(QSqlDatabase::database());
    query.prepare(QStringLiteral("select cateId from tCateList where cateListId = ?"));
    query.addBindValue(cateListId);
    if (!query.exec() || !query.next())
        return nullptr;
    QList<MainQuestion *> groups;
    SqliteClass::instance()->getQuestionGroupsByCategory(groups, query.value(0).toInt());
    owned += groups;
    for (MainQuestion *group : qAsConst(groups)) {
        if (group->cateListId == cateListId)
            return group;
    }
    return nullptr;
}

// The cell of the group's type, filled for practice; the answer is shown where
// the cell would otherwise hide it, so that every line can be looked at.
QWidget *makeCell(MainQuestion *group, int number)
{
    switch (group->queTypeId) {
    case 7: {
        auto *cell = new B1CellForm;
        cell->setSkinColor(kSkinColour);
        cell->setQuestion(-1, QString::number(number), number, group, 0);
        return cell;
    }
    case 10: {
        auto *cell = new BLANKCellForm;
        cell->setSkinColor(kSkinColour);
        cell->setQuestion(number, group, 0);
        cell->showAnswer();
        return cell;
    }
    case 11: {
        auto *cell = new YNCellForm;
        cell->setSkinColor(kSkinColour);
        cell->setQuestion(number, group, 0);
        cell->showAnswer();
        return cell;
    }
    case 12:
    case 14:
    case 16: {
        auto *cell = new SIMPLE_CASE_EXPLAINECellForm;
        cell->setSkinColor(kSkinColour);
        cell->setQuestion(number, group, 0);
        return cell;
    }
    default: {
        auto *cell = new QuestionCellForm;
        cell->setSkinColor(kSkinColour);
        SubQuestion *sub = group->queList.first();
        cell->setQuestion(number, group, sub, sub->options, 0);
        return cell;
    }
    }
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    applyChineseInterface();

    QStringList arguments = app.arguments().mid(1);
    const bool openNote = arguments.removeAll(QStringLiteral("--note")) > 0;
    QList<int> groupIds;
    for (const QString &argument : qAsConst(arguments))
        groupIds.append(argument.toInt());
    if (groupIds.isEmpty())
        groupIds = {1, 2, 3, 8, 6, 5, 13};

    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("subject"));
    DemoBankGenerator generator;
    if (!dir.isValid() || !generator.writeSmallBank(folder)) {
        qCritical("The demo bank could not be written: %s", qPrintable(generator.errorText()));
        return 1;
    }
    SqliteClass *db = SqliteClass::instance();
    if (db->openDatabase(folder, SecretSettings::databasePassphrase(), 0) != SqliteClass::Opened ||
        db->loadQuestionTypes() != 0) {
        qCritical("The demo bank could not be opened: %s", qPrintable(db->lastError()));
        return 1;
    }

    QScrollArea window;
    window.setWindowTitle(QStringLiteral("cellharness"));
    window.setWidgetResizable(true);
    // The look the exam window gives its cell container.
    window.setStyleSheet(QStringLiteral("background-color: rgb(255,255,255,255);font: 75 12pt \"微软雅黑\";"));
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    QList<MainQuestion *> groups;
    QList<QWidget *> cells;
    for (int i = 0; i < groupIds.size(); ++i) {
        MainQuestion *group = loadGroup(groupIds.at(i), groups);
        if (!group)
            continue;
        QWidget *cell = makeCell(group, i + 1);
        layout->addWidget(cell);
        cells.append(cell);
    }
    layout->addStretch();
    window.setWidget(page);
    window.resize(760, 1000);
    window.show();

    if (openNote && !cells.isEmpty()) {
        QTimer::singleShot(300, cells.first(), [cell = cells.first()] {
            if (auto *button = cell->findChild<QPushButton *>(QStringLiteral("pushButton_note")))
                button->click();
        });
    }
    const int result = app.exec();
    // The cells point into the groups: they go first.
    delete window.takeWidget();
    qDeleteAll(groups);
    return result;
}
