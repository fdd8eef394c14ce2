#ifndef TASKRECORDER_H
#define TASKRECORDER_H

#include "db/DataToUiThreadClass.h"
#include "support/EventWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

// Plays the screen that owns a DataToUiThreadClass: it listens to every signal of the
// thread object, writes one line per signal ("sendErrorQuestion row", "sendTalkError
// r=0", "sendQuestion r=0 n=3", ...) and deletes each record it receives, as the screen
// that owns them does. For each line it also notes how it arrived: in which turn of the
// event loop and whether the task was still running. Header only: just the tests that
// link the database library use it.
class TaskRecorder : public QObject
{
public:
    struct Arrival
    {
        // The thread object's queued calls received so far: lines of one turn share it.
        int turn;
        bool whileRunning;
    };

    explicit TaskRecorder(DataToUiThreadClass *thread)
        : m_thread(thread)
    {
        using T = DataToUiThreadClass;
        thread->installEventFilter(this);
        const auto finished = [this](const char *name) {
            return [this, name](int result) { note(QStringLiteral("%1 r=%2").arg(name).arg(result)); };
        };
        connect(thread, &T::sendQuestion, this, [this](int result, QList<MainQuestion *> list) {
            note(QStringLiteral("sendQuestion r=%1 n=%2").arg(result).arg(list.size()));
            take(list);
        });
        connect(thread, QOverload<int>::of(&T::sendErrorQuestion), this, finished("sendErrorQuestion"));
        connect(thread, &T::sendMarkQuestion, this, finished("sendMarkQuestion"));
        connect(thread, QOverload<int>::of(&T::sendNoteQuestion), this, finished("sendNoteQuestion"));
        connect(thread, QOverload<int>::of(&T::sendNewKnowQuestion), this, finished("sendNewKnowQuestion"));
        connect(thread, &T::sendFindQuestions, this, finished("sendFindQuestions"));
        connect(thread, &T::sendTalkError, this, finished("sendTalkError"));
        connect(thread, &T::sendSqliteClass, this, finished("sendSqliteClass"));
        connect(thread, &T::sendFindQuestion, this, [this](SqliteData *hit) { row("sendFindQuestion", hit); });
        connect(thread, &T::sendtQueLogAnswerHistory, this,
                [this](int, SqliteData *record, const QString &, const QString &) {
                    row("sendtQueLogAnswerHistory", record);
                });
        connect(thread, &T::sendAlltCate, this, [this](int level, int, int, QList<SqliteData *> list) {
            note(QStringLiteral("sendAlltCate %1").arg(level));
            take(list);
        });
        connect(thread, &T::sendTaskError, this, [this](int, const QString &error) {
            note(QStringLiteral("sendTaskError"));
            m_errors.append(error);
        });
        connect(thread, &T::sendQuestionTest, this, [this](QList<MainQuestion *> list) {
            note(QStringLiteral("sendQuestionTest n=%1").arg(list.size()));
            take(list);
        });
        connect(thread, &T::sendTalkQuesion, this, [this](int, QList<MainQuestion *> list) {
            note(QStringLiteral("sendTalkQuesion"));
            take(list);
        });
        connect(thread, &T::sendQuickQuestion, this,
                [this](MainQuestion *record) { row("sendQuickQuestion", record); });
        connect(thread, &T::sendQuestionBycateIdBycount, this, [this](QList<MainQuestion *> list, int, int) {
            note(QStringLiteral("sendQuestionBycateIdBycount n=%1").arg(list.size()));
            take(list);
        });
        connect(thread, QOverload<int, MainQuestion *>::of(&T::sendNewKnowQuestion), this,
                [this](int, MainQuestion *record) { row("sendNewKnowQuestion", record); });
        connect(thread, &T::sendCollectoQuestion, this,
                [this](int, MainQuestion *record) { row("sendCollectoQuestion", record); });
        connect(thread, QOverload<int, MainQuestion *>::of(&T::sendErrorQuestion), this,
                [this](int, MainQuestion *record) { row("sendErrorQuestion", record); });
        connect(thread, QOverload<int, MainQuestion *>::of(&T::sendNoteQuestion), this,
                [this](int, MainQuestion *record) { row("sendNoteQuestion", record); });
        connect(thread, &T::sendClearQuestions, this, [this](int, int) { note(QStringLiteral("sendClearQuestions")); });
        connect(thread, &T::sendCopyTable, this, [this](int, int, const QString &text) {
            note(QStringLiteral("sendCopyTable"));
            m_progress.append(text);
        });
    }

    // Starts the task and returns once the thread ended and everything it sent was received.
    bool runToEnd(unsigned long timeoutMs = kEventWaitMs)
    {
        m_thread->start(QThread::InheritPriority);
        if (!m_thread->wait(timeoutMs))
            return false;
        QCoreApplication::sendPostedEvents(m_thread, QEvent::MetaCall);
        return true;
    }

    // Starts the task and turns the event loop, as a screen's does, until the thread ended
    // and everything it sent was received: the thread's end is queued after its last signal.
    bool runInEventLoop(int timeoutMs = kEventWaitMs)
    {
        QEventLoop loop;
        connect(m_thread, &QThread::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(timeoutMs, &loop, [&loop] { loop.exit(1); });
        m_thread->start(QThread::InheritPriority);
        return loop.exec() == 0;
    }

    void clear()
    {
        m_lines.clear();
        m_arrivals.clear();
        m_errors.clear();
        m_progress.clear();
        m_records.clear();
    }

    // The lines with runs of equal lines written once as "line*count".
    QStringList summary() const
    {
        QStringList result;
        for (int i = 0; i < m_lines.size();) {
            int j = i + 1;
            while (j < m_lines.size() && m_lines.at(j) == m_lines.at(i))
                ++j;
            result.append(j - i > 1 ? QStringLiteral("%1*%2").arg(m_lines.at(i)).arg(j - i) : m_lines.at(i));
            i = j;
        }
        return result;
    }
    QStringList lines() const { return m_lines; }
    // One per line.
    QList<Arrival> arrivals() const { return m_arrivals; }
    QStringList errors() const { return m_errors; }
    QStringList progress() const { return m_progress; }
    // Every record received, by address, before it was deleted.
    QList<const void *> records() const { return m_records; }
    // Called with each record just before it is deleted.
    std::function<void(const void *)> onRecord;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_thread && event->type() == QEvent::MetaCall)
            ++m_turn;
        return QObject::eventFilter(watched, event);
    }

private:
    void note(const QString &line)
    {
        m_lines.append(line);
        m_arrivals.append({m_turn, m_thread->isRunning()});
    }
    template <typename Record> void row(const char *name, Record *record)
    {
        note(QStringLiteral("%1 row").arg(name));
        take(QList<Record *>{record});
    }
    template <typename Record> void take(const QList<Record *> &records)
    {
        for (Record *record : records) {
            m_records.append(record);
            if (onRecord)
                onRecord(record);
            delete record;
        }
    }

    DataToUiThreadClass *m_thread;
    int m_turn = 0;
    QStringList m_lines;
    QList<Arrival> m_arrivals;
    QStringList m_errors;
    QStringList m_progress;
    QList<const void *> m_records;
};

#endif // TASKRECORDER_H
