#pragma once

/** The slow measurement behind the automatic make-up gain: how much quieter or
    louder the processed signal is than the incoming one, averaged in dB over
    windows of 200 blocks and smoothed from window to window. Lives as long as
    the processor: preparation and release keep it.
*/
class AutoGainMeasurement
{
public:
    static constexpr int autoGainBlocks = 200;

    void addBlock (float incomingDb, float processedDb) noexcept
    {
        autoGainInputSum += incomingDb;
        autoGainOutputSum += processedDb;

        if (++autoGainBlockCount < autoGainBlocks)
            return;

        const auto difference = autoGainInputSum / (float) autoGainBlocks - autoGainOutputSum / (float) autoGainBlocks;
        autoGainOffset += autoGainSmoothing * (difference - autoGainOffset);
        autoGainInputSum = 0.0f;
        autoGainOutputSum = 0.0f;
        autoGainBlockCount = 0;
    }

    /** Smoothed level difference, incoming minus processed, in dB. */
    float getOffsetDb() const noexcept { return autoGainOffset; }

private:
    float autoGainInputSum = 0.0f;
    float autoGainOutputSum = 0.0f;
    int autoGainBlockCount = 0;
    float autoGainSmoothing = 0.05f;
    float autoGainOffset = 0.0f;
};
