// Switches a user or a host flips while audio plays: power, the host's bypass
// and Dry Mix. Heard as clicks when the output jumps, so each switch is judged
// by the largest sample-to-sample step around it, against the largest step of
// the two signals it moves between.

#include "processor/PluginProcessor.h"
#include "tests/processor/ListeningMeasures.h"
#include "tests/processor/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
struct Setting
{
    const char* name;
    int type;
    float drive;
};

/** A setting whose processed signal stays close to its input, and one that
    turns a sine nearly square. */
constexpr Setting settings[] = { { "Type A, drive 0.05", 0, 0.05f }, { "Type B, drive 1.5", 1, 1.5f } };
constexpr double commonRates[] = { 44100.0, 48000.0, 96000.0 };
constexpr int blockSize = 512;

/** One switch: what it does to the harness, and when (a block start). */
struct Switch
{
    const char* name;
    std::function<void (ProcessorHarness&)> flip;
};

struct Run
{
    juce::AudioBuffer<float> input, output;
    std::vector<int> switchedAt;
};

/** A 220 Hz sine at 0.25 through the processor, one switch every half second
    from the third second on, once the make-up has learnt the level. */
Run runWithSwitches (ProcessorHarness& harness, double sampleRate, const std::vector<Switch>& switches)
{
    const auto halfSecond = (int) (sampleRate / 2) / blockSize * blockSize;
    Run run;
    run.input = signals::sine (harness.numChannels(), (int) (switches.size() + 6) * halfSecond, 220.0, sampleRate, 0.25);
    run.output = harness.run (run.input, blockSize, [&] (int, int start) {
        const auto index = start / halfSecond - 6;
        if (start % halfSecond == 0 && index >= 0 && index < (int) switches.size())
        {
            switches[(size_t) index].flip (harness);
            run.switchedAt.push_back (start);
        }
    });
    return run;
}

/** For every common rate and both settings: around each switch, from
    `beforeSeconds` before it to `afterSeconds` after, the output's largest
    step stays within a quarter more than the largest step of the steady
    output in the half second before the first switch, or of the input. */
void expectNoClick (const std::vector<Switch>& switches, double beforeSeconds, double afterSeconds)
{
    for (const auto sampleRate : commonRates)
    {
        for (const auto& setting : settings)
        {
            ProcessorHarness harness;
            harness.selectOnlyType (setting.type);
            harness.setParameter ("driveKnob", setting.drive);
            harness.prepare (sampleRate, blockSize);
            const auto run = runWithSwitches (harness, sampleRate, switches);

            const auto halfSecond = (int) (sampleRate / 2) / blockSize * blockSize;
            const auto ownStep = std::max (listening::largestStep (run.output, 5 * halfSecond, halfSecond),
                                           listening::largestStep (run.input, 5 * halfSecond, halfSecond));
            const auto before = (int) (beforeSeconds * sampleRate);
            const auto length = before + (int) (afterSeconds * sampleRate);
            for (size_t index = 0; index < run.switchedAt.size(); ++index)
            {
                const auto step = listening::largestStep (run.output, run.switchedAt[index] - before, length);
                EXPECT_LE (step, 1.25f * ownStep) << setting.name << " at " << sampleRate << " Hz, "
                                                  << switches[index].name << ": own largest step " << ownStep;
            }
        }
    }
}
} // namespace

TEST (ClickFreeSwitching, powerAndTheHostsBypassCrossfadeInBothDirections)
{
    expectNoClick ({
                       { "power off", [] (ProcessorHarness& h) { h.setParameter ("powerButton", 0.0f); } },
                       { "power on", [] (ProcessorHarness& h) { h.setParameter ("powerButton", 1.0f); } },
                       { "host bypass on", [] (ProcessorHarness& h) { h.setHostBypass (true); } },
                       { "host bypass off", [] (ProcessorHarness& h) { h.setHostBypass (false); } },
                   },
                   0.05, 0.05);
}

TEST (ClickFreeSwitching, dryMixGlidesBothWaysWithoutAJump)
{
    expectNoClick ({
                       { "Dry Mix 100 to 0", [] (ProcessorHarness& h) { h.setParameter ("drymixKnob", 0.0f); } },
                       { "Dry Mix 0 to 100", [] (ProcessorHarness& h) { h.setParameter ("drymixKnob", 100.0f); } },
                       { "Dry Mix 100 to 30", [] (ProcessorHarness& h) { h.setParameter ("drymixKnob", 30.0f); } },
                       { "Dry Mix 30 to 100", [] (ProcessorHarness& h) { h.setParameter ("drymixKnob", 100.0f); } },
                   },
                   0.01, 0.15);
}
