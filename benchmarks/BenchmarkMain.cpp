#include "MachineFigures.h"
#include "NetworkBenchmarks.h"
#include "NetworkSummaryReporter.h"
#include "tests/TemporaryHome.h"

#include <juce_events/juce_events.h>

#include <benchmark/benchmark.h>

int main (int argc, char** argv)
{
    // Every processor writes its "Default" preset under the user's Documents.
    const TemporaryHome home;
    // JUCE's message manager for the whole run, shut down before main returns:
    // shut down from a static's destructor, it deleted objects that other
    // statics had already destroyed, and the program crashed on exit.
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;

    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    registerNetworkBenchmarks();

    NetworkSummaryReporter reporter (MachineFigures::measure());
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
