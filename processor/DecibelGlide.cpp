/*
 * Keeps a gain as a level in dB that moves by stepDb per sample for remainingSteps samples.
 * glideTo() sets the step from the distance to the new target, and apply() turns it into gains in
 * chunks of at most 64 samples, each starting from the exact dB value and multiplying by a
 * constant ratio.
 */
#include "processor/DecibelGlide.h"

#include <cmath>

namespace
{
// A glide multiplies its gain by a constant ratio from sample to sample; the
// gain is worked out afresh from its level in dB at this interval, so that
// rounding cannot build up over a long block.
constexpr int samplesPerExactGain = 64;
} // namespace

void DecibelGlide::prepare (double sampleRate, double rampSeconds) noexcept
{
    // Whole samples, floored: 0.1 s at 48 kHz gives 4800 steps, and a ramp under one sample gives
    // 0, so each new target is then taken at once.
    rampSteps = (int) std::floor (rampSeconds * sampleRate);
    snapToTarget();
}

void DecibelGlide::setTargetDb (float decibels) noexcept
{
    glideTo (decibels, rampSteps);
}

void DecibelGlide::glideTo (float decibels, int steps) noexcept
{
    if (! hasTarget)
    {
        hasTarget = true;
        targetDb = decibels;
        snapToTarget();
        return;
    }

    // The same target again leaves a glide under way untouched instead of restarting it.
    if (decibels == targetDb)
        return;

    targetDb = decibels;
    if (steps <= 0)
    {
        snapToTarget();
        return;
    }
    remainingSteps = steps;
    // The step covers the distance from where the glide is now: from 0 dB toward -6 dB over 4800
    // steps gives -0.00125 dB per sample.
    stepDb = (targetDb - currentDb) / (float) steps;
}

void DecibelGlide::snapToTarget() noexcept
{
    currentDb = targetDb;
    remainingSteps = 0;
}

void DecibelGlide::apply (juce::AudioBuffer<float>& buffer, int start, int numSamples) noexcept
{
    const auto numChannels = buffer.getNumChannels();
    auto done = 0;

    while (remainingSteps > 0 && done < numSamples)
    {
        // A chunk ends at the range's end, at the glide's end or after 64 samples, whichever comes
        // first.
        const auto steps = std::min ({ numSamples - done, remainingSteps, samplesPerExactGain });
        // The chunk's first sample already takes one step, so the last step of the glide lands on
        // the target.
        const auto firstGain = juce::Decibels::decibelsToGain (currentDb + stepDb);
        const auto ratio = std::pow (10.0f, stepDb / 20.0f);

        for (int channel = 0; channel < numChannels; ++channel)
        {
            auto* samples = buffer.getWritePointer (channel, start + done);
            auto gain = firstGain;
            for (int i = 0; i < steps; ++i)
            {
                samples[i] *= gain;
                gain *= ratio;
            }
        }

        remainingSteps -= steps;
        // The final chunk sets targetDb exactly, so rounding in the summed steps cannot leave the
        // level off the target.
        currentDb = remainingSteps > 0 ? currentDb + (float) steps * stepDb : targetDb;
        done += steps;
    }

    // After the glide, the rest of the range gets one constant gain.
    if (done < numSamples)
    {
        const auto steadyGain = juce::Decibels::decibelsToGain (currentDb);
        for (int channel = 0; channel < numChannels; ++channel)
            juce::FloatVectorOperations::multiply (buffer.getWritePointer (channel, start + done), steadyGain, numSamples - done);
    }
}
