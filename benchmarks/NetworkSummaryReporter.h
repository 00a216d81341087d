#pragma once

#include "MachineFigures.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

/** The console report, followed by a summary: the machine's measured
    figures, the network step on each path against that path's multiply-add
    floor and against the Eigen reference, the two channels' networks run
    one after the other or paired on one weight stream, and the whole chain
    against the time its networks need at least plus what its other stages
    take. Uses each benchmark's fastest repetition (its "min" statistic)
    when there are several. */
class NetworkSummaryReporter : public benchmark::ConsoleReporter
{
public:
    explicit NetworkSummaryReporter (const MachineFigures& machine);

    void ReportRuns (const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    double nanoseconds (const std::string& benchmarkName) const;
    double nanosecondsPerSample (const std::string& benchmarkName) const;
    void printMachine() const;
    void printSteps() const;
    void printStep (const std::string& label, const std::string& benchmarkName, scorvane::LstmKernelPath path) const;
    void printStereoSteps() const;
    void printStereoStep (const std::string& label, const std::string& benchmarkName) const;
    void printChain() const;

    MachineFigures machine;
    std::map<std::string, double> cpuNanosecondsPerIteration;
};
