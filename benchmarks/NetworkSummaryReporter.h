#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

/** The console report, followed by a summary of the network benchmarks: time
    and core cycles per sample, our kernel against the Eigen reference, and
    against the arithmetic floor, and the two channels' networks run one
    after the other or paired on one weight stream. Uses each benchmark's
    fastest repetition (its "min" statistic) when there are several. */
class NetworkSummaryReporter : public benchmark::ConsoleReporter
{
public:
    explicit NetworkSummaryReporter (double coreClockHz);

    void ReportRuns (const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    double nanosecondsPerSample (const std::string& benchmarkName) const;
    void printStep (const char* label, const std::string& benchmarkName) const;
    void printStereoStep (const std::string& label, const std::string& benchmarkName) const;

    double coreClockHz;
    std::map<std::string, double> cpuNanosecondsPerIteration;
};
