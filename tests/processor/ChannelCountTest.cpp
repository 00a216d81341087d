// Blocks whose channel count differs from the one the processor was prepared
// for: a misbehaving host must not crash the session.
#include "ProcessorHarness.h"

#include <gtest/gtest.h>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

juce::AudioBuffer<float> channelsOf (const juce::AudioBuffer<float>& buffer, int numChannels)
{
    juce::AudioBuffer<float> part (numChannels, buffer.getNumSamples());
    for (int channel = 0; channel < numChannels; ++channel)
        part.copyFrom (channel, 0, buffer, channel, 0, buffer.getNumSamples());
    return part;
}

/** Runs the stereo signal through `harness` one block at a time, handing it all
    of the signal's channels, whatever the harness was prepared for. */
juce::AudioBuffer<float> runAllChannels (const ProcessorHarness& harness, const juce::AudioBuffer<float>& signal)
{
    // Copying the signal lets the blocks below process the copy in place: each block wraps the
    // copy's own channel pointers from `start`, so the harness writes straight into `output`.
    juce::AudioBuffer<float> output (signal);
    for (int start = 0; start < output.getNumSamples(); start += blockSize)
    {
        // The last block is cut short when the length is not a multiple of blockSize; the tests
        // here use 8 full blocks.
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), start,
                                        std::min (blockSize, output.getNumSamples() - start));
        harness.process (block);
    }
    return output;
}
} // namespace

TEST (ChannelCount, moreChannelsThanPreparedProcessThePreparedOnesAndSilenceTheRest)
{
    // Channel 0 carries a sine and channel 1 is replaced by noise, so anything from the extra
    // channel reaching channel 0 would change its samples.
    const auto signal = [] {
        auto stereo = signals::sine (2, 8 * blockSize, 1000.0, sampleRate, 0.5);
        const auto noise = signals::noise (1, 8 * blockSize, 0.5f);
        stereo.copyFrom (1, 0, noise, 0, 0, noise.getNumSamples());
        return stereo;
    }();

    // The twin is prepared the same way but is only ever given channel 0, which makes its output
    // the reference for the mono channel.
    ProcessorHarness mono (ProcessorHarness::Layout::mono);
    ProcessorHarness twin (ProcessorHarness::Layout::mono);
    mono.prepare (sampleRate, blockSize);
    twin.prepare (sampleRate, blockSize);

    const auto output = runAllChannels (mono, signal);
    const auto expected = twin.run (channelsOf (signal, 1), blockSize);

    // Channel 0 must match the twin's output bit for bit, so the extra channel has no effect on
    // it.
    EXPECT_EQ (signals::firstBitDifference (channelsOf (output, 1), expected), -1);
    // The channel the processor was not prepared for must come out as exact silence.
    EXPECT_EQ (output.getMagnitude (1, 0, output.getNumSamples()), 0.0f);
}

TEST (ChannelCount, aLayoutChangedWithoutPreparingAgainKeepsProcessingThePreparedChannels)
{
    ProcessorHarness harness (ProcessorHarness::Layout::mono);
    harness.prepare (sampleRate, blockSize);

    // The layout becomes stereo after prepare, and prepare is not called again before processing.
    juce::AudioProcessor::BusesLayout stereo;
    stereo.inputBuses.add (juce::AudioChannelSet::stereo());
    stereo.outputBuses.add (juce::AudioChannelSet::stereo());
    ASSERT_TRUE (harness.processor().setBusesLayout (stereo));

    const auto output = runAllChannels (harness, signals::sine (2, 8 * blockSize, 1000.0, sampleRate, 0.5));

    // The 0.01 bound only shows that the prepared channel still carries signal.
    EXPECT_GT (output.getRMSLevel (0, 0, output.getNumSamples()), 0.01f);
    EXPECT_EQ (output.getMagnitude (1, 0, output.getNumSamples()), 0.0f);
}

TEST (ChannelCount, fewerChannelsThanPreparedProcessWhatIsThere)
{
    ProcessorHarness harness (ProcessorHarness::Layout::stereo);
    harness.prepare (sampleRate, blockSize);

    // A mono signal goes to a harness prepared for stereo; every sample of the one channel must
    // stay finite.
    const auto output = runAllChannels (harness, signals::sine (1, 8 * blockSize, 1000.0, sampleRate, 0.5));

    for (int i = 0; i < output.getNumSamples(); ++i)
        ASSERT_TRUE (std::isfinite (output.getSample (0, i))) << i;
    EXPECT_GT (output.getRMSLevel (0, 0, output.getNumSamples()), 0.01f);
}
