// The make-up gain: the measurement on its own, the overall gain of the
// chain with pass-through networks, and what a listener hears of the make-up
// over time on music-like material: where it settles, that it does not pump
// or ratchet, that a quiet passage never comes out above the loud one before
// it, that it adapts alike at any block size and rate, and how the level
// moves when the drive or the Type changes.

#include "processor/AutoGainMeasurement.h"
#include "processor/PluginProcessor.h"
#include "tests/processor/ListeningMeasures.h"
#include "tests/processor/MusicLikeSignals.h"
#include "tests/processor/ProcessorHarness.h"
#include "tests/processor/SanitizerBuild.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace
{
double decibels (double powerRatio) { return 10.0 * std::log10 (powerRatio); }

double meanSquareOf (double decibelsFullScale) { return std::pow (10.0, decibelsFullScale / 10.0); }

/** A measurement with a window of 1000 samples that first learns a steady
    10 dB difference, so that it is settled at that offset. */
AutoGainMeasurement settledAtTenDecibels()
{
    AutoGainMeasurement measurement;
    measurement.setTimings (1000, 100, 200);
    measurement.addStretch (meanSquareOf (-10.0), meanSquareOf (-20.0), 1000, true);
    return measurement;
}
} // namespace

TEST (AutoGainMeasurement, settledWindowsMoveTheOffsetFivePercentOfTheWayToTheirEnergyRatioUpOrDownAlike)
{
    auto measurement = settledAtTenDecibels();
    ASSERT_FALSE (measurement.isLearning());
    ASSERT_NEAR (measurement.getOffsetDb(), 10.0f, 1.0e-4f);

    // A window of loud and soft stretches that the chain compresses: the
    // energy ratio of the whole window counts, not the mean of its levels in dB.
    for (const auto louder : { true, false })
    {
        const auto offsetBefore = measurement.getOffsetDb();
        double incoming = 0.0, processed = 0.0;
        int elapsed = 0;
        for (int stretch = 0; elapsed < 1000; ++stretch)
        {
            ASSERT_EQ (measurement.getOffsetDb(), offsetBefore) << "moved within the window, after " << elapsed << " samples";
            const auto length = 1 + stretch % 7;
            const auto inDb = stretch % 3 == 0 ? -6.0 : -30.0;
            const auto outDb = louder ? (inDb > -10.0 ? -24.0 : -31.0) : inDb + 2.0;
            measurement.addStretch (meanSquareOf (inDb), meanSquareOf (outDb), length, true);
            incoming += meanSquareOf (inDb) * length;
            processed += meanSquareOf (outDb) * length;
            elapsed += length;
        }
        const auto expected = offsetBefore + 0.05 * (decibels (incoming / processed) - offsetBefore);
        EXPECT_NEAR (measurement.getOffsetDb(), expected, 1.0e-3) << (louder ? "up" : "down");
    }
}

TEST (AutoGainMeasurement, stretchesThatSayNothingAboutTheLevelAreLeftOutOfTheWindowsEnergy)
{
    struct Case
    {
        const char* name;
        double incoming, processed; // mean squares
        bool measurable;
    };
    const Case leftOut[] = {
        { "silent input", 0.0, 0.0, true },
        { "silenced output (DC removed by the high-pass)", 0.25, 0.0, true },
        { "input below -80 dBFS", meanSquareOf (-85.0), meanSquareOf (-87.0), true },
        { "a stretch the caller marks unmeasurable", 0.25, 1.0e-4, false },
        { "not a number", std::numeric_limits<double>::quiet_NaN(), 0.01, true },
        { "infinite", std::numeric_limits<double>::infinity(), 0.01, true },
    };

    for (const auto& c : leftOut)
    {
        // A window made only of such stretches changes nothing...
        auto measurement = settledAtTenDecibels();
        measurement.addStretch (c.incoming, c.processed, 1000, c.measurable);
        EXPECT_NEAR (measurement.getOffsetDb(), 10.0f, 1.0e-4f) << c.name;

        // ... and three quarters of a window of them leave the rest (4 dB) to count.
        measurement.addStretch (c.incoming, c.processed, 750, c.measurable);
        measurement.addStretch (meanSquareOf (-20.0), meanSquareOf (-24.0), 250, true);
        EXPECT_NEAR (measurement.getOffsetDb(), 10.0f + 0.05f * (4.0f - 10.0f), 1.0e-3f) << c.name;
    }
}

TEST (AutoGainMeasurement, learnsTheEnergyRatioOfAWindowsWorthOfSignalMovingThereFromWhereItStarted)
{
    AutoGainMeasurement measurement;
    measurement.setTimings (1000, 100, 200);
    measurement.startAfresh (2.0f);
    ASSERT_TRUE (measurement.isLearning());

    // Silence and unmeasurable stretches do not count toward learning at all.
    measurement.addStretch (0.0, 0.0, 5000, true);
    measurement.addStretch (0.1, 0.001, 5000, false);
    EXPECT_EQ (measurement.getOffsetDb(), 2.0f);
    EXPECT_TRUE (measurement.isLearning());

    // Loud stretches compressed more than soft ones: the offset moves from
    // where it started toward the energy ratio of all that came in so far,
    // nearer with every stretch, and lands on it once a window's worth has.
    double incoming = 0.0, processed = 0.0;
    auto previousDistance = 1000.0;
    for (int done = 0; done < 1000; done += 50)
    {
        const auto loud = done % 200 == 0;
        const auto in = meanSquareOf (loud ? -6.0 : -26.0);
        const auto out = meanSquareOf (loud ? -20.0 : -30.0);
        measurement.addStretch (in, out, 50, true);
        incoming += in * 50;
        processed += out * 50;

        const auto ratio = decibels (incoming / processed);
        const auto distance = std::abs (measurement.getOffsetDb() - ratio);
        EXPECT_LT (distance, previousDistance) << done;
        EXPECT_TRUE (measurement.getOffsetDb() > 2.0f && measurement.getOffsetDb() <= ratio + 1.0e-3) << done;
        previousDistance = distance;
    }
    EXPECT_NEAR (measurement.getOffsetDb(), decibels (incoming / processed), 1.0e-3);
    EXPECT_FALSE (measurement.isLearning());
}

TEST (AutoGainMeasurement, aChangeOfSettingsLearnsAgainFromWhereItIsToldAndKeepsOnlyRecentHistory)
{
    // Settled at 10 dB, told to learn again from 5 dB: nothing measured
    // before the change counts, and a window's worth later the offset is the
    // new ratio.
    auto measurement = settledAtTenDecibels();
    measurement.relearn (5.0f);
    EXPECT_TRUE (measurement.isLearning());
    EXPECT_EQ (measurement.getOffsetDb(), 5.0f);
    measurement.addStretch (meanSquareOf (-10.0), meanSquareOf (-13.0), 1000, true);
    EXPECT_NEAR (measurement.getOffsetDb(), 3.0f, 1.0e-3f);

    // A change while learning (a knob being turned) keeps 200 samples' worth
    // of what came before: 500 samples at 3 dB weigh as 200 against 800 new
    // ones at 9 dB.
    measurement.relearn (3.0f);
    measurement.addStretch (meanSquareOf (-10.0), meanSquareOf (-13.0), 500, true);
    measurement.relearn (3.0f);
    measurement.addStretch (meanSquareOf (-10.0), meanSquareOf (-19.0), 800, true);
    const auto expected = decibels ((meanSquareOf (-10.0) * 1000) / (meanSquareOf (-13.0) * 200 + meanSquareOf (-19.0) * 800));
    EXPECT_NEAR (measurement.getOffsetDb(), expected, 1.0e-3);

    // Starting afresh forgets everything: from 0 dB, a window's worth at 1 dB.
    measurement.startAfresh (0.0f);
    EXPECT_EQ (measurement.getOffsetDb(), 0.0f);
    measurement.addStretch (meanSquareOf (-10.0), meanSquareOf (-11.0), 1000, true);
    EXPECT_NEAR (measurement.getOffsetDb(), 1.0f, 1.0e-3f);
}

TEST (AutoGainMeasurement, theOffsetNeverLeavesItsBound)
{
    for (const auto difference : { 70.0, -70.0 })
    {
        AutoGainMeasurement measurement;
        measurement.setTimings (1000, 100, 200);
        for (int window = 0; window < 200; ++window)
            measurement.addStretch (meanSquareOf (-5.0), meanSquareOf (-5.0 - difference), 1000, true);
        EXPECT_EQ (measurement.getOffsetDb(), std::copysign (AutoGainMeasurement::maximumOffsetDb, (float) difference));
    }
}

//==============================================================================
namespace
{
struct MakeUpCase
{
    const char* name;
    bool autoGain;
    int type; // -1: no Type on
    float drive, output;
};

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

int samplesOf (double seconds, double rate = sampleRate) { return (int) (seconds * rate); }
} // namespace

TEST (MakeUpGain, makesUpExactlyWhatThePassThroughChainLosesOrRepeatsTheDriveWithoutAutogain)
{
    // With AUTOGAIN on the static terms (the Type's compensation and the drive
    // term) and the learnt offset together bring the level back to the
    // input's, times the output level. Without it the drive applies twice and
    // the output level gets +0.5.
    const MakeUpCase cases[] = {
        { "AUTOGAIN on, Type A, drive 0.05", true, 0, 0.05f, 1.0f },
        { "AUTOGAIN on, Type B, drive 0.3, output 0.8", true, 1, 0.3f, 0.8f },
        { "AUTOGAIN on, Type G, drive 1.5, output 1.5", true, 6, 1.5f, 1.5f },
        { "AUTOGAIN on, no Type, drive 1.0", true, -1, 1.0f, 1.0f },
        { "AUTOGAIN off, drive 1.5, output 1.0", false, 0, 1.5f, 1.0f },
        { "AUTOGAIN off, drive 0.05, output 0", false, 0, 0.05f, 0.0f },
    };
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

        // The offset is learnt from the first 2.13 s of signal.
        const auto input = signals::sine (2, samplesOf (3.0), frequency, sampleRate, 0.1);
        const auto output = harness.run (input, blockSize);

        const auto expectedGain = c.autoGain ? c.output : c.drive * (c.output + 0.5) * c.drive;
        const auto measuredDb = listening::gainDb (input, output, samplesOf (2.5), samplesOf (0.5));
        EXPECT_NEAR (measuredDb, 20.0 * std::log10 (expectedGain), 0.05) << c.name;
    }
}

//==============================================================================
// What a listener hears from the make-up over time

namespace
{
/** Plays `input` through a processor with the Type and drive given (the
    default window, 48 kHz, blocks of 512); keeps the output and the make-up
    in dB at the end of every block. */
struct MusicRun
{
    juce::AudioBuffer<float> output;
    std::vector<float> makeUpDb;
    int latency = 0;
};

MusicRun playMusic (const juce::AudioBuffer<float>& input, int type, float drive,
                    const std::function<void (ProcessorHarness&, int)>& beforeBlock = {})
{
    ProcessorHarness harness;
    harness.selectOnlyType (type);
    harness.setParameter ("driveKnob", drive);
    harness.prepare (sampleRate, blockSize);

    MusicRun run;
    run.latency = harness.processor().getLatencySamples();
    run.output = harness.run (input, blockSize, [&] (int, int start) {
        if (beforeBlock)
            beforeBlock (harness, start);
        if (start > 0)
            run.makeUpDb.push_back (harness.processor().getMakeUpGainDb());
    });
    return run;
}

/** The largest movement of the make-up within any half second from `fromSecond` on. */
double largestMoveInHalfASecond (const std::vector<float>& makeUpDb, double fromSecond)
{
    const auto span = (size_t) (0.5 * sampleRate / blockSize);
    auto largest = 0.0;
    for (auto from = (size_t) (fromSecond * sampleRate / blockSize); from + span <= makeUpDb.size(); ++from)
    {
        const auto [lowest, highest] = std::minmax_element (makeUpDb.begin() + (long) from, makeUpDb.begin() + (long) (from + span));
        largest = std::max (largest, (double) (*highest - *lowest));
    }
    return largest;
}

struct MusicCase
{
    music::Material material;
    double peakDb;
    int type;
    float drive;
};

std::string nameOf (const MusicCase& c)
{
    return music::nameOf (c.material) + "_peak" + std::to_string ((int) -c.peakDb) + "_Type" + char ('A' + c.type)
           + "_drive" + std::to_string ((int) std::lround (c.drive * 100));
}

std::vector<MusicCase> musicCases()
{
    std::vector<MusicCase> cases;
    for (const auto peakDb : { -3.0, -18.0 })
        for (const auto type : { 0, 1, 7 })
            for (const auto drive : { 0.75f, 1.5f })
                cases.push_back ({ music::Material::speech, peakDb, type, drive });
    for (const auto material : { music::Material::drums, music::Material::bass, music::Material::chord })
    {
        cases.push_back ({ material, -3.0, 1, 1.5f });
        cases.push_back ({ material, -18.0, 7, 0.75f });
    }
    return cases;
}

class MakeUpGainOnMusic : public testing::TestWithParam<MusicCase>
{
};
} // namespace

TEST_P (MakeUpGainOnMusic, settlesAtItsInputsLevelAndHoldsStill)
{
    // Material that moves in level: its quiet moments pass a Type almost
    // linearly while its loud ones are compressed. The make-up follows the
    // loudness (the energy), not the quietest moments, and once settled it
    // drifts, never pumps.
    const auto& c = GetParam();
    const auto seconds = underSanitizer ? 12.0 : 40.0;
    const auto input = music::make (c.material, 2, samplesOf (seconds), sampleRate, c.peakDb, 3);
    const auto run = playMusic (input, c.type, c.drive);

    const auto settledFrom = samplesOf (seconds / 2);
    EXPECT_NEAR (listening::gainDb (input, run.output, settledFrom, input.getNumSamples() - settledFrom, run.latency), 0.0, 1.5);
    EXPECT_LE (largestMoveInHalfASecond (run.makeUpDb, seconds / 4), 0.5);
}

INSTANTIATE_TEST_SUITE_P (SpeechDrumsBassAndChord, MakeUpGainOnMusic,
                          testing::ValuesIn (underSanitizer ? std::vector<MusicCase> { musicCases()[10] } : musicCases()),
                          [] (const auto& testCase) { return nameOf (testCase.param); });

TEST (MakeUpGainOnMusic, aQuietPassageAfterALoudOneNeverComesOutAboveItAndTheLoudOnesKeepTheirLevel)
{
    // Drums in sections of 8 s, loud and 20 dB quieter in turn. The quiet
    // sections come out louder than their own input (the make-up learnt on the
    // compressed loud ones), but never above the loud section before them.
    // Every window moves the offset alike, quiet or loud, so the loud
    // sections come out a little below their input, never far.
    constexpr double sectionSeconds = 8.0;
    const auto numSections = underSanitizer ? 3 : 6;
    const auto section = samplesOf (sectionSeconds);

    for (const auto type : { 1, 7 })
    {
        if (underSanitizer && type != 1)
            continue;

        auto input = music::make (music::Material::drums, 2, numSections * section, sampleRate, -3.0);
        for (int index = 1; index < numSections; index += 2)
            input.applyGain (index * section, section, 0.1f);
        const auto run = playMusic (input, type, 1.5f);

        const auto window = samplesOf (0.05);
        const auto loudest = [&] (int start, int end) {
            auto level = 0.0;
            for (auto from = start; from + window <= end; from += window / 5)
                level = std::max (level, listening::meanSquare (run.output, from, window));
            return level;
        };

        for (int index = 1; index < numSections; ++index)
        {
            // The output's sections come a latency after the input's.
            const auto start = index * section + run.latency;
            const auto length = std::min (section, input.getNumSamples() - start);
            const auto name = std::string ("Type ") + char ('A' + type) + ", section " + std::to_string (index);
            if (index % 2 == 1)
                EXPECT_LE (decibels (loudest (start, start + length) / loudest (start - section / 2, start)), 0.0) << name;
            else
                EXPECT_NEAR (listening::gainDb (input, run.output, start, length, run.latency), 0.0, 3.0) << name;
        }
    }
}

TEST (MakeUpGainOnMusic, aNewInstanceMakesUpWhatItFirstHearsWithinASecond)
{
    // Nothing is learnt before the first notes: the offset is learnt from
    // them, within a second, and not over minutes.
    for (const auto& [material, type] : { std::pair { music::Material::drums, 1 }, std::pair { music::Material::chord, 7 } })
    {
        const auto input = music::make (material, 2, samplesOf (4.0), sampleRate, -3.0);
        const auto run = playMusic (input, type, 1.5f);
        EXPECT_NEAR (listening::gainDb (input, run.output, samplesOf (1.0), samplesOf (3.0), run.latency), 0.0, 1.5)
            << music::nameOf (material);
    }
}

TEST (MakeUpGainAdaptation, takesTheSameTimeAtAnyBlockSizeAndSampleRate)
{
    // No Type on: the chain is linear, and what the make-up learns from the
    // first 2.13 s of signal is all it needs. Then, at the end of the next
    // 2.13 s window, the mid band is cut by 6 dB: the offset climbs toward
    // 6 dB more by 5 % of the way at the end of every window and glides there
    // over the next, passing half of it 14.53 windows (31.0 s) after the cut
    // (a little later where the learning ended after the cut's block), whatever
    // the host's block size or sample rate.
    constexpr double cutDb = -6.0;
    constexpr double windowSeconds = 200 * 512 / 48000.0;
    constexpr double expectedSeconds = 14.53 * windowSeconds;
    constexpr double cutAtSeconds = 2 * windowSeconds;

    struct Setting
    {
        double rate;
        int blockSize;
    };
    std::vector<Setting> settings;
    for (const auto rate : { 16000.0, 44100.0, 48000.0, 96000.0 })
        for (const auto size : { 32, 441, 512, 4096 })
            if (! underSanitizer || (rate == 48000.0 && size == 512))
                settings.push_back ({ rate, size });

    std::vector<double> halfWaySeconds;
    for (const auto& setting : settings)
    {
        const auto rate = setting.rate;
        const auto input = signals::sine (2, samplesOf (cutAtSeconds + 1.2 * expectedSeconds, rate), 1000.0, rate, 0.18);
        const auto cutAt = (int) std::lround (cutAtSeconds * rate / setting.blockSize) * setting.blockSize;

        ProcessorHarness harness;
        harness.selectOnlyType (-1);
        harness.setParameter ("driveKnob", 1.0f);
        harness.prepare (rate, setting.blockSize);
        const auto output = harness.run (input, setting.blockSize, [&] (int, int start) {
            if (start == cutAt)
                harness.setParameter ("MFKnob", (float) cutDb);
        });

        const auto window = samplesOf (0.05, rate);
        auto halfWay = -1.0;
        for (auto start = cutAt + samplesOf (1.0, rate); start + window <= input.getNumSamples() && halfWay < 0.0; start += window)
            if (listening::gainDb (input, output, start, window) > cutDb / 2.0)
                halfWay = (start + window - cutAt) / rate;

        const auto name = "blocks of " + std::to_string (setting.blockSize) + " at " + std::to_string ((int) rate) + " Hz";
        EXPECT_NEAR (halfWay, expectedSeconds + 0.3, 0.6) << name;
        halfWaySeconds.push_back (halfWay);
    }

    // Every host hears the same track, but for where in a window the block
    // that carries the cut falls (a quarter of a second at most here).
    const auto [earliest, latest] = std::minmax_element (halfWaySeconds.begin(), halfWaySeconds.end());
    EXPECT_LE (*latest - *earliest, 0.3);
}

//==============================================================================
// Changes of the settings the static make-up depends on

namespace
{
struct SettingsChange
{
    const char* name;
    int typeBefore;
    float driveBefore;
    int typeAfter;
    float driveAfter;
};
} // namespace

TEST (MakeUpGainChanges, afterTheDriveOrTheTypeChangesTheLevelComesToWhereItSettlesWithoutSurging)
{
    // Types B and H at full drive learn a large offset (+16 dB for B on a
    // loud chord). What it was learnt with no longer holds after a change: it
    // is learnt again from what follows (2.13 s of it), starting from a part
    // of it that shrinks with the drive. Compared with twins that keep the old
    // settings and that had the new ones all along, each long settled: the
    // change never stands more than 1 dB above the louder of the two on a
    // held chord, and comes to the new one's level. On drums the first half
    // second after a change (hi-hats and a snare's tail, which Type B at low
    // drive darkens) can stand for the loop poorly, and the first kick may
    // come out up to 3 dB above.
    const SettingsChange changes[] = {
        { "Type B, drive 1.5 to 0.05", 1, 1.5f, 1, 0.05f },
        { "Type B, drive 1.5 to 0.5", 1, 1.5f, 1, 0.5f },
        { "Type B, drive 0.5 to 1.5", 1, 0.5f, 1, 1.5f },
        { "Type H, drive 1.5 to 0.2", 7, 1.5f, 7, 0.2f },
        { "Type B to Type A at drive 1.5", 1, 1.5f, 0, 1.5f },
        { "Type A to Type B at drive 1.5", 0, 1.5f, 1, 1.5f },
    };
    const auto changeAt = samplesOf (6.5) / blockSize * blockSize; // mid-chord
    const auto end = changeAt + samplesOf (3.5);

    for (const auto material : { music::Material::chord, music::Material::drums })
    {
        if (underSanitizer && material == music::Material::drums)
            continue;

        const auto input = music::make (material, 2, end, sampleRate, -3.0);
        for (const auto& change : changes)
        {
            const auto subject = playMusic (input, change.typeBefore, change.driveBefore, [&] (auto& harness, int start) {
                if (start != changeAt)
                    return;
                harness.selectOnlyType (change.typeAfter);
                harness.setParameter ("driveKnob", change.driveAfter);
            });
            const auto before = playMusic (input, change.typeBefore, change.driveBefore);
            const auto after = playMusic (input, change.typeAfter, change.driveAfter);

            const auto name = music::nameOf (material) + ", " + change.name;
            const auto from = changeAt + subject.latency;
            const auto allowedDb = material == music::Material::drums ? 3.0 : 1.0;
            const auto twins = std::array { std::cref (before.output), std::cref (after.output) };
            const auto window = samplesOf (0.05);
            EXPECT_LE (listening::highestAboveLouderDb (subject.output, twins, from, end, window, window / 5), allowedDb)
                << name;
            const auto learntFrom = from + samplesOf (2.5);
            EXPECT_NEAR (listening::gainDb (after.output, subject.output, learntFrom, end - learntFrom), 0.0, 1.0) << name;
        }
    }
}
