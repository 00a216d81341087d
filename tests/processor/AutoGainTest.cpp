// The make-up gain: the slow level measurement on its own, the overall gain
// of the chain with pass-through networks, and what a listener hears of the
// make-up over time: how it comes down after a change, how fast it adapts at
// any block size, and how the level moves when the drive jumps.

#include "processor/AutoGainMeasurement.h"
#include "processor/PluginProcessor.h"
#include "tests/processor/ListeningMeasures.h"
#include "tests/processor/ProcessorHarness.h"
#include "tests/processor/SanitizerBuild.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

TEST (AutoGainMeasurement, theOffsetMovesOnlyAtTheEndOfEachWindowByFivePercentOfItsSampleWeightedMeanDifference)
{
    AutoGainMeasurement measurement;
    measurement.setWindowSamples (1000);

    // Stretches of 1 to 7 samples: the window closes with the one that
    // reaches 1000 samples, and each difference weighs as many samples as it
    // stands for.
    double weightedSum = 0.0;
    int elapsed = 0;
    for (int stretch = 0; elapsed < 1000; ++stretch)
    {
        ASSERT_EQ (measurement.getOffsetDb(), 0.0f) << "after " << elapsed << " samples";
        const auto length = 1 + stretch % 7;
        const auto incomingDb = -10.0f - 0.05f * (float) stretch;
        const auto processedDb = -30.0f + 0.02f * (float) stretch;
        measurement.addStretch (incomingDb, processedDb, length, true);
        weightedSum += ((double) incomingDb - processedDb) * length;
        elapsed += length;
    }
    const auto firstOffset = 0.05 * weightedSum / elapsed;
    EXPECT_NEAR (measurement.getOffsetDb(), firstOffset, 1.0e-4);

    // The next window starts afresh.
    const auto offsetAfterFirstWindow = measurement.getOffsetDb();
    measurement.addStretch (-20.0f, -24.0f, 999, true);
    EXPECT_EQ (measurement.getOffsetDb(), offsetAfterFirstWindow);
    measurement.addStretch (-20.0f, -24.0f, 1, true);
    EXPECT_NEAR (measurement.getOffsetDb(), firstOffset + 0.05 * (4.0 - firstOffset), 1.0e-4);
}

TEST (AutoGainMeasurement, stretchesThatSayNothingAboutTheLevelAreLeftOutOfTheWindowsMean)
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
        { "a stretch the caller marks unmeasurable", -6.0f, -40.0f, false },
        { "not a number", std::numeric_limits<float>::quiet_NaN(), -20.0f, true },
        { "infinite", std::numeric_limits<float>::infinity(), -20.0f, true },
    };
    constexpr int window = AutoGainMeasurement::defaultWindowSamples;

    for (const auto& c : leftOut)
    {
        // First window: 2 dB throughout, so the offset becomes 0.1 dB.
        AutoGainMeasurement measurement;
        measurement.addStretch (-20.0f, -22.0f, window, true);
        ASSERT_NEAR (measurement.getOffsetDb(), 0.1f, 1.0e-5f);

        // A window made only of such stretches changes nothing.
        measurement.addStretch (c.incomingDb, c.processedDb, window, c.measurable);
        EXPECT_EQ (measurement.getOffsetDb(), 0.1f) << c.name;

        // Three quarters of a window of them: the mean is that of the rest (4 dB).
        measurement.addStretch (c.incomingDb, c.processedDb, 3 * window / 4, c.measurable);
        measurement.addStretch (-20.0f, -24.0f, window / 4, true);
        EXPECT_NEAR (measurement.getOffsetDb(), 0.1f + 0.05f * (4.0f - 0.1f), 1.0e-5f) << c.name;
    }
}

TEST (AutoGainMeasurement, theOffsetNeverLeavesItsBound)
{
    for (const auto difference : { 70.0f, -70.0f })
    {
        AutoGainMeasurement measurement;
        for (int window = 0; window < 200; ++window)
            measurement.addStretch (-5.0f, -5.0f - difference, AutoGainMeasurement::defaultWindowSamples, true);
        EXPECT_EQ (measurement.getOffsetDb(), std::copysign (AutoGainMeasurement::maximumOffsetDb, difference));

        measurement.limitTo (-100.0f);
        EXPECT_EQ (measurement.getOffsetDb(), -AutoGainMeasurement::maximumOffsetDb);
    }
}

TEST (AutoGainMeasurement, aCeilingBelowTheOffsetBringsItDownAtOnceAndOneAboveLeavesIt)
{
    AutoGainMeasurement measurement;
    measurement.setWindowSamples (100);
    for (int window = 0; window < 100; ++window)
        measurement.addStretch (-10.0f, -30.0f, 100, true);
    const auto learnt = measurement.getOffsetDb();
    ASSERT_GT (learnt, 19.0f);

    EXPECT_FALSE (measurement.limitTo (learnt + 0.5f));
    EXPECT_FALSE (measurement.limitTo (std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ (measurement.getOffsetDb(), learnt);

    EXPECT_TRUE (measurement.limitTo (3.0f));
    EXPECT_EQ (measurement.getOffsetDb(), 3.0f);

    // From there it climbs again only window by window.
    measurement.addStretch (-10.0f, -30.0f, 100, true);
    EXPECT_NEAR (measurement.getOffsetDb(), 3.0f + 0.05f * 17.0f, 1.0e-5f);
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

//==============================================================================
// What a listener hears from the make-up over time

namespace
{
/** A window of 2400 samples lets the offset learn in seconds what it learns
    in a minute or two at the default window; the release does not depend on
    the window. */
constexpr int shortWindow = 2400;

/** Something that leaves the offset learnt on a loud, hard-driven sine far
    larger than what comes after needs. */
struct ChangeAfterALoudPassage
{
    const char* name;
    std::function<void (ProcessorHarness&)> change; // at the change (a block start)
    float levelAfter;                               // of the sine, from the change on
};
} // namespace

TEST (MakeUpGainRelease, anOffsetLearntOnALoudPassageComesDownToTheInputLevelWithinHalfASecondOfAChange)
{
    // Types B and H at full drive compress a loud sine hard and learn a
    // large offset on it (+18 dB for Type B); what follows needs little of it.
    const ChangeAfterALoudPassage changes[] = {
        { "a quiet passage (0.5 to 0.01)", {}, 0.01f },
        { "drive 1.5 to 0.05", [] (ProcessorHarness& h) { h.setParameter ("driveKnob", 0.05f); }, 0.5f },
        { "Type A instead", [] (ProcessorHarness& h) { h.selectOnlyType (0); }, 0.5f },
    };
    constexpr int blockSize = 512;
    constexpr double learnSeconds = 6.0, afterSeconds = 2.0;

    for (const auto sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        for (const auto type : { 1, 7 })
        {
            for (const auto& change : changes)
            {
                if (underSanitizer && (sampleRate != 48000.0 || type != 1))
                    continue;

                ProcessorHarness harness;
                harness.selectOnlyType (type);
                harness.setParameter ("driveKnob", 1.5f);
                harness.processor().setMakeUpMeasurementWindow (shortWindow);
                harness.prepare (sampleRate, blockSize);
                const auto latency = harness.processor().getLatencySamples();

                const auto changeAt = (int) (learnSeconds * sampleRate) / blockSize * blockSize;
                const auto end = changeAt + (int) (afterSeconds * sampleRate);
                auto input = signals::sine (2, end, 1000.0, sampleRate, 0.5);
                for (int channel = 0; channel < 2; ++channel)
                    input.applyGain (channel, changeAt, end - changeAt, change.levelAfter / 0.5f);
                const auto output = harness.run (input, blockSize, [&] (int, int start) {
                    if (start == changeAt && change.change)
                        change.change (harness);
                });

                const auto name = std::string ("Type ") + char ('A' + type) + " at " + std::to_string ((int) sampleRate)
                                  + " Hz, " + change.name;
                const auto ms = [&] (double milliseconds) { return (int) (milliseconds * sampleRate / 1000.0); };
                ASSERT_NEAR (listening::gainDb (input, output, changeAt - ms (500), ms (500), latency), 0.0, 1.5)
                    << name << ": the offset has not learnt the loud passage";

                // Never more than 6 dB above the input once the change is 50 ms old...
                const auto from = changeAt + ms (50);
                EXPECT_LE (listening::loudestWindowDb (input, output, from, end, ms (50), ms (10), latency), 6.0) << name;
                EXPECT_LE (listening::loudestWindowDb (input, output, from, end, ms (500), ms (100), latency), 6.0) << name;
                // ... and back within the release's margin and a little more after half a second,
                // without having been pulled below the input.
                const auto settledFrom = changeAt + ms (500);
                EXPECT_LE (listening::loudestWindowDb (input, output, settledFrom, end, ms (100), ms (50), latency), 1.5) << name;
                EXPECT_GE (listening::gainDb (input, output, settledFrom, end - settledFrom, latency), -1.5) << name;
            }
        }
    }
}

TEST (MakeUpGainAdaptation, takesTheSameTimeWhateverTheHostsBlockSize)
{
    // With no Type on the networks are skipped and the make-up has the
    // no-Type compensation (-9.83 dB) to take back: the offset climbs toward
    // +9.83 dB by 5 % of the way at the end of every 102400-sample window (200
    // blocks of 512), and passes half of it at the end of the 14th.
    constexpr double compensationDb = -9.83131;
    constexpr int windowsToHalfWay = 14;
    constexpr int windowSamples = 200 * 512;
    const int blockSizes[] = { 16, 64, 441, 512, 4096, 8192 };

    for (const auto sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        if (underSanitizer && sampleRate != 48000.0)
            continue;
        const auto expectedSeconds = (double) windowsToHalfWay * windowSamples / sampleRate;
        const auto input = signals::sine (2, (int) (1.3 * expectedSeconds * sampleRate), 1000.0, sampleRate, 0.18);
        const auto window = (int) (0.05 * sampleRate);

        for (const auto blockSize : blockSizes)
        {
            ProcessorHarness harness;
            harness.selectOnlyType (-1);
            harness.setParameter ("driveKnob", 1.0f);
            harness.prepare (sampleRate, blockSize);
            const auto output = harness.run (input, blockSize);

            auto halfWaySeconds = -1.0;
            for (int start = 0; start + window <= input.getNumSamples() && halfWaySeconds < 0.0; start += window)
                if (listening::gainDb (input, output, start, window) > compensationDb / 2.0)
                    halfWaySeconds = (start + window) / sampleRate;

            EXPECT_NEAR (halfWaySeconds, expectedSeconds, 0.2 * expectedSeconds)
                << "blocks of " << blockSize << " at " << sampleRate << " Hz";
        }
    }
}

namespace
{
/** Level of `output` against `input` in dB over 5 ms windows moved on by 1 ms,
    from `start` to `end`: the lowest and the highest. */
std::pair<double, double> windowRangeDb (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output,
                                         int start, int end, double sampleRate, int latency)
{
    const auto window = (int) (0.005 * sampleRate);
    const auto hop = (int) (0.001 * sampleRate);
    auto lowest = 1000.0, highest = -1000.0;
    for (auto from = start; from + window <= end; from += hop)
    {
        const auto level = listening::gainDb (input, output, from, window, latency);
        lowest = std::min (lowest, level);
        highest = std::max (highest, level);
    }
    return { lowest, highest };
}

constexpr int driveJumpBlockSize = 512;

/** A 0.5 sine at 1 kHz through one Type, its drive set before preparation
    and changed by `change` at `changeAt` (a block start). */
struct DriveRun
{
    juce::AudioBuffer<float> input, output;
    int latency = 0;
};

DriveRun runDrive (int type, double sampleRate, float drive, int numSamples, int changeAt,
                   const std::function<void (ProcessorHarness&)>& change)
{
    ProcessorHarness harness;
    harness.selectOnlyType (type);
    harness.setParameter ("driveKnob", drive);
    // No window closes: the offset stays at 0, and the level is what the
    // fixed terms give.
    harness.processor().setMakeUpMeasurementWindow (std::numeric_limits<int>::max());
    harness.prepare (sampleRate, driveJumpBlockSize);

    DriveRun run;
    run.latency = harness.processor().getLatencySamples();
    run.input = signals::sine (2, numSamples, 1000.0, sampleRate, 0.5);
    run.output = harness.run (run.input, driveJumpBlockSize, [&] (int, int start) {
        if (start == changeAt && change)
            change (harness);
    });
    return run;
}

/** The level at a steady drive: what the drive's and the make-up's fixed
    terms give together. */
double steadyLevelDb (int type, double sampleRate, float drive)
{
    const auto length = (int) (0.75 * sampleRate); // the equaliser's first glide takes 0.5 s
    const auto run = runDrive (type, sampleRate, drive, length, -1, {});
    return listening::gainDb (run.input, run.output, length / 2, length / 2, run.latency);
}
} // namespace

TEST (MakeUpGainDriveJump, theCompensatedLevelStaysWithinTheSteadyLevelsOfTheDrivesItGlidesThrough)
{
    // The drive and the make-up glide over 0.1 s in opposite directions. The
    // fixed terms do not compensate every Type exactly at every drive, so the
    // steady level itself varies with the drive by a few dB; the glide must
    // add nothing to that (1 dB of slack for the networks' own response to a
    // moving drive, which the steady levels do not show). The measured offset
    // is held at 0 here; how it comes down after a drive jump is
    // MakeUpGainRelease's.
    constexpr float driveGrid[] = { 0.05f, 0.08f, 0.13f, 0.2f, 0.32f, 0.5f, 0.8f, 1.2f, 1.5f };
    struct Jump
    {
        float from, to;
        bool byStateRestore; // otherwise by automation
    };
    const Jump jumps[] = { { 0.05f, 1.5f, false }, { 1.5f, 0.05f, false }, { 0.05f, 0.5f, true }, { 0.5f, 0.05f, false } };

    struct Setting
    {
        int type;
        double sampleRate;
    };
    std::vector<Setting> settings;
    for (int type = 0; type < ParameterIDs::numTypes; type += underSanitizer ? 7 : 1)
        settings.push_back ({ type, 48000.0 });
    if (! underSanitizer)
        for (const auto sampleRate : { 44100.0, 96000.0 })
            for (const auto type : { 1, 7 })
                settings.push_back ({ type, sampleRate });

    for (const auto& setting : settings)
    {
        std::vector<double> steady;
        for (const auto drive : driveGrid)
            steady.push_back (steadyLevelDb (setting.type, setting.sampleRate, drive));

        for (const auto& jump : jumps)
        {
            const auto sampleRate = setting.sampleRate;
            const auto second = (int) sampleRate;
            const auto jumpAt = second / driveJumpBlockSize * driveJumpBlockSize;
            const auto run = runDrive (setting.type, sampleRate, jump.from, jumpAt + second / 2, jumpAt, [&] (auto& harness) {
                if (! jump.byStateRestore)
                {
                    harness.setParameter ("driveKnob", jump.to);
                    return;
                }
                ProcessorHarness other;
                other.selectOnlyType (setting.type);
                other.setParameter ("driveKnob", jump.to);
                juce::MemoryBlock state;
                other.processor().getStateInformation (state);
                harness.processor().setStateInformation (state.getData(), (int) state.getSize());
            });

            auto lowestSteady = 1000.0, highestSteady = -1000.0;
            for (size_t index = 0; index < std::size (driveGrid); ++index)
            {
                if (driveGrid[index] < std::min (jump.from, jump.to) || driveGrid[index] > std::max (jump.from, jump.to))
                    continue;
                lowestSteady = std::min (lowestSteady, steady[index]);
                highestSteady = std::max (highestSteady, steady[index]);
            }
            const auto [lowest, highest] = windowRangeDb (run.input, run.output, jumpAt, jumpAt + second / 2,
                                                          sampleRate, run.latency);

            const auto name = std::string ("Type ") + char ('A' + setting.type) + " at " + std::to_string ((int) sampleRate)
                              + " Hz, drive " + std::to_string (jump.from) + " to " + std::to_string (jump.to)
                              + (jump.byStateRestore ? " by a state restore" : " by automation");
            EXPECT_LE (highest, highestSteady + 1.0) << name;
            EXPECT_GE (lowest, lowestSteady - 1.0) << name;
        }
    }
}
