/*
 * Drives ModelChangeCycle, which picks one Type's pair of networks from the Types switched on and
 * moves between pairs through a fade-out, a swap at the silence, a silent stage and a fade-in. The
 * helpers feed blocks of ones through applyFadeStep, so each output sample equals the gain
 * applied, and they record the sample at which each swap fell. Tests install a pair with
 * selectDirectly or detect, run blocks, then check the gains, the swap positions, the active pair,
 * its compensation and whether networks run or are conditioned.
 */
#include "processor/ModelChangeCycle.h"
#include "tests/processor/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
using States = ModelChangeCycle::TypeStates;

// Indices of Types A to H, both in a TypeStates array and in the slot arrays.
constexpr int typeA = 0, typeB = 1, typeC = 2, typeD = 3, typeE = 4, typeF = 5, typeG = 6, typeH = 7;

States typesOn (std::initializer_list<int> types)
{
    // Value-initialised, so every Type not listed is off and an empty list gives all off.
    States states {};
    for (auto type : types)
        states[(size_t) type] = true;
    return states;
}

/** One network per Type and channel, as the banks' Type slots, and a cycle over them. */
struct TypeSlots
{
    explicit TypeSlots (double sampleRate = 48000.0) { cycle.prepare (sampleRate); }

    // left and right are declared before cycle, so they are built first and the cycle is
    // constructed with valid array pointers.
    std::unique_ptr<RT_LSTM[]> left { new RT_LSTM[ModelChangeCycle::numTypes] };
    std::unique_ptr<RT_LSTM[]> right { new RT_LSTM[ModelChangeCycle::numTypes] };
    ModelChangeCycle cycle { left.get(), right.get() };

    bool activeIs (int type) const
    {
        // Both channels must point at that Type's networks; a match on one channel alone does not
        // count.
        return cycle.getActiveModelLeft() == &left[(size_t) type] && cycle.getActiveModelRight() == &right[(size_t) type];
    }
};

/** The gains a run of blocks applied, sample by sample, and where swaps fell. */
struct GainTrace
{
    std::vector<float> gains;
    std::vector<size_t> swapsAt; // index of the first sample after each swap
};

/** Runs one fade step on a block of ones and appends the gains it applied,
    checking that both channels got the same. */
void traceBlock (ModelChangeCycle& cycle, int numSamples, GainTrace& trace)
{
    // Ones on both channels, so after the step each sample holds exactly the gain applied to it.
    juce::AudioBuffer<float> ones (2, numSamples);
    for (int channel = 0; channel < 2; ++channel)
        juce::FloatVectorOperations::fill (ones.getWritePointer (channel), 1.0f, numSamples);

    // applyFadeStep reports a swap per block, not per sample, so the swap is placed at the end of
    // the block that reported it.
    if (cycle.applyFadeStep (ones))
        trace.swapsAt.push_back (trace.gains.size() + (size_t) numSamples);

    for (int i = 0; i < numSamples; ++i)
    {
        // An ASSERT here returns only from traceBlock; the calling test carries on but is still
        // marked failed.
        ASSERT_EQ (ones.getSample (0, i), ones.getSample (1, i)) << "sample " << i;
        trace.gains.push_back (ones.getSample (0, i));
    }
}

GainTrace traceBlocks (ModelChangeCycle& cycle, int blockSize, int numSamples)
{
    GainTrace trace;
    // Rounds up to whole blocks, so a trace can run past numSamples: 100 samples in 64-sample
    // blocks give two blocks, 128 samples.
    for (int done = 0; done < numSamples; done += blockSize)
        traceBlock (cycle, blockSize, trace);
    return trace;
}

/** Largest change of the gain from one sample to the next. */
float largestGainStep (const std::vector<float>& gains, float previous = 1.0f)
{
    // previous defaults to 1 because the gain before any change is 1, so a first sample that drops
    // below it counts as a step.
    auto largest = 0.0f;
    for (auto gain : gains)
    {
        largest = std::max (largest, std::abs (gain - previous));
        previous = gain;
    }
    return largest;
}

size_t firstIndexOf (const std::vector<float>& gains, float value, size_t from = 0)
{
    for (auto i = from; i < gains.size(); ++i)
        if (gains[i] == value)
            return i;
    // Comparison is exact; gains.size() means the value never occurs.
    return gains.size();
}
} // namespace

TEST (ModelChangeCycle, eachStageLastsTheSameTimeAtEveryRate)
{
    // The stage lasts the same time at every rate. It is 2048 samples at 48 kHz; at 44.1 kHz that
    // is 44100 × 2048 / 48000 = 1881.6, which the cycle gives as 1882, and doubling the rate
    // doubles the count.
    const std::pair<double, int> cases[] = { { 44100.0, 1882 }, { 48000.0, 2048 }, { 96000.0, 4096 }, { 192000.0, 8192 } };
    for (auto [sampleRate, samples] : cases)
        EXPECT_EQ (TypeSlots (sampleRate).cycle.getStageSamples(), samples) << sampleRate << " Hz";
}

TEST (ModelChangeCycle, aChangeFadesOutSwapsAtTheSilenceStaysSilentAndFadesInOneStageEachAtAnyBlockSize)
{
    for (const auto sampleRate : { 44100.0, 48000.0 })
    {
        for (const auto blockSize : { 1, 7, 16, 512, 1000, 2048, 3000, 8192 })
        {
            const auto label = std::to_string (blockSize) + "-sample blocks at " + std::to_string ((int) sampleRate) + " Hz";
            TypeSlots slots (sampleRate);
            const auto stage = slots.cycle.getStageSamples();
            // Detecting the Type already playing starts nothing; only the switch to B starts a
            // change.
            slots.cycle.selectDirectly (typesOn ({ typeA }));
            slots.cycle.detect (typesOn ({ typeA }));
            slots.cycle.detect (typesOn ({ typeB }));
            EXPECT_TRUE (slots.cycle.isChanging()) << label;

            // Long enough for a fade-out of up to a stage plus a block, then the silent stage and
            // the fade-in, with a block to spare.
            const auto trace = traceBlocks (slots.cycle, blockSize, 4 * stage + 2 * blockSize);
            const auto& gains = trace.gains;

            // Fade-out: one step of 1/stage per sample from 1 to 0, or held for
            // less than a block so that it ends with a block.
            const auto silenceStart = firstIndexOf (gains, 0.0f);
            // Exactly one swap, falling both on the first silent sample and on a block boundary.
            ASSERT_EQ (trace.swapsAt, std::vector<size_t> { silenceStart }) << label;
            EXPECT_EQ (silenceStart % (size_t) blockSize, 0u) << label;
            // The fade-out's first gain is 1, so the sample at (stage - 1)/stage is the second;
            // when blocks line up, it lies stage - 1 samples before the silence.
            const auto fading = silenceStart - firstIndexOf (gains, (float) (stage - 1) / (float) stage);
            EXPECT_GE (fading, (size_t) stage - 1) << label << ": the fade-out's length";
            EXPECT_LT (fading, (size_t) (stage - 1 + blockSize)) << label << ": the fade-out's length";
            EXPECT_LT (silenceStart, (size_t) (stage + blockSize)) << label;

            // Silence for one stage (and the fade-in's first gain of 0), then
            // the fade-in, again in steps of 1/stage.
            for (int k = 0; k <= stage; ++k)
                ASSERT_EQ (gains[silenceStart + (size_t) k], 0.0f) << label << ", silent sample " << k;
            // At 48 kHz with stage 2048, gains from silenceStart through silenceStart + 2048 are
            // 0, silenceStart + 2049 is 1/2048, and silenceStart + 4096 reaches 1.
            for (int k = 1; k <= stage; ++k)
                ASSERT_EQ (gains[silenceStart + (size_t) (stage + k)], (float) k / (float) stage) << label << ", fade-in sample " << k;
            EXPECT_EQ (gains.back(), 1.0f) << label;
            // The 0.01% margin allows for float rounding in the 1/stage steps.
            EXPECT_LE (largestGainStep (gains), 1.0f / (float) stage * 1.0001f) << label;

            EXPECT_TRUE (slots.activeIs (typeB)) << label;
            EXPECT_FALSE (slots.cycle.isChanging()) << label;
        }
    }
}

TEST (ModelChangeCycle, changesInQuickSuccessionNeverJumpTheGainAndEveryNewPairComesInSilent)
{
    // Random block sizes and Type changes (all off now and then) landing in
    // every stage of the change before them.
    std::mt19937 random (7);
    TypeSlots slots;
    const auto stage = slots.cycle.getStageSamples();
    slots.cycle.selectDirectly (typesOn ({ typeA }));

    GainTrace trace;
    auto selected = typeA;
    for (int block = 0; block < 3000; ++block)
    {
        // About one block in six changes the Types. Type -1 means all off, which keeps the playing
        // pair, so selected tracks the last Type actually switched on.
        if (random() % 6 == 0)
        {
            const auto type = (int) (random() % 9) - 1;
            slots.cycle.detect (type < 0 ? typesOn ({}) : typesOn ({ type }));
            selected = type < 0 ? selected : type;
        }
        // Block sizes run from 0 to 699, so empty blocks occur as well.
        traceBlock (slots.cycle, (int) (random() % 700), trace);
    }
    // At 48 kHz this is 32 blocks of 256, four stages' worth, enough for any change still under
    // way to finish.
    for (int block = 0; block < 4 * stage / 256; ++block) // and no change for a while
        traceBlock (slots.cycle, 256, trace);

    ASSERT_GT (trace.swapsAt.size(), 50u);
    EXPECT_LE (largestGainStep (trace.gains), 1.0f / (float) stage * 1.0001f);
    for (auto swap : trace.swapsAt)
    {
        ASSERT_GT (swap, 0u);
        // Just before a swap, the gain is either the fade-out's last step of 1/stage or silence
        // held until the block ended.
        EXPECT_LE (trace.gains[swap - 1], 1.0f / (float) stage) << "the sample before the swap at " << swap;
        // The end of the trace can cut a silent stage short, hence the min.
        for (auto i = swap; i < std::min (trace.gains.size(), swap + (size_t) stage); ++i)
            ASSERT_EQ (trace.gains[i], 0.0f) << "sample " << i - swap << " after the swap at " << swap;
    }
    EXPECT_TRUE (slots.activeIs (selected));
    EXPECT_EQ (trace.gains.back(), 1.0f);
}

TEST (ModelChangeCycle, choosingThePlayingTypeAgainBeforeItHasFadedOutFadesItBackIn)
{
    TypeSlots slots;
    const auto stage = slots.cycle.getStageSamples();
    slots.cycle.selectDirectly (typesOn ({ typeA }));
    slots.cycle.detect (typesOn ({ typeB }));

    // stage / 2 samples: at 48 kHz, 16 blocks of 64, half of the fade-out.
    auto trace = traceBlocks (slots.cycle, 64, stage / 2);
    slots.cycle.detect (typesOn ({ typeA }));
    const auto back = traceBlocks (slots.cycle, 64, stage);

    // Because the fade-out starts at 1, its 1024th sample is at 1025/2048. The first sample after
    // A is detected again is one step lower, at 1024/2048, and from there the gain climbs back to
    // 1 without a swap.
    EXPECT_EQ (trace.gains.back(), (float) (stage / 2 + 1) / (float) stage);
    EXPECT_EQ (back.gains.front(), (float) (stage / 2) / (float) stage);
    EXPECT_EQ (back.gains.back(), 1.0f);
    // The step check starts from the fade-out's last gain, so the turn itself is bounded too.
    EXPECT_LE (largestGainStep (back.gains, trace.gains.back()), 1.0f / (float) stage);
    EXPECT_TRUE (back.swapsAt.empty());
    EXPECT_TRUE (slots.activeIs (typeA));
    EXPECT_FALSE (slots.cycle.isChanging());
}

TEST (ModelChangeCycle, aChangeDuringTheSilenceSwapsAgainAtTheBlocksEndAndTheSilenceStartsAfresh)
{
    TypeSlots slots;
    const auto stage = slots.cycle.getStageSamples();
    slots.cycle.selectDirectly (typesOn ({ typeA }));
    slots.cycle.detect (typesOn ({ typeB }));
    // At 48 kHz this is ten blocks of 256: eight fade out to the swap at 2048, and two are silent.
    traceBlocks (slots.cycle, 256, stage + 512); // B swapped in, silent for 512 samples
    ASSERT_TRUE (slots.activeIs (typeB));

    slots.cycle.detect (typesOn ({ typeC }));
    const auto trace = traceBlocks (slots.cycle, 256, 2 * stage);

    // The first block after C is detected is still silent, and the swap falls at its end. The
    // silence then counts a full stage plus one from there, so 1/stage first appears at 256 +
    // stage + 1.
    EXPECT_EQ (trace.swapsAt, std::vector<size_t> { 256 });
    EXPECT_EQ (firstIndexOf (trace.gains, 1.0f / (float) stage), (size_t) (256 + stage + 1));
    EXPECT_TRUE (slots.activeIs (typeC));
}

TEST (ModelChangeCycle, preparationsPairIsFoundInstalledByTheFirstDetectionWhichStartsNoChange)
{
    for (const auto& states : { typesOn ({ typeC }), typesOn ({ typeC, typeE }) })
    {
        TypeSlots slots;
        // selectDirectly installs the pair at once, with no fade.
        slots.cycle.selectDirectly (typesOn ({ typeC }));
        EXPECT_TRUE (slots.activeIs (typeC));
        EXPECT_TRUE (slots.cycle.shouldRunNetworks());

        slots.cycle.detect (states);
        EXPECT_FALSE (slots.cycle.isChanging());
        // No change is under way, so every gain stays exactly 1.
        EXPECT_EQ (traceBlocks (slots.cycle, 512, 4096).gains, std::vector<float> (4096, 1.0f));

        // A further Type on that is not the first changes nothing either.
        slots.cycle.detect (typesOn ({ typeC, typeH }));
        EXPECT_FALSE (slots.cycle.isChanging());
    }
}

TEST (ModelChangeCycle, preparationsFadeInRisesFromAQuarterAtThePaceOfAChangesFadeIn)
{
    TypeSlots slots (96000.0);
    const auto stage = slots.cycle.getStageSamples();
    slots.cycle.selectDirectly (typesOn ({ typeA }));
    slots.cycle.startFadeIn();

    // The fade-in starts at a quarter. At 96 kHz with stage 4096, sample k gets (1024 + k)/4096 up
    // to k = 3071, and sample 3072 reaches 1. The 1000-sample blocks do not divide the stage, so
    // the ramp must carry across block edges.
    const auto trace = traceBlocks (slots.cycle, 1000, stage);
    for (int k = 0; k < 3 * stage / 4; ++k)
        ASSERT_EQ (trace.gains[(size_t) k], (float) (stage / 4 + k) / (float) stage) << "sample " << k;
    EXPECT_EQ (trace.gains[(size_t) (3 * stage / 4)], 1.0f);
    EXPECT_TRUE (trace.swapsAt.empty());
    EXPECT_TRUE (slots.activeIs (typeA));
}

TEST (ModelChangeCycle, everyTypeOffKeepsThePlayingPairAndItsCompensation)
{
    TypeSlots slots;
    slots.cycle.selectDirectly (typesOn ({ typeE }));
    // Compared below by exact equality, so all off must leave the value untouched.
    const auto compensation = slots.cycle.getCompensationDb();

    slots.cycle.detect (typesOn ({}));
    EXPECT_FALSE (slots.cycle.isChanging());
    EXPECT_TRUE (slots.activeIs (typeE));
    EXPECT_EQ (slots.cycle.getCompensationDb(), compensation);

    // The same Type on again: nothing to change. Another: a change.
    slots.cycle.detect (typesOn ({ typeE }));
    EXPECT_FALSE (slots.cycle.isChanging());
    slots.cycle.detect (typesOn ({}));
    slots.cycle.detect (typesOn ({ typeF }));
    EXPECT_TRUE (slots.cycle.isChanging());
}

TEST (ModelChangeCycle, theNewTypesCompensationAppliesFromTheSwapOn)
{
    TypeSlots slots;
    slots.cycle.selectDirectly (typesOn ({ typeB }));
    slots.cycle.detect (typesOn ({ typeA }));

    GainTrace trace;
    // Checked before every block until the swap is reported, so the outgoing Type's value must
    // hold through the whole fade-out.
    while (trace.swapsAt.empty())
    {
        EXPECT_EQ (slots.cycle.getCompensationDb(), -9.06994f) << "Type B fading out";
        traceBlock (slots.cycle, 100, trace);
    }
    // Type A's value, the same as in the table of eachTypeHasItsOwnMakeUpCompensation.
    EXPECT_EQ (slots.cycle.getCompensationDb(), 0.972616f);
}

TEST (ModelChangeCycle, withNoTypeEverOnNoNetworkRunsUntilTheFirstTypesSwap)
{
    TypeSlots slots;
    slots.cycle.selectDirectly (typesOn ({}));
    slots.cycle.detect (typesOn ({}));
    EXPECT_FALSE (slots.cycle.isChanging());
    EXPECT_FALSE (slots.cycle.shouldRunNetworks());
    // With nothing selected the compensation is -9.83131 dB, a value that none of the eight Types
    // has.
    EXPECT_EQ (slots.cycle.getCompensationDb(), -9.83131f);

    slots.cycle.detect (typesOn ({ typeG }));
    GainTrace trace;
    while (trace.swapsAt.empty())
    {
        // During the fade towards G no network runs yet; networks start with the swap.
        EXPECT_FALSE (slots.cycle.shouldRunNetworks());
        traceBlock (slots.cycle, 512, trace);
    }
    EXPECT_TRUE (slots.cycle.shouldRunNetworks());
    EXPECT_TRUE (slots.activeIs (typeG));
    EXPECT_EQ (slots.cycle.getCompensationDb(), -0.787531f);
}

TEST (ModelChangeCycle, severalTypesOnSelectTheFirstInTheOrderAToH)
{
    struct Case
    {
        States states;
        int selected;
    };

    const Case cases[] = {
        { typesOn ({ typeC, typeE, typeH }), typeC },
        { typesOn ({ typeA, typeB, typeC, typeD, typeE, typeF, typeG, typeH }), typeA },
        { typesOn ({ typeG, typeH }), typeG },
        { typesOn ({ typeF, typeB }), typeB },
    };

    for (const auto& c : cases)
    {
        TypeSlots slots;
        // A cycle with no earlier selection reaches the first Type in order A to H through detect
        // alone.
        slots.cycle.detect (c.states);
        traceBlocks (slots.cycle, 512, 2048);
        EXPECT_TRUE (slots.activeIs (c.selected)) << "Type " << char ('A' + c.selected);

        TypeSlots prepared;
        prepared.cycle.selectDirectly (c.states);
        EXPECT_TRUE (prepared.activeIs (c.selected)) << "Type " << char ('A' + c.selected);

        TypeSlots alone;
        alone.cycle.selectDirectly (typesOn ({ c.selected }));
        // Choosing among several Types must give the same compensation as that Type selected
        // alone.
        EXPECT_EQ (prepared.cycle.getCompensationDb(), alone.cycle.getCompensationDb());
    }
}

TEST (ModelChangeCycle, eachTypeHasItsOwnMakeUpCompensation)
{
    // dB for each Type in order A to H, compared exactly.
    const float expected[] = { 0.972616f, -9.06994f, -5.01564f, -5.54972f, -3.60681f, -0.87384f, -0.787531f, -5.5622f };
    for (int type = 0; type < ModelChangeCycle::numTypes; ++type)
    {
        TypeSlots slots;
        slots.cycle.selectDirectly (typesOn ({ type }));
        EXPECT_EQ (slots.cycle.getCompensationDb(), expected[type]) << "Type " << char ('A' + type);
    }
}

TEST (ModelChangeCycle, blocksWithoutSamplesTakeNoTimeAndBlocksWithoutChannelsTakeTheirs)
{
    TypeSlots slots;
    const auto stage = slots.cycle.getStageSamples();
    slots.cycle.selectDirectly (typesOn ({ typeA }));
    slots.cycle.detect (typesOn ({ typeH }));

    for (int block = 0; block < 100; ++block)
    {
        juce::AudioBuffer<float> empty (2, 0);
        // Blocks of zero samples advance nothing, however many there are.
        EXPECT_FALSE (slots.cycle.applyFadeStep (empty));
    }
    EXPECT_TRUE (slots.activeIs (typeA));

    juce::AudioBuffer<float> noChannels (0, stage);
    // A block with no channels still counts its samples: one stage of them completes the fade-out
    // and reports the swap.
    EXPECT_TRUE (slots.cycle.applyFadeStep (noChannels));
    EXPECT_TRUE (slots.activeIs (typeH));
}

TEST (ModelChangeCycle, aPairOfTwoInputNetworksRunsConditionedFromItsSwapOn)
{
    TypeSlots slots;
    // Type B's networks on both channels are loaded from this document, so the pair changed to
    // below is conditioned.
    const auto document = ProcessorHarness::readTestData ("lstm_2in_model.json");
    slots.left[typeB].load_json (document);
    slots.right[typeB].load_json (document);

    slots.cycle.selectDirectly (typesOn ({ typeA }));
    EXPECT_FALSE (slots.cycle.isConditioned());

    slots.cycle.detect (typesOn ({ typeB }));
    GainTrace trace;
    while (trace.swapsAt.empty())
    {
        // The outgoing A pair is not conditioned, so this stays false until the swap installs B.
        EXPECT_FALSE (slots.cycle.isConditioned());
        traceBlock (slots.cycle, 512, trace);
    }
    EXPECT_TRUE (slots.cycle.isConditioned());

    TypeSlots prepared;
    prepared.left[typeB].load_json (document);
    prepared.right[typeB].load_json (document);
    // Installed directly, the same pair is conditioned at once.
    prepared.cycle.selectDirectly (typesOn ({ typeB }));
    EXPECT_TRUE (prepared.cycle.isConditioned());
}
