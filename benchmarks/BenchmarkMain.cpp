#include "MachineFigures.h"
#include "NetworkBenchmarks.h"
#include "NetworkSummaryReporter.h"

#include <benchmark/benchmark.h>

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    registerNetworkBenchmarks();

    NetworkSummaryReporter reporter (MachineFigures::measure());
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
