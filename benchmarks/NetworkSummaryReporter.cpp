/*
 * Keeps the fastest CPU time per benchmark name as Google Benchmark reports its runs, passes every
 * run on to the console reporter, and then, after the console's own finalisation, prints a summary
 * built from those times and the measured MachineFigures. ReportRuns fills the map of times, and
 * every print method reads it through nanoseconds or nanosecondsPerSample, where a name with no
 * time reads as 0. The machine figures are printed first. The single-network and stereo sections
 * are printed only when some NetworkStep/ benchmark ran, and the chain and model-loading lines
 * follow. Each target is checked against a constant and labelled met or NOT met.
 */
#include "NetworkSummaryReporter.h"

#include "NetworkBenchmarkNames.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
using scorvane::LstmKernel;
using scorvane::LstmKernelPath;

// The Eigen time divided by ours, both on avx2, must reach this ratio.
constexpr double requiredSpeedUpOverEigen = 1.6;
// The dispatched path's time per sample may be at most this multiple of its multiply-add floor.
constexpr double allowedTimesFloor = 1.6;
// The chain's block time may be at most this multiple of its networks' floor plus the time the
// other stages take alone.
constexpr double allowedTimesChainBound = 1.25;

const char* verdict (bool met) { return met ? "met" : "NOT met"; }

// Tags the path that fastestKernelPath picks, so the labels show which path actually runs.
std::string dispatchedMark (LstmKernelPath path)
{
    return path == fastestKernelPath() ? " (dispatched)" : "";
}
} // namespace

NetworkSummaryReporter::NetworkSummaryReporter (const MachineFigures& figures) : machine (figures) {}

void NetworkSummaryReporter::ReportRuns (const std::vector<Run>& runs)
{
    for (const auto& run : runs)
    {
        // Only plain iterations and the "min" aggregate are kept; errored runs and other
        // aggregates such as mean or stddev are skipped.
        const auto isWholeRun = run.run_type == Run::RT_Iteration;
        if (run.error_occurred || ! (isWholeRun || run.aggregate_name == "min"))
            continue;

        // The adjusted CPU time is in run.time_unit, and the multiplier gives units per second, so
        // 2.5 in milliseconds becomes 2.5 * 1e9 / 1e3 = 2.5e6 ns.
        const auto time = run.GetAdjustedCPUTime() * 1.0e9 / benchmark::GetTimeUnitMultiplier (run.time_unit);
        // operator[] inserts 0.0 for a new name, so a zero value marks the first result and later
        // repetitions keep the smaller time.
        auto& best = cpuNanosecondsPerIteration[run.run_name.str()];
        best = best > 0.0 ? std::fmin (best, time) : time;
    }
    // Forwarding the runs keeps the usual console table alongside the summary.
    ConsoleReporter::ReportRuns (runs);
}

double NetworkSummaryReporter::nanoseconds (const std::string& benchmarkName) const
{
    const auto found = cpuNanosecondsPerIteration.find (benchmarkName);
    // A benchmark that did not run, or that failed, reads as 0, and callers treat any non-positive
    // time as absent.
    return found == cpuNanosecondsPerIteration.end() ? 0.0 : found->second;
}

double NetworkSummaryReporter::nanosecondsPerSample (const std::string& benchmarkName) const
{
    // Divides by networkBlockSize, the number of samples one iteration processes, to give a time
    // per sample.
    return nanoseconds (benchmarkName) / networkBlockSize;
}

void NetworkSummaryReporter::printMachine() const
{
    const auto& clock = machine.clock;
    std::printf ("\nMachine (measured before the benchmarks)\n");
    std::printf ("  CPU: %s; the system reports %.2f GHz\n", CoreClock::cpuModel().c_str(), CoreClock::reportedHz() * 1.0e-9);
    // If the clock measured from the integer chain is right, the multiply-add latency in cycles
    // comes out whole, and isConfirmed picks the wording for that.
    std::printf ("  core clock %.2f GHz (a chain of dependent integer multiplies, 3 cycles each); a chain of dependent\n"
                 "  multiply-adds takes %.2f cycles each at that clock: %s\n",
                 clock.hz * 1.0e-9, clock.multiplyAddLatencyCycles,
                 clock.isConfirmed() ? "a whole number, so the clock holds" : "NOT a whole number, so the clock is doubtful");

    std::printf ("  float multiply-adds started per cycle (independent accumulators):");
    for (auto path : networkKernelPaths)
    {
        // .at throws if a path in networkKernelPaths has no measured rate in the map.
        const auto perCycle = machine.multiplyAddsPerCycle.at (path);
        // Paths without a measured rate are left out, and so is the portable path.
        if (perCycle > 0.0 && path != LstmKernelPath::portable)
            std::printf (" %s %.1f (%.2f vectors of %d)%s", kernelPathName (path).c_str(), perCycle,
                         perCycle / MultiplyAddThroughput::lanes (path), MultiplyAddThroughput::lanes (path),
                         path == LstmKernelPath::sse2 ? " as a multiply and an add" : ";");
    }
    std::printf ("\n");

    std::printf ("  the same with each weight read from cache (a network's 26 KB, as a step streams them):");
    for (auto path : networkKernelPaths)
        if (const auto perCycle = machine.streamedMultiplyAddsPerCycle.at (path); perCycle > 0.0)
            std::printf (" %s %.1f (%.2f vectors);", kernelPathName (path).c_str(), perCycle, perCycle / MultiplyAddThroughput::lanes (path));
    std::printf ("\n");
}

void NetworkSummaryReporter::printStep (const std::string& label, const std::string& benchmarkName, LstmKernelPath path) const
{
    const auto time = nanosecondsPerSample (benchmarkName);
    if (time <= 0.0)
        return;

    // Converts nanoseconds to cycles at the measured clock. For example, 1200 cycles against an
    // 800-cycle floor prints 1.50x.
    const auto cycles = machine.cycles (time);
    std::printf ("  %-34s %8.1f ns/sample  %6.0f cycles", label.c_str(), time, cycles);
    if (const auto floor = machine.floorCycles (path); floor > 0.0)
        std::printf ("  %5.2fx the %.0f-cycle floor", cycles / floor, floor);
    if (const auto streamed = machine.streamedFloorCycles (path); streamed > 0.0)
        std::printf ("  %5.2fx the %.0f-cycle streamed floor", cycles / streamed, streamed);
    std::printf ("\n");
}

void NetworkSummaryReporter::printSteps() const
{
    std::printf ("\nNetwork step (LSTM 40 + dense, one input, state carried), CPU time, fastest repetition\n");
    std::printf ("  floor: %.0f multiply-adds at the path's measured rate; streamed floor: the same at the rate with\n"
                 "  weights read from cache, which bounds one network's step (a pair reads each weight once for two)\n\n",
                 MachineFigures::multiplyAddsPerStep);

    for (auto path : networkKernelPaths)
        printStep ("ours, " + kernelPathName (path) + dispatchedMark (path), networkStepName (kernelPathName (path)), path);
    printStep ("Eigen reference, avx2", networkStepName (eigenName), LstmKernelPath::avx2);

    // All three are per-sample times. For example, Eigen at 400 ns and avx2 at 250 ns gives 1.60x,
    // which meets the 1.6 target because the test is >=.
    const auto eigen = nanosecondsPerSample (networkStepName (eigenName));
    const auto avx2 = nanosecondsPerSample (networkStepName (kernelPathName (LstmKernelPath::avx2)));
    const auto fastest = nanosecondsPerSample (networkStepName (kernelPathName (fastestKernelPath())));

    if (eigen > 0.0 && avx2 > 0.0)
        std::printf ("\n  speed-up over Eigen, same instruction set (avx2): %.2fx  (target %.1fx: %s)\n",
                     eigen / avx2, requiredSpeedUpOverEigen, verdict (eigen / avx2 >= requiredSpeedUpOverEigen));
    if (eigen > 0.0 && fastest > 0.0)
        std::printf ("  speed-up over Eigen, dispatched path (%s): %.2fx\n", kernelPathName (fastestKernelPath()).c_str(), eigen / fastest);
    // The floor is compared in nanoseconds here, while the streamed floor below is compared in
    // cycles.
    if (const auto floor = machine.floorNanoseconds (fastestKernelPath()); fastest > 0.0 && floor > 0.0)
        std::printf ("  dispatched path against its floor: %.2fx  (target <= %.1fx: %s)\n",
                     fastest / floor, allowedTimesFloor, verdict (fastest / floor <= allowedTimesFloor));
    if (const auto streamed = machine.streamedFloorCycles (fastestKernelPath()); fastest > 0.0 && streamed > 0.0)
        std::printf ("  dispatched path against its streamed floor: %.2fx\n", machine.cycles (fastest) / streamed);
}

/** A two-channel benchmark: per stereo sample, per network step (half of it),
    and how the network step compares with one step of the Eigen reference. */
void NetworkSummaryReporter::printStereoStep (const std::string& label, const std::string& benchmarkName) const
{
    // One stereo sample runs two network steps, so half the time is charged to each step. For
    // example, 300 ns per stereo sample gives 150 ns per step, and against a 240 ns Eigen step
    // that prints 1.60x.
    const auto stereoNanoseconds = nanosecondsPerSample (benchmarkName);
    if (stereoNanoseconds <= 0.0)
        return;

    const auto eigenStep = nanosecondsPerSample (networkStepName (eigenName));
    std::printf ("  %-56s %7.1f ns/stereo sample  %6.0f cycles/network step", label.c_str(), stereoNanoseconds,
                 machine.cycles (0.5 * stereoNanoseconds));
    if (eigenStep > 0.0)
        std::printf ("  %5.2fx the speed of one Eigen step", eigenStep / (0.5 * stereoNanoseconds));
    std::printf ("\n");
}

void NetworkSummaryReporter::printStereoSteps() const
{
    const auto dispatched = kernelPathName (fastestKernelPath());
    // The section is skipped only when neither stereo benchmark ran for the dispatched path.
    if (nanoseconds (stereoStepName (dispatched)) <= 0.0 && nanoseconds (pairedStereoStepName (dispatched)) <= 0.0)
        return;

    std::printf ("\nTwo channels, one model (left and right network per stereo sample)\n");
    for (auto path : networkKernelPaths)
    {
        printStereoStep ("ours, one network after the other, " + kernelPathName (path) + dispatchedMark (path),
                         stereoStepName (kernelPathName (path)));
        printStereoStep ("ours, paired on one weight stream, " + kernelPathName (path) + dispatchedMark (path),
                         pairedStereoStepName (kernelPathName (path)));
    }
    printStereoStep ("Eigen reference, one after the other", stereoStepName (eigenName));

    // Pairing is chosen per path (LstmKernel::pairingIsFaster); it must pay
    // off wherever it is chosen, and is worth choosing where it would.
    for (auto path : networkKernelPaths)
    {
        // forPath may return null, and such a path is skipped.
        const auto* kernel = LstmKernel::forPath (path);
        const auto paired = nanosecondsPerSample (pairedStereoStepName (kernelPathName (path)));
        const auto separate = nanosecondsPerSample (stereoStepName (kernelPathName (path)));
        if (kernel == nullptr || paired <= 0.0 || separate <= 0.0)
            continue;

        // Differences within a few per cent are run-to-run noise on a shared machine.
        const auto gain = separate / paired;
        // A gain of 1.05 pays off, and 0.95 costs. A gain of 0.98 meets neither test and is
        // reported as no clear difference.
        const auto paysOff = gain >= 1.03;
        const auto costs = gain <= 0.97;
        const char* verdictText = kernel->pairingIsFaster
                                      ? (paysOff ? "chosen, and it pays off" : costs ? "chosen, and it does NOT pay off" : "chosen, no clear difference")
                                      : (paysOff ? "not chosen, though it would pay off" : costs ? "not chosen, rightly" : "not chosen, no clear difference");
        std::printf ("  %s: paired %.2fx the speed of one after the other; pairing %s here\n", kernelPathName (path).c_str(), gain, verdictText);
    }
}

void NetworkSummaryReporter::printChain() const
{
    // The chain time is required. The time without networks is optional and only enables the bound
    // below.
    const auto chain = nanoseconds (chainBenchmarkName);
    const auto otherStages = nanoseconds (chainWithoutNetworksBenchmarkName);
    if (chain <= 0.0)
        return;

    // The seconds of audio in one block. For example, 512 samples at 48000 Hz is about 10.7 ms,
    // and a 1 ms block time then prints 10.7x real time.
    const auto blockSeconds = chainBlockSize / chainSampleRate;
    std::printf ("\nWhole chain, %.0f Hz stereo, block %d, Type A, every stage on (CPU time, fastest repetition)\n",
                 chainSampleRate, chainBlockSize);
    std::printf ("  %.1f us per block: %.1fx real time\n", chain * 1.0e-3, blockSeconds / (chain * 1.0e-9));

    const auto stepFloor = machine.floorNanoseconds (fastestKernelPath());
    if (otherStages <= 0.0 || stepFloor <= 0.0)
        return;

    // Two networks at twice the rate: four steps per stereo sample.
    const auto networkFloor = 4.0 * chainBlockSize * stepFloor;
    // The lower bound the chain is judged against: its networks at their floor plus everything
    // else as measured.
    const auto bound = networkFloor + otherStages;
    std::printf ("  its networks take at least %.1f us (%d steps at the %s floor); the other stages alone %.1f us\n",
                 networkFloor * 1.0e-3, 4 * chainBlockSize, kernelPathName (fastestKernelPath()).c_str(), otherStages * 1.0e-3);
    std::printf ("  chain against that sum (%.1f us, %.1fx real time): %.2fx  (target <= %.2fx: %s)\n", bound * 1.0e-3,
                 blockSeconds / (bound * 1.0e-9), chain / bound, allowedTimesChainBound, verdict (chain / bound <= allowedTimesChainBound));
}

void NetworkSummaryReporter::Finalize()
{
    // The console's finalisation runs first, so its table comes before the summary.
    ConsoleReporter::Finalize();
    printMachine();

    // rfind from position 0 is a prefix test on the benchmark name.
    const auto ranNetworkBenchmarks = std::any_of (cpuNanosecondsPerIteration.begin(), cpuNanosecondsPerIteration.end(),
                                                   [] (const auto& result) { return result.first.rfind ("NetworkStep/", 0) == 0; });
    if (ranNetworkBenchmarks)
    {
        printSteps();
        printStereoSteps();
    }
    // Called unconditionally, since printChain returns on its own when the chain did not run.
    printChain();

    // The load time is stored in nanoseconds, and the 1e-6 factor prints it in milliseconds.
    const auto load = cpuNanosecondsPerIteration.find (loadDocumentName);
    if (load != cpuNanosecondsPerIteration.end())
        std::printf ("\n  constructing one RT_LSTM and loading a model document: %.2f ms\n", load->second * 1.0e-6);

    // Flushes stdout so the whole summary is written out, and none of it is left buffered.
    std::fflush (stdout);
}
