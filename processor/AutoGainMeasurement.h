#pragma once

#include <algorithm>
#include <cmath>

/** The slow measurement behind the automatic make-up gain: how much quieter or
    louder the processed signal is than the incoming one, averaged in dB over
    windows of 200 blocks and smoothed from window to window. Lives as long as
    the processor: preparation and release keep it.

    The processed level it is given is the one the static make-up (the Type's
    compensation and the drive term) will give, so the offset holds only what
    those terms leave over. Blocks that say nothing about that (a silent input
    or a silenced output, a Type change's fade, a block the entry guard had to
    repair) still count toward the window but are left out of its mean, and a
    window with none left changes nothing. The offset stays within
    +-maximumOffsetDb whatever the input, and is applied once: it brings the
    level back to the input's.
*/
class AutoGainMeasurement
{
public:
    static constexpr int autoGainBlocks = 200;
    // Wide enough for the most the Types compress (Types B and H at full drive on
    // full-scale noise, about 29 dB), so that their level too is made up.
    static constexpr float maximumOffsetDb = 30.0f;
    static constexpr float silenceDb = -80.0f;

    void addBlock (float incomingDb, float processedDb, bool measurable) noexcept
    {
        if (measurable && incomingDb > silenceDb && processedDb > silenceDb && std::isfinite (incomingDb - processedDb))
        {
            autoGainInputSum += incomingDb;
            autoGainOutputSum += processedDb;
            ++measuredBlockCount;
        }

        if (++autoGainBlockCount < autoGainBlocks)
            return;

        if (measuredBlockCount > 0)
        {
            const auto difference = (autoGainInputSum - autoGainOutputSum) / (float) measuredBlockCount;
            const auto offset = autoGainOffset + autoGainSmoothing * (difference - autoGainOffset);
            autoGainOffset = std::clamp (offset, -maximumOffsetDb, maximumOffsetDb);
        }

        autoGainInputSum = 0.0f;
        autoGainOutputSum = 0.0f;
        autoGainBlockCount = 0;
        measuredBlockCount = 0;
    }

    /** Smoothed level difference, incoming minus processed, in dB. */
    float getOffsetDb() const noexcept { return autoGainOffset; }

    /** Drops any value that is not a number or infinite (preparation calls it). */
    void discardNonFiniteState() noexcept
    {
        if (! std::isfinite (autoGainOffset))
            autoGainOffset = 0.0f;

        if (! std::isfinite (autoGainInputSum) || ! std::isfinite (autoGainOutputSum))
        {
            autoGainInputSum = 0.0f;
            autoGainOutputSum = 0.0f;
            measuredBlockCount = 0;
        }
    }

private:
    float autoGainInputSum = 0.0f;
    float autoGainOutputSum = 0.0f;
    int autoGainBlockCount = 0;
    int measuredBlockCount = 0;
    float autoGainSmoothing = 0.05f;
    float autoGainOffset = 0.0f;
};
