// Opens the backup dialog on the subject in the given program folder and uses it as a
// learner would: a question answered through the bank, a backup, another answer, a
// restore asked for and confirmed, then a backup that cannot be written, and restores of
// backups that are not whole banks of the program (one without the program's tables, one
// damaged in its middle), each refused with its cause. Buttons are
// clicked with mouse events. The dialog is saved as a picture after each step, also while
// the restore copies the backup halfway (the bank is padded with a table of its own first,
// so that the copy takes several parts), and on a real X display the whole screen with the
// confirmation and with the restore's progress. The restore is confirmed while another program
// writes the bank, and the dialog is saved while the restore waits for it; the wait is stopped
// with 停止等待, which leaves the bank as it was, and the restore confirmed again, saved once it
// has waited longer than any statement waits for a lock, and let go on. The walk fails when
// the status line or the bank does not show what the step must leave, or the status line's
// words do not fit it.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <QtTest>

#include <atomic>
#include <memory>

#include "core/PublicData.h"
#include "core/SecretSettings.h"
#include "db/SqliteClass.h"
#include "db/VSQLiteCipherDriver.h"
#include "dialogs/ChoiceDialog.h"
#include "home/ConfigDialog.h"
#include "support/CraftedBank.h"
#include "support/FileBytes.h"
#include "support/RestoreHalfway.h"
#include "tools/walkcommon/OtherProgramHold.h"
#include "tools/walkcommon/StoredAnswer.h"
#include "tools/walkcommon/WalkLog.h"

namespace
{
// A question of the demo subject that the walk answers twice.
const int kQuestion = 103;
// Backups that a restore refuses, with how the status line's words begin.
const struct
{
    CraftedBank::Kind kind;
    const char *told;
    const char *picture;
} kRefusedBackups[] = {
    {CraftedBank::WithoutTables, "还原失败:题库文件[BKMedicalDB.db]缺少数据表[tCate]、",
     "07-refused-without-tables.png"},
    {CraftedBank::DamagedMiddlePage, "还原失败:题库文件[BKMedicalDB.db]不完整或已损坏.", "08-refused-damaged.png"}};
// What the status line says while a restore waits for another program's lock.
const char kRestoreWaits[] = "题库正被其他程序占用,等它放开后开始还原.";

class Walk : private WalkLog
{
public:
    explicit Walk(const QString &outputFolder)
        : WalkLog(QStringLiteral("backupwalk"), outputFolder)
    {
    }

    int run();

private:
    QString status() const { return m_dialog->findChild<QLabel *>(QStringLiteral("label_text"))->text(); }
    void click(QWidget *parent, const char *button) const
    {
        QTest::mouseClick(parent->findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
        QApplication::processEvents();
    }
    bool answer(const QString &text);
    bool expectAnswer(const QString &text);
    bool expectStatus(const QString &start, const QString &picture);
    // The status line once the restore the dialog runs has ended.
    bool expectRestoreEnd(const QString &start, const QString &picture);
    // Pads the bank with a table of its own, or takes it out again, so that the later walks
    // of the same folder find the bank as it was.
    bool padBank(bool padded);
    // Asks for the restore and confirms it, while another program holds the bank: true once the
    // dialog says that the restore waits for it, with a way to stop waiting. The confirmation
    // is saved too when `confirmationPicture` names it.
    bool confirmRestoreBehindTheLock(const QString &confirmationPicture, const QString &waitingPicture);

    bool backUp();
    bool restore();
    bool failedBackUp();
    bool refusedRestores();

    QPointer<ConfigDialog> m_dialog;
};

bool Walk::answer(const QString &text)
{
    say(QStringLiteral("answer question %1 with %2").arg(kQuestion).arg(text));
    if (SqliteClass::instance()->saveAnswer(kQuestion, text, QStringLiteral("2"), QStringLiteral("001")) == 0)
        return true;
    return fail(QStringLiteral("the answer was not saved: %1").arg(SqliteClass::instance()->lastError()));
}

bool Walk::expectAnswer(const QString &text)
{
    const QString stored = storedAnswer(kQuestion);
    if (stored == text)
        return true;
    return fail(QStringLiteral("question %1 holds %2 instead of %3").arg(kQuestion).arg(stored, text));
}

bool Walk::expectStatus(const QString &start, const QString &picture)
{
    save(m_dialog, picture);
    say(QStringLiteral("status: %1").arg(status()));
    if (!status().startsWith(start))
        return fail(QStringLiteral("the status line reads \"%1\", not \"%2...\"").arg(status(), start));
    auto *line = m_dialog->findChild<QLabel *>(QStringLiteral("label_text"));
    if (line->heightForWidth(line->width()) > line->height())
        return fail(QStringLiteral("the status line's words need %1 pixels of its %2")
                        .arg(line->heightForWidth(line->width()))
                        .arg(line->height()));
    return true;
}

bool Walk::expectRestoreEnd(const QString &start, const QString &picture)
{
    const bool ended = QTest::qWaitFor(
        [this] {
            auto *bar = m_dialog->findChild<QProgressBar *>(QStringLiteral("progressBar_restore"));
            return !bar->isVisible();
        },
        60000);
    if (!ended)
        return fail(QStringLiteral("the restore did not end: %1").arg(status()));
    return expectStatus(start, picture);
}

bool Walk::padBank(bool padded)
{
    say(padded ? QStringLiteral("pad the bank with a table of its own, 4 MB")
               : QStringLiteral("take the padding out of the bank again"));
    QSqlQuery query(QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false));
    const QStringList statements =
        padded ? QStringList{QStringLiteral("create table walkPadding (bytes blob)"),
                             QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where "
                                            "i < 1000) insert into walkPadding select randomblob(4000) from n")}
               : QStringList{QStringLiteral("drop table walkPadding"), QStringLiteral("vacuum")};
    for (const QString &statement : statements) {
        if (!query.exec(statement))
            return fail(QStringLiteral("%1: %2").arg(statement, query.lastError().text()));
    }
    return true;
}

bool Walk::backUp()
{
    say(QStringLiteral("back up"));
    click(m_dialog, "pushButton_databk");
    return expectStatus(QStringLiteral("您已备份成功! "), QStringLiteral("02-backed-up.png"));
}

bool Walk::confirmRestoreBehindTheLock(const QString &confirmationPicture, const QString &waitingPicture)
{
    say(QStringLiteral("ask for the restore"));
    click(m_dialog, "pushButton_Reduction");
    ChoiceDialog *confirm = shown<ChoiceDialog>();
    if (!confirm)
        return fail(QStringLiteral("no confirmation before the restore"));
    if (!confirmationPicture.isEmpty()) {
        save(confirm, confirmationPicture + QStringLiteral(".png"));
        saveScreen(confirmationPicture + QStringLiteral("-screen.png"));
    }
    say(QStringLiteral("confirm while another program writes the bank"));
    click(confirm, "pushButton_save");
    if (shown<ChoiceDialog>())
        return fail(QStringLiteral("the confirmation stays open"));
    const QString waiting = QString::fromUtf8(kRestoreWaits);
    if (!waitFor([&] { return status() == waiting; }))
        return fail(QStringLiteral("the restore behind another program's lock says \"%1\"").arg(status()));
    auto *stop = m_dialog->findChild<QPushButton *>(QStringLiteral("pushButton_stopWaiting"));
    if (!stop || !stop->isVisible())
        return fail(QStringLiteral("the waiting restore offers no way to stop waiting"));
    return expectStatus(waiting, waitingPicture);
}

bool Walk::restore()
{
    // The restore stops once half the backup is copied, until its picture is taken.
    RestoreHalfway halfway(60000);
    // Another program writes the bank when the restore is confirmed, until the walk lets it go:
    // the restore waits for it.
    OtherProgramHold otherProgram(QStringLiteral("backup walk's other program"), OtherProgramHold::WritesOnly);
    if (!otherProgram.held())
        return fail(QStringLiteral("cannot hold the bank as another program would"));
    if (!confirmRestoreBehindTheLock(QStringLiteral("03-confirmation"), QStringLiteral("04-restore-waiting.png")))
        return false;
    say(QStringLiteral("stop waiting"));
    click(m_dialog, "pushButton_stopWaiting");
    const QString stopped = QStringLiteral("还原没有进行:已停止等待,题库没有改动.");
    if (!waitFor([&] { return status() == stopped; }))
        return fail(QStringLiteral("the stopped wait says \"%1\"").arg(status()));
    if (!expectStatus(stopped, QStringLiteral("04-restore-stopped.png")) || !expectAnswer(QStringLiteral("B")))
        return false;

    // How long the restore has waited for the lock, as its own turns tell it; heard until the
    // restore has ended.
    const auto waitedMs = std::make_shared<std::atomic_int>(-1);
    VSQLiteCipherDriver::setLockWaitWatcher([waitedMs](int waited) { *waitedMs = qMax(waitedMs->load(), waited); });
    if (!confirmRestoreBehindTheLock(QString(), QStringLiteral("04-restore-waiting-again.png")))
        return false;
    const int longerThanAStatement = 2 * VSQLiteCipherDriver::DefaultBusyTimeoutMs;
    say(QStringLiteral("wait until the restore has waited %1 ms").arg(longerThanAStatement));
    const QString waiting = QString::fromUtf8(kRestoreWaits);
    if (!waitFor([&] { return *waitedMs >= longerThanAStatement || status() != waiting; }))
        return fail(QStringLiteral("the restore did not wait: %1").arg(status()));
    if (!expectStatus(waiting, QStringLiteral("04-restore-still-waiting.png")))
        return false;
    say(QStringLiteral("the other program lets go of the bank"));
    if (!otherProgram.release())
        return fail(QStringLiteral("the other program could not let go of the bank"));
    auto *bar = m_dialog->findChild<QProgressBar *>(QStringLiteral("progressBar_restore"));
    const bool reached = QTest::qWaitFor([&] { return halfway.isReached() && bar->value() > 0; }, 60000);
    QApplication::processEvents();
    const bool shown = reached && expectStatus(QStringLiteral("正在复制备份文件."), QStringLiteral("04-restoring.png"));
    if (shown)
        saveScreen(QStringLiteral("04-restoring-screen.png"));
    halfway.letGo();
    const bool ended = expectRestoreEnd(QStringLiteral("还原:"), QStringLiteral("05-restored.png"));
    if (ended)
        VSQLiteCipherDriver::setLockWaitWatcher(nullptr);
    if (!reached)
        return fail(QStringLiteral("the restore did not show its progress: %1").arg(status()));
    return shown && ended;
}

bool Walk::failedBackUp()
{
    say(QStringLiteral("back up while a folder stands in the way of the new copy"));
    const QString blocker = ConfigDialog::backupPath() + QStringLiteral(".tmp");
    if (!QDir().mkdir(blocker))
        return fail(QStringLiteral("cannot make the folder %1").arg(blocker));
    click(m_dialog, "pushButton_databk");
    const bool shown = expectStatus(QStringLiteral("备份失败!"), QStringLiteral("06-backup-failed.png"));
    QDir().rmdir(blocker);
    return shown;
}

// Each refused backup put where the backup lies and restored: the status line says why, and
// the bank is left as it was. The walk's own backup is put back afterwards.
bool Walk::refusedRestores()
{
    const QString bank = openBankFile();
    const QString backup = ConfigDialog::backupPath();
    const QByteArray ownBackup = fileBytes(backup);
    bool refused = true;
    for (const auto &crafted : kRefusedBackups) {
        say(QStringLiteral("restore %1").arg(QLatin1String(crafted.picture)));
        if (!CraftedBank::write(crafted.kind, bank, backup)) {
            refused = fail(QStringLiteral("cannot make the backup %1").arg(QLatin1String(crafted.picture)));
            break;
        }
        const QByteArray before = fileBytes(bank);
        click(m_dialog, "pushButton_Reduction");
        ChoiceDialog *confirm = shown<ChoiceDialog>();
        if (!confirm) {
            refused = fail(QStringLiteral("no confirmation before the restore"));
            break;
        }
        click(confirm, "pushButton_save");
        refused = expectRestoreEnd(QString::fromUtf8(crafted.told), QLatin1String(crafted.picture)) &&
                  expectAnswer(QStringLiteral("A")) &&
                  (fileBytes(bank) == before || fail(QStringLiteral("the refused restore changed the bank")));
        if (!refused)
            break;
    }
    QFile::remove(backup);
    QFile restored(backup);
    return refused && restored.open(QIODevice::WriteOnly) && restored.write(ownBackup) == ownBackup.size();
}

int Walk::run()
{
    SqliteClass *sqlite = SqliteClass::instance();
    if (sqlite->openDatabase(subjectFolder(), SecretSettings::databasePassphrase(), 0) != SqliteClass::Opened) {
        fail(QStringLiteral("cannot open the subject in %1: %2").arg(subjectFolder(), sqlite->lastError()));
        return 1;
    }
    m_dialog = new ConfigDialog;
    m_dialog->setSkinColor(PublicData::getPublicData()->skinColor);
    m_dialog->show();
    if (!QTest::qWaitForWindowExposed(m_dialog)) {
        fail(QStringLiteral("the dialog did not show"));
        return 1;
    }
    const bool walked = expectStatus(QStringLiteral("您还未备份数据库"), QStringLiteral("01-opened.png")) &&
                        answer(QStringLiteral("A")) && padBank(true) && backUp() && answer(QStringLiteral("B")) &&
                        expectAnswer(QStringLiteral("B")) && restore() && expectAnswer(QStringLiteral("A")) &&
                        failedBackUp() && refusedRestores() && padBank(false);
    if (walked && m_dialog) {
        say(QStringLiteral("close"));
        click(m_dialog, "pushButton");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (m_dialog)
            fail(QStringLiteral("the close button left the dialog alive"));
    }
    const bool closed = m_dialog.isNull();
    delete m_dialog.data();
    sqlite->closeDatabase();
    return walked && closed ? 0 : 1;
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString outputFolder = WalkLog::prepareWalk("backupwalk", argc, argv);
    if (outputFolder.isEmpty())
        return 2;
    PublicData::getPublicData()->applySkin(QString());

    Walk walk(outputFolder);
    return walk.run();
}
