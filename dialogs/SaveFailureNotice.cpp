#include "SaveFailureNotice.h"

#include "core/FailureLog.h"
#include "db/SaveFailureCause.h"
#include "dialogs/MyMessageBox.h"
#include "dialogs/PassingNotice.h"

#include <QEventLoop>
#include <QPointer>

#include <array>
#include <bitset>

namespace
{
std::bitset<SaveFailureNotice::KindCount> &namedAtStart()
{
    static std::bitset<SaveFailureNotice::KindCount> kinds;
    return kinds;
}

// The notice of each kind while it is open.
std::array<QPointer<MyMessageBox>, SaveFailureNotice::KindCount> &openNotices()
{
    static std::array<QPointer<MyMessageBox>, SaveFailureNotice::KindCount> notices;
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

void SaveFailureNotice::failed(Kind kind, const QString &engineText, const QWidget *opener)
{
    // One line: the engine's own report, and what the learner is or was told of it.
    FailureLog::write(QStringLiteral("%1 (%2)").arg(engineText, message(kind, engineText)));
    tell(kind, engineText, opener);
}

void SaveFailureNotice::tell(Kind kind, const QString &engineText, const QWidget *opener)
{
    if (namedAtStart().test(kind) || openNotices()[kind])
        return;
    openNotices()[kind] =
        PassingNotice::show(QStringLiteral("saveFailureMessageBox"), message(kind, engineText), opener);
}

bool SaveFailureNotice::isShowing(Kind kind)
{
    const MyMessageBox *notice = openNotices()[kind];
    return notice && notice->isVisible();
}

void SaveFailureNotice::waitUntilRead(Kind kind)
{
    if (!isShowing(kind))
        return;
    MyMessageBox *notice = openNotices()[kind];
    QEventLoop closed;
    QObject::connect(notice, &QDialog::finished, &closed, &QEventLoop::quit);
    QObject::connect(notice, &QObject::destroyed, &closed, &QEventLoop::quit);
    closed.exec();
}

void SaveFailureNotice::succeeded(Kind kind)
{
    namedAtStart().reset(kind);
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
