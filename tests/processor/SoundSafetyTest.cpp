// What a listener must never hear, whatever a host or an upstream plug-in
// sends: a make-up gain that runs away, output that turns non-finite or dies
// for good, a chain that blows up at some sample rate. References: the input
// itself, analytic responses, and twin processors that never saw the fault.

#include "neural/LstmKernel.h"
#include "processor/DcBlockingFilter.h"
#include "processor/PluginProcessor.h"
#include "tests/processor/ListeningMeasures.h"
#include "tests/processor/ProcessorHarness.h"
#include "tests/processor/SanitizerBuild.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

using listening::gainDb;

/** The first sample that is not finite, or an empty string. */
std::string firstNonFiniteSample (const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (channel, i)))
                return "channel " + std::to_string (channel) + " sample " + std::to_string (i);
    return {};
}

/** Largest |a - b| over the stretch, relative to b's peak there. */
float relativeDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int start, int numSamples)
{
    float largest = 0.0f;
    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        for (int i = start; i < start + numSamples; ++i)
            largest = std::max (largest, std::abs (a.getSample (channel, i) - b.getSample (channel, i)));
    return largest / b.getMagnitude (start, numSamples);
}

juce::AudioBuffer<float> joined (const juce::AudioBuffer<float>& first, const juce::AudioBuffer<float>& second)
{
    juce::AudioBuffer<float> both (first.getNumChannels(), first.getNumSamples() + second.getNumSamples());
    for (int channel = 0; channel < first.getNumChannels(); ++channel)
    {
        both.copyFrom (channel, 0, first, channel, 0, first.getNumSamples());
        both.copyFrom (channel, first.getNumSamples(), second, channel, 0, second.getNumSamples());
    }
    return both;
}

juce::AudioBuffer<float> dc (int numChannels, int numSamples, float value)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    for (int channel = 0; channel < numChannels; ++channel)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), value, numSamples);
    return buffer;
}
} // namespace

//==============================================================================
// The automatic make-up gain's end result

namespace
{
struct LevelCase
{
    float drive;
    bool noise;
    double levelDb; // RMS, dBFS
};

class MakeUpGainLevel : public testing::TestWithParam<int>
{
};
} // namespace

TEST_P (MakeUpGainLevel, aSteadySignalSettlesWithinOneAndAHalfDecibelsOfItsInputAndNeverRisesSixAbove)
{
    // A measurement window of 2400 samples (instead of 200 blocks of 512)
    // lets the slow adaptation settle, to within 1 % of the largest offset
    // (the 29 dB of Type B at full drive on noise), in 6 s instead of minutes.
    constexpr int blockSize = 512;
    constexpr int numSamples = 6 * (int) sampleRate;
    constexpr int stretch = 4800; // 100 ms
    const auto type = GetParam();

    std::vector<LevelCase> cases;
    for (const auto drive : { 0.05f, 0.5f, 1.5f })
        for (const auto noise : { false, true })
            for (const auto levelDb : { -30.0, -18.0, -6.0 })
                cases.push_back ({ drive, noise, levelDb });

    // Under the sanitizers: one case per drive (0.05 sine -30, 0.5 sine -6, 1.5 noise -18).
    const size_t stride = underSanitizer ? 8 : 1;
    for (size_t index = 0; index < cases.size(); index += stride)
    {
        const auto& c = cases[index];
        ProcessorHarness harness;
        harness.selectOnlyType (type);
        harness.setParameter ("driveKnob", c.drive);
        harness.processor().setMakeUpMeasurementWindow (0.05);
        harness.prepare (sampleRate, blockSize);
        const auto rms = std::pow (10.0, c.levelDb / 20.0);
        const auto input = c.noise ? signals::noise (2, numSamples, (float) (rms * std::sqrt (3.0)), 7)
                                   : signals::sine (2, numSamples, 997.0, sampleRate, rms * std::sqrt (2.0));
        const auto output = harness.run (input, blockSize);

        const auto name = std::string ("Type ") + char ('A' + type) + ", drive " + std::to_string (c.drive)
                          + (c.noise ? ", noise at " : ", sine at ") + std::to_string ((int) c.levelDb) + " dBFS";
        EXPECT_NEAR (gainDb (input, output, numSamples - 4 * stretch, 4 * stretch), 0.0, 1.5) << name;

        // From the end of the first fade-in (the first 12 blocks after preparation) on.
        auto worst = -100.0;
        for (int start = stretch; start + stretch <= numSamples; start += stretch)
            worst = std::max (worst, gainDb (input, output, start, stretch));
        EXPECT_LE (worst, 6.0) << name;
    }
}

INSTANTIATE_TEST_SUITE_P (EveryType, MakeUpGainLevel, testing::Range (0, ParameterIDs::numTypes),
                          [] (const auto& testCase) { return std::string ("Type") + char ('A' + testCase.param); });

TEST (MakeUpGainBound, aMinuteOfDcOrSilenceLeavesTheMakeUpWhereItWas)
{
    // Windows of 50 ms: 8 s of DC close 160 of them, as many as five
    // minutes do at the default window.
    constexpr int blockSize = 512;
    const auto tone = signals::sine (2, (int) sampleRate, 997.0, sampleRate, 0.1);

    ProcessorHarness subject, twin;
    for (const auto* harness : { &subject, &twin })
    {
        harness->processor().setMakeUpMeasurementWindow (0.05);
        harness->prepare (sampleRate, blockSize);
    }

    subject.run (joined (dc (2, 8 * (int) sampleRate, 0.5f), signals::silence (2, (int) sampleRate)), blockSize);
    twin.run (signals::silence (2, 9 * (int) sampleRate), blockSize);

    const auto afterDc = subject.run (tone, blockSize);
    const auto afterSilence = twin.run (tone, blockSize);

    // From 0.5 s, when the high-pass has forgotten the DC's step. The DC's
    // onset and end (what the 10 Hz high-pass lets through of them, for
    // about 0.2 s each) are real low-frequency content, and are measured.
    const auto from = (int) sampleRate / 2;
    EXPECT_NEAR (gainDb (tone, afterDc, from, from), gainDb (tone, afterSilence, from, from), 1.5);
    EXPECT_LE (gainDb (tone, afterDc, from, from), 1.5);
}

//==============================================================================
// Huge and non-finite input

TEST (SoundSafety, oneHugeInputSampleLeavesAClampedClickAndTheOutputRecovers)
{
    // What an upstream plug-in on its way to infinity sends: one sample far
    // beyond any signal. It enters as +-1000 at most, is left out of the
    // make-up's measurement with the chain's ring after it, and once the
    // make-up has learnt (2.13 s of signal) the output is the twin's.
    constexpr int blockSize = 512;
    const float spikes[] = { 1.0e10f, 1.0e18f, 2.0e19f, -1.0e30f, FLT_MAX };

    for (const auto spike : spikes)
    {
        ProcessorHarness subject, twin;
        for (const auto* harness : { &subject, &twin })
            harness->prepare (sampleRate, blockSize);

        const auto input = signals::sine (2, 4 * (int) sampleRate, 997.0, sampleRate, 0.5);
        auto spiked = input;
        spiked.setSample (0, (int) sampleRate / 2, spike);

        const auto output = subject.run (spiked, blockSize);
        const auto reference = twin.run (input, blockSize);

        EXPECT_EQ (firstNonFiniteSample (output), "") << spike;
        EXPECT_LT (output.getMagnitude (0, output.getNumSamples()), 1.0e5f) << spike;
        EXPECT_LT (relativeDifference (output, reference, 3 * (int) sampleRate, (int) sampleRate), 1.0e-3f) << spike;
    }
}

//==============================================================================
// Non-finite parameter values

namespace
{
/** A state block of the processor's current state with one parameter's value replaced. */
juce::MemoryBlock stateWith (ZorudadadAudioProcessor& processor, const char* id, double value)
{
    auto state = processor.parameterTree->copyState();
    state.getChildWithProperty ("id", id).setProperty ("value", value, nullptr);
    juce::MemoryBlock block;
    juce::MemoryOutputStream stream (block, false);
    state.writeToStream (stream);
    stream.flush();
    return block;
}
} // namespace

TEST (SoundSafety, aNonFiniteParameterValueIsNeverUsedAndLeavesNoTrace)
{
    // One block with the value from a host's automation (or from a state
    // block), then the good value back, then a Type change and back: the
    // output is the twin's, which never saw it, bit for bit.
    constexpr int blockSize = 256;
    const char* const ids[] = { "driveKnob", "MFKnob", "LFKnob", "HFKnob", "LFFreqKnob", "HFFreqKnob", "intrimKnob",
                                "outtrimKnob", "outPKnob", "drymixKnob", "SdriveKnob", "reduxKnob", "smButton",
                                "sm2Button", "AGButton", "powerButton", "typeAbutton" };

    // Under the sanitizers: every third parameter.
    const size_t stride = underSanitizer ? 3 : 1;
    for (size_t index = 0; index < std::size (ids); index += stride)
    {
        const auto* id = ids[index];
        // (An infinite value is no poison: the framework clamps it to the range's end.)
        for (const auto value : { notANumber })
        {
            for (const auto fromState : { false, true })
            {
                ProcessorHarness subject, twin;
                for (const auto* harness : { &subject, &twin })
                {
                    harness->setParameter ("smButton", 1.0f);
                    harness->setParameter ("sm2Button", 1.0f);
                    harness->prepare (sampleRate, blockSize);
                }
                const auto goodValue = subject.rawParameter (id);
                const auto goodState = stateWith (subject.processor(), id, goodValue);

                const auto input = signals::noise (2, 60 * blockSize, 0.3f);
                const auto whatChanges = [&] (const ProcessorHarness& harness, bool poisoned) {
                    return [&harness, poisoned, id, value, fromState, goodValue, &goodState] (int block, int) {
                        if (block == 5 && poisoned)
                        {
                            if (fromState)
                            {
                                const auto bad = stateWith (harness.processor(), id, value);
                                harness.processor().setStateInformation (bad.getData(), (int) bad.getSize());
                            }
                            else
                            {
                                auto* parameter = harness.processor().parameterTree->getParameter (id);
                                parameter->setValueNotifyingHost (value);
                            }
                        }
                        if (block == 6 && poisoned)
                        {
                            if (fromState)
                                harness.processor().setStateInformation (goodState.getData(), (int) goodState.getSize());
                            else
                                harness.setParameter (id, goodValue);
                        }
                        if (block == 20)
                            harness.selectOnlyType (1);
                        if (block == 40)
                            harness.selectOnlyType (0);
                    };
                };

                const auto output = subject.run (input, blockSize, whatChanges (subject, true));
                const auto reference = twin.run (input, blockSize, whatChanges (twin, false));

                EXPECT_EQ (signals::firstBitDifference (output, reference), -1)
                    << id << " = " << value << (fromState ? " from a state block" : " from the host");
            }
        }
    }
}

//==============================================================================
// A stage that turns non-finite

namespace
{
/** A network kernel whose output is absurd (up to infinity) for any input
    but 0. The model loader refuses weights that could do this, so a faulty
    stage is put in place of the kernel instead. */
const scorvane::LstmKernel& overflowingKernel()
{
    static const scorvane::LstmKernel kernel = [] {
        auto overflowing = scorvane::LstmKernel::fastest();
        overflowing.name = "overflowing";
        overflowing.pairingIsFaster = false;
        overflowing.processResidual = [] (const scorvane::LstmNetworkWeights<1>&, scorvane::LstmState&,
                                          const float* input, float* output, int numSamples) noexcept {
            for (int i = 0; i < numSamples; ++i)
                output[i] = input[i] * 3.0e38f * 40.0f;
        };
        return overflowing;
    }();
    return kernel;
}

void loadOverflowingNetwork (const ProcessorHarness& harness, int type)
{
    const auto slot = (size_t) (ZorudadadAudioProcessor::firstTypeSlot + type);
    harness.processor().modelBankLeft[slot].useKernel (overflowingKernel());
    harness.processor().modelBankRight[slot].useKernel (overflowingKernel());
}
} // namespace

TEST (SoundSafety, aStageWhoseOutputTurnsNonFiniteIsRestartedAndKeepsNothingOfIt)
{
    // Type B's networks overflow on every block. While they play the output
    // stays finite (the processed signal is silenced); once Type A is back,
    // nothing of them is left: the output becomes the twin's, whose Type B
    // played normally. AUTOGAIN is off so that the make-up is the same fixed
    // gain in both.
    constexpr int blockSize = 512;
    ProcessorHarness subject, twin;
    loadOverflowingNetwork (subject, 1);
    for (const auto* harness : { &subject, &twin })
    {
        harness->setParameter ("AGButton", 0.0f);
        harness->selectOnlyType (1);
        harness->prepare (sampleRate, blockSize);
    }

    const auto input = signals::sine (2, 4 * (int) sampleRate, 997.0, sampleRate, 0.5);
    const auto switchToTypeA = [] (const ProcessorHarness& harness) {
        return [&harness] (int block, int) {
            if (block == 100)
                harness.selectOnlyType (0);
        };
    };
    const auto output = subject.run (input, blockSize, switchToTypeA (subject));
    const auto reference = twin.run (input, blockSize, switchToTypeA (twin));

    EXPECT_EQ (firstNonFiniteSample (output), "");
    EXPECT_EQ (output.getMagnitude (0, 90 * blockSize), 0.0f) << "the overflowing Type is silenced";
    const auto from = 3 * (int) sampleRate;
    EXPECT_LT (relativeDifference (output, reference, from, (int) sampleRate), 1.0e-4f);
}

//==============================================================================
// Every sample rate

namespace
{
class SoundSafetyAtEveryRate : public testing::TestWithParam<double>
{
};
} // namespace

TEST_P (SoundSafetyAtEveryRate, silenceStaysSilentAndASineKeepsItsLevel)
{
    const auto rate = GetParam();
    ProcessorHarness harness;
    harness.prepare (rate, 512);

    const auto second = (int) rate;
    const auto silent = harness.run (signals::silence (2, second), 512);
    EXPECT_EQ (firstNonFiniteSample (silent), "");
    // The networks' own small offset at rest decays through the 10 Hz
    // high-pass; above 300 kHz the warm-up covers only 15 ms of that, and the
    // first blocks carry the rest at below -74 dBFS.
    EXPECT_LT (silent.getMagnitude (0, second), 2.0e-4f);

    const auto tone = signals::sine (2, second, 997.0 * std::min (1.0, rate / 16000.0), rate, 0.5);
    const auto output = harness.run (tone, 512);
    EXPECT_EQ (firstNonFiniteSample (output), "");
    // A quiet sine comes out at its own level: the make-up starts from what
    // a Type that does not compress needs, and learns the rest.
    EXPECT_NEAR (gainDb (tone, output, second / 2, second / 2), 0.0, 1.5);
}

INSTANTIATE_TEST_SUITE_P (CommonAndOddRates, SoundSafetyAtEveryRate,
                          testing::Values (8000.0, 11025.0, 12345.0, 16000.0, 22050.0, 32000.0, 44100.0, 48000.0,
                                           64000.0, 88200.0, 96000.0, 176400.0, 192000.0, 200000.0, 250000.0,
                                           300000.0, 352800.0, 384000.0),
                          [] (const auto& testCase) { return std::to_string ((int) testCase.param) + "Hz"; });

TEST (DcBlockingFilter, isTheButterworthHighPassAt10HzAtEveryRate)
{
    // Bilinear second-order Butterworth high-pass prewarped at 10 Hz.
    const auto expectedGain = [] (double frequency, double rate) {
        const auto ratio = std::tan (juce::MathConstants<double>::pi * frequency / rate)
                           / std::tan (juce::MathConstants<double>::pi * 10.0 / rate);
        return std::pow (ratio, 2.0) / std::sqrt (1.0 + std::pow (ratio, 4.0));
    };

    for (const auto rate : { 8000.0, 44100.0, 192000.0, 200000.0, 352800.0, 384000.0 })
    {
        for (const auto frequency : { 3.0, 10.0, 40.0, 1000.0 })
        {
            DcBlockingFilter filter;
            filter.prepare (rate, 1);

            // Ten periods to settle, then ten to measure.
            const auto period = (int) std::round (rate / frequency);
            auto buffer = signals::sine (1, 20 * period, frequency, rate);
            filter.process (buffer);

            const auto measured = buffer.getRMSLevel (0, 10 * period, 10 * period) * std::sqrt (2.0);
            EXPECT_NEAR (juce::Decibels::gainToDecibels (measured), juce::Decibels::gainToDecibels (expectedGain (frequency, rate)), 0.05)
                << frequency << " Hz at " << rate;
        }
    }
}
