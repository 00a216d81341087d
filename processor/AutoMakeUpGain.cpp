#include "processor/AutoMakeUpGain.h"

#include <cmath>

namespace
{
constexpr int stretchLength = 32;
// The slow measurement takes levels over stretches this long: whole periods
// of the lowest notes, so that their waveform does not bias its mean in dB.
constexpr double segmentSeconds = 0.025;
constexpr double offsetRiseSeconds = 0.05;
constexpr double makeupRampSeconds = 0.1;

/** Over every channel of a stretch. */
double meanSquare (const juce::AudioBuffer<float>& buffer, int start, int numSamples) noexcept
{
    auto sum = 0.0;
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        const auto* samples = buffer.getReadPointer (channel, start);
        for (int i = 0; i < numSamples; ++i)
            sum += (double) samples[i] * samples[i];
    }
    return buffer.getNumChannels() > 0 ? sum / ((double) numSamples * buffer.getNumChannels()) : 0.0;
}

float decibelsOf (double meanSquare) noexcept
{
    return meanSquare > 1.0e-10 ? (float) (10.0 * std::log10 (meanSquare)) : -100.0f;
}
} // namespace

void AutoMakeUpGain::prepare (double sampleRate)
{
    staticMakeup.prepare (sampleRate, makeupRampSeconds);
    excess.prepare (sampleRate);
    segmentLength = std::max (1, (int) std::lround (segmentSeconds * sampleRate));
    segment = {};
    offsetRiseSamples = offsetRiseSeconds * sampleRate;
    discardNonFiniteState();
}

void AutoMakeUpGain::restart() noexcept
{
    excess.reset();
    segment = {};
    staticMakeup.snapToTarget();
    appliedOffsetDb = autoGain ? measurement.getOffsetDb() : 0.0f;
    appliedOffsetGain = juce::Decibels::decibelsToGain (appliedOffsetDb);
}

void AutoMakeUpGain::setTargets (float staticMakeupDb, float driveDb, bool autoGainOn) noexcept
{
    autoGain = autoGainOn;
    staticMakeup.setTargetDb (autoGainOn ? staticMakeupDb : driveDb);
    // With AUTOGAIN off the static terms are not applied, but the slow
    // measurement still sees the level as they would leave it.
    measuredOnlyPower = autoGainOn ? 1.0 : std::pow (10.0, staticMakeupDb / 10.0);
}

void AutoMakeUpGain::process (juce::AudioBuffer<float>& processed, const juce::AudioBuffer<float>& alignedInput,
                              bool measurable) noexcept
{
    const auto numSamples = std::min (processed.getNumSamples(), alignedInput.getNumSamples());
    for (int start = 0; start < numSamples; start += stretchLength)
        processStretch (processed, alignedInput, start, std::min (stretchLength, numSamples - start), measurable);
}

void AutoMakeUpGain::processStretch (juce::AudioBuffer<float>& processed, const juce::AudioBuffer<float>& alignedInput,
                                     int start, int numSamples, bool measurable) noexcept
{
    const auto incoming = meanSquare (alignedInput, start, numSamples);

    // Measured as it leaves, with the static terms and before the offset, so
    // that a glide of the drive and of its make-up is measured as it sounds.
    // With AUTOGAIN off the glide repeats the drive instead, and the static
    // terms are added to the measurement alone (measuredOnlyPower).
    if (autoGain)
        staticMakeup.apply (processed, start, numSamples);
    const auto outgoing = meanSquare (processed, start, numSamples) * measuredOnlyPower;
    if (! autoGain)
        staticMakeup.apply (processed, start, numSamples);

    auto excessDb = 0.0f;
    const auto tells = excess.add (incoming, outgoing, numSamples, excessDb);

    addToSegment (incoming, outgoing, numSamples, measurable);

    // The offset may add up to the margin to what the output has without it.
    const auto released = tells && measurement.limitTo (releaseMarginDb - excessDb);

    const auto targetOffsetDb = autoGain ? measurement.getOffsetDb() : 0.0f;
    if (released && autoGain)
        appliedOffsetDb = std::min (appliedOffsetDb, targetOffsetDb);
    else
        appliedOffsetDb += (float) (1.0 - std::exp (-numSamples / offsetRiseSamples)) * (targetOffsetDb - appliedOffsetDb);

    const auto offsetGain = juce::Decibels::decibelsToGain (appliedOffsetDb);
    for (int channel = 0; channel < processed.getNumChannels(); ++channel)
        processed.applyGainRamp (channel, start, numSamples, appliedOffsetGain, offsetGain);
    appliedOffsetGain = offsetGain;
}

void AutoMakeUpGain::addToSegment (double incoming, double outgoing, int numSamples, bool measurable) noexcept
{
    segment.input += incoming * numSamples;
    segment.madeUp += outgoing * numSamples;
    segment.numSamples += numSamples;
    segment.measurable = segment.measurable && measurable;
    if (segment.numSamples < segmentLength)
        return;

    measurement.addStretch (decibelsOf (segment.input / segment.numSamples),
                            decibelsOf (segment.madeUp / segment.numSamples), segment.numSamples, segment.measurable);
    segment = {};
}

void AutoMakeUpGain::discardNonFiniteState() noexcept
{
    measurement.discardNonFiniteState();
    if (! std::isfinite (appliedOffsetDb))
        appliedOffsetDb = 0.0f;
    appliedOffsetGain = juce::Decibels::decibelsToGain (appliedOffsetDb);
    if (! std::isfinite (segment.input) || ! std::isfinite (segment.madeUp))
        segment = {};
    excess.discardNonFiniteState();
}
