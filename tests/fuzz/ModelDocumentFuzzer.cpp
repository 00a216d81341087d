// Model documents: whatever load_json accepts must give a network whose output
// is finite for finite input; whatever it refuses must leave the network as it
// was.
#include "neural/RTNeuralLSTM.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

// The entry points libFuzzer calls.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

namespace
{
constexpr int numSamples = 64;

std::vector<float> probe (RT_LSTM& network)
{
    std::vector<float> samples ((size_t) numSamples);
    for (int i = 0; i < numSamples; ++i)
        samples[(size_t) i] = 0.9f * std::sin (0.3f * (float) i);

    network.reset();
    if (network.input_size >= 2)
        network.process (samples.data(), 0.5f, samples.data(), numSamples);
    else
        network.process (samples.data(), samples.data(), numSamples);
    return samples;
}

[[noreturn]] void fail (const char* what)
{
    std::fprintf (stderr, "%s\n", what);
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static const auto network = std::make_unique<RT_LSTM>();

    const auto before = probe (*network);
    const auto inputSizeBefore = network->input_size;
    try
    {
        network->load_json (juce::MemoryBlock (data, size));
    }
    catch (const std::exception&)
    {
        if (network->input_size != inputSizeBefore || probe (*network) != before)
            fail ("a refused document changed the network");
        return 0;
    }

    for (auto sample : probe (*network))
        if (! std::isfinite (sample))
            fail ("an accepted document gives non-finite output");
    return 0;
}
