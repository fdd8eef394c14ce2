// What a restore costs while it waits for another program: the small demo bank held by another
// process, with its exclusive lock and then with its write lock alone, while the backup dialog
// waits for it as the learner sees it. Prints the processor time per second of this process
// (every thread: the restore's tries and the dialog's bar), the tries made and the keys derived
// meanwhile, and beside them the same dialog idle.
//
//     restorewaitbench [--seconds N]

#include "bench/DialogButtons.h"
#include "bench/SmallBankRun.h"
#include "db/PageCipher.h"
#include "db/SqliteClass.h"
#include "db/VSQLiteCipherDriver.h"
#include "home/ConfigDialog.h"
#include "tests/support/OffscreenWithoutDisplay.h"
#include "tests/support/OtherProgramLock.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <cstdio>

#include <sys/resource.h>

namespace
{
using DialogButtons::buttonOf;
using DialogButtons::visibleConfirmation;

const QString kWaitingText = QStringLiteral("题库正被其他程序占用,等它放开后开始还原.");
const QString kStoppedText = QStringLiteral("还原没有进行:已停止等待,题库没有改动.");

double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Processor ms per second of this process while the event loop runs for `seconds`.
double processorMsPerSecond(int seconds)
{
    const double before = processorSeconds();
    QElapsedTimer clock;
    clock.start();
    // A loop of its own: QTest::qWait wakes every few ms, which would be counted as the dialog's.
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    return (processorSeconds() - before) * 1000.0 / (clock.nsecsElapsed() / 1e9);
}

// A restore confirmed in `dialog` while another program holds the bank as `hold` says: its
// cost over `seconds` of waiting, then the wait stopped. False, and said why, when it did not wait.
bool measureWait(ConfigDialog &dialog, const QString &bankPath, OtherProgramLock::Hold hold, const char *what,
                 int seconds)
{
    OtherProgramLock other(bankPath, hold);
    if (!other.held()) {
        std::fprintf(stderr, "the other program did not take the bank\n");
        return false;
    }
    std::atomic_int tries{0};
    VSQLiteCipherDriver::setLockWaitWatcher([&tries](int) { ++tries; });
    auto *status = dialog.findChild<QLabel *>(QStringLiteral("label_text"));
    QTest::mouseClick(buttonOf(&dialog, "pushButton_Reduction"), Qt::LeftButton);
    ChoiceDialog *confirm = visibleConfirmation();
    if (!confirm)
        return false;
    QTest::mouseClick(buttonOf(confirm, "pushButton_save"), Qt::LeftButton);
    if (!QTest::qWaitFor([&] { return status->text() == kWaitingText; }, 10000)) {
        std::fprintf(stderr, "the restore did not wait: %s\n", qPrintable(status->text()));
        return false;
    }
    const int triesBefore = tries;
    const quint64 keysBefore = PageCipher::derivedKeys();
    const double msPerSecond = processorMsPerSecond(seconds);
    std::printf("restore waiting under another program's %-14s %6.2f ms of processor time per second; "
                "%d tries and %llu keys derived in %d s\n",
                what, msPerSecond, tries - triesBefore,
                static_cast<unsigned long long>(PageCipher::derivedKeys() - keysBefore), seconds);
    std::fflush(stdout);
    QTest::mouseClick(buttonOf(&dialog, "pushButton_stopWaiting"), Qt::LeftButton);
    const bool stopped = QTest::qWaitFor([&] { return status->text() == kStoppedText; }, 10000);
    VSQLiteCipherDriver::setLockWaitWatcher(nullptr);
    return stopped;
}
} // namespace

int main(int argc, char *argv[])
{
    useOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const int secondsAt = arguments.indexOf(QStringLiteral("--seconds"));
    const int seconds =
        secondsAt > 0 && secondsAt + 1 < arguments.size() ? qMax(1, arguments.at(secondsAt + 1).toInt()) : 5;
    SmallBankRun run(arguments, 1);
    if (!run.open())
        return 1;
    SqliteClass *sqlite = SqliteClass::instance();
    if (sqlite->backupDatabase(ConfigDialog::backupPath()) != 0) {
        std::fprintf(stderr, "cannot back the bank up: %s\n", qPrintable(sqlite->lastError()));
        return 1;
    }
    const QString bankPath = QDir(run.folder()).filePath(QStringLiteral("MedicalDB.db"));

    ConfigDialog dialog;
    dialog.setAttribute(Qt::WA_DeleteOnClose, false);
    dialog.show();
    if (!QTest::qWaitForWindowExposed(&dialog))
        return 1;
    // What the first second after showing costs (fonts, the first paints) is no part of idling.
    QTest::qWait(1000);
    std::printf("the backup dialog idle:                                %6.2f ms of processor time per second\n",
                processorMsPerSecond(seconds));
    if (!measureWait(dialog, bankPath, OtherProgramLock::WholeBank, "exclusive lock:", seconds) ||
        !measureWait(dialog, bankPath, OtherProgramLock::WritesOnly, "write lock:", seconds))
        return 1;
    sqlite->closeDatabase();
    return 0;
}
