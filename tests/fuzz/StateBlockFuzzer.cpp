// State blocks from a host or a preset file: setStateInformation with the
// save-and-reload round trip, then audio through the state it took.
#include "processor/StateRoundTrip.h"
#include "tests/TemporaryHome.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// The entry points libFuzzer calls.
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

namespace
{
// Every processor writes its "Default" preset under the user's Documents: a
// temporary home for the whole run, made before the session and removed at exit.
const TemporaryHome home;

struct Session
{
    Session()
    {
        auto& processor = *roundTrip.first;
        processor.setRateAndBufferSizeDetails (48000.0, blockSize);
        processor.prepareToPlay (48000.0, blockSize);
    }

    static constexpr int blockSize = 128;

    juce::ScopedJuceInitialiser_GUI juceInitialiser; // the parameter tree's timer needs it
    StateRoundTrip roundTrip;
    juce::AudioBuffer<float> block { 2, blockSize };
    juce::MidiBuffer midi;
};

Session* session = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    session = new Session(); // lives until the process exits, like a host's instance
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto fault = session->roundTrip.faultFor (data, size);
    if (! fault.empty())
    {
        std::fprintf (stderr, "round trip failed: %s\n", fault.c_str());
        std::abort();
    }

    // The first processor now runs whatever state it took.
    for (int i = 0; i < 2; ++i)
    {
        for (int channel = 0; channel < 2; ++channel)
            for (int n = 0; n < Session::blockSize; ++n)
                session->block.setSample (channel, n, 0.5f * std::sin (0.06f * (float) n));
        session->roundTrip.first->processBlock (session->block, session->midi);
    }
    return 0;
}
