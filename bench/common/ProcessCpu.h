#pragma once
// The CPU time of the whole process in ms, every thread's (the engine's, SQLite's, the
// fetch's helpers): the work a measurement caused, less swayed than the clock by other
// programs on a shared machine.
#include <ctime>

namespace orven::pomiary {

inline double processCpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

} // namespace orven::pomiary
