// Restores a bank ten times the large demo bank (500,000 questions by default) from its backup
// through the backup dialog, as the learner does, and prints the restore's time and the longest
// time the window's event loop went without a turn meanwhile, while the window also reads the
// bank every 20 ms as its pages may; beside it, the time the same restore takes when the
// window's thread runs it, which the window waited whole before. Then renames a copy of the
// bank over the open one and prints the same for its opening, the check of every page, as the
// main window runs it and as the window's thread would.
//
//     restorebench [--questions N] [--dir FOLDER] [--rounds N]

#include "DialogButtons.h"
#include "LargeBankRun.h"
#include "Median.h"
#include "WindowStall.h"
#include "core/SecretSettings.h"
#include "db/BankFileTask.h"
#include "db/SqliteClass.h"
#include "home/ConfigDialog.h"
#include "tests/support/OffscreenWithoutDisplay.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace
{
using DialogButtons::buttonOf;
using DialogButtons::visibleConfirmation;

const int kReadEveryMs = 20;

// Reads the bank on the window's thread every kReadEveryMs while it lives, as the pages may.
class WindowReads
{
public:
    WindowReads()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            QString value;
            QString memo;
            SqliteClass::instance()->getSysConfig(QStringLiteral("sysTypeGoods"), value, memo);
        });
        m_timer.start(kReadEveryMs);
    }

private:
    QTimer m_timer;
};

// A restore asked for and confirmed in the dialog, until the dialog tells its end.
bool restoreThroughTheDialog(double &ms, WindowStall &stall)
{
    ConfigDialog dialog;
    dialog.setAttribute(Qt::WA_DeleteOnClose, false);
    dialog.show();
    if (!QTest::qWaitForWindowExposed(&dialog))
        return false;
    auto *status = dialog.findChild<QLabel *>(QStringLiteral("label_text"));
    bool restored = false;
    QObject::connect(&dialog, &ConfigDialog::restored, [&restored] { restored = true; });
    QTest::mouseClick(buttonOf(&dialog, "pushButton_Reduction"), Qt::LeftButton);
    ChoiceDialog *confirm = visibleConfirmation();
    if (!confirm)
        return false;
    QElapsedTimer timer;
    timer.start();
    const WindowReads reads;
    stall = longestStall([&](QEventLoop &loop) {
        QTest::mouseClick(buttonOf(confirm, "pushButton_save"), Qt::LeftButton);
        auto *look = new QTimer(&loop);
        QObject::connect(look, &QTimer::timeout, [&] {
            if (restored || status->text().startsWith(QStringLiteral("还原失败")))
                loop.quit();
        });
        look->start(5);
    });
    ms = timer.nsecsElapsed() / 1e6;
    if (!restored)
        std::fprintf(stderr, "the restore failed: %s\n", qPrintable(status->text()));
    return restored;
}

// A copy of the bank renamed over it, as another program does.
bool renameCopyOver(const QString &bankPath)
{
    const QString copy = bankPath + QStringLiteral(".other");
    QFile::remove(copy);
    return QFile::copy(bankPath, copy) &&
           std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(bankPath).constData()) == 0;
}

bool timeReplacedBank(const QString &bankPath)
{
    SqliteClass *sqlite = SqliteClass::instance();
    if (!renameCopyOver(bankPath))
        return false;
    QElapsedTimer timer;
    timer.start();
    if (sqlite->openReplacingBankFile() != 0)
        return false;
    std::printf("opening a bank renamed over the open one on the window's thread: %8.1f ms, all of it a stall\n",
                timer.nsecsElapsed() / 1e6);
    if (!renameCopyOver(bankPath))
        return false;
    int result = -1;
    timer.restart();
    const WindowReads reads;
    const WindowStall stall = longestStall([&](QEventLoop &loop) {
        BankFileTask *task = BankFileTask::openReplacingFile();
        QObject::connect(task, &BankFileTask::finished, [&](int opened) {
            result = opened;
            loop.quit();
        });
    });
    std::printf("opening it as the main window does:                            %8.1f ms, longest window stall "
                "%6.1f ms at %.0f ms\n",
                timer.nsecsElapsed() / 1e6, stall.longestMs, stall.atMs);
    return result == 0;
}
} // namespace

int main(int argc, char *argv[])
{
    useOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    LargeBankRun run(1, 10 * DemoBankGenerator::kLargeQuestionCount);
    run.process(app);
    const QString folder = run.bankFolder();
    SqliteClass *sqlite = SqliteClass::instance();
    if (folder.isEmpty() ||
        sqlite->openDatabase(folder, SecretSettings::databasePassphrase(), 0) != SqliteClass::Opened) {
        std::fprintf(stderr, "cannot open the bank: %s\n", qPrintable(sqlite->lastError()));
        return 1;
    }
    const QString bankPath = QDir(folder).filePath(QStringLiteral("MedicalDB.db"));
    const QString backupPath = ConfigDialog::backupPath();
    if (!QFileInfo::exists(backupPath) && sqlite->backupDatabase(backupPath) != 0) {
        std::fprintf(stderr, "cannot back the bank up: %s\n", qPrintable(sqlite->lastError()));
        return 1;
    }
    std::printf("bank of %s questions, %.1f MiB\n", qPrintable(run.value("questions")),
                QFileInfo(bankPath).size() / 1048576.0);
    const WindowStall idle = longestStall([](QEventLoop &loop) { QTimer::singleShot(2000, &loop, &QEventLoop::quit); });
    std::printf("idle event loop for 2 s: longest window stall %6.1f ms\n", idle.longestMs);

    QList<double> onWindowThread, throughDialog, stalls;
    for (int round = 0; round < run.rounds(); ++round) {
        QElapsedTimer timer;
        timer.start();
        if (sqlite->restoreDatabase(backupPath) != 0) {
            std::fprintf(stderr, "the restore failed: %s\n", qPrintable(sqlite->lastError()));
            return 1;
        }
        onWindowThread << timer.nsecsElapsed() / 1e6;
        double ms = 0;
        WindowStall stall;
        if (!restoreThroughTheDialog(ms, stall))
            return 1;
        throughDialog << ms;
        stalls << stall.longestMs;
        std::printf("round %d: restore on the window's thread %8.1f ms; through the dialog %8.1f ms, longest "
                    "window stall %6.1f ms at %.0f ms\n",
                    round + 1, onWindowThread.last(), ms, stall.longestMs, stall.atMs);
        std::fflush(stdout);
    }
    std::printf("median: restore on the window's thread %.1f ms, all of it a stall; through the dialog %.1f ms, "
                "longest window stall %.1f ms\n",
                median(onWindowThread), median(throughDialog), median(stalls));
    std::fflush(stdout);
    if (!timeReplacedBank(bankPath)) {
        std::fprintf(stderr, "the bank renamed over the open one did not open: %s\n", qPrintable(sqlite->lastError()));
        return 1;
    }
    sqlite->closeDatabase();
    return 0;
}
