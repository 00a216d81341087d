#include "processor/AutoMakeUpGain.h"

#include <climits>
#include <cmath>

namespace
{
constexpr int stretchLength = 32;
constexpr double makeupRampSeconds = 0.1;
// While the offset is being learnt: the offset it started from weighs as this
// much signal, and a further change of the settings keeps this much of what
// was measured before it.
constexpr double startingWeightSeconds = 0.5;
constexpr double learningHistorySeconds = 0.1;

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
} // namespace

void AutoMakeUpGain::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    staticMakeup.prepare (sampleRate, makeupRampSeconds);
    switchGlideSteps = std::max (1, (int) std::floor (makeupRampSeconds * sampleRate));
    setMeasurementWindow (windowSeconds);
    discardNonFiniteState();
    snapOffset();
}

void AutoMakeUpGain::setMeasurementWindow (double seconds) noexcept
{
    windowSeconds = seconds;
    const auto samples = std::max (1.0, std::round (seconds * sampleRate));
    measurement.setTimings ((long long) std::min (samples, 1.0e15), std::lround (startingWeightSeconds * sampleRate),
                            std::lround (learningHistorySeconds * sampleRate));
    windowGlideSteps = (int) std::min (samples, (double) INT_MAX);
}

void AutoMakeUpGain::restart() noexcept
{
    staticMakeup.snapToTarget();
    snapOffset();
}

void AutoMakeUpGain::snapOffset() noexcept
{
    appliedOffset.glideTo (offsetTargetDb(), 0);
    appliedOffset.snapToTarget();
}

void AutoMakeUpGain::startAfresh() noexcept
{
    measurement.startAfresh (lastLinearOffsetDb);
    restart();
}

void AutoMakeUpGain::setTargets (float typeCompensationDb, float drive, bool autoGainOn) noexcept
{
    // The drive is made up by drive^0.9, so that more drive is also a little
    // louder: a Type that does not compress leaves this much to the offset.
    const auto driveDb = juce::Decibels::gainToDecibels (drive);
    const auto driveTermDb = -juce::Decibels::gainToDecibels (std::pow (drive, 0.9f));
    const auto staticMakeupDb = typeCompensationDb + driveTermDb;
    const auto linearOffsetDb = -(driveDb + driveTermDb);

    if (std::isnan (lastStaticMakeupDb))
    {
        // A new instance has learnt nothing: it starts from that.
        autoGain = autoGainOn;
        measurement.startAfresh (linearOffsetDb);
        snapOffset();
    }
    else if (staticMakeupDb != lastStaticMakeupDb)
    {
        // What the offset was learnt with no longer holds. The part of it
        // that makes up for compression shrinks with the drive (to nothing at
        // the lowest drive, where no Type compresses): until the signal
        // tells, the offset starts from that. Compression falls away faster
        // than the drive glides down, so the offset comes down ahead of it:
        // the level dips rather than swells.
        const auto driveKept = driveDb < lastDriveDb && lastDriveDb > linearDriveDb
                                   ? std::max (0.0f, (driveDb - linearDriveDb) / (lastDriveDb - linearDriveDb))
                                   : 1.0f;
        const auto compressionDb = measurement.getOffsetDb() - lastLinearOffsetDb;
        measurement.relearn (linearOffsetDb + driveKept * driveKept * compressionDb);
        appliedOffset.glideTo (offsetTargetDb(), switchGlideSteps / 3);
    }
    lastStaticMakeupDb = staticMakeupDb;
    lastDriveDb = driveDb;
    lastLinearOffsetDb = linearOffsetDb;

    // AUTOGAIN switched: the offset comes or goes as fast as the static terms.
    if (autoGainOn != autoGain)
    {
        autoGain = autoGainOn;
        appliedOffset.glideTo (offsetTargetDb(), switchGlideSteps);
    }

    // With AUTOGAIN off the make-up repeats the drive instead; the static
    // terms are not applied, but the measurement still sees the level as they
    // would leave it.
    staticMakeup.setTargetDb (autoGainOn ? staticMakeupDb : driveDb);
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
    // While the drive and the static terms glide, the level is on its way
    // between two settings and tells nothing about the new one.
    const auto settled = ! staticMakeup.isGliding();

    // Measured as it leaves, with the static terms and before the offset, so
    // that a glide of the drive and of its make-up is measured as it sounds.
    // With AUTOGAIN off the glide repeats the drive instead, and the static
    // terms are added to the measurement alone (measuredOnlyPower).
    if (autoGain)
        staticMakeup.apply (processed, start, numSamples);
    const auto outgoing = meanSquare (processed, start, numSamples) * measuredOnlyPower;
    if (! autoGain)
        staticMakeup.apply (processed, start, numSamples);

    // A settled window that moved the offset starts a glide to it over the next
    // window; while learning, each estimate is reached over the next stretch.
    const auto glideSteps = measurement.isLearning() ? numSamples : windowGlideSteps;
    if (measurement.addStretch (incoming, outgoing, numSamples, measurable && settled))
        appliedOffset.glideTo (offsetTargetDb(), glideSteps);

    appliedOffset.apply (processed, start, numSamples);
}

void AutoMakeUpGain::discardNonFiniteState() noexcept
{
    measurement.discardNonFiniteState();
    if (! std::isfinite (appliedOffset.getCurrentDb()) || ! std::isfinite (appliedOffset.getTargetDb()))
        snapOffset();
}
