/*
 * Runs the crossfade as one position counter that moves one step per sample between 0 (bypassed)
 * and fadeLength (processed); the processed share comes from a raised cosine of that position, and
 * mix() blends a block in place.
 */
#include "processor/BypassCrossfade.h"

#include <cmath>

void BypassCrossfade::prepare (double sampleRate, int numChannels, int maximumBlockSize, bool shouldProcess)
{
    // At least one step, so the division in mix() never divides by zero; 0.015 s at 48 kHz gives
    // 720 steps.
    fadeLength = std::max (1, (int) std::lround (fadeSeconds * sampleRate));
    bypassed.setSize (std::max (1, numChannels), std::max (1, maximumBlockSize));
    processing = shouldProcess;
    // Starts settled at the end that matches the wanted state, so the first block does not fade.
    position = shouldProcess ? fadeLength : 0;
}

juce::AudioBuffer<float> BypassCrossfade::bypassedBlock (int numChannels, int numSamples) noexcept
{
    // Wraps the storage reserved in prepare() without allocating, clamped to its channels and
    // samples.
    return { bypassed.getArrayOfWritePointers(), std::min (numChannels, bypassed.getNumChannels()),
             std::min (numSamples, bypassed.getNumSamples()) };
}

void BypassCrossfade::mix (juce::AudioBuffer<float>& processed, const juce::AudioBuffer<float>& bypassedSignal) noexcept
{
    const auto numChannels = std::min (processed.getNumChannels(), bypassedSignal.getNumChannels());
    const auto numSamples = std::min (processed.getNumSamples(), bypassedSignal.getNumSamples());
    const auto step = processing ? 1 : -1;

    for (int i = 0; i < numSamples; ++i)
    {
        // Steps before the share is worked out, so the last sample of a fade-in gets a share of
        // exactly 1.
        position = std::clamp (position + step, 0, fadeLength);
        // Raised cosine: no corner where the fade starts or ends.
        const auto share = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::pi * (float) position / (float) fadeLength);
        for (int channel = 0; channel < numChannels; ++channel)
        {
            const auto dry = bypassedSignal.getSample (channel, i);
            processed.setSample (channel, i, dry + share * (processed.getSample (channel, i) - dry));
        }
    }
}
