#include "NetworkSummaryReporter.h"

#include "CoreClock.h"
#include "NetworkBenchmarkNames.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// One step: 160 gate rows x (40 hidden + 1 input) multiply-adds, plus 40 in
// the dense layer; two 8-lane FMA units do 16 per cycle.
constexpr double multiplyAddsPerSample = 160.0 * 41.0 + 40.0;
constexpr double arithmeticFloorCycles = multiplyAddsPerSample / 16.0;
constexpr double requiredSpeedUpOverEigen = 1.6;
constexpr double allowedTimesFloor = 2.0;
} // namespace

NetworkSummaryReporter::NetworkSummaryReporter (double clockHz) : coreClockHz (clockHz) {}

void NetworkSummaryReporter::ReportRuns (const std::vector<Run>& runs)
{
    for (const auto& run : runs)
    {
        const auto isWholeRun = run.run_type == Run::RT_Iteration;
        if (run.error_occurred || ! (isWholeRun || run.aggregate_name == "min"))
            continue;

        const auto nanoseconds = run.GetAdjustedCPUTime() * 1.0e9 / benchmark::GetTimeUnitMultiplier (run.time_unit);
        auto& best = cpuNanosecondsPerIteration[run.run_name.str()];
        best = best > 0.0 ? std::fmin (best, nanoseconds) : nanoseconds;
    }
    ConsoleReporter::ReportRuns (runs);
}

double NetworkSummaryReporter::nanosecondsPerSample (const std::string& benchmarkName) const
{
    const auto found = cpuNanosecondsPerIteration.find (benchmarkName);
    return found == cpuNanosecondsPerIteration.end() ? 0.0 : found->second / networkBlockSize;
}

void NetworkSummaryReporter::printStep (const char* label, const std::string& benchmarkName) const
{
    const auto nanoseconds = nanosecondsPerSample (benchmarkName);
    if (nanoseconds <= 0.0)
        return;

    const auto cycles = nanoseconds * coreClockHz * 1.0e-9;
    std::printf ("  %-34s %8.1f ns/sample  %6.0f cycles/sample  %5.2fx the floor\n",
                 label, nanoseconds, cycles, cycles / arithmeticFloorCycles);
}

/** A two-channel benchmark: per stereo sample, per network step (half of it),
    and how the network step compares with one step of the Eigen reference. */
void NetworkSummaryReporter::printStereoStep (const std::string& label, const std::string& benchmarkName) const
{
    const auto stereoNanoseconds = nanosecondsPerSample (benchmarkName);
    if (stereoNanoseconds <= 0.0)
        return;

    const auto stepCycles = 0.5 * stereoNanoseconds * coreClockHz * 1.0e-9;
    const auto eigenStep = nanosecondsPerSample (networkStepName (eigenName));
    std::printf ("  %-56s %7.1f ns/stereo sample  %6.0f cycles/network step", label.c_str(), stereoNanoseconds, stepCycles);
    if (eigenStep > 0.0)
        std::printf ("  %5.2fx the speed of one Eigen step", eigenStep / (0.5 * stereoNanoseconds));
    std::printf ("\n");
}

void NetworkSummaryReporter::Finalize()
{
    ConsoleReporter::Finalize();

    const auto ranNetworkBenchmarks = std::any_of (cpuNanosecondsPerIteration.begin(), cpuNanosecondsPerIteration.end(),
                                                   [] (const auto& result) { return result.first.rfind ("NetworkStep/", 0) == 0; });
    if (! ranNetworkBenchmarks)
        return;

    std::printf ("\nNetwork step (LSTM 40 + dense, one input, state carried), CPU time, fastest repetition\n");
    std::printf ("  CPU: %s, core clock measured at %.2f GHz\n", CoreClock::cpuModel().c_str(), coreClockHz * 1.0e-9);
    std::printf ("  arithmetic floor: %.0f multiply-adds = %.0f cycles at 16 per cycle (AVX2 FMA on two ports)\n\n",
                 multiplyAddsPerSample, arithmeticFloorCycles);

    for (auto path : networkKernelPaths)
        printStep (("ours, " + kernelPathName (path) + (path == fastestKernelPath() ? " (dispatched)" : "")).c_str(),
                   networkStepName (kernelPathName (path)));
    printStep ("Eigen reference, avx2", networkStepName (eigenName));

    const auto eigen = nanosecondsPerSample (networkStepName (eigenName));
    const auto avx2 = nanosecondsPerSample (networkStepName (kernelPathName (scorvane::LstmKernelPath::avx2)));
    const auto fastest = nanosecondsPerSample (networkStepName (kernelPathName (fastestKernelPath())));

    if (eigen > 0.0 && avx2 > 0.0)
        std::printf ("\n  speed-up over Eigen, same instruction set (avx2): %.2fx  (target %.1fx: %s)\n",
                     eigen / avx2, requiredSpeedUpOverEigen, eigen / avx2 >= requiredSpeedUpOverEigen ? "met" : "NOT met");
    if (eigen > 0.0 && fastest > 0.0)
        std::printf ("  speed-up over Eigen, dispatched path (%s): %.2fx\n", kernelPathName (fastestKernelPath()).c_str(), eigen / fastest);
    if (fastest > 0.0 && coreClockHz > 0.0)
    {
        const auto timesFloor = fastest * coreClockHz * 1.0e-9 / arithmeticFloorCycles;
        std::printf ("  dispatched path against the floor: %.2fx  (target <= %.1fx: %s)\n",
                     timesFloor, allowedTimesFloor, timesFloor <= allowedTimesFloor ? "met" : "NOT met");
    }

    const auto dispatched = kernelPathName (fastestKernelPath());
    const auto separate = nanosecondsPerSample (stereoStepName (dispatched));
    const auto paired = nanosecondsPerSample (pairedStereoStepName (dispatched));
    if (separate > 0.0 || paired > 0.0)
    {
        std::printf ("\nTwo channels, one model (left and right network per stereo sample)\n");
        printStereoStep ("ours, one network after the other, " + dispatched, stereoStepName (dispatched));
        for (auto path : networkKernelPaths)
            printStereoStep ("ours, paired on one weight stream, " + kernelPathName (path)
                                 + (path == fastestKernelPath() ? " (dispatched)" : ""),
                             pairedStereoStepName (kernelPathName (path)));
        printStereoStep ("Eigen reference, one after the other", stereoStepName (eigenName));
        if (separate > 0.0 && paired > 0.0)
            std::printf ("  paired against one after the other (%s): %.2fx faster\n", dispatched.c_str(), separate / paired);
    }

    const auto load = cpuNanosecondsPerIteration.find (loadDocumentName);
    if (load != cpuNanosecondsPerIteration.end())
        std::printf ("\n  constructing one RT_LSTM and loading a model document: %.2f ms\n", load->second * 1.0e-6);

    std::fflush (stdout);
}
