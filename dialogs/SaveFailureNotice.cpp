#include "SaveFailureNotice.h"

#include "core/FailureLog.h"
#include "db/AnswerSaveQueue.h"
#include "db/SaveFailureCause.h"
#include "dialogs/MyMessageBox.h"
#include "dialogs/PassingNotice.h"

#include <QEventLoop>
#include <QPointer>
#include <QSet>

#include <array>
#include <bitset>

namespace
{
std::bitset<SaveFailureNotice::KindCount> &namedAtStart()
{
    static std::bitset<SaveFailureNotice::KindCount> kinds;
    return kinds;
}

// The notice of a kind while it is open, with what it tells of.
struct OpenNotice
{
    QPointer<MyMessageBox> box;
    // The items not kept and not saved since.
    QSet<int> unsaved;
    // A failure that named no item: the notice stays true.
    bool unnamed = false;
};

std::array<OpenNotice, SaveFailureNotice::KindCount> &openNotices()
{
    static std::array<OpenNotice, SaveFailureNotice::KindCount> notices;
    return notices;
}

// What was not kept, per kind.
QString notKept(SaveFailureNotice::Kind kind)
{
    switch (kind) {
    case SaveFailureNotice::Answer:
        return QStringLiteral("答案没有保存");
    case SaveFailureNotice::Note:
        return QStringLiteral("笔记没有保存");
    case SaveFailureNotice::Favourite:
        return QStringLiteral("收藏没有保存");
    case SaveFailureNotice::Clearing:
        return QStringLiteral("记录没有清除完");
    case SaveFailureNotice::Report:
        return QStringLiteral("考试报告没有保存");
    case SaveFailureNotice::ExamSetting:
        return QStringLiteral("模拟考试设置没有保存");
    case SaveFailureNotice::ExamDate:
        return QStringLiteral("考试日期没有保存");
    case SaveFailureNotice::LessonState:
        return QStringLiteral("课程的下载和播放进度没有保存");
    case SaveFailureNotice::OutboxLine:
        return QStringLiteral("待发送的内容没有保存");
    case SaveFailureNotice::KindCount:
        break;
    }
    return QString();
}
} // namespace

QString SaveFailureNotice::message(Kind kind, const QString &engineText)
{
    return QStringLiteral("%1:%2.").arg(notKept(kind), SaveFailureCause::ofEngineText(engineText));
}

void SaveFailureNotice::failed(Kind kind, const QString &engineText, const QWidget *opener, int item)
{
    // One line: the engine's own report, and what the learner is or was told of it.
    FailureLog::write(QStringLiteral("%1 (%2)").arg(engineText, message(kind, engineText)));
    tell(kind, engineText, opener, item);
}

void SaveFailureNotice::tell(Kind kind, const QString &engineText, const QWidget *opener, int item)
{
    if (namedAtStart().test(kind))
        return;
    OpenNotice &open = openNotices()[kind];
    // A notice closed a moment ago is gone for the learner, deleted or not; one that waits for a
    // question to be answered tells of this one too.
    if (!isShowing(kind)) {
        open = OpenNotice();
        open.box = PassingNotice::show(QStringLiteral("saveFailureMessageBox"), message(kind, engineText), opener);
    }
    // A failure while the notice is open: it says so already, and tells of this one too.
    if (item == NoItem)
        open.unnamed = true;
    else
        open.unsaved.insert(item);
}

bool SaveFailureNotice::isShowing(Kind kind)
{
    return PassingNotice::isOpen(openNotices()[kind].box);
}

void SaveFailureNotice::waitUntilRead(Kind kind)
{
    if (!isShowing(kind))
        return;
    MyMessageBox *notice = openNotices()[kind].box;
    QEventLoop closed;
    QObject::connect(notice, &QDialog::finished, &closed, &QEventLoop::quit);
    QObject::connect(notice, &QObject::destroyed, &closed, &QEventLoop::quit);
    closed.exec();
}

void SaveFailureNotice::succeeded(Kind kind, int item)
{
    namedAtStart().reset(kind);
    OpenNotice &open = openNotices()[kind];
    if (item == NoItem || !isShowing(kind) || !open.unsaved.remove(item))
        return;
    if (open.unsaved.isEmpty() && !open.unnamed)
        open.box->close();
}

void SaveFailureNotice::toldAlready(std::initializer_list<Kind> kinds)
{
    for (const Kind kind : kinds)
        namedAtStart().set(kind);
}

void SaveFailureNotice::forgetTold()
{
    namedAtStart().reset();
}

void SaveFailureNotice::followAnswerQueue()
{
    static bool following = false;
    if (following)
        return;
    following = true;
    AnswerSaveQueue *queue = AnswerSaveQueue::instance();
    // The queue's thread logged what it gave up or left out.
    QObject::connect(queue, &AnswerSaveQueue::queuedSaveStored, queue, [](int queId) { succeeded(Answer, queId); });
    QObject::connect(queue, &AnswerSaveQueue::queuedSaveFailed, queue,
                     [](int queId, quint64, const QString &failure) { tell(Answer, failure, nullptr, queId); });
    QObject::connect(queue, &AnswerSaveQueue::queuedSaveLeftOut, queue,
                     [](int queId, quint64, const QString &why) { tell(Answer, why, nullptr, queId); });
}
