#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

/** Level of one channel for the meters: the RMS over a sliding window of the
    most recent blocks, about 300 ms at the maximum block size.

    The window counts blocks, not samples, and is sized once by initialize();
    addBlockLevel() runs on the audio thread and never allocates.
*/
class RMSLevelDetector
{
public:
    void initialize (float sampleRate, float blockSize)
    {
        window.assign (windowLengthFor (sampleRate, blockSize), 0.0f);
        writeIndex = 0;
    }

    /** Stores one block's RMS, replacing the oldest, and returns the RMS over
        the whole window (0 when the window is empty). */
    float addBlockLevel (float rms)
    {
        if (window.empty())
            return 0.0f;

        window[writeIndex] = rms * rms;
        writeIndex = (writeIndex + 1) % window.size();

        auto sumOfSquares = 0.0f;
        for (auto meanSquare : window)
            sumOfSquares += meanSquare;

        return std::sqrt (sumOfSquares / static_cast<float> (window.size()));
    }

    std::size_t windowLength() const { return window.size(); }

private:
    static std::size_t windowLengthFor (float sampleRate, float blockSize)
    {
        const auto length = (sampleRate * 300.0f) / (blockSize * 1000.0f);

        // A block longer than the window gives no window; so does a
        // nonsensical block size, rather than a huge allocation.
        if (! (length >= 1.0f && length < 1.0e6f))
            return 0;

        return static_cast<std::size_t> (length);
    }

    std::size_t writeIndex = 0;
    std::vector<float> window;
};
