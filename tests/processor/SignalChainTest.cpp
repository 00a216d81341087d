// The processor's whole chain, driven offline as a host would drive it.
// References: analytic responses, numbers worked out by hand, or a twin
// processor that differs only in the thing under test.

#include "processor/PluginProcessor.h"
#include "tests/processor/ListeningMeasures.h"
#include "tests/processor/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <complex>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
using Layout = ProcessorHarness::Layout;

constexpr int typeA = 0;
constexpr int typeB = 1;

/** A frequency with exactly `cycles` periods per block, so that every block's
    RMS is the sine's own. */
double wholeCyclesPerBlock (double sampleRate, int blockSize, int cycles)
{
    return sampleRate * cycles / blockSize;
}

/** Latency, as a whole number of samples, of an oversampler built as the
    processor's (2x, half-band equiripple FIR, maximum quality, fractional latency). */
int referenceOversamplerLatency (int numChannels)
{
    juce::dsp::Oversampling<float> reference ((size_t) numChannels, 1,
                                              juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, true, false);
    return (int) reference.getLatencyInSamples();
}

double rms (const juce::AudioBuffer<float>& buffer, int channel, int start, int numSamples)
{
    double sum = 0.0;
    for (int i = start; i < start + numSamples; ++i)
        sum += (double) buffer.getSample (channel, i) * buffer.getSample (channel, i);
    return std::sqrt (sum / numSamples);
}

/** Every stage on and at an extreme: lo-fi, soft clipper at full "Dust", the
    equaliser at +-15 dB with its high bell at 16 kHz, hot trims and drive. */
void switchEveryStageOn (const ProcessorHarness& harness)
{
    harness.setParameter ("sm2Button", 1.0f);
    harness.setParameter ("reduxKnob", 0.6f);
    harness.setParameter ("smButton", 1.0f);
    harness.setParameter ("SdriveKnob", 20.0f);
    harness.setParameter ("LFKnob", 15.0f);
    harness.setParameter ("MFKnob", -15.0f);
    harness.setParameter ("HFKnob", 15.0f);
    harness.setParameter ("LFFreqKnob", 320.0f);
    harness.setParameter ("HFFreqKnob", 16000.0f);
    harness.setParameter ("intrimKnob", 12.0f);
    harness.setParameter ("driveKnob", 1.5f);
    harness.setParameter ("outPKnob", 1.5f);
    harness.setParameter ("outtrimKnob", 12.0f);
}

/** Flips the three band gains to the other extreme, so that they glide. */
void flipEqualiserGains (const ProcessorHarness& harness)
{
    harness.setParameter ("LFKnob", -15.0f);
    harness.setParameter ("MFKnob", 15.0f);
    harness.setParameter ("HFKnob", -15.0f);
}

/** Describes the first sample that is not a number, infinite or subnormal, or
    returns an empty string when every sample is a normal number or zero. */
std::string firstNonNormalSample (const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto x = buffer.getSample (channel, i);
            if (! std::isfinite (x) || (x != 0.0f && std::abs (x) < FLT_MIN))
                return "channel " + std::to_string (channel) + " sample " + std::to_string (i) + " is "
                       + std::to_string (x);
        }
    }
    return {};
}

/** Counts the host's and the warm-up's calls of processBlock. */
class CallCountingProcessor : public ZorudadadAudioProcessor
{
public:
    using ZorudadadAudioProcessor::processBlock;

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        ++calls;
        ZorudadadAudioProcessor::processBlock (buffer, midi);
    }

    int calls = 0;
};
} // namespace

//==============================================================================
// Preparation

namespace
{
struct LatencyCase
{
    const char* name;
    std::vector<double> preparedRates; // prepared in this order
    bool oversamples;
};
} // namespace

TEST (SignalChainPreparation, reportsTheOversamplersLatencyOnlyAtExactly44100And48000Hz)
{
    const LatencyCase cases[] = {
        { "44100", { 44100.0 }, true },
        { "48000", { 48000.0 }, true },
        { "96000", { 96000.0 }, false },
        { "44100.5", { 44100.5 }, false },
        { "44100 then 96000", { 44100.0, 96000.0 }, false },
        { "96000 then 48000", { 96000.0, 48000.0 }, true },
    };

    const auto oversamplerLatency = referenceOversamplerLatency (2);
    ASSERT_GT (oversamplerLatency, 0);

    for (const auto& c : cases)
    {
        ProcessorHarness harness;
        for (auto rate : c.preparedRates)
            harness.prepare (rate, 512);

        EXPECT_EQ (harness.processor().getLatencySamples(), c.oversamples ? oversamplerLatency : 0) << c.name;
    }
}

TEST (SignalChainPreparation, releaseKeepsTheReportedLatency)
{
    ProcessorHarness harness;
    harness.prepare (48000.0, 256);
    harness.release();
    EXPECT_EQ (harness.processor().getLatencySamples(), referenceOversamplerLatency (2));
}

namespace
{
struct WarmUpCase
{
    double sampleRate;
    int maximumBlockSize;
    int expectedBlocks; // ceil (5000 / B), or of a Type change's stage where that is longer; none below 1
};

class SignalChainWarmUp : public testing::TestWithParam<WarmUpCase>
{
};
} // namespace

TEST_P (SignalChainWarmUp, runsEnoughSilentBlocksToCoverFiveThousandSamplesAndPreparationsFadeIn)
{
    auto counting = std::make_unique<CallCountingProcessor>();
    auto* processor = counting.get();
    ProcessorHarness harness (Layout::stereo, std::move (counting));

    harness.prepare (GetParam().sampleRate, GetParam().maximumBlockSize);
    EXPECT_EQ (processor->calls, GetParam().expectedBlocks);
}

INSTANTIATE_TEST_SUITE_P (MaximumBlockSizes,
                          SignalChainWarmUp,
                          testing::Values (WarmUpCase { 48000.0, 512, 10 },
                                           WarmUpCase { 48000.0, 5000, 1 },
                                           WarmUpCase { 48000.0, 4999, 2 },
                                           WarmUpCase { 48000.0, 8192, 1 },
                                           WarmUpCase { 48000.0, 1, 5000 },
                                           WarmUpCase { 48000.0, 0, 0 },
                                           WarmUpCase { 48000.0, -1, 0 },
                                           WarmUpCase { 192000.0, 512, 16 }, // a stage of 8192 samples
                                           WarmUpCase { 192000.0, 5000, 2 }),
                          [] (const auto& testCase) {
                              const auto size = testCase.param.maximumBlockSize;
                              return (size < 0 ? std::string ("Negative") : "B" + std::to_string (size)) + "At"
                                     + std::to_string ((int) testCase.param.sampleRate);
                          });

TEST (SignalChainPreparation, aMaximumBlockSizeBelowOneStillProcessesHostBlocks)
{
    ProcessorHarness harness;
    harness.loadNetwork (typeA, "lstm_1in_model.json");
    harness.prepare (48000.0, 0);

    const auto output = harness.run (signals::sine (2, 8000, 1000.0, 48000.0, 0.5), { 64, 1, 0, 300 });

    EXPECT_EQ (firstNonNormalSample (output), "");
    // Without a warm-up, preparation's fade-in falls in the host's first blocks.
    EXPECT_GT (rms (output, 0, 6000, 2000), 1.0e-3);
}

//==============================================================================
// Pass-through

TEST (SignalChainPassThrough, anUnpreparedProcessorLeavesEveryBlockBitForBit)
{
    ProcessorHarness harness;
    const auto input = signals::noise (2, 3000, 1.0f);

    const auto output = harness.run (input, 512);

    EXPECT_EQ (signals::firstBitDifference (output, input), -1);
    EXPECT_EQ (harness.processor().outputLevelLeft.meterValue.load(), 0.0f);
    EXPECT_EQ (harness.processor().driveIndicator.load(), 0.0f);
}

TEST (SignalChainPassThrough, afterReleaseEveryBlockComesBackBitForBitAndTheMetersStayAsTheyWere)
{
    ProcessorHarness harness;
    harness.prepare (48000.0, 512);
    harness.run (signals::sine (2, 48000, 1000.0, 48000.0, 0.5), 512);
    harness.release();

    const auto meterBefore = harness.processor().outputLevelLeft.meterValue.load();
    ASSERT_GT (meterBefore, 0.0f);
    const auto input = signals::noise (2, 3000, 1.0f);

    const auto output = harness.run (input, 512);

    EXPECT_EQ (signals::firstBitDifference (output, input), -1);
    EXPECT_EQ (harness.processor().outputLevelLeft.meterValue.load(), meterBefore);
    EXPECT_EQ (harness.processor().driveIndicator.load(), 1.0f);
}

namespace
{
struct BypassCase
{
    const char* name;
    bool hostBypass; // otherwise the power switch
    Layout layout;
    double sampleRate;
};
} // namespace

TEST (SignalChainPassThrough, powerOffAndTheHostsBypassDelayTheInputByTheReportedLatencyAndNothingElse)
{
    // Toggling must not move the audio in time: once the crossfade (at most
    // 20 ms) is over, the output is the input delayed by the reported latency,
    // bit for bit, in blocks of any size.
    const BypassCase cases[] = {
        { "power off, 48 kHz stereo", false, Layout::stereo, 48000.0 },
        { "power off, 44.1 kHz mono", false, Layout::mono, 44100.0 },
        { "power off, 96 kHz: no latency", false, Layout::stereo, 96000.0 },
        { "host bypass, 48 kHz stereo", true, Layout::stereo, 48000.0 },
        { "host bypass, 44.1 kHz mono", true, Layout::mono, 44100.0 },
    };

    constexpr int blockSize = 512;
    constexpr int poweredSamples = 48000;
    const std::vector<int> bypassedBlocks { 512, 7, 1100, 0, 30, 1 }; // 1100: longer than prepared

    for (const auto& c : cases)
    {
        ProcessorHarness harness (c.layout);
        harness.prepare (c.sampleRate, blockSize);
        const auto latency = harness.processor().getLatencySamples();
        EXPECT_EQ (latency, c.sampleRate == 96000.0 ? 0 : referenceOversamplerLatency (2)) << c.name;

        const auto input = signals::noise (harness.numChannels(), poweredSamples + 40 * blockSize, 1.0f);
        harness.run (signals::slice (input, 0, poweredSamples), blockSize);

        const auto& processor = harness.processor();
        ASSERT_GT (processor.outputLevelLeft.meterValue.load(), 0.0f) << c.name;
        ASSERT_LT (processor.driveIndicator.load(), 1.0f) << c.name;

        if (c.hostBypass)
            harness.setHostBypass (true);
        else
            harness.setParameter ("powerButton", 0.0f);

        const auto fadeEnd = (int) (0.02 * c.sampleRate);
        std::vector<float> indicator;
        const auto output = harness.run (signals::slice (input, poweredSamples, 40 * blockSize), bypassedBlocks,
                                         [&] (int, int start) {
                                             if (start >= fadeEnd)
                                                 indicator.push_back (processor.driveIndicator.load());
                                         });
        indicator.push_back (processor.driveIndicator.load());

        const auto expected = signals::slice (input, poweredSamples - latency, 40 * blockSize);
        const auto afterFade = output.getNumSamples() - fadeEnd;
        EXPECT_EQ (signals::firstBitDifference (signals::slice (output, fadeEnd, afterFade),
                                                signals::slice (expected, fadeEnd, afterFade)),
                   -1)
            << c.name;

        for (const auto* level : { &processor.outputLevelLeft, &processor.outputLevelRight })
        {
            EXPECT_EQ (level->meterValue.load(), 0.0f) << c.name;
            EXPECT_EQ (level->lampValue.load(), 0.0f) << c.name;
        }
        EXPECT_GT (indicator[1], indicator[0]) << c.name;
        for (size_t block = 1; block < indicator.size(); ++block)
            EXPECT_GE (indicator[block], indicator[block - 1]) << c.name << ", block " << block;
        EXPECT_EQ (indicator.back(), 1.0f) << c.name;
    }
}

TEST (SignalChainPassThrough, aTypeChangedWhilePoweredOffStartsItsCycleInTheFirstPoweredBlock)
{
    constexpr int blockSize = 512;
    ProcessorHarness harness;
    harness.prepare (48000.0, blockSize);
    const auto frequency = wholeCyclesPerBlock (48000.0, blockSize, 10);
    harness.run (signals::sine (2, 20 * blockSize, frequency, 48000.0, 0.5), blockSize);

    // Changed once the power switch's fade-out is over and the chain stands still.
    harness.setParameter ("powerButton", 0.0f);
    harness.run (signals::sine (2, 5 * blockSize, frequency, 48000.0, 0.5), blockSize);
    harness.selectOnlyType (typeB);
    harness.run (signals::sine (2, 5 * blockSize, frequency, 48000.0, 0.5), blockSize);
    harness.setParameter ("powerButton", 1.0f);

    const auto output = harness.run (signals::sine (2, 12 * blockSize, frequency, 48000.0, 0.5), blockSize);

    // At 48 kHz each stage of the change is four blocks of 512: powered
    // blocks 5 to 8 are exactly silent, 4 and 9 are not.
    for (int block = 0; block < 12; ++block)
    {
        const auto level = rms (output, 0, block * blockSize, blockSize);
        if (block >= 4 && block <= 7)
            EXPECT_EQ (level, 0.0) << "cycle block " << block + 1;
        else
            EXPECT_GT (level, 1.0e-4) << "cycle block " << block + 1;
    }
}

//==============================================================================
// The model-change cycle through the processor

TEST (SignalChainTypeChange, fadesOutStaysSilentForFourBlocksAndFadesBackInAgainstATwinThatKeepsItsType)
{
    // At 48 kHz each stage of the change is four blocks of 512, with gain
    // steps of 2^-11: every fade gain is exact.
    constexpr int blockSize = 512;
    constexpr double sampleRate = 48000.0;
    constexpr int changeBlock = 60;

    ProcessorHarness subject, twin;
    for (const auto* harness : { &subject, &twin })
    {
        harness->makeTypesPassThrough();
        harness->setParameter ("drymixKnob", 100.0f);
        harness->setParameter ("AGButton", 0.0f);
        harness->prepare (sampleRate, blockSize);
    }

    const auto input = signals::sine (2, (changeBlock + 14) * blockSize,
                                      wholeCyclesPerBlock (sampleRate, blockSize, 10), sampleRate, 0.5);
    const auto kept = twin.run (input, blockSize);
    const auto changed = subject.run (input, blockSize, [&] (int block, int) {
        if (block == changeBlock)
            subject.selectOnlyType (typeB);
    });

    const auto before = changeBlock * blockSize;
    EXPECT_EQ (signals::firstBitDifference (signals::slice (changed, 0, before), signals::slice (kept, 0, before)), -1);

    // Blocks 1 to 4: the twin's output times the ramp, exactly but for the
    // rounding of the gains applied after the fade (a few units in the last place).
    for (int block = 0; block < 4; ++block)
    {
        for (int k = 0; k < blockSize; ++k)
        {
            const auto gain = 1.0 - 0.25 * block - 0.25 * k / blockSize;
            const auto i = before + block * blockSize + k;
            for (int channel = 0; channel < 2; ++channel)
            {
                const auto reference = gain * kept.getSample (channel, i);
                ASSERT_NEAR (changed.getSample (channel, i), reference, 1.0e-6 * std::abs (kept.getSample (channel, i)) + 1.0e-12)
                    << "block " << block + 1 << " sample " << k;
            }
        }
    }

    // Blocks 5 to 8: exactly silent.
    for (int i = before + 4 * blockSize; i < before + 8 * blockSize; ++i)
        for (int channel = 0; channel < 2; ++channel)
            ASSERT_EQ (changed.getSample (channel, i), 0.0f) << "sample " << i - before;

    // Blocks 9 to 12 fade back in, and after them the level is the twin's. The
    // swap restarts the 10 Hz high-pass from rest: its start-up transient
    // (a fraction of 10 Hz / 937.5 Hz of the level, decaying with a 22 ms
    // time constant from the swap at the end of block 4 on) and its own rounding (a pole pair within
    // 0.0013 of 1, in single precision) are all that differ; 0.15 % at most.
    const auto peak = kept.getMagnitude (0, before - blockSize, blockSize);
    for (int block = 8; block < 14; ++block)
    {
        for (int k = 0; k < blockSize; ++k)
        {
            const auto gain = block < 12 ? 0.25 * (block - 8) + 0.25 * k / blockSize : 1.0;
            const auto i = before + block * blockSize + k;
            for (int channel = 0; channel < 2; ++channel)
                ASSERT_NEAR (changed.getSample (channel, i), gain * kept.getSample (channel, i), 3.0e-3 * peak)
                    << "block " << block + 1 << " sample " << k;
        }
    }
}

//==============================================================================
// Meters

namespace
{
struct MeterCase
{
    const char* name;
    Layout layout;
    double sampleRate;
    int blockSize, hostBlockSize;
    float amplitudeLeft, amplitudeRight;
    float expectedLeft, expectedRight; // 7 x the RMS of what each meter shows
};
} // namespace

TEST (SignalChainMeters, showSevenTimesTheRmsOfTheOutputOnceTheWindowIsFull)
{
    // "Dry Mix" 0: the output is the input, delayed, so its level is known.
    const MeterCase cases[] = {
        { "stereo, left 1 and right 0.5", Layout::stereo, 48000.0, 512, 512, 1.0f, 0.5f, 4.9497f, 2.4749f },
        { "stereo at 44.1 kHz", Layout::stereo, 44100.0, 128, 128, 0.5f, 1.0f, 2.4749f, 4.9497f },
        { "mono: both meters show channel 0", Layout::mono, 48000.0, 512, 512, 1.0f, 0.0f, 4.9497f, 4.9497f },
        { "blocks longer than the 300 ms window: a window of one block", Layout::stereo, 44100.0, 16384, 16384, 1.0f, 0.5f, 4.9497f, 2.4749f },
        { "prepared for 16384, rendered in 512", Layout::stereo, 44100.0, 16384, 512, 1.0f, 0.5f, 4.9497f, 2.4749f },
    };

    for (const auto& c : cases)
    {
        ProcessorHarness harness (c.layout);
        harness.setParameter ("drymixKnob", 0.0f);
        harness.prepare (c.sampleRate, c.blockSize);

        // Whole host blocks over a second: over three times the 300 ms window.
        const auto numSamples = ((int) c.sampleRate / c.hostBlockSize + 1) * c.hostBlockSize;
        auto input = signals::sine (harness.numChannels(), numSamples,
                                    wholeCyclesPerBlock (c.sampleRate, c.hostBlockSize, 8), c.sampleRate, c.amplitudeLeft);
        if (harness.numChannels() > 1)
            input.applyGain (1, 0, input.getNumSamples(), c.amplitudeRight / c.amplitudeLeft);
        harness.run (input, c.hostBlockSize);

        const auto& processor = harness.processor();
        EXPECT_NEAR (processor.outputLevelLeft.meterValue.load(), c.expectedLeft, 2.0e-3) << c.name;
        EXPECT_NEAR (processor.outputLevelRight.meterValue.load(), c.expectedRight, 2.0e-3) << c.name;
        EXPECT_EQ (processor.outputLevelLeft.lampValue.load(), 0.0f) << c.name;
    }
}

//==============================================================================
// Blocks of no samples

TEST (SignalChainEmptyBlocks, aBlockOfNoSamplesTakesAMeterSlotWithALevelOfZero)
{
    ProcessorHarness harness;
    harness.setParameter ("drymixKnob", 0.0f);
    harness.prepare (48000.0, 512); // a window of 28 blocks
    harness.run (signals::sine (2, 48000, wholeCyclesPerBlock (48000.0, 512, 8), 48000.0, 1.0), 512);

    juce::AudioBuffer<float> empty (2, 0);
    harness.process (empty);

    const auto expected = 7.0 * std::sqrt (0.5 * 27.0 / 28.0);
    EXPECT_NEAR (harness.processor().outputLevelLeft.meterValue.load(), expected, 2.0e-3);
    EXPECT_NEAR (harness.processor().outputLevelRight.meterValue.load(), expected, 2.0e-3);
}

TEST (SignalChainEmptyBlocks, blocksOfNoSamplesTakeNoTimeInATypeChange)
{
    // A Type change lasts a fixed time: blocks of no samples in the middle of
    // one leave the audio exactly as without them.
    constexpr int blockSize = 512;
    const auto frequency = wholeCyclesPerBlock (48000.0, blockSize, 10);
    const auto input = signals::sine (2, 40 * blockSize, frequency, 48000.0, 0.5);

    ProcessorHarness subject, twin;
    for (auto* harness : { &subject, &twin })
    {
        harness->prepare (48000.0, blockSize);
        harness->run (input, blockSize);
        harness->selectOnlyType (typeB);
    }

    juce::AudioBuffer<float> empty (2, 0);
    auto withEmptyBlocks = input;
    auto without = input;
    for (int block = 0; block < 40; ++block)
    {
        juce::AudioBuffer<float> subjectBlock (withEmptyBlocks.getArrayOfWritePointers(), 2, block * blockSize, blockSize);
        juce::AudioBuffer<float> twinBlock (without.getArrayOfWritePointers(), 2, block * blockSize, blockSize);
        for (int i = 0; i < 3; ++i)
            subject.process (empty);
        subject.process (subjectBlock);
        twin.process (twinBlock);
    }

    EXPECT_EQ (signals::firstBitDifference (withEmptyBlocks, without), -1);
    EXPECT_GT (without.getMagnitude (0, 3 * blockSize, blockSize), 0.01f) << "still fading out";
    EXPECT_EQ (without.getMagnitude (0, 4 * blockSize, 4 * blockSize), 0.0f) << "silent";
}

//==============================================================================
// The dry path

namespace
{
struct DryPathCase
{
    const char* name;
    Layout layout;
    double sampleRate;
    float tolerance; // largest |output - trim x delayed input|
};
} // namespace

TEST (SignalChainDryPath, withDryMixAtZeroTheOutputIsTheInputDelayedByTheReportedLatencyTimesTheOutputTrim)
{
    // At 44.1 and 48 kHz the dry signal goes up and down through the half-band
    // filters. Their passbands ripple by at most 10^(-90/20) (up) and
    // 10^(-75/20) (down), 2.1e-4 together, well past the input's highest tone
    // (15 kHz); images are 75 dB down and more. For a peak of 0.9 x 0.5 that
    // is 1e-4; the bound leaves room for float rounding in the 100-odd taps.
    const DryPathCase cases[] = {
        { "96 kHz stereo, no oversampling", Layout::stereo, 96000.0, 0.0f },
        { "88.2 kHz mono, no oversampling", Layout::mono, 88200.0, 0.0f },
        { "44.1 kHz stereo", Layout::stereo, 44100.0, 2.0e-4f },
        { "48 kHz mono", Layout::mono, 48000.0, 2.0e-4f },
    };

    for (const auto& c : cases)
    {
        ProcessorHarness harness (c.layout);
        harness.loadNetwork (typeA, "lstm_1in_model.json"); // the wet path runs, and must not leak in
        harness.setParameter ("drymixKnob", 0.0f);
        harness.setParameter ("outtrimKnob", -6.0f);
        harness.setParameter ("smButton", 1.0f);
        harness.prepare (c.sampleRate, 480);

        const auto numSamples = (int) c.sampleRate / 2;
        auto input = signals::sine (harness.numChannels(), numSamples, 100.0, c.sampleRate, 0.3);
        for (auto [frequency, amplitude] : { std::pair { 1000.0, 0.3 }, { 5000.0, 0.2 }, { 15000.0, 0.1 } })
        {
            const auto tone = signals::sine (harness.numChannels(), numSamples, frequency, c.sampleRate, amplitude, 1.0);
            for (int channel = 0; channel < harness.numChannels(); ++channel)
                input.addFrom (channel, 0, tone, channel, 0, numSamples);
        }

        const auto output = harness.run (input, { 480, 77, 1, 300 });
        const auto latency = harness.processor().getLatencySamples();
        const auto trim = juce::Decibels::decibelsToGain (harness.rawParameter ("outtrimKnob"));

        // From 0.2 s on the trims' and dry level's 0.1 s glides are over.
        float largestError = 0.0f;
        for (int channel = 0; channel < harness.numChannels(); ++channel)
            for (int i = (int) (0.2 * c.sampleRate); i < numSamples; ++i)
                largestError = std::max (largestError, std::abs (output.getSample (channel, i) - trim * input.getSample (channel, i - latency)));

        EXPECT_LE (largestError, c.tolerance) << c.name << ", latency " << latency;
    }
}

//==============================================================================
// The output low-pass

TEST (SignalChainOutputFilters, theLowPassSitsAt20kHzOrAt49PercentOfTheRateWhereThatIsLower)
{
    struct Case
    {
        double sampleRate;
        double cutoff;
    };

    for (const auto c : { Case { 96000.0, 20000.0 }, Case { 32000.0, 0.49 * 32000.0 }, Case { 22050.0, 0.49 * 22050.0 } })
    {
        // Bilinear Butterworth low-pass, prewarped at its cutoff: exactly -3 dB there.
        const auto lowPass = [&] (double f) {
            const auto ratio = std::tan (juce::MathConstants<double>::pi * f / c.sampleRate)
                               / std::tan (juce::MathConstants<double>::pi * c.cutoff / c.sampleRate);
            return 1.0 / std::sqrt (1.0 + std::pow (ratio, 4.0));
        };

        const auto levelAt = [&] (double frequency) {
            ProcessorHarness harness;
            harness.makeTypesPassThrough();
            harness.setParameter ("AGButton", 0.0f); // a fixed make-up gain
            harness.prepare (c.sampleRate, 512);
            const auto numSamples = (int) c.sampleRate;
            const auto output = harness.run (signals::sine (2, numSamples, frequency, c.sampleRate, 0.1), 512);
            return rms (output, 0, numSamples / 2, numSamples / 2);
        };

        const auto measuredDb = juce::Decibels::gainToDecibels (levelAt (c.cutoff) / levelAt (1000.0));
        const auto expectedDb = juce::Decibels::gainToDecibels (lowPass (c.cutoff) / lowPass (1000.0));
        EXPECT_NEAR (measuredDb, expectedDb, 0.05) << c.sampleRate << " Hz";
    }
}

//==============================================================================
// Robustness

TEST (SignalChainRobustness, aHostBlockLongerThanPreparedGivesTheSameOutputAsPreparedSizePieces)
{
    constexpr int blockSize = 256;
    ProcessorHarness subject, twin;
    for (const auto* harness : { &subject, &twin })
    {
        harness->loadNetwork (typeA, "lstm_2in_model.json");
        switchEveryStageOn (*harness);
        harness->prepare (44100.0, blockSize);
    }

    const auto input = signals::noise (2, 20 * (3 * blockSize + 17), 0.5f);
    const auto whole = subject.run (input, 3 * blockSize + 17);
    const auto pieces = twin.run (input, { blockSize, blockSize, blockSize, 17 });

    EXPECT_EQ (signals::firstBitDifference (whole, pieces), -1);
    EXPECT_EQ (subject.processor().outputLevelLeft.meterValue.load(), twin.processor().outputLevelLeft.meterValue.load());
    EXPECT_EQ (subject.processor().outputLevelRight.meterValue.load(), twin.processor().outputLevelRight.meterValue.load());
    EXPECT_EQ (subject.processor().driveIndicator.load(), twin.processor().driveIndicator.load());
}

TEST (SignalChainRobustness, nonFiniteInputSamplesActAsZerosAndNeverReachTheOutput)
{
    constexpr int blockSize = 128;
    ProcessorHarness subject, twin;
    for (const auto* harness : { &subject, &twin })
    {
        harness->loadNetwork (typeA, "lstm_1in_model.json");
        switchEveryStageOn (*harness);
        harness->prepare (48000.0, blockSize);
    }

    // The make-up learns its offset from the first notes, so a poisoned
    // measurement would reach the output within a block or two.
    const auto input = signals::noise (2, 1200 * blockSize, 0.5f);
    auto poisoned = input;
    auto zeroed = input;
    const int block = 5 * blockSize;
    const struct
    {
        int channel, index;
        float value;
    } badSamples[] = { { 0, block + 3, std::numeric_limits<float>::quiet_NaN() },
                       { 1, block + 3, std::numeric_limits<float>::infinity() },
                       { 0, block + 40, -std::numeric_limits<float>::infinity() },
                       { 1, block + 127, std::numeric_limits<float>::quiet_NaN() } };
    for (const auto& bad : badSamples)
    {
        poisoned.setSample (bad.channel, bad.index, bad.value);
        zeroed.setSample (bad.channel, bad.index, 0.0f);
    }

    const auto output = subject.run (poisoned, blockSize);
    const auto reference = twin.run (zeroed, blockSize);

    EXPECT_EQ (firstNonNormalSample (output), "");
    EXPECT_EQ (signals::firstBitDifference (signals::slice (output, 0, block), signals::slice (reference, 0, block)), -1);

    // The repaired block and the chain's ring after it (0.1 s) are left out
    // of the make-up's measurement, the twin's zeros are not, so the two learn
    // from slightly different stretches: once both have learnt (2.13 s of
    // signal), their levels differ by a hair.
    const auto from = 2 * 57600;
    const auto window = 2400;
    for (auto start = from; start + window <= output.getNumSamples(); start += window)
        EXPECT_NEAR (listening::gainDb (reference, output, start, window), 0.0, 0.1) << "from sample " << start;
    EXPECT_NEAR (subject.processor().outputLevelLeft.meterValue.load(), twin.processor().outputLevelLeft.meterValue.load(), 2.0e-2f);
}

//==============================================================================
// Every stage on, from 8 kHz to 384 kHz, in blocks of 1 to 8192 samples

namespace
{
class SignalChainAtAnyRateAndBlockSize : public testing::TestWithParam<std::tuple<double, int>>
{
};
} // namespace

TEST_P (SignalChainAtAnyRateAndBlockSize, loudNoiseAndSinesGiveOnlyFiniteNormalOutput)
{
    const auto [sampleRate, blockSize] = GetParam();

    ProcessorHarness harness;
    // Some block sizes run the two-input (conditioned) network, the others the one-input one.
    const auto conditioned = blockSize == 7 || blockSize == 512;
    harness.loadNetwork (typeA, conditioned ? "lstm_2in_model.json" : "lstm_1in_model.json");
    switchEveryStageOn (harness);
    harness.prepare (sampleRate, blockSize);

    const auto half = std::max (2048, blockSize);
    auto input = signals::noise (2, 2 * half, 4.0f);
    const auto loudSines = signals::sine (2, 2 * half, 0.37 * sampleRate, sampleRate, 3.0);
    const auto lowSine = signals::sine (2, 2 * half, 40.0, sampleRate, 3.0);
    for (int channel = 0; channel < 2; ++channel)
    {
        input.addFrom (channel, half, loudSines, channel, half, half);
        input.addFrom (channel, half, lowSine, channel, half, half);
    }

    const auto output = harness.run (input, blockSize, [&] (int, int start) {
        if (start == half)
            flipEqualiserGains (harness);
    });

    EXPECT_EQ (firstNonNormalSample (output), "");
    const auto& processor = harness.processor();
    for (auto value : { processor.outputLevelLeft.meterValue.load(), processor.outputLevelRight.meterValue.load(),
                        processor.driveIndicator.load() })
        EXPECT_TRUE (std::isfinite (value));
}

namespace
{
std::vector<std::tuple<double, int>> ratesAndBlockSizes()
{
    std::vector<std::tuple<double, int>> cases;
    for (auto rate : { 8000.0, 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0, 384000.0 })
        for (auto blockSize : { 1, 7, 64, 512, 8192 })
            cases.emplace_back (rate, blockSize);
    return cases;
}
} // namespace

INSTANTIATE_TEST_SUITE_P (RatesAndBlockSizes,
                          SignalChainAtAnyRateAndBlockSize,
                          testing::ValuesIn (ratesAndBlockSizes()),
                          [] (const auto& testCase) {
                              return std::to_string ((int) std::get<0> (testCase.param)) + "Hz_"
                                     + std::to_string (std::get<1> (testCase.param));
                          });

//==============================================================================
// The stages inside the chain, against their analytic shapes

namespace
{
/** A chain whose only non-linear part is what the test switches on: pass-through
    networks, no oversampling (96 kHz), AUTOGAIN off so that the make-up is the
    drive (1.0) and the output level 1.0 + 0.5. */
void makeLinearChain (const ProcessorHarness& harness)
{
    harness.makeTypesPassThrough();
    harness.setParameter ("AGButton", 0.0f);
    harness.setParameter ("driveKnob", 1.0f);
}

constexpr double linearChainGain = 1.5;

/** Level of a sine after it has run through the chain for `seconds`, over the last half second. */
double chainGainAt (const ProcessorHarness& harness, double frequency, double sampleRate, double amplitude, double seconds = 1.2)
{
    const auto numSamples = (int) (seconds * sampleRate);
    const auto input = signals::sine (2, numSamples, frequency, sampleRate, amplitude);
    const auto output = harness.run (input, 512);
    const auto half = (int) (0.5 * sampleRate);
    return rms (output, 0, numSamples - half, half) / rms (input, 0, numSamples - half, half);
}

/** Bilinear second-order Butterworth at fc (prewarped there), high- or low-pass. */
double butterworthGain (double frequency, double cutoff, double sampleRate, bool highPass)
{
    const auto ratio = std::tan (juce::MathConstants<double>::pi * frequency / sampleRate)
                       / std::tan (juce::MathConstants<double>::pi * cutoff / sampleRate);
    return (highPass ? ratio * ratio : 1.0) / std::sqrt (1.0 + std::pow (ratio, 4.0));
}

/** The analog low shelf and bell, bilinear-mapped with prewarping at the cutoff. */
double bandGain (double frequency, double cutoff, double q, double gainDb, bool shelf, double sampleRate)
{
    using Complex = std::complex<double>;
    const auto gain = std::pow (10.0, gainDb / 20.0);
    const auto a = std::sqrt (gain);
    const auto warped = [&] (double f) { return std::tan (juce::MathConstants<double>::pi * f / sampleRate); };

    if (shelf)
    {
        // Corner at cutoff / sqrt(A) in the prototype, so the transition centres on the cutoff.
        const Complex s (0.0, warped (frequency) / (warped (cutoff) / std::sqrt (a)));
        const auto k = 1.0 / q;
        const auto denominator = s * s + k * s + 1.0;
        return std::abs (1.0 + k * (a - 1.0) * s / denominator + (gain - 1.0) / denominator);
    }

    const Complex s (0.0, warped (frequency) / warped (cutoff));
    const auto k = 1.0 / (q * a);
    return std::abs (1.0 + k * (gain - 1.0) * s / (s * s + k * s + 1.0));
}
} // namespace

TEST (SignalChainStages, theEqualiserInsideTheChainHasItsAnalyticResponse)
{
    constexpr double sampleRate = 96000.0;
    constexpr double lowShelfDb = 9.0, midDb = -12.0, highDb = 6.0, lowFrequency = 240.0, highFrequency = 8000.0;

    for (const auto frequency : { 60.0, 240.0, 1000.0, 3000.0, 8000.0, 15000.0 })
    {
        ProcessorHarness harness;
        makeLinearChain (harness);
        harness.setParameter ("LFKnob", (float) lowShelfDb);
        harness.setParameter ("MFKnob", (float) midDb);
        harness.setParameter ("HFKnob", (float) highDb);
        harness.setParameter ("LFFreqKnob", (float) lowFrequency);
        harness.setParameter ("HFFreqKnob", (float) highFrequency);
        harness.prepare (sampleRate, 512);

        const auto expected = linearChainGain * bandGain (frequency, lowFrequency, 0.3, lowShelfDb, true, sampleRate)
                              * bandGain (frequency, 1000.0, 0.2, midDb, false, sampleRate)
                              * bandGain (frequency, highFrequency, 0.3, highDb, false, sampleRate)
                              * butterworthGain (frequency, 10.0, sampleRate, true)
                              * butterworthGain (frequency, 20000.0, sampleRate, false);

        EXPECT_NEAR (juce::Decibels::gainToDecibels (chainGainAt (harness, frequency, sampleRate, 0.1)),
                     juce::Decibels::gainToDecibels (expected), 0.05)
            << frequency << " Hz";
    }
}

TEST (SignalChainStages, theSoftClipperFollowsItsCurveScaledByTheReciprocalOfDust)
{
    // A 100 Hz sine through x -> softClip (S x) / S: its RMS, computed here in
    // double precision, is what the chain's output carries (the filters pass
    // 100 Hz and its audible harmonics within 0.01 dB).
    constexpr double sampleRate = 96000.0;
    for (const auto dust : { 0.2, 1.0, 4.0, 20.0 })
    {
        for (const auto amplitude : { 0.05, 0.5, 1.0 })
        {
            ProcessorHarness harness;
            makeLinearChain (harness);
            harness.setParameter ("smButton", 1.0f);
            harness.setParameter ("SdriveKnob", (float) dust);
            harness.prepare (sampleRate, 512);

            double sum = 0.0;
            constexpr int points = 96000;
            for (int i = 0; i < points; ++i)
            {
                const auto x = amplitude * std::sin (signals::twoPi * i / points);
                const auto shaped = dust * x / std::sqrt (dust * x * dust * x + 1.0) / dust;
                sum += shaped * shaped;
            }
            const auto expected = linearChainGain * std::sqrt (sum / points) / (amplitude / std::sqrt (2.0));

            EXPECT_NEAR (juce::Decibels::gainToDecibels (chainGainAt (harness, 100.0, sampleRate, amplitude)),
                         juce::Decibels::gainToDecibels (expected), 0.02)
                << "Dust " << dust << ", amplitude " << amplitude;
        }
    }
}

TEST (SignalChainStages, theDriveIndicatorMeasuresAfterTheDriveAndTheOutputFiltersAndBeforeTheEqualiser)
{
    // Stages after the measuring point (equaliser, mix, output level and
    // trim, AUTOGAIN) leave the indicator exactly as it was; the input trim
    // and the soft clipper, before it, move it.
    struct Case
    {
        const char* name;
        const char* id;
        float value;
        bool moves;
    };
    const Case cases[] = {
        { "equaliser", "MFKnob", 15.0f, false },     { "dry mix", "drymixKnob", 30.0f, false },
        { "output level", "outPKnob", 0.2f, false }, { "output trim", "outtrimKnob", -9.0f, false },
        { "AUTOGAIN", "AGButton", 0.0f, false },     { "input trim", "intrimKnob", 9.0f, true },
        { "soft clipper", "smButton", 1.0f, true },
    };

    const auto indicatorAfterASecond = [] (const char* id, float value) {
        ProcessorHarness harness;
        if (id != nullptr)
            harness.setParameter (id, value);
        harness.setParameter ("SdriveKnob", 20.0f);
        harness.setParameter ("driveKnob", 1.0f);
        harness.prepare (48000.0, 512);
        harness.run (signals::sine (2, 48000, 440.0, 48000.0, 0.5), 512);
        return harness.processor().driveIndicator.load();
    };

    const auto reference = indicatorAfterASecond (nullptr, 0.0f);
    ASSERT_GT (reference, 0.0f);
    ASSERT_LT (reference, 1.0f);
    for (const auto& c : cases)
    {
        const auto value = indicatorAfterASecond (c.id, c.value);
        if (c.moves)
            EXPECT_NE (value, reference) << c.name;
        else
            EXPECT_EQ (value, reference) << c.name;
    }
}
