#include "EngineCallLock.h"

#include <sqlite3.h>

EngineCallLock::EngineCallLock(sqlite3 *connection)
    : m_mutex(connection ? sqlite3_db_mutex(connection) : nullptr)
{
    // A connection opened without the engine's serialized mode has no mutex; a null one is no lock.
    sqlite3_mutex_enter(m_mutex);
}

EngineCallLock::~EngineCallLock()
{
    sqlite3_mutex_leave(m_mutex);
}
