#pragma once

#include "CoreClock.h"
#include "MultiplyAddThroughput.h"
#include "NetworkBenchmarkNames.h"

#include <map>

/** What this machine can do, measured once before the benchmarks run: its
    core clock and, per kernel path, the multiply-adds its vector unit starts
    per cycle; from them, the fewest cycles a network step can take. */
struct MachineFigures
{
    CoreClock clock;
    std::map<scorvane::LstmKernelPath, double> multiplyAddsPerCycle;

    static MachineFigures measure()
    {
        MachineFigures figures;
        figures.clock = CoreClock::measure();
        for (auto path : networkKernelPaths)
            figures.multiplyAddsPerCycle[path] = MultiplyAddThroughput::perCycle (path, figures.clock.hz);
        return figures;
    }

    /** A step's multiply-adds at the path's measured rate, in cycles; 0 when unmeasured. */
    double floorCycles (scorvane::LstmKernelPath path) const
    {
        const auto found = multiplyAddsPerCycle.find (path);
        return found == multiplyAddsPerCycle.end() || found->second <= 0.0 ? 0.0 : multiplyAddsPerStep / found->second;
    }

    double floorNanoseconds (scorvane::LstmKernelPath path) const
    {
        return clock.hz > 0.0 ? floorCycles (path) / clock.hz * 1.0e9 : 0.0;
    }

    double cycles (double nanoseconds) const { return nanoseconds * clock.hz * 1.0e-9; }

    /** One step: 160 gate rows x (40 hidden + 1 input) multiply-adds, plus 40
        in the dense layer. */
    static constexpr double multiplyAddsPerStep = 160.0 * 41.0 + 40.0;
};
