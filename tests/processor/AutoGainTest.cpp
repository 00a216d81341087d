// The make-up gain: the slow level measurement on its own, and the overall
// gain of the chain with pass-through networks.

#include "processor/AutoGainMeasurement.h"
#include "processor/PluginProcessor.h"
#include "tests/processor/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST (AutoGainMeasurement, theOffsetMovesOnlyOnEvery200thBlockByFivePercentOfTheWindowsMeanDifference)
{
    AutoGainMeasurement measurement;

    double differenceSum = 0.0;
    for (int block = 0; block < 200; ++block)
    {
        ASSERT_EQ (measurement.getOffsetDb(), 0.0f) << "block " << block;
        const auto incomingDb = -10.0f - 0.05f * (float) block;
        const auto processedDb = -30.0f + 0.02f * (float) block;
        measurement.addBlock (incomingDb, processedDb, true);
        differenceSum += (double) incomingDb - processedDb;
    }
    const auto firstOffset = 0.05 * differenceSum / 200.0;
    EXPECT_NEAR (measurement.getOffsetDb(), firstOffset, 1.0e-4);

    const auto offsetAfterFirstWindow = measurement.getOffsetDb();
    for (int block = 0; block < 199; ++block)
    {
        measurement.addBlock (-20.0f, -24.0f, true);
        ASSERT_EQ (measurement.getOffsetDb(), offsetAfterFirstWindow) << "second window, block " << block;
    }
    measurement.addBlock (-20.0f, -24.0f, true);
    EXPECT_NEAR (measurement.getOffsetDb(), firstOffset + 0.05 * (4.0 - firstOffset), 1.0e-4);
}

TEST (AutoGainMeasurement, blocksThatSayNothingAboutTheLevelAreLeftOutOfTheWindowsMean)
{
    struct Case
    {
        const char* name;
        float incomingDb, processedDb;
        bool measurable;
    };
    const Case leftOut[] = {
        { "silent input", -100.0f, -100.0f, true },
        { "silenced output (DC removed by the high-pass)", -6.0f, -100.0f, true },
        { "input below -80 dBFS", -85.0f, -87.0f, true },
        { "a block the caller marks unmeasurable", -6.0f, -40.0f, false },
        { "not a number", std::numeric_limits<float>::quiet_NaN(), -20.0f, true },
        { "infinite", std::numeric_limits<float>::infinity(), -20.0f, true },
    };

    for (const auto& c : leftOut)
    {
        // First window: 2 dB each block, so the offset becomes 0.1 dB.
        AutoGainMeasurement measurement;
        for (int block = 0; block < 200; ++block)
            measurement.addBlock (-20.0f, -22.0f, true);
        ASSERT_NEAR (measurement.getOffsetDb(), 0.1f, 1.0e-5f);

        // A window made only of such blocks changes nothing.
        for (int block = 0; block < 200; ++block)
            measurement.addBlock (c.incomingDb, c.processedDb, c.measurable);
        EXPECT_EQ (measurement.getOffsetDb(), 0.1f) << c.name;

        // Half of them in a window: the mean is that of the other half (4 dB).
        for (int block = 0; block < 200; ++block)
        {
            if (block % 2 == 0)
                measurement.addBlock (c.incomingDb, c.processedDb, c.measurable);
            else
                measurement.addBlock (-20.0f, -24.0f, true);
        }
        EXPECT_NEAR (measurement.getOffsetDb(), 0.1f + 0.05f * (4.0f - 0.1f), 1.0e-5f) << c.name;
    }
}

TEST (AutoGainMeasurement, theOffsetNeverLeavesItsBound)
{
    for (const auto difference : { 70.0f, -70.0f })
    {
        AutoGainMeasurement measurement;
        for (int block = 0; block < 200 * 200; ++block)
            measurement.addBlock (-5.0f, -5.0f - difference, true);
        EXPECT_EQ (measurement.getOffsetDb(), std::copysign (AutoGainMeasurement::maximumOffsetDb, difference));
    }
}

namespace
{
struct MakeUpCase
{
    const char* name;
    bool autoGain;
    int type; // -1: no Type on
    float drive, output;
    double compensationDb;
};

/** Overall gain from input to output with pass-through networks, once every glide has settled. */
double expectedGain (const MakeUpCase& c)
{
    if (! c.autoGain)
        return c.drive * (c.output + 0.5) * c.drive; // the drive applies twice; the output level gets +0.5

    const auto driveTermDb = -20.0 * std::log10 (std::pow ((double) c.drive, 0.9));
    return c.drive * c.output * std::pow (10.0, (c.compensationDb + driveTermDb) / 20.0);
}
} // namespace

TEST (MakeUpGain, theChainsOverallGainFollowsTheTypeCompensationAndTheDrive)
{
    const MakeUpCase cases[] = {
        { "AUTOGAIN on, Type A, drive 0.05", true, 0, 0.05f, 1.0f, 0.972616 },
        { "AUTOGAIN on, Type B, drive 0.3, output 0.8", true, 1, 0.3f, 0.8f, -9.06994 },
        { "AUTOGAIN on, Type G, drive 1.5, output 1.5", true, 6, 1.5f, 1.5f, -0.787531 },
        { "AUTOGAIN on, no Type, drive 1.0", true, -1, 1.0f, 1.0f, -9.83131 },
        { "AUTOGAIN off, drive 1.5, output 1.0", false, 0, 1.5f, 1.0f, 0.0 },
        { "AUTOGAIN off, drive 0.05, output 0", false, 0, 0.05f, 0.0f, 0.0 },
    };

    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    const auto frequency = sampleRate * 10 / blockSize; // whole cycles per block, near 1 kHz

    for (const auto& c : cases)
    {
        ProcessorHarness harness;
        harness.makeTypesPassThrough();
        harness.selectOnlyType (c.type);
        harness.setParameter ("AGButton", c.autoGain ? 1.0f : 0.0f);
        harness.setParameter ("driveKnob", c.drive);
        harness.setParameter ("outPKnob", c.output);
        harness.prepare (sampleRate, blockSize);

        // The 0.5 s equaliser glides are over after 47 blocks; measured up to
        // block 100, while the first 200-block measurement window (10 of them
        // in the warm-up) is still open and the offset still 0.
        const auto input = signals::sine (2, 100 * blockSize, frequency, sampleRate, 0.1);
        const auto output = harness.run (input, blockSize);

        double inputSum = 0.0, outputSum = 0.0;
        for (int i = 60 * blockSize; i < 100 * blockSize; ++i)
        {
            inputSum += (double) input.getSample (0, i) * input.getSample (0, i);
            outputSum += (double) output.getSample (0, i) * output.getSample (0, i);
        }
        const auto measuredDb = 10.0 * std::log10 (outputSum / inputSum);
        EXPECT_NEAR (measuredDb, 20.0 * std::log10 (expectedGain (c)), 0.05) << c.name;
    }
}
