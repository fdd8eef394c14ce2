#ifndef ELAPSEDCLOCK_H
#define ELAPSEDCLOCK_H

#include <QString>

// The elapsed-time clock of the practice pages, advanced once a second by the page's timer
// and shown as "hh:mm:ss"; hours keep counting past 99.
class ElapsedClock
{
public:
    void tick();
    QString text() const;

private:
    int seconds = 0;
    int minutes = 0;
    int hours = 0;
};

#endif // ELAPSEDCLOCK_H
