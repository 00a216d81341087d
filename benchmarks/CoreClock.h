#pragma once

#include <string>

/** What the benchmarks need to turn nanoseconds into core cycles. */
struct CoreClock
{
    /** The core's clock while busy, measured with a chain of dependent integer
        additions (one cycle each on every x86-64 core of the last decade);
        0 where that cannot be measured. The best of many short runs, so that
        preemption on a shared machine does not lower it. */
    static double measureHz();

    /** The "model name" line of /proc/cpuinfo, or "unknown". */
    static std::string cpuModel();
};
