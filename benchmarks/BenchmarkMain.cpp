#include "CoreClock.h"
#include "NetworkBenchmarks.h"
#include "NetworkSummaryReporter.h"
#include "tests/TemporaryHome.h"

#include <benchmark/benchmark.h>

int main (int argc, char** argv)
{
    // Every processor writes its "Default" preset under the user's Documents.
    const TemporaryHome home;

    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    registerNetworkBenchmarks();

    NetworkSummaryReporter reporter (CoreClock::measureHz());
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
