// Opens the subject catalogue on the subject installed in the given program folder, as
// the settings menu does, against the web service of its Config.ini, and works it the
// way a learner would, with mouse events on its rows:
// - "second": the subject "第二科目" downloaded and installed (the program would restart
//   on it), the first subject chosen again with its "学习" button, then the second one
//   deleted after the confirmation: its folder goes, and the open subject's row offers
//   no delete button;
// - "hostile": every row whose name starts with "恶意" downloaded; each install must fail
//   with a notice and the row offer "下载" again. What was written where is for the
//   calling script to check.
// Each step is saved as a picture in the output folder; the walk fails when a step does
// not show what it must.

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>

#include "core/PublicData.h"
#include "core/PublicIniData.h"
#include "core/SecretSettings.h"
#include "db/SqliteClass.h"
#include "dialogs/ChoiceDialog.h"
#include "dialogs/MyMessageBox.h"
#include "online/ui/SelectSubjectCell.h"
#include "online/ui/SelectSubjectsDialog.h"
#include "tools/walkcommon/WalkLog.h"

namespace
{
// How long, in milliseconds, a click on a row's main button may take to install and choose a
// subject, or to bring up a failure notice.
const int kInstallMs = 60000;

// Each open builds a new dialog and each close deletes it. m_chosen holds the folder that the
// current dialog last reported as chosen.
class Walk : private WalkLog
{
public:
    explicit Walk(const QString &outputFolder)
        : WalkLog(QStringLiteral("cataloguewalk"), outputFolder)
    {
    }

    int run(const QString &action);

private:
    bool open(const QString &picture);
    void close();
    // An empty prefix matches every row.
    QList<SelectSubjectCell *> rows(const QString &namePrefix) const;
    SelectSubjectCell *row(const QString &name) const;
    SelectSubjectCell *rowOfFolder(const QString &folder) const;
    static QPushButton *button(SelectSubjectCell *row, const char *name)
    {
        return row->findChild<QPushButton *>(QLatin1String(name));
    }
    // Presses the row's main button and waits for the subject it names to be chosen.
    bool choose(const QString &name, const QString &picture);

    bool second();
    bool hostile();

    // Reads null once the dialog is deleted, and rows() then returns an empty list.
    QPointer<SelectSubjectsDialog> m_dialog;
    // Cleared by open and set by the sendCurrentDBPath handler, so a non-empty value means the
    // open dialog chose a subject.
    QString m_chosen;
};

// Builds a new dialog in catalogue mode and expands every group and area so that their rows get
// widgets. It waits until each subject row has its widget, then saves the picture. It fails when
// the tree stays empty, a row widget never appears, or no subject row exists.
bool Walk::open(const QString &picture)
{
    m_chosen.clear();
    m_dialog = new SelectSubjectsDialog;
    m_dialog->setSkinColor(PublicData::getPublicData()->skinColor);
    // A connection without a context object ends when the dialog is deleted. The handler writes
    // the folder to the config and records it in m_chosen.
    QObject::connect(m_dialog, &SelectSubjectsDialog::sendCurrentDBPath, [this](const QString &folder) {
        // As the main window does before it restarts on the chosen subject.
        PublicData::writeConfig(PublicIniData::instance()->dataDBPath, folder);
        m_chosen = folder;
    });
    m_dialog->move(200, 80);
    m_dialog->show();
    m_dialog->start(QString(), SelectSubjectsDialog::CatalogueMode);
    auto *tree = m_dialog->findChild<QTreeWidget *>();
    // Groups appear only after start, so the walk polls for the first top-level item.
    if (!waitFor([tree] { return tree->topLevelItemCount() > 0; }))
        return fail(QStringLiteral("the catalogue shows no group"));
    // The learner opens every group and area; an area's rows are made as it opens.
    for (QTreeWidgetItemIterator it(tree, QTreeWidgetItemIterator::HasChildren); *it; ++it)
        (*it)->setExpanded(true);
    if (!waitFor([tree] {
            // Only leaves with a parent and a grandparent are subject rows, so a childless group
            // or area does not hold up the wait.
            for (QTreeWidgetItemIterator it(tree, QTreeWidgetItemIterator::NoChildren); *it; ++it) {
                if ((*it)->parent() && (*it)->parent()->parent() && !tree->itemWidget(*it, 0))
                    return false;
            }
            return true;
        }))
        return fail(QStringLiteral("the catalogue's rows were not made"));
    if (rows(QString()).isEmpty())
        return fail(QStringLiteral("the catalogue shows no subject"));
    QTest::qWait(300);
    save(m_dialog, picture);
    return true;
}

void Walk::close()
{
    // Deleting through data() does nothing when the dialog is already gone; afterwards the
    // QPointer reads null.
    delete m_dialog.data();
}

QList<SelectSubjectCell *> Walk::rows(const QString &namePrefix) const
{
    QList<SelectSubjectCell *> found;
    auto *tree = m_dialog ? m_dialog->findChild<QTreeWidget *>() : nullptr;
    if (!tree)
        return found;
    for (SelectSubjectCell *cell : tree->findChildren<SelectSubjectCell *>()) {
        if (cell->subjectName().startsWith(namePrefix))
            found << cell;
    }
    return found;
}

SelectSubjectCell *Walk::row(const QString &name) const
{
    // Filtering by prefix and then by exact name still finds its own row when one name is a prefix
    // of another, such as "A" and "AB".
    for (SelectSubjectCell *cell : rows(name)) {
        if (cell->subjectName() == name)
            return cell;
    }
    return nullptr;
}

SelectSubjectCell *Walk::rowOfFolder(const QString &folder) const
{
    for (SelectSubjectCell *cell : rows(QString())) {
        if (QDir::cleanPath(cell->subjectFolder()) == QDir::cleanPath(folder))
            return cell;
    }
    return nullptr;
}

// Presses pushButton_save whatever its text says, then waits up to kInstallMs for
// sendCurrentDBPath. Only open clears m_chosen, so a second choose on the same dialog would pass
// the wait at once. The choice counts only if the reported folder holds MedicalDB.db.
bool Walk::choose(const QString &name, const QString &picture)
{
    SelectSubjectCell *cell = row(name);
    if (!cell)
        return fail(QStringLiteral("the catalogue has no row %1").arg(name));
    say(QStringLiteral("press \"%1\" of %2").arg(button(cell, "pushButton_save")->text(), name));
    QTest::mouseClick(button(cell, "pushButton_save"), Qt::LeftButton);
    if (!QTest::qWaitFor([this] { return !m_chosen.isEmpty(); }, kInstallMs))
        return fail(QStringLiteral("%1 was not chosen").arg(name));
    save(m_dialog, picture);
    say(QStringLiteral("chosen: %1").arg(m_chosen));
    if (!QFileInfo::exists(m_chosen + QStringLiteral("/MedicalDB.db")))
        return fail(QStringLiteral("the chosen folder %1 holds no bank").arg(m_chosen));
    return true;
}

// Installs 第二科目, closes the bank and chooses the first subject again, then reopens the first bank.
// It then checks the delete buttons and deletes the second subject through its confirmation,
// making sure the first subject's bank stays.
bool Walk::second()
{
    const QString first = subjectFolder();
    if (!open(QStringLiteral("01-catalogue.png")) ||
        !choose(QStringLiteral("第二科目"), QStringLiteral("02-installed.png")))
        return false;
    // Copied now because choosing the first subject later overwrites m_chosen.
    const QString secondFolder = m_chosen;
    // Cleaned paths catch the same folder written two ways.
    if (QDir::cleanPath(secondFolder) == QDir::cleanPath(first))
        return fail(QStringLiteral("the second subject went into the first one's folder"));
    close();
    // The restarted program would open the second subject; the first is chosen again.
    SqliteClass::instance()->closeDatabase();
    if (!open(QStringLiteral("03-catalogue-on-second.png")))
        return false;
    SelectSubjectCell *firstRow = rowOfFolder(first);
    if (!firstRow || firstRow->localStatus() != SelectSubjectCell::Installed)
        return fail(QStringLiteral("the first subject is not offered as installed"));
    if (!choose(firstRow->subjectName(), QStringLiteral("04-first-chosen.png")))
        return false;
    close();
    if (SqliteClass::instance()->openDatabase(subjectFolder(), SecretSettings::databasePassphrase(), 0) !=
        SqliteClass::Opened)
        return fail(
            QStringLiteral("cannot open the first subject again: %1").arg(SqliteClass::instance()->lastError()));

    if (!open(QStringLiteral("05-catalogue-on-first.png")))
        return false;
    firstRow = rowOfFolder(first);
    SelectSubjectCell *secondRow = row(QStringLiteral("第二科目"));
    if (!firstRow || !secondRow)
        return fail(QStringLiteral("the catalogue lost a row of the installed subjects"));
    // The open subject must be Current and must hide its delete button; the other installed row
    // must show one.
    if (firstRow->localStatus() != SelectSubjectCell::Current ||
        button(firstRow, "pushButton_deletesubject")->isVisible())
        return fail(QStringLiteral("the open subject's row offers a delete button"));
    if (!button(secondRow, "pushButton_deletesubject")->isVisible())
        return fail(QStringLiteral("the second subject's row offers no delete button"));
    say(QStringLiteral("delete the second subject"));
    QTest::mouseClick(button(secondRow, "pushButton_deletesubject"), Qt::LeftButton);
    if (!waitFor([] { return shown<ChoiceDialog>() != nullptr; }))
        return fail(QStringLiteral("no confirmation before deleting"));
    ChoiceDialog *confirm = shown<ChoiceDialog>();
    saveScreen(QStringLiteral("06-delete-confirmation-screen.png"));
    QTest::mouseClick(confirm->findChild<QPushButton *>(QStringLiteral("pushButton_save")), Qt::LeftButton);
    if (!waitFor([&secondFolder] { return !QFileInfo::exists(secondFolder); }))
        return fail(QStringLiteral("the second subject's folder %1 is still there").arg(secondFolder));
    QTest::qWait(300);
    save(m_dialog, QStringLiteral("07-deleted.png"));
    // The same row object is read after the deletion, so the row must switch to 下载 in place.
    if (button(secondRow, "pushButton_save")->text() != QStringLiteral("下载"))
        return fail(QStringLiteral("the deleted subject's row does not offer 下载"));
    if (!QFileInfo::exists(first + QStringLiteral("/MedicalDB.db")))
        return fail(QStringLiteral("the first subject's bank went too"));
    close();
    return true;
}

// Downloads every row whose name starts with 恶意, one after another. Each must bring up a
// MyMessageBox, leave m_chosen empty and return its button to 下载. The walk stops at the first row
// that does not.
bool Walk::hostile()
{
    if (!open(QStringLiteral("01-hostile-catalogue.png")))
        return false;
    const QList<SelectSubjectCell *> hostileRows = rows(QStringLiteral("恶意"));
    if (hostileRows.isEmpty())
        return fail(QStringLiteral("the catalogue has no hostile rows"));
    int picture = 2;
    for (SelectSubjectCell *cell : hostileRows) {
        say(QStringLiteral("download %1 (%2)").arg(cell->subjectName(), cell->packageLink()));
        QTest::mouseClick(button(cell, "pushButton_save"), Qt::LeftButton);
        if (!QTest::qWaitFor([] { return shown<MyMessageBox>() != nullptr; }, kInstallMs))
            return fail(QStringLiteral("no notice after installing %1").arg(cell->subjectName()));
        MyMessageBox *notice = shown<MyMessageBox>();
        const QString text = notice->findChild<QLabel *>(QStringLiteral("label_message"))->text();
        say(QStringLiteral("notice: %1").arg(text));
        // The picture number is padded to two digits: 2 gives 02-hostile-screen.png, and 10 gives
        // 10-hostile-screen.png.
        saveScreen(QStringLiteral("%1-hostile-screen.png").arg(picture++, 2, 10, QLatin1Char('0')));
        notice->close();
        // m_chosen is never cleared between rows, so any folder reported so far means a hostile
        // package was installed and chosen.
        if (!m_chosen.isEmpty())
            return fail(QStringLiteral("%1 was installed into %2").arg(cell->subjectName(), m_chosen));
        if (!waitFor([cell] { return button(cell, "pushButton_save")->text() == QStringLiteral("下载"); }))
            return fail(QStringLiteral("the row of %1 does not offer 下载 again").arg(cell->subjectName()));
    }
    close();
    return true;
}

// Opens the first subject's bank before the action and closes it afterwards, whatever the result.
// It returns 0 when the walk passes and 1 when it fails. main has already checked the action, so
// anything other than "second" runs hostile.
int Walk::run(const QString &action)
{
    if (SqliteClass::instance()->openDatabase(subjectFolder(), SecretSettings::databasePassphrase(), 0) !=
        SqliteClass::Opened) {
        fail(QStringLiteral("cannot open the subject in %1: %2")
                 .arg(subjectFolder(), SqliteClass::instance()->lastError()));
        return 1;
    }
    const bool walked = action == QLatin1String("second") ? second() : hostile();
    SqliteClass::instance()->closeDatabase();
    return walked ? 0 : 1;
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Only exactly three arguments after the program name are accepted; any other count leaves the
    // action empty and prints the usage.
    const QString action = argc == 4 ? QString::fromLocal8Bit(argv[3]) : QString();
    if (action != QLatin1String("second") && action != QLatin1String("hostile")) {
        QTextStream(stderr) << "usage: cataloguewalk <program folder> <output folder> second|hostile\n";
        return 2;
    }
    // Passing 3 as the count hides the action argument from prepareWalk, which sees only the
    // program and output folders.
    const QString outputFolder = WalkLog::prepareWalk("cataloguewalk", 3, argv);
    if (outputFolder.isEmpty())
        return 2;
    PublicData::getPublicData()->applySkin(
        PublicData::readConfigGb2312(PublicIniData::instance()->questionCellSkinImage));
    Walk walk(outputFolder);
    return walk.run(action);
}
