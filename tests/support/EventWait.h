#ifndef EVENTWAIT_H
#define EVENTWAIT_H

// How long a test waits, at the most, for what another process, thread, timer or window
// brings about. Every such wait ends on the event itself; the bound only turns a fault into
// a failure instead of a hang. It lies far above anything a machine loaded with builds and
// a second run of the tests has been seen to need, and under a class's time limit in ctest.
constexpr int kEventWaitMs = 120000;

#endif
