#pragma once

#include <algorithm>
#include <cmath>

/** The slow measurement behind the automatic make-up gain: how much quieter or
    louder the processed signal is than the incoming one, averaged in dB over
    windows of a fixed length in samples (by default that of 200 blocks of
    512), weighted by the samples each level stands for, and smoothed from
    window to window. Counting samples rather than blocks makes every host, at
    any block size, hear the same adaptation. Lives as long as the processor:
    preparation and release keep it.

    The processed level it is given is the one the static make-up (the Type's
    compensation and the drive term) will give, so the offset holds only what
    those terms leave over. Stretches that say nothing about that (a silent
    input or a silenced output, a Type change's fade, a block the entry guard
    had to repair) still count toward the window but are left out of its mean,
    and a window with none left changes nothing. The offset stays within
    +-maximumOffsetDb whatever the input, and is applied once: it brings the
    level back to the input's.

    The offset rises only as fast as the windows let it, but comes down at
    once when told that it stands above what the signal needs (limitTo).
*/
class AutoGainMeasurement
{
public:
    static constexpr int defaultWindowSamples = 200 * 512;
    // Wide enough for the most the Types compress (Types B and H at full drive on
    // full-scale noise, about 29 dB), so that their level too is made up.
    static constexpr float maximumOffsetDb = 30.0f;
    static constexpr float silenceDb = -80.0f;

    /** Takes effect from the next window. */
    void setWindowSamples (int samples) noexcept { windowSamples = std::max (1, samples); }

    /** numSamples of signal whose incoming and processed levels were these. */
    void addStretch (float incomingDb, float processedDb, int numSamples, bool measurable) noexcept
    {
        if (numSamples <= 0)
            return;

        if (measurable && incomingDb > silenceDb && processedDb > silenceDb && std::isfinite (incomingDb - processedDb))
        {
            differenceSum += ((double) incomingDb - processedDb) * numSamples;
            measuredSamples += numSamples;
        }

        elapsedSamples += numSamples;
        if (elapsedSamples < windowSamples)
            return;

        if (measuredSamples > 0)
        {
            const auto difference = (float) (differenceSum / (double) measuredSamples);
            const auto offset = autoGainOffset + autoGainSmoothing * (difference - autoGainOffset);
            autoGainOffset = std::clamp (offset, -maximumOffsetDb, maximumOffsetDb);
        }

        differenceSum = 0.0;
        measuredSamples = 0;
        elapsedSamples = 0;
    }

    /** Brings the offset down to ceilingDb when it stands above it; returns
        true when it did. */
    bool limitTo (float ceilingDb) noexcept
    {
        if (! (autoGainOffset > ceilingDb))
            return false;

        autoGainOffset = std::max (ceilingDb, -maximumOffsetDb);
        return true;
    }

    /** Smoothed level difference, incoming minus processed, in dB. */
    float getOffsetDb() const noexcept { return autoGainOffset; }

    /** Drops any value that is not a number or infinite (preparation calls it). */
    void discardNonFiniteState() noexcept
    {
        if (! std::isfinite (autoGainOffset))
            autoGainOffset = 0.0f;

        if (! std::isfinite (differenceSum))
        {
            differenceSum = 0.0;
            measuredSamples = 0;
        }
    }

private:
    int windowSamples = defaultWindowSamples;
    double differenceSum = 0.0;
    long long measuredSamples = 0;
    long long elapsedSamples = 0;
    float autoGainSmoothing = 0.05f;
    float autoGainOffset = 0.0f;
};
