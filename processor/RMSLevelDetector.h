#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>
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
        sumOfSquares = 0.0;
    }

    /** Stores one block's RMS, replacing the oldest, and returns the RMS over
        the whole window (0 when the window is empty). */
    float addBlockLevel (float rms)
    {
        if (window.empty())
            return 0.0f;

        // A running sum keeps the cost per block constant: the window holds
        // 0.3 s worth of blocks, over a hundred thousand of them for one-sample
        // blocks at high rates. It is recounted once per pass over the window,
        // so rounding never accumulates.
        const auto meanSquare = std::isfinite (rms) ? rms * rms : 0.0f;
        sumOfSquares += (double) meanSquare - (double) window[writeIndex];
        window[writeIndex] = meanSquare;
        writeIndex = (writeIndex + 1) % window.size();

        if (writeIndex == 0)
            sumOfSquares = std::accumulate (window.begin(), window.end(), 0.0);

        return std::sqrt (std::max (0.0f, (float) (sumOfSquares / (double) window.size())));
    }

    std::size_t windowLength() const { return window.size(); }

private:
    static std::size_t windowLengthFor (float sampleRate, float blockSize)
    {
        const auto length = (sampleRate * 300.0f) / (blockSize * 1000.0f);

        // A maximum block longer than the window's 300 ms still gets a window
        // of one block; a nonsensical size gets none, rather than a huge
        // allocation.
        if (! (length > 0.0f && length < 1.0e6f))
            return 0;

        return std::max<std::size_t> (1, static_cast<std::size_t> (length));
    }

    std::size_t writeIndex = 0;
    std::vector<float> window;
    double sumOfSquares = 0.0;
};
