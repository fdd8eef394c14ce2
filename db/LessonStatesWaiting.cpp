#include "LessonStatesWaiting.h"

#include <utility>

LessonStatesWaiting *LessonStatesWaiting::instance()
{
    // Never deleted: a row may still go after the application object.
    static LessonStatesWaiting *const states = new LessonStatesWaiting;
    return states;
}

LessonStatesWaiting::LessonStatesWaiting(QObject *parent)
    : QObject(parent)
{
}

void LessonStatesWaiting::add(const QObject *row, const std::function<void()> &giveUp)
{
    m_waiting.insert(row, giveUp);
    emit waitingChanged();
}

void LessonStatesWaiting::remove(const QObject *row)
{
    if (m_waiting.remove(row) > 0)
        emit waitingChanged();
}

int LessonStatesWaiting::waitingCount() const
{
    return m_waiting.size();
}

void LessonStatesWaiting::setEndWaiting(bool on)
{
    m_endWaiting = on;
    if (on)
        m_endGaveUp = false;
}

bool LessonStatesWaiting::isEndWaiting() const
{
    return m_endWaiting;
}

int LessonStatesWaiting::giveUpAll()
{
    m_endGaveUp = true;
    // A row that gives up its state removes it: the list is taken first.
    const QHash<const QObject *, std::function<void()>> givenUp = std::move(m_waiting);
    m_waiting.clear();
    for (const std::function<void()> &giveUp : givenUp)
        giveUp();
    return givenUp.size();
}

bool LessonStatesWaiting::endGaveUp() const
{
    return m_endGaveUp;
}
