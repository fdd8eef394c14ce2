#ifndef ENGINECALLLOCK_H
#define ENGINECALLLOCK_H

struct sqlite3;
struct sqlite3_mutex;

// Holds a connection's own engine mutex from a call until its error has been read. The
// threads share one connection, and the engine keeps one error per connection: without it a
// statement of another thread that steps in between (a read handing over its next row) puts
// its own result there, and a write that met another program's lock would read "another row
// available" as its cause. The mutex is recursive, so the call takes it again freely.
class EngineCallLock
{
public:
    // Nothing is held for a null connection.
    explicit EngineCallLock(sqlite3 *connection);
    ~EngineCallLock();
    EngineCallLock(const EngineCallLock &) = delete;
    EngineCallLock &operator=(const EngineCallLock &) = delete;

private:
    sqlite3_mutex *const m_mutex;
};

#endif // ENGINECALLLOCK_H
