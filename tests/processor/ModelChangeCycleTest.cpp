#include "processor/ModelChangeCycle.h"
#include "tests/processor/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using States = ModelChangeCycle::TypeStates;

constexpr int typeA = 0, typeB = 1, typeC = 2, typeD = 3, typeE = 4, typeF = 5, typeG = 6, typeH = 7;

States typesOn (std::initializer_list<int> types)
{
    States states {};
    for (auto type : types)
        states[(size_t) type] = true;
    return states;
}

/** One network per Type and channel, as the banks' Type slots, and a cycle over them. */
struct TypeSlots
{
    std::unique_ptr<RT_LSTM[]> left { new RT_LSTM[ModelChangeCycle::numTypes] };
    std::unique_ptr<RT_LSTM[]> right { new RT_LSTM[ModelChangeCycle::numTypes] };
    ModelChangeCycle cycle { left.get(), right.get() };

    bool activeIs (int type) const
    {
        return cycle.getActiveModelLeft() == &left[(size_t) type] && cycle.getActiveModelRight() == &right[(size_t) type];
    }
};

/** The gain a block applies: a ramp from `from` to `to` (reached by the next
    block), or silence. */
struct FadeStep
{
    float from, to;
    bool silent;
};

constexpr FadeStep ramp (float from, float to) { return { from, to, false }; }
constexpr FadeStep silence { 0.0f, 0.0f, true };
constexpr FadeStep unity = ramp (1.0f, 1.0f);

// Cycle blocks 1 to 12 (counter 12 down to 1).
const std::vector<FadeStep> fullCycle { ramp (1.0f, 0.75f), ramp (0.75f, 0.5f), ramp (0.5f, 0.25f), ramp (0.25f, 0.0f),
                                        silence,            silence,            silence,            silence,
                                        ramp (0.0f, 0.25f), ramp (0.25f, 0.5f), ramp (0.5f, 0.75f), ramp (0.75f, 1.0f) };

constexpr int blockSize = 8; // ramp steps of 1/32: every gain is exact

/** Runs fade steps on blocks whose content does not matter. */
void runBlocks (ModelChangeCycle& cycle, int count)
{
    juce::AudioBuffer<float> block (2, blockSize);
    block.clear();
    for (int i = 0; i < count; ++i)
        cycle.applyFadeStep (block);
}

/** Runs one fade step on a block of ones and checks every sample of both
    channels; returns whether the step swapped the pair in. */
bool expectFadeStep (ModelChangeCycle& cycle, FadeStep expected, const std::string& label)
{
    juce::AudioBuffer<float> ones (2, blockSize);
    for (int channel = 0; channel < 2; ++channel)
        juce::FloatVectorOperations::fill (ones.getWritePointer (channel), 1.0f, blockSize);

    const auto swapped = cycle.applyFadeStep (ones);

    for (int channel = 0; channel < 2; ++channel)
    {
        for (int k = 0; k < blockSize; ++k)
        {
            const auto gain = expected.silent ? 0.0 : expected.from + (double) k * (expected.to - expected.from) / blockSize;
            EXPECT_EQ (ones.getSample (channel, k), (float) gain) << label << ", channel " << channel << ", sample " << k;
        }
    }
    return swapped;
}
} // namespace

TEST (ModelChangeCycle, aCycleFadesOutInQuarterStepsSwapsAtItsFifthBlockStaysSilentAndFadesBackIn)
{
    TypeSlots slots;
    slots.cycle.detect (typesOn ({ typeB }));
    ASSERT_EQ (slots.cycle.getRemainingBlocks(), 12);

    for (int block = 0; block < 12; ++block)
    {
        const auto label = "cycle block " + std::to_string (block + 1);
        const auto swapped = expectFadeStep (slots.cycle, fullCycle[(size_t) block], label);

        EXPECT_EQ (swapped, block == 4) << label;
        EXPECT_EQ (slots.cycle.shouldRunNetworks(), block >= 4) << label; // nothing installed before the swap
        EXPECT_EQ (slots.cycle.getRemainingBlocks(), 11 - block) << label;
    }

    EXPECT_TRUE (slots.activeIs (typeB));
    EXPECT_FALSE (expectFadeStep (slots.cycle, unity, "after the cycle"));
}

TEST (ModelChangeCycle, theFirstDetectionStartsACycleEvenWhenPreparationAlreadyInstalledThePair)
{
    TypeSlots slots;
    slots.cycle.selectDirectly (typesOn ({ typeC }));
    EXPECT_TRUE (slots.activeIs (typeC));
    EXPECT_TRUE (slots.cycle.shouldRunNetworks());
    EXPECT_EQ (slots.cycle.getRemainingBlocks(), 0);

    slots.cycle.detect (typesOn ({ typeC }));
    EXPECT_EQ (slots.cycle.getRemainingBlocks(), 12);

    // Unchanged states in the next blocks leave the cycle running.
    expectFadeStep (slots.cycle, fullCycle[0], "block 1");
    slots.cycle.detect (typesOn ({ typeC }));
    EXPECT_EQ (slots.cycle.getRemainingBlocks(), 11);
    EXPECT_TRUE (slots.activeIs (typeC));
}

TEST (ModelChangeCycle, preparationsFadeInRunsTheLastThreeBlocksOfACycle)
{
    TypeSlots slots;
    slots.cycle.selectDirectly (typesOn ({ typeA }));
    slots.cycle.startFadeIn();

    expectFadeStep (slots.cycle, ramp (0.25f, 0.5f), "block 1");
    expectFadeStep (slots.cycle, ramp (0.5f, 0.75f), "block 2");
    expectFadeStep (slots.cycle, ramp (0.75f, 1.0f), "block 3");
    expectFadeStep (slots.cycle, unity, "block 4");
    EXPECT_TRUE (slots.activeIs (typeA));
}

TEST (ModelChangeCycle, aChangeDuringACycleRestartsItFromFullGainAndSwapsToTheNewestType)
{
    TypeSlots slots;
    slots.cycle.selectDirectly (typesOn ({ typeA }));
    slots.cycle.detect (typesOn ({ typeA }));
    runBlocks (slots.cycle, 12);

    slots.cycle.detect (typesOn ({ typeB }));
    for (int block = 0; block < 6; ++block) // into the silent part, past B's swap
        expectFadeStep (slots.cycle, fullCycle[(size_t) block], "towards B, block " + std::to_string (block + 1));
    EXPECT_TRUE (slots.activeIs (typeB));

    slots.cycle.detect (typesOn ({ typeD }));
    EXPECT_EQ (slots.cycle.getRemainingBlocks(), 12);
    for (int block = 0; block < 12; ++block)
    {
        const auto label = "towards D, block " + std::to_string (block + 1);
        expectFadeStep (slots.cycle, fullCycle[(size_t) block], label);
        EXPECT_TRUE (slots.activeIs (block < 4 ? typeB : typeD)) << label;
    }
}

TEST (ModelChangeCycle, everyTypeOffStartsNoCycleKeepsTheRunningPairAndTurningOneOnAgainStartsOne)
{
    TypeSlots slots;
    slots.cycle.selectDirectly (typesOn ({ typeE }));
    slots.cycle.detect (typesOn ({ typeE }));
    for (int block = 0; block < 12; ++block)
        expectFadeStep (slots.cycle, fullCycle[(size_t) block], "first cycle");

    slots.cycle.detect (typesOn ({}));
    EXPECT_EQ (slots.cycle.getRemainingBlocks(), 0);
    expectFadeStep (slots.cycle, unity, "every Type off");
    EXPECT_TRUE (slots.activeIs (typeE));
    EXPECT_TRUE (slots.cycle.shouldRunNetworks());

    slots.cycle.detect (typesOn ({ typeF }));
    EXPECT_EQ (slots.cycle.getRemainingBlocks(), 12);
}

TEST (ModelChangeCycle, withNoTypeEverOnNoNetworkRunsUntilTheFirstTypesSwap)
{
    TypeSlots slots;
    slots.cycle.selectDirectly (typesOn ({}));
    slots.cycle.detect (typesOn ({}));
    EXPECT_EQ (slots.cycle.getRemainingBlocks(), 0);
    EXPECT_FALSE (slots.cycle.shouldRunNetworks());

    slots.cycle.detect (typesOn ({ typeG }));
    for (int block = 0; block < 5; ++block)
    {
        EXPECT_FALSE (slots.cycle.shouldRunNetworks()) << "block " << block + 1;
        runBlocks (slots.cycle, 1);
    }
    EXPECT_TRUE (slots.cycle.shouldRunNetworks());
    EXPECT_TRUE (slots.activeIs (typeG));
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
        slots.cycle.detect (c.states);
        runBlocks (slots.cycle, 5);
        EXPECT_TRUE (slots.activeIs (c.selected)) << "Type " << char ('A' + c.selected);

        EXPECT_EQ (ModelChangeCycle::compensationDbFor (c.states), ModelChangeCycle::compensationDbFor (typesOn ({ c.selected })));

        TypeSlots prepared;
        prepared.cycle.selectDirectly (c.states);
        EXPECT_TRUE (prepared.activeIs (c.selected)) << "Type " << char ('A' + c.selected);
    }
}

TEST (ModelChangeCycle, eachTypeHasItsOwnMakeUpCompensation)
{
    const float expected[] = { 0.972616f, -9.06994f, -5.01564f, -5.54972f, -3.60681f, -0.87384f, -0.787531f, -5.5622f };
    for (int type = 0; type < ModelChangeCycle::numTypes; ++type)
        EXPECT_EQ (ModelChangeCycle::compensationDbFor (typesOn ({ type })), expected[type]) << "Type " << char ('A' + type);

    EXPECT_EQ (ModelChangeCycle::compensationDbFor (typesOn ({})), -9.83131f);
}

TEST (ModelChangeCycle, blocksWithoutSamplesOrChannelsStillCountAndStillSwap)
{
    TypeSlots slots;
    slots.cycle.detect (typesOn ({ typeH }));

    for (int block = 0; block < 12; ++block)
    {
        juce::AudioBuffer<float> empty (block % 2 == 0 ? 2 : 0, 0);
        EXPECT_EQ (slots.cycle.applyFadeStep (empty), block == 4) << "block " << block + 1;
    }
    EXPECT_EQ (slots.cycle.getRemainingBlocks(), 0);
    EXPECT_TRUE (slots.activeIs (typeH));
}

TEST (ModelChangeCycle, aPairOfTwoInputNetworksRunsConditionedFromItsSwapOn)
{
    TypeSlots slots;
    const auto document = ProcessorHarness::readTestData ("lstm_2in_model.json");
    slots.left[typeB].load_json (document);
    slots.right[typeB].load_json (document);

    slots.cycle.selectDirectly (typesOn ({ typeA }));
    EXPECT_FALSE (slots.cycle.isConditioned());

    slots.cycle.detect (typesOn ({ typeB }));
    for (int block = 0; block < 4; ++block)
    {
        runBlocks (slots.cycle, 1);
        EXPECT_FALSE (slots.cycle.isConditioned()) << "block " << block + 1;
    }
    runBlocks (slots.cycle, 1);
    EXPECT_TRUE (slots.cycle.isConditioned());

    TypeSlots prepared;
    prepared.left[typeB].load_json (document);
    prepared.right[typeB].load_json (document);
    prepared.cycle.selectDirectly (typesOn ({ typeB }));
    EXPECT_TRUE (prepared.cycle.isConditioned());
}
