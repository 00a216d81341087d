// A Type change as a listener hears it: the old Type fades out, the output
// stays silent while the new Type's networks settle, and the new Type fades
// in, the same at every host buffer size and rate. Judged against twin
// processors that keep one Type throughout: no sample step much larger than
// theirs, no window much louder than the louder of them, and the same silent
// gap at every block size.

#include "processor/PluginProcessor.h"
#include "tests/processor/ListeningMeasures.h"
#include "tests/processor/MusicLikeSignals.h"
#include "tests/processor/ProcessorHarness.h"
#include "tests/processor/SanitizerBuild.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr int typeA = 0, typeB = 1;

/** What a listener may hear around a Type change, against the twins. */
constexpr float stepAllowance = 1.5f;  // times the twins' largest step
constexpr double excessAllowanceDb = 1.0;
// The make-up learns the new Type's level from its first notes; the first
// half second of a drum loop stands for the loop only in part.
constexpr double drumsExcessAllowanceDb = 2.5;
constexpr double windowSeconds = 0.05;

enum class Material
{
    sine,
    drums
};

const char* nameOf (Material material) { return material == Material::sine ? "220 Hz sine" : "drums"; }

juce::AudioBuffer<float> makeInput (Material material, int numSamples, double sampleRate)
{
    if (material == Material::sine)
        return signals::sine (2, numSamples, 220.0, sampleRate, 0.25);
    return music::make (music::Material::drums, 2, numSamples, sampleRate, -6.0);
}

/** Types[0] on from preparation, then types[n] from the first block start at
    or after switchAt[n - 1]; the drive turned to driveTurnedTo at the first
    block start at or after driveTurnedAt, when that is not negative. */
struct Scenario
{
    std::vector<int> types;
    std::vector<int> switchAt {};
    float drive = 0.05f; // the default
    int driveTurnedAt = -1;
    float driveTurnedTo = 0.05f;
};

struct Render
{
    juce::AudioBuffer<float> output;
    std::vector<int> switchedAt;
};

/** Renders the input in blocks of blockSize through a new processor that
    plays the scenario. */
Render render (const juce::AudioBuffer<float>& input, double sampleRate, int blockSize, const Scenario& scenario)
{
    ProcessorHarness harness;
    harness.setParameter ("driveKnob", scenario.drive);
    harness.selectOnlyType (scenario.types.front());
    harness.prepare (sampleRate, blockSize);

    Render result;
    size_t next = 0;
    auto driveTurned = scenario.driveTurnedAt < 0;
    result.output = harness.run (input, blockSize, [&] (int, int start) {
        if (next < scenario.switchAt.size() && start >= scenario.switchAt[next])
        {
            harness.selectOnlyType (scenario.types[next + 1]);
            result.switchedAt.push_back (start);
            ++next;
        }
        if (! driveTurned && start >= scenario.driveTurnedAt)
        {
            harness.setParameter ("driveKnob", scenario.driveTurnedTo);
            driveTurned = true;
        }
    });
    return result;
}

/** Longest run of samples in [start, end) that are exactly 0 on every channel. */
int longestSilence (const juce::AudioBuffer<float>& buffer, int start, int end)
{
    int longest = 0, run = 0;
    for (int i = start; i < end; ++i)
    {
        auto silent = true;
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            silent = silent && buffer.getSample (channel, i) == 0.0f;
        run = silent ? run + 1 : 0;
        longest = std::max (longest, run);
    }
    return longest;
}

float largestStepOfAny (const std::vector<juce::AudioBuffer<float>>& buffers, int start, int numSamples)
{
    auto largest = 0.0f;
    for (const auto& buffer : buffers)
        largest = std::max (largest, listening::largestStep (buffer, start, numSamples));
    return largest;
}

/** Samples in one stage of a change (fade-out, silence or fade-in): as long
    as four blocks of 512 at 48 kHz. */
int stageSamples (double sampleRate) { return (int) std::lround (2048.0 / 48000.0 * sampleRate); }

struct Direction
{
    int from, to;
};
} // namespace

TEST (TypeChange, soundsTheSameAtEveryBufferSizeAndRate)
{
    // The largest compensation difference, both ways: B's networks are
    // loud and made up by -9.1 dB, A's by +1.0 dB.
    const Direction directions[] = { { typeA, typeB }, { typeB, typeA } };
    const std::vector<int> blockSizes = underSanitizer ? std::vector<int> { 16, 4096 }
                                                       : std::vector<int> { 16, 32, 64, 512, 1024, 4096, 8192 };
    const auto rates = underSanitizer ? std::vector<double> { 48000.0 } : std::vector<double> { 44100.0, 48000.0, 96000.0 };

    for (const auto sampleRate : rates)
    {
        const auto numSamples = (int) sampleRate;
        const auto switchAt = numSamples / 2;
        const auto window = (int) (windowSeconds * sampleRate);

        for (const auto material : { Material::sine, Material::drums })
        {
            const auto input = makeInput (material, numSamples, sampleRate);
            for (const auto& direction : directions)
            {
                std::map<int, int> gaps; // by block size
                for (const auto blockSize : blockSizes)
                {
                    std::ostringstream label;
                    label << nameOf (material) << ", Type " << char ('A' + direction.from) << " to "
                          << char ('A' + direction.to) << " at " << sampleRate << " Hz in blocks of " << blockSize;

                    const auto changed = render (input, sampleRate, blockSize, { { direction.from, direction.to }, { switchAt } });
                    const std::vector<juce::AudioBuffer<float>> twins {
                        render (input, sampleRate, blockSize, { { direction.from } }).output,
                        render (input, sampleRate, blockSize, { { direction.to } }).output
                    };
                    ASSERT_EQ (changed.switchedAt.size(), 1u) << label.str();

                    // From just before the change until the new Type has long been back.
                    const auto start = changed.switchedAt[0] - window;
                    const auto end = std::min (numSamples, changed.switchedAt[0] + (int) (0.35 * sampleRate));

                    const auto gap = longestSilence (changed.output, changed.switchedAt[0], end);
                    gaps[blockSize] = gap;
                    EXPECT_GE (gap, stageSamples (sampleRate)) << label.str();
                    EXPECT_LE (gap, stageSamples (sampleRate) + blockSize) << label.str();

                    const auto ownStep = largestStepOfAny (twins, start, end - start);
                    const auto step = listening::largestStep (changed.output, start, end - start);
                    EXPECT_LE (step, stepAllowance * ownStep) << label.str() << ": the twins' largest step " << ownStep;

                    const auto allowanceDb = material == Material::drums ? drumsExcessAllowanceDb : excessAllowanceDb;
                    EXPECT_LE (listening::highestAboveLouderDb (changed.output, twins, start, end, window, window / 10),
                               allowanceDb)
                        << label.str() << ": a 50 ms window above the louder Type";
                }

                for (const auto& [size, gap] : gaps)
                    for (const auto& [otherSize, otherGap] : gaps)
                        EXPECT_LE (std::abs (gap - otherGap), std::min (size, otherSize))
                            << nameOf (material) << " at " << sampleRate << " Hz: silent gap " << gap
                            << " in blocks of " << size << ", " << otherGap << " in blocks of " << otherSize;
            }
        }
    }
}

TEST (TypeChange, clickingQuicklyThroughTheTypesNeverJumpsTheGainOrSwells)
{
    // A change every 20 or 60 ms lands in every stage of the change before
    // it: fading out, silent, fading in.
    constexpr double sampleRate = 48000.0;
    const auto numSamples = (int) sampleRate;
    const auto window = (int) (windowSeconds * sampleRate);
    const auto input = makeInput (Material::sine, numSamples, sampleRate);
    const std::vector<int> typeSequence { 0, 1, 2, 3, 4, 5, 6, 7, 0, 1 };

    for (const auto blockSize : { 64, 512, 4096 })
    {
        std::vector<juce::AudioBuffer<float>> twins;
        for (int type = 0; type < ParameterIDs::numTypes; ++type)
            twins.push_back (render (input, sampleRate, blockSize, { { type } }).output);

        for (const auto intervalSeconds : { 0.02, 0.06 })
        {
            std::vector<int> switchAt;
            for (size_t i = 1; i < typeSequence.size(); ++i)
                switchAt.push_back ((int) ((0.4 + intervalSeconds * (double) i) * sampleRate));

            const auto changed = render (input, sampleRate, blockSize, { typeSequence, switchAt });
            std::ostringstream label;
            label << "a change every " << intervalSeconds * 1000.0 << " ms in blocks of " << blockSize;

            const auto start = (int) (0.4 * sampleRate) - window;
            const auto end = std::min (numSamples, changed.switchedAt.back() + (int) (0.3 * sampleRate));
            const auto ownStep = largestStepOfAny (twins, start, end - start);
            EXPECT_LE (listening::largestStep (changed.output, start, end - start), stepAllowance * ownStep)
                << label.str() << ": the twins' largest step " << ownStep;
            EXPECT_LE (listening::highestAboveLouderDb (changed.output, twins, start, end, window, window / 10),
                       excessAllowanceDb)
                << label.str();
        }
    }
}

TEST (TypeChange, aDriveTurnedDuringTheFadeOutMovesTheLevelOneWay)
{
    // The drive and its make-up glide together; the new Type must not come
    // in with one of them at its new value and the other still on its way
    // (which would put it up to 0.7 dB above the twins that only turn the
    // drive). Both twins glide the two alike, so here the bound is tighter.
    constexpr double sampleRate = 48000.0;
    const auto numSamples = (int) sampleRate;
    const auto switchAt = numSamples / 2;
    const auto window = (int) (windowSeconds * sampleRate);
    const auto input = makeInput (Material::sine, numSamples, sampleRate);

    for (const auto& direction : { Direction { typeA, typeB }, Direction { typeB, typeA } })
    {
        for (const auto& [from, to] : { std::pair { 1.5f, 0.05f }, std::pair { 0.05f, 1.5f } })
        {
            for (const auto blockSize : { 64, 512 })
            {
                // The drive turned 30 ms after the Type, as the old Type fades out.
                const auto turnedAt = switchAt + (int) (0.03 * sampleRate);
                const auto scenario = [&] (int first, int second) {
                    return Scenario { { first, second }, { switchAt }, from, turnedAt, to };
                };
                const auto changed = render (input, sampleRate, blockSize, scenario (direction.from, direction.to));
                const std::vector<juce::AudioBuffer<float>> twins {
                    render (input, sampleRate, blockSize, scenario (direction.from, direction.from)).output,
                    render (input, sampleRate, blockSize, scenario (direction.to, direction.to)).output
                };

                const auto start = changed.switchedAt[0] - window;
                const auto end = std::min (numSamples, changed.switchedAt[0] + (int) (0.35 * sampleRate));
                EXPECT_LE (listening::highestAboveLouderDb (changed.output, twins, start, end, window, window / 10), 0.25)
                    << "Type " << char ('A' + direction.from) << " to " << char ('A' + direction.to) << " with drive "
                    << from << " to " << to << " in blocks of " << blockSize;
            }
        }
    }
}
