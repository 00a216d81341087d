/*
 * Checks RMSLevelDetector, which turns one RMS value per block into a level over a window of about
 * 300 ms of blocks. initialize fixes the window length from the sample rate and block size and
 * empties the window. Each addBlockLevel then returns the square root of the mean of the squared
 * block levels, taken over the full window length, so a window still filling reads low. The tests
 * cover the window lengths, a steady sine's reading, the fill-up ramp, replacement of the oldest
 * block, reinitialisation, and the never-initialised and one-block cases.
 */
#include "processor/RMSLevelDetector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
struct WindowCase
{
    float sampleRate;
    // Held as a float because initialize takes the block size that way.
    float blockSize;
    std::size_t expectedLength;
};

class RMSLevelDetectorWindow : public testing::TestWithParam<WindowCase>
{
};

/** RMS, in double precision, of one block of a sine that runs on from block to
    block. */
double sineBlockRms (double amplitude, double frequency, double sampleRate, int blockSize, int blockNumber)
{
    double sumOfSquares = 0.0;
    for (int i = 0; i < blockSize; ++i)
    {
        // n runs on from the previous block, so the blocks join into one unbroken sine, as a
        // host's consecutive blocks would.
        const auto n = static_cast<double> (blockNumber * blockSize + i);
        const auto x = amplitude * std::sin (2.0 * 3.141592653589793 * frequency * n / sampleRate);
        sumOfSquares += x * x;
    }
    return std::sqrt (sumOfSquares / blockSize);
}
} // namespace

TEST_P (RMSLevelDetectorWindow, spansAbout300MillisecondsOfMaximumSizeBlocks)
{
    const auto [sampleRate, blockSize, expectedLength] = GetParam();
    RMSLevelDetector detector;
    detector.initialize (sampleRate, blockSize);

    EXPECT_EQ (detector.windowLength(), expectedLength);
}

// The length is 0.3 s of samples divided by the block size and truncated: 44100 × 0.3 / 128 =
// 103.4 gives 103, and 48000 × 0.3 / 512 = 28.1 gives 28. A quotient below one still gives one
// block, and a zero block size gives an empty window.
INSTANTIATE_TEST_SUITE_P (HostSettings,
                          RMSLevelDetectorWindow,
                          testing::Values (WindowCase { 44100.0f, 128.0f, 103 },
                                           WindowCase { 44100.0f, 512.0f, 25 },
                                           WindowCase { 48000.0f, 64.0f, 225 },
                                           WindowCase { 48000.0f, 512.0f, 28 },
                                           WindowCase { 96000.0f, 1024.0f, 28 },
                                           // Blocks longer than the 300 ms: a window of one block.
                                           WindowCase { 44100.0f, 16384.0f, 1 },
                                           WindowCase { 8000.0f, 8192.0f, 1 },
                                           WindowCase { 44100.0f, 0.0f, 0 }));

TEST (RMSLevelDetector, aSteadySineOfAmplitudeOneReadsItsRmsOnceTheWindowIsFull)
{
    RMSLevelDetector detector;
    detector.initialize (48000.0f, 512.0f);

    float level = 0.0f;
    // 100 blocks is well past the 28-block window, so the reading is the RMS of the last 28 block
    // values, each near 1/√2 for a full-scale 997 Hz sine.
    for (int block = 0; block < 100; ++block)
        level = detector.addBlockLevel (static_cast<float> (sineBlockRms (1.0, 997.0, 48000.0, 512, block)));

    // Seven times this is the 4.95 that the meter shows.
    EXPECT_NEAR (level, 1.0 / std::sqrt (2.0), 2.0e-3);
}

TEST (RMSLevelDetector, risesAsTheSquareRootOfTheFilledFractionAfterInitialisation)
{
    RMSLevelDetector detector;
    detector.initialize (44100.0f, 512.0f); // 25 blocks
    constexpr double rms = 0.3;

    for (int k = 1; k <= 40; ++k)
    {
        // Empty slots count as zero in a mean over all 25, so k equal blocks read rms·√(k/25)
        // until the window is full; after 10 blocks that is 0.3·√0.4 ≈ 0.19.
        const auto filled = std::min (k, 25);
        EXPECT_NEAR (detector.addBlockLevel (static_cast<float> (rms)), rms * std::sqrt (filled / 25.0), 1.0e-6)
            << "after " << k << " blocks";
    }
}

TEST (RMSLevelDetector, newBlocksReplaceTheOldestAndReinitialisingEmptiesTheWindow)
{
    RMSLevelDetector detector;
    detector.initialize (44100.0f, 512.0f); // 25 blocks

    for (int k = 0; k < 25; ++k)
        detector.addBlockLevel (0.5f);

    for (int k = 1; k <= 25; ++k)
    {
        // After k quiet blocks the window holds 25 − k squares of 0.5 (0.25 each) and k squares of
        // 0.1 (0.01 each); at k = 25 this gives √0.01 = 0.1, with every loud block replaced.
        const auto expected = std::sqrt (((25 - k) * 0.25 + k * 0.01) / 25.0);
        EXPECT_NEAR (detector.addBlockLevel (0.1f), expected, 1.0e-6) << "after " << k << " quiet blocks";
    }

    // Reinitialising discards the quiet blocks, so the next block reads as the first after a fresh
    // start: 0.5·√(1/25) = 0.1.
    detector.initialize (44100.0f, 512.0f);
    EXPECT_NEAR (detector.addBlockLevel (0.5f), 0.5 * std::sqrt (1.0 / 25.0), 1.0e-6);
}

TEST (RMSLevelDetector, aDetectorNeverInitialisedReadsZeroAndAOneBlockWindowReadsTheLastBlock)
{
    // Without initialize the window has no length and every block reads 0. With a one-block window
    // each reading is exactly the block just added.
    RMSLevelDetector neverInitialised;
    RMSLevelDetector blockLongerThanTheWindow;
    blockLongerThanTheWindow.initialize (44100.0f, 16384.0f);

    for (const auto rms : { 0.8f, 0.1f, 0.0f, 0.5f })
    {
        EXPECT_EQ (neverInitialised.addBlockLevel (rms), 0.0f);
        EXPECT_FLOAT_EQ (blockLongerThanTheWindow.addBlockLevel (rms), rms);
    }
}
