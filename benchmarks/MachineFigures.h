#pragma once

#include "CoreClock.h"
#include "MultiplyAddThroughput.h"
#include "NetworkBenchmarkNames.h"

#include <map>

/** What this machine can do, measured once before the benchmarks run: its
    core clock and, per kernel path, the multiply-adds its vector unit starts
    per cycle, from registers and with the weights streamed from cache; from
    them, the fewest cycles a network step can take. */
struct MachineFigures
{
    CoreClock clock;
    std::map<scorvane::LstmKernelPath, double> multiplyAddsPerCycle;
    std::map<scorvane::LstmKernelPath, double> streamedMultiplyAddsPerCycle;

    static MachineFigures measure()
    {
        MachineFigures figures;
        figures.clock = CoreClock::measure();
        for (auto path : networkKernelPaths)
        {
            figures.multiplyAddsPerCycle[path] = MultiplyAddThroughput::perCycle (path, figures.clock.hz);
            figures.streamedMultiplyAddsPerCycle[path] = MultiplyAddThroughput::streamedVectorsPerCycle (path, figures.clock.hz)
                                                         * MultiplyAddThroughput::lanes (path);
        }
        return figures;
    }

    /** A step's multiply-adds at the path's measured rate, in cycles; 0 when
        unmeasured. The arithmetic floor: what the multiply-add pipes allow. */
    double floorCycles (scorvane::LstmKernelPath path) const { return cyclesAt (multiplyAddsPerCycle, path); }

    /** The same with every weight read from cache once per step (a single
        network's step); 0 when unmeasured. */
    double streamedFloorCycles (scorvane::LstmKernelPath path) const { return cyclesAt (streamedMultiplyAddsPerCycle, path); }

    double floorNanoseconds (scorvane::LstmKernelPath path) const
    {
        return clock.hz > 0.0 ? floorCycles (path) / clock.hz * 1.0e9 : 0.0;
    }

    double cycles (double nanoseconds) const { return nanoseconds * clock.hz * 1.0e-9; }

    static double cyclesAt (const std::map<scorvane::LstmKernelPath, double>& rates, scorvane::LstmKernelPath path)
    {
        const auto found = rates.find (path);
        return found == rates.end() || found->second <= 0.0 ? 0.0 : multiplyAddsPerStep / found->second;
    }

    /** One step: 160 gate rows x (40 hidden + 1 input) multiply-adds, plus 40
        in the dense layer. */
    static constexpr double multiplyAddsPerStep = 160.0 * 41.0 + 40.0;
};
