#pragma once

#include <string>

/** The core's clock while busy, measured rather than read from the system
    (which reports a nominal or base clock, not what a loaded core runs at). */
struct CoreClock
{
    /** Timed with a chain of dependent 64-bit integer multiplies, 3 cycles
        each on every x86-64 core since 2008, Intel and AMD (a chain of
        additions is no clock: recent Intel cores run several per cycle). */
    double hz = 0.0;

    /** The latency of one vector multiply-add at that clock, from a second,
        dependent chain: a whole number (4 or 5 cycles on current cores)
        confirms the clock; anything else means the measurement is off. */
    double multiplyAddLatencyCycles = 0.0;

    bool isConfirmed() const noexcept;

    /** The best of many short runs of each chain, so that preemption on a
        shared machine does not lower it; all zero off x86-64. */
    static CoreClock measure();

    /** The "model name" line of /proc/cpuinfo, or "unknown". */
    static std::string cpuModel();

    /** The clock the system reports ("cpu MHz" of /proc/cpuinfo), in Hz, or 0. */
    static double reportedHz();
};
