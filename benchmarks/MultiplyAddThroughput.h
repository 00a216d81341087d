#pragma once

#include "neural/LstmKernel.h"

/** How many float multiply-adds per cycle a kernel path's vector unit can
    start, measured with independent accumulators (twelve: more than any
    current core's multiply-add latency times its number of pipes), so that
    only the pipes limit it. The SSE2 paths have no fused multiply-add: for
    them a multiply-add is a multiply and an add, and the figure is how many
    such pairs the core starts per cycle. */
struct MultiplyAddThroughput
{
    /** Multiply-adds per cycle at clockHz for the path's vector width, or 0
        where this build or CPU lacks the path. */
    static double perCycle (scorvane::LstmKernelPath path, double clockHz);

    /** The vectors (of the path's width) started per cycle. */
    static double vectorsPerCycle (scorvane::LstmKernelPath path, double clockHz);

    /** Multiply-adds per cycle (in vectors) when each one takes its weight
        from memory, streaming through a network's 26 KB of weights as a step
        does: what the core's first-level cache can feed to the multiply-add
        pipes. Where that is below vectorsPerCycle, it bounds a step that
        reads each weight once. 0 where unmeasured (the SSE2 paths). */
    static double streamedVectorsPerCycle (scorvane::LstmKernelPath path, double clockHz);

    static int lanes (scorvane::LstmKernelPath path) noexcept;
};
