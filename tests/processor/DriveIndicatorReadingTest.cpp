#include "processor/DriveIndicatorReading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
// At 1 kHz every glide is at most one step long (the longest ramp, for a
// change of 1, is 1.7 ms), so each update publishes its reading itself.
constexpr double readingRate = 1000.0;

/** Levels whose reading is exactly `decibels` for an input RMS of 1. */
struct Levels
{
    float input, output;
};

constexpr Levels readingOf50dB { 1.0f, 316.227766f }; // 10^(50/20)
constexpr Levels readingAbove100dB { 0.01f, 0.1f };   // 0.1 / 0.01^3.12: 104.8 dB
constexpr Levels silentInput { 0.0f, 0.0f };
constexpr Levels readingBelow0dB { 1.0f, 0.5f }; // -6 dB

float update (DriveIndicatorReading& reading, Levels levels, float curve, float published)
{
    return reading.update (levels.input, levels.output, curve, published);
}
} // namespace

TEST (DriveIndicatorReading, theCurveFollowsDriveAndInputTrim)
{
    EXPECT_NEAR (DriveIndicatorReading::curveFor (0.05f, 0.0f), 0.255f, 1.0e-6f);
    EXPECT_NEAR (DriveIndicatorReading::curveFor (1.0f, 0.0f), 1.3f, 1.0e-6f);
    EXPECT_NEAR (DriveIndicatorReading::curveFor (1.5f, 12.0f), 2.446214f, 1.0e-5f); // 0.2 (8.25 + 10^0.6)
    EXPECT_NEAR (DriveIndicatorReading::curveFor (0.05f, -100.0f), 0.055f, 1.0e-6f);  // the trim's -100 dB floor
}

TEST (DriveIndicatorReading, equalInputAndOutputRmsOfOneTenthReadOnTheDrivesCurve)
{
    // Ratio 0.1 / 0.1^3.12 = 10^2.12: 42.4 dB, and v = 0.424^curve.
    struct Case
    {
        float drive, inputTrimDb, expected;
    };

    for (const auto c : { Case { 0.05f, 0.0f, 0.803f }, Case { 1.0f, 0.0f, 0.328f }, Case { 1.5f, 12.0f, 0.123f } })
    {
        DriveIndicatorReading reading;
        const auto rest = reading.prepare (readingRate);
        const auto published = reading.update (0.1f, 0.1f, DriveIndicatorReading::curveFor (c.drive, c.inputTrimDb), rest);
        EXPECT_NEAR (published, c.expected, 5.0e-4f) << "drive " << c.drive;
    }
}

TEST (DriveIndicatorReading, aReadingAbove100dBShowsFullScale)
{
    DriveIndicatorReading reading;
    reading.prepare (readingRate);
    EXPECT_NEAR (update (reading, readingOf50dB, 1.0f, 1.0f), 0.5f, 1.0e-6f);
    EXPECT_EQ (update (reading, readingAbove100dB, 0.255f, 0.5f), 1.0f);
}

TEST (DriveIndicatorReading, preparationAndReleasePublishTheRestValue)
{
    DriveIndicatorReading reading;
    EXPECT_EQ (reading.prepare (48000.0), 1.0f);
    update (reading, readingOf50dB, 1.0f, 1.0f);
    EXPECT_EQ (reading.release(), 1.0f);
}

namespace
{
struct StepCountCase
{
    double sampleRate;
    float change; // |reading - previous reading|: 0, 0.5 or 1
    int expectedBlocks;
};

class DriveIndicatorGlide : public testing::TestWithParam<StepCountCase>
{
};
} // namespace

TEST_P (DriveIndicatorGlide, takesTheStepsThatTheChangeOfReadingAsks)
{
    const auto [sampleRate, change, expectedBlocks] = GetParam();
    DriveIndicatorReading reading;
    auto published = reading.prepare (sampleRate);

    // Settle on a reading of 0.5, well below rest, so that every step shows.
    for (int block = 0; block < 60; ++block)
        published = update (reading, readingOf50dB, 1.0f, published);
    ASSERT_NEAR (published, 0.5f, 1.0e-3f);

    // Then make the previous reading 1 (change 0), 0.5 (change 0.5) or 0 (change 1).
    if (change == 0.0f)
        published = update (reading, readingAbove100dB, 1.0f, published);
    else if (change == 1.0f)
        published = update (reading, silentInput, 1.0f, published);

    // A reading of 1 sets the glide; power-off steps toward 1 continue it.
    published = update (reading, readingAbove100dB, 1.0f, published);
    int blocks = 1;
    while (published < 1.0f && blocks < 1000)
    {
        published = reading.stepTowardRest();
        ++blocks;
    }

    EXPECT_EQ (blocks, expectedBlocks);
}

INSTANTIATE_TEST_SUITE_P (ChangesAndRates,
                          DriveIndicatorGlide,
                          testing::Values (StepCountCase { 48000.0, 0.0f, 6 },
                                           StepCountCase { 48000.0, 0.5f, 43 },
                                           StepCountCase { 48000.0, 1.0f, 80 },
                                           StepCountCase { 44100.0, 0.0f, 5 },
                                           StepCountCase { 44100.0, 0.5f, 39 },
                                           StepCountCase { 44100.0, 1.0f, 73 }),
                          [] (const auto& testCase) {
                              return std::to_string ((int) testCase.param.sampleRate) + "Hz_change"
                                     + std::to_string ((int) (testCase.param.change * 10));
                          });

TEST (DriveIndicatorReading, aSilentInputAimsAtRestWithTheLastGlidesSteps)
{
    DriveIndicatorReading reading;
    auto published = reading.prepare (48000.0);
    for (int block = 0; block < 60; ++block)
        published = update (reading, readingOf50dB, 1.0f, published);

    // The last glide was for a change of 0: 6 steps at 48 kHz.
    std::vector<float> values;
    for (int block = 0; block < 6; ++block)
        values.push_back (published = update (reading, silentInput, 1.0f, published));

    for (size_t block = 1; block < values.size(); ++block)
        EXPECT_GT (values[block], values[block - 1]);
    EXPECT_LT (values[4], 1.0f);
    EXPECT_EQ (values[5], 1.0f);
}

TEST (DriveIndicatorReading, aReadingBelow0dBIsNeverPublishedAndMakesTheNextGlidesJump)
{
    DriveIndicatorReading reading;
    auto published = reading.prepare (48000.0);
    for (int block = 0; block < 60; ++block)
        published = update (reading, readingOf50dB, 1.0f, published);

    // -6 dB on a fractional curve: (-0.06)^1.3 is not a number. The indicator
    // heads for rest and the reading is remembered as not a number.
    published = update (reading, readingBelow0dB, 1.3f, published);
    EXPECT_TRUE (std::isfinite (published));
    EXPECT_GT (published, 0.5f);
    EXPECT_LT (published, 1.0f);

    // The next glide's length is not a number either: 0 steps, straight to the reading.
    EXPECT_NEAR (update (reading, readingOf50dB, 1.3f, published), std::pow (0.5f, 1.3f), 1.0e-6f);

    // And with 0 steps a silent input jumps straight back to rest...
    EXPECT_EQ (update (reading, silentInput, 1.3f, published), 1.0f);

    // ...until a reading with a valid change sets a glide again (change 1: 80 steps).
    published = update (reading, readingAbove100dB, 1.3f, 0.5f);
    EXPECT_NEAR (published, 0.5f + 0.5f / 80.0f, 1.0e-6f);
}
