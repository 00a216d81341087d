#include "CoreClock.h"
#include "NetworkBenchmarks.h"
#include "NetworkSummaryReporter.h"

#include <benchmark/benchmark.h>

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    registerNetworkBenchmarks();

    NetworkSummaryReporter reporter (CoreClock::measureHz());
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
