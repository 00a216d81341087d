#pragma once

#include <algorithm>
#include <chrono>

/** Runs work many times and returns the highest rate seen, operationsPerRun
    per run: preemption on a shared machine can only make a run slower, so
    the fastest run is the one closest to what the core can do. */
template <typename Work>
double bestRate (double operationsPerRun, Work&& work, int runs = 1000)
{
    double best = 0.0;
    for (int run = 0; run < runs; ++run)
    {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        best = std::max (best, operationsPerRun / elapsed.count());
    }
    return best;
}
