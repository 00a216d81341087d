#include "processor/BypassDelay.h"

void BypassDelay::prepare (int numChannels, int delaySamples)
{
    delay = std::max (0, delaySamples);
    line.setSize (std::max (1, numChannels), std::max (1, delay));
    line.clear();
    writePosition = 0;
}

void BypassDelay::remember (const juce::AudioBuffer<float>& input) noexcept
{
    const auto numSamples = input.getNumSamples();
    if (numSamples < delay)
    {
        for (int channel = 0; channel < std::min (input.getNumChannels(), line.getNumChannels()); ++channel)
            runChannel (channel, input.getReadPointer (channel), nullptr, numSamples);
        advance (numSamples);
        return;
    }

    // Only the block's last `delay` samples can ever come out again: they
    // become the whole ring, oldest first.
    for (int channel = 0; channel < std::min (input.getNumChannels(), line.getNumChannels()); ++channel)
        line.copyFrom (channel, 0, input, channel, numSamples - delay, delay);
    writePosition = 0;
}

void BypassDelay::process (juce::AudioBuffer<float>& buffer) noexcept
{
    for (int channel = 0; channel < std::min (buffer.getNumChannels(), line.getNumChannels()); ++channel)
        runChannel (channel, buffer.getReadPointer (channel), buffer.getWritePointer (channel), buffer.getNumSamples());
    advance (buffer.getNumSamples());
}

void BypassDelay::runChannel (int channel, const float* input, float* output, int numSamples) noexcept
{
    if (delay == 0)
        return;

    // A ring of `delay` samples: each sample read out is replaced by the one
    // coming in; every channel starts at the same position.
    auto* ring = line.getWritePointer (channel);
    auto position = writePosition;
    for (int i = 0; i < numSamples; ++i)
    {
        const auto incoming = input[i];
        if (output != nullptr)
            output[i] = ring[position];
        ring[position] = incoming;
        if (++position == delay)
            position = 0;
    }
}

void BypassDelay::advance (int numSamples) noexcept
{
    if (delay > 0)
        writePosition = (int) ((writePosition + (long long) numSamples) % delay);
}
