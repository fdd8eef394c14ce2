/*
 * Holds one waiting notice in a function-static guarded pointer. The first show connects once to
 * the report queue. After that, waiting changes rewrite the open notice, a stored report counts as
 * a Report save made, and a failed report closes the notice and goes to SaveFailureNotice.
 */
#include "ReportWaitingNotice.h"

#include "db/ReportSaveQueue.h"
#include "dialogs/MyMessageBox.h"
#include "dialogs/PassingNotice.h"
#include "dialogs/SaveFailureNotice.h"

#include <QPointer>

namespace
{
QPointer<MyMessageBox> &openNotice()
{
    static QPointer<MyMessageBox> notice;
    return notice;
}

void bringUpToDate()
{
    // Nothing to refresh once the notice is gone, though the queue's signals keep arriving.
    if (!openNotice())
        return;
    ReportSaveQueue *queue = ReportSaveQueue::instance();
    openNotice()->setMessage(ReportWaitingNotice::message(queue->waitingCount(), queue->keptOnDisk()));
}

void followQueue()
{
    // The connections are made only once, however often show is called.
    static bool following = false;
    if (following)
        return;
    following = true;
    ReportSaveQueue *queue = ReportSaveQueue::instance();
    QObject::connect(queue, &ReportSaveQueue::waitingChanged, queue, &bringUpToDate);
    QObject::connect(queue, &ReportSaveQueue::reportStored, queue,
                     [] { SaveFailureNotice::succeeded(SaveFailureNotice::Report); });
    // The failure's own notice tells what became of it; the queue's thread logged it.
    QObject::connect(queue, &ReportSaveQueue::reportFailed, queue, [](int, const QString &failure) {
        if (openNotice())
            openNotice()->close();
        SaveFailureNotice::tell(SaveFailureNotice::Report, failure);
    });
}
} // namespace

void ReportWaitingNotice::show(const QWidget *opener)
{
    followQueue();
    // A notice that still exists but no longer shows or waits counts as gone, so a new one
    // replaces it.
    if (!openNotice() || !PassingNotice::isOpen(openNotice())) {
        ReportSaveQueue *queue = ReportSaveQueue::instance();
        openNotice() = PassingNotice::show(QStringLiteral("reportWaitingMessageBox"),
                                           message(queue->waitingCount(), queue->keptOnDisk()), opener);
        return;
    }
    bringUpToDate();
}

QString ReportWaitingNotice::message(int waiting, bool keptOnDisk)
{
    if (waiting == 0)
        return QStringLiteral("考试报告已保存,可以在报表里查看.");
    const QString waits =
        QStringLiteral("题库正被其他程序占用,%1份考试报告等它放开后存入,\n存好后可以在报表里查看.").arg(waiting);
    if (keptOnDisk)
        return waits;
    // Without a disk copy, a second paragraph repeats the count as reports that would be lost.
    return waits + QStringLiteral("\n等待保存的考试报告没能写入磁盘,\n题库放开前程序结束的话这%1份考试报告会丢失.")
                       .arg(waiting);
}
