// Opens the data-repair dialog on the subject in the given program folder, whose
// Config.ini points at a web service offering a newer package of it, and repairs as a
// learner would: the start button is clicked with a mouse event and the dialog is saved
// as a picture when it opens, while the merge names its tables (with the whole screen on
// a real X display) and when the repair is done. A first attempt runs on a disk with no
// room left for a copy of the bank: it must end with "重新尝试" and say why in the dialog. The bank is then opened
// again, as the restarted program does, and the walk fails unless it holds the package's new questions and still the
// learner's answer, the pictures came, the working folder went and the learner's backup stayed as it was.

#include <QApplication>
#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>

#include "core/PublicData.h"
#include "core/SecretSettings.h"
#include "db/SqliteClass.h"
#include "online/ui/DataRecoveryWidget.h"
#include "support/FileSizeLimit.h"
#include "tools/walkcommon/WalkLog.h"

namespace
{
// The question the backup walk answered "A" last, and the questions the newer package adds.
const int kAnsweredQuestion = 103;
const char kAnswer[] = "A";
const char kNewQuestions[] = "select group_concat(queId) from (select queId from tQue where queId in (125, 126))";
const int kRepairMs = 120000;
const int kMergeHoldMs = 1500;
// The first attempt's disk takes the package and the bank it brings (a demo bank is far
// smaller), but not the copy of the learner's bank, grown past it for that attempt.
const rlim_t kFullDiskBytes = 4 * 1024 * 1024;
const int kPaddingBytes = 8 * 1024 * 1024;

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString scalar(const QString &sql)
{
    QSqlQuery query(QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false));
    return query.exec(sql) && query.next() ? query.value(0).toString() : QStringLiteral("(unreadable)");
}

class Walk : private WalkLog
{
public:
    explicit Walk(const QString &outputFolder)
        : WalkLog(QStringLiteral("repairwalk"), outputFolder)
    {
    }

    int run();

private:
    QString status() const { return m_dialog->findChild<QLabel *>(QStringLiteral("label_text"))->text(); }
    QString buttonText() const
    {
        return m_dialog->findChild<QPushButton *>(QStringLiteral("pushButton_startdatarecovery"))->text();
    }
    bool openBank();
    bool expect(const QString &what, const QString &sql, const QString &value);
    bool repairOnAFullDisk();
    bool repair();
    bool checkAfterRestart();

    QPointer<DataRecoveryWidget> m_dialog;
    QByteArray m_backup;
};

bool Walk::openBank()
{
    SqliteClass *sqlite = SqliteClass::instance();
    if (sqlite->openDatabase(subjectFolder(), SecretSettings::databasePassphrase(), 0) == SqliteClass::Opened)
        return true;
    return fail(QStringLiteral("cannot open the subject in %1: %2").arg(subjectFolder(), sqlite->lastError()));
}

bool Walk::expect(const QString &what, const QString &sql, const QString &value)
{
    const QString found = scalar(sql);
    say(QStringLiteral("%1: %2").arg(what, found));
    if (found == value)
        return true;
    return fail(QStringLiteral("%1 reads %2, not %3").arg(what, found, value));
}

bool Walk::repairOnAFullDisk()
{
    say(QStringLiteral("repair on a disk with no room for a copy of the bank"));
    QSqlQuery pad(QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false));
    if (!pad.exec(QStringLiteral("create table walkPadding(b)")) ||
        !pad.exec(QStringLiteral("insert into walkPadding values(zeroblob(%1))").arg(kPaddingBytes)))
        return fail(QStringLiteral("the bank could not be grown for the full disk"));
    m_dialog = new DataRecoveryWidget;
    m_dialog->setSkinColor(PublicData::getPublicData()->skinColor);
    m_dialog->show();
    if (!QTest::qWaitForWindowExposed(m_dialog))
        return fail(QStringLiteral("the dialog did not show"));
    bool ended = false;
    {
        FileSizeLimit fullDisk(kFullDiskBytes);
        if (!fullDisk.active())
            return fail(QStringLiteral("the full disk could not be set up"));
        QTest::mouseClick(m_dialog->findChild<QPushButton *>(QStringLiteral("pushButton_startdatarecovery")),
                          Qt::LeftButton);
        ended = QTest::qWaitFor([&] { return buttonText() == QStringLiteral("重新尝试"); }, kRepairMs);
    }
    save(m_dialog, QStringLiteral("00-full-disk.png"));
    say(QStringLiteral("status: %1").arg(status()));
    const QString told = status();
    m_dialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The closed dialog opened the bank again, on a new connection.
    QSqlQuery unpad(QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false));
    if (!unpad.exec(QStringLiteral("drop table walkPadding")))
        return fail(QStringLiteral("the bank's padding could not be dropped"));
    if (!ended)
        return fail(QStringLiteral("the repair on a full disk did not end: %1").arg(told));
    if (!told.startsWith(QStringLiteral("数据修复失败:")) || !told.endsWith(QStringLiteral("(磁盘空间不足)")))
        return fail(QStringLiteral("the repair on a full disk does not say why: %1").arg(told));
    return true;
}

bool Walk::repair()
{
    m_dialog = new DataRecoveryWidget;
    m_dialog->setSkinColor(PublicData::getPublicData()->skinColor);
    m_dialog->show();
    if (!QTest::qWaitForWindowExposed(m_dialog))
        return fail(QStringLiteral("the dialog did not show"));
    save(m_dialog, QStringLiteral("01-repair-opened.png"));

    // The merge of a small bank is quick: it is held for a moment on its own thread at its
    // second table, so the dialog can be saved while it names the first.
    QAtomicInt tables(0);
    QObject::connect(
        SqliteClass::instance(), &SqliteClass::sendCopyTable, m_dialog,
        [&tables] {
            if (tables.fetchAndAddOrdered(1) == 1)
                QThread::msleep(kMergeHoldMs);
        },
        Qt::DirectConnection);
    bool merging = false;
    const auto saveMerging = [&] {
        if (merging || tables.loadAcquire() < 2 || status() == QStringLiteral("开始对比数据库表."))
            return;
        merging = true;
        say(QStringLiteral("merging: %1").arg(status()));
        save(m_dialog, QStringLiteral("02-merging.png"));
        saveScreen(QStringLiteral("02-merging-screen.png"));
    };
    QSignalSpy repaired(m_dialog.data(), &DataRecoveryWidget::sendDataRecovery);
    say(QStringLiteral("start the repair"));
    QTest::mouseClick(m_dialog->findChild<QPushButton *>(QStringLiteral("pushButton_startdatarecovery")),
                      Qt::LeftButton);
    if (!QTest::qWaitFor(
            [&] {
                saveMerging();
                return !repaired.isEmpty() || buttonText() == QStringLiteral("重新尝试");
            },
            kRepairMs))
        return fail(QStringLiteral("the repair did not end: %1").arg(status()));
    save(m_dialog, QStringLiteral("03-repaired.png"));
    say(QStringLiteral("status: %1").arg(status()));
    if (repaired.count() != 1)
        return fail(QStringLiteral("the repair failed: %1").arg(status()));
    if (!merging)
        return fail(QStringLiteral("the merge named no table"));
    if (status() != QStringLiteral("[数据修复完成]正在删除下载的更新文件.") || buttonText() != QStringLiteral("关闭"))
        return fail(QStringLiteral("the finished repair shows \"%1\" and \"%2\"").arg(status(), buttonText()));
    say(QStringLiteral("close, as the main window does before it restarts"));
    m_dialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (m_dialog)
        return fail(QStringLiteral("the closed dialog is still alive"));
    return true;
}

bool Walk::checkAfterRestart()
{
    say(QStringLiteral("open the bank again, as the restarted program does"));
    SqliteClass::instance()->closeDatabase();
    if (!openBank())
        return false;
    if (QFileInfo::exists(QStringLiteral("DataRecovery")))
        return fail(QStringLiteral("the working folder DataRecovery is still there"));
    if (!QFileInfo(subjectFolder() + QStringLiteral("/images/tu4.png")).isFile())
        return fail(QStringLiteral("the package's new picture tu4.png did not come"));
    if (bytesOf(subjectFolder() + QStringLiteral("/BKMedicalDB.db")) != m_backup)
        return fail(QStringLiteral("the learner's backup changed"));
    return expect(QStringLiteral("new questions"), QString::fromLatin1(kNewQuestions), QStringLiteral("125,126")) &&
           expect(QStringLiteral("answer of question %1").arg(kAnsweredQuestion),
                  QStringLiteral("select userAnswer from tQue where queId = %1").arg(kAnsweredQuestion),
                  QString::fromLatin1(kAnswer)) &&
           expect(QStringLiteral("the bank's check"), QStringLiteral("PRAGMA integrity_check"), QStringLiteral("ok"));
}

int Walk::run()
{
    if (!openBank())
        return 1;
    m_backup = bytesOf(subjectFolder() + QStringLiteral("/BKMedicalDB.db"));
    const bool walked = expect(QStringLiteral("answer of question %1 before").arg(kAnsweredQuestion),
                               QStringLiteral("select userAnswer from tQue where queId = %1").arg(kAnsweredQuestion),
                               QString::fromLatin1(kAnswer)) &&
                        expect(QStringLiteral("new questions before"), QString::fromLatin1(kNewQuestions), QString()) &&
                        repairOnAFullDisk() && repair() && checkAfterRestart();
    delete m_dialog.data();
    SqliteClass::instance()->closeDatabase();
    return walked ? 0 : 1;
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString outputFolder = WalkLog::prepareWalk("repairwalk", argc, argv);
    if (outputFolder.isEmpty())
        return 2;
    PublicData::getPublicData()->applySkin(QString());

    Walk walk(outputFolder);
    return walk.run();
}
