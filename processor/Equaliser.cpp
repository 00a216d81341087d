/*
 * Runs a low shelf, a mid bell and a high bell in series on at most two channels, with three gains
 * and two frequencies each following its own linear smoother. Coefficients are worked out at every
 * sample while any smoother moves, and once per block otherwise. prepare() must come before
 * process(); restart() and release() clear the filter state.
 */
#include "processor/Equaliser.h"

void Equaliser::prepare (double sampleRate, int numChannels)
{
    for (auto* filter : { &lowShelfFilter, &midBellFilter, &highBellFilter })
        filter->prepare (sampleRate, numChannels);

    // Half-second glides: at 48 kHz a new setting takes 24000 samples, each with fresh
    // coefficients, to arrive.
    for (auto* smoother : allSmoothers())
        smoother->reset (sampleRate, 0.5);

    for (auto* filter : { &lowShelfFilter, &midBellFilter, &highBellFilter })
        filter->reset();
}

void Equaliser::release() noexcept
{
    for (auto* filter : { &lowShelfFilter, &midBellFilter, &highBellFilter })
        filter->reset();

    for (auto* smoother : allSmoothers())
    {
        // One-step ramps toward 1, so every smoother reads 1 from its next value on.
        smoother->reset (1);
        smoother->setTargetValue (1.0f);
    }
}

void Equaliser::restart() noexcept
{
    for (auto* filter : { &lowShelfFilter, &midBellFilter, &highBellFilter })
        filter->reset();

    for (auto* smoother : allSmoothers())
        smoother->setCurrentAndTargetValue (smoother->getTargetValue());
}

void Equaliser::setTargets (const Settings& settings) noexcept
{
    lowGainSmoother.setTargetValue (settings.lowGain);
    midGainSmoother.setTargetValue (settings.midGain);
    highGainSmoother.setTargetValue (settings.highGain);
    lowFrequencySmoother.setTargetValue (settings.lowFrequency);
    highFrequencySmoother.setTargetValue (settings.highFrequency);
}

void Equaliser::process (juce::AudioBuffer<float>& buffer, int numChannelsToProcess) noexcept
{
    // The pointer array has room for two; any further channels pass unfiltered.
    const auto numChannels = std::min ({ numChannelsToProcess, buffer.getNumChannels(), 2 });
    float* channels[2] = { nullptr, nullptr };
    for (int channel = 0; channel < numChannels; ++channel)
        channels[channel] = buffer.getWritePointer (channel);

    const auto smoothers = allSmoothers();
    // Checked once before the loop: if all smoothers are settled at block start, the computation
    // at sample 0 serves the whole block.
    const auto isGliding = std::any_of (smoothers.begin(), smoothers.end(),
                                        [] (const auto* smoother) { return smoother->isSmoothing(); });

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        // Settled glides give the same coefficients at every sample: compute them once.
        if (isGliding || i == 0)
            updateCoefficients();

        // Each filter keeps separate state per channel, indexed by the channel number.
        for (auto* filter : { &lowShelfFilter, &midBellFilter, &highBellFilter })
            for (int channel = 0; channel < numChannels; ++channel)
                channels[channel][i] = filter->processSample (channel, channels[channel][i]);
    }
}

void Equaliser::updateCoefficients() noexcept
{
    // Each call moves every smoother one step, so while gliding it must run once per sample to
    // keep the glide's timing.
    const auto highGain = highGainSmoother.getNextValue();
    const auto lowGain = lowGainSmoother.getNextValue();
    const auto midGain = midGainSmoother.getNextValue();
    const auto highFrequency = highFrequencySmoother.getNextValue();
    const auto lowFrequency = lowFrequencySmoother.getNextValue();

    lowShelfFilter.setParameters (lowFrequency, lowShelfQ, lowGain);
    highBellFilter.setParameters (highFrequency, highBellQ, highGain);
    // The mid bell's frequency is fixed; only its gain glides.
    midBellFilter.setParameters (midBellFrequency, midBellQ, midGain);
}
